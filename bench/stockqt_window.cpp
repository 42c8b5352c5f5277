// The stock-Qt counterpart of `qvdemo --screenshot OUT`: builds the window of the demo form's
// layout from stock widgets, shows it headless, and saves its client area. Used to compare
// start-up time and peak memory.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <cstdio>

#include "stock_widgets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: stockqt_window OUT\n", stderr);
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
  const bool saved = image.save(QString::fromLocal8Bit(argv[1]));
  delete window;
  if (!saved) {
    std::fprintf(stderr, "stockqt_window: cannot write %s\n", argv[1]);
    return 2;
  }
  return 0;
}
