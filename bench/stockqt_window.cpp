// The stock-Qt counterpart of `qvdemo --screenshot OUT`: builds a window from stock widgets,
// shows it headless, waits for it as qvdemo does, and saves its client area. Used to compare
// start-up time and peak memory.
//   stockqt_window OUT              the demo form's layout (stockqt::MakeStockWindow)
//   stockqt_window --our-png OUT    the same, its screenshot written as qvdemo writes it
//                                   (qv::WritePng) instead of by Qt's PNG writer
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "png_writer.h"
#include "stock_widgets.h"

int main(int argc, char** argv) {
  bool ourPng = false, bad = false;
  const char* out = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--our-png") == 0) {
      ourPng = true;
    } else if (!out && argv[i][0] != '-') {
      out = argv[i];
    } else {
      bad = true;
    }
  }
  if (bad || !out) {
    std::fputs("usage: stockqt_window [--our-png] OUT\n", stderr);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QWidget* window = stockqt::MakeStockWindow();
  window->show();
  (void)QTest::qWaitForWindowExposed(window);
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window, 200);
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB888);
  bool saved = false;
  if (ourPng) {
    QFile file(QString::fromLocal8Bit(out));
    saved = file.open(QIODevice::WriteOnly) && qv::WritePng(file, image) && file.flush();
  } else {
    saved = image.save(QString::fromLocal8Bit(out));
  }
  delete window;
  if (!saved) {
    std::fprintf(stderr, "stockqt_window: cannot write %s\n", out);
    return 2;
  }
  return 0;
}
