// Fuzzes what comes after reading: a description read into a fresh TForm is shown, painted, driven
// by a short script and painted again, with the driver's own limits. The input is the
// description, then optionally a line "%%" and the script. Anything read must show and paint
// without a crash, a sanitizer report or unbounded memory; errors in the script only stop it.
#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "automation.h"
#include "driver.h"
#include <QvControls/forms.h>
#include <QvControls/qvRegister.h>
#include "script.h"
#include <QvControls/streaming.h>

using namespace qv;
using namespace qvdemo;

namespace {

constexpr std::size_t kMaxCommands = 16;  // a short script: each command runs the event loop

// Paints every widget of the form into an image of the window's size, through Qt's paint path.
void PaintAll(TForm& form) {
  if (QWidget* w = form.Widget()) (void)w->grab();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "form_paint_fuzz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own statics (the input devices QtTest's events made) may be
  // gone before a static application object would be.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  RegisterQvControls();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxDescriptionSize) return 0;
  std::string text(reinterpret_cast<const char*>(data), size), scriptText;
  if (const auto split = text.find("\n%%\n"); split != std::string::npos) {
    scriptText = text.substr(split + 4);
    text.resize(split + 1);
  }
  std::vector<TScriptCommand> script;
  try {
    script = ParseScript(scriptText);
  } catch (const EReadError&) {
  }
  if (script.size() > kMaxCommands) script.resize(kMaxCommands);

  auto form = std::make_unique<TForm>(nullptr);
  try {
    ReadComponent(text, *form);
  } catch (const EReadError&) {
    return 0;
  }
  ShowAndWait(*form);
  PaintAll(*form);
  try {
    for (const TScriptCommand& c : script) RunCommand(*form, c);
  } catch (const EReadError&) {
  }
  PaintAll(*form);
  form.reset();
  QCoreApplication::processEvents();
  return 0;
}
