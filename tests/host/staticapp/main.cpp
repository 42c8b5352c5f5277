// A program whose QApplication is a static object: it is made before main and destroyed after
// every static of the libraries (the text cache among them), which must then not be called into.
// A glass button with a caption is painted, so that the text cache is filled and watches the
// application; the run is clean (no sanitizer report) when nothing reaches the freed cache.
#include <QApplication>

#include <cstdio>

#include <QvControls/qthost.h>
#include <QvControls/qvGlassButton.h>

using namespace qv;

namespace {

int argc = 1;
char name[] = "staticapp";
char* argv[] = {name, nullptr};
QApplication app(argc, argv);

}  // namespace

int main() {
  // Nothing else of the Qt host is called here, so a static link would leave it out otherwise.
  InstallQtHost();
  auto* button = new TqvGlassButton(nullptr);
  button->SetCaption("Text");
  button->UpdateSurface(true);
  const bool painted = button->Surface().Width() == button->Width();
  delete button;
  if (!painted) {
    std::fputs("staticapp: the button was not painted\n", stderr);
    return 1;
  }
  return 0;
}
