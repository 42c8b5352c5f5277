// The whole program for the memory comparison of forms of many buttons: builds a form of n glass
// buttons or of n stock buttons on panels (button_forms.h, the compact or the wide layout), shows
// it headless, waits for it and saves its client area as a 24-bit PNG: the glass form as qvdemo
// saves its screenshots (SaveScreenshot), the stock one as a stock-Qt program does (grab, then
// QImage::save). Run under /usr/bin/time -v for the peak resident size:
//   forms_memory glass|stock compact|wide N OUT.png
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
  const bool glass = argc == 5 && std::strcmp(argv[1], "glass") == 0;
  const bool stock = argc == 5 && std::strcmp(argv[1], "stock") == 0;
  const bool wide = argc == 5 && std::strcmp(argv[2], "wide") == 0;
  const bool compact = argc == 5 && std::strcmp(argv[2], "compact") == 0;
  const int n = argc == 5 ? std::atoi(argv[3]) : 0;
  if (!(glass || stock) || !(wide || compact) || n <= 0) {
    std::fputs("usage: forms_memory glass|stock compact|wide N OUT.png\n", stderr);
    return 2;
  }
  const qvbench::TPanelLayout& layout = wide ? qvbench::kWideLayout : qvbench::kCompactLayout;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bool saved = false;
  if (glass) {
    qv::Application->Initialize();
    auto form = qvbench::GlassButtonForm(n, layout);
    qv::ShowAndWait(*form);
    saved = qv::SaveScreenshot(*form, argv[4]).empty();
  } else {
    QApplication app(argc, argv);
    auto form = qvbench::StockButtonForm(n, layout);
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    form->activateWindow();
    (void)QTest::qWaitForWindowActive(form.get(), 200);
    Settle();
    saved = Save(form->grab(), argv[4]);
  }
  if (!saved) {
    std::fprintf(stderr, "forms_memory: cannot write %s\n", argv[4]);
    return 2;
  }
  return 0;
}
