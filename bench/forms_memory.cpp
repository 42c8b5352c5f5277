// The whole program for the memory comparison of forms of many buttons: builds a form of n glass
// buttons (a TForm) or of n stock QPushButtons (a QWidget), button_forms.h, shows it headless,
// grabs its client area and saves it. Run under /usr/bin/time -v for the peak resident size:
//   forms_memory glass|stock N OUT.png
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QvControls/application.h>

#include "automation.h"
#include "button_forms.h"

namespace {

void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool Save(const QPixmap& shot, const char* path) {
  return shot.toImage().convertToFormat(QImage::Format_RGB888).save(QString::fromLocal8Bit(path));
}

}  // namespace

int main(int argc, char** argv) {
  const bool glass = argc == 4 && std::strcmp(argv[1], "glass") == 0;
  const int n = argc == 4 ? std::atoi(argv[2]) : 0;
  if ((!glass && (argc != 4 || std::strcmp(argv[1], "stock") != 0)) || n <= 0) {
    std::fputs("usage: forms_memory glass|stock N OUT.png\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bool saved = false;
  if (glass) {
    qv::Application->Initialize();
    auto form = qvbench::GlassButtonForm(n);
    qv::ShowAndWait(*form);
    saved = Save(form->Widget()->grab(), argv[3]);
  } else {
    QApplication app(argc, argv);
    auto form = qvbench::StockButtonForm(n);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form.get(), 200);
    Settle();
    saved = Save(form->grab(), argv[3]);
  }
  if (!saved) {
    std::fprintf(stderr, "forms_memory: cannot write %s\n", argv[3]);
    return 2;
  }
  return 0;
}
