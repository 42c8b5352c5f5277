// The whole program for the memory comparison of the Qt classes: a window of N qv::GlassButtons
// or N style-sheet QPushButtons in a QGridLayout (widgets_grid.h), on a plain parent or on a
// panel, shown headless and painted, then a grab of it. Run under /usr/bin/time -v for the peak
// resident size:
//   widgets_memory glass|stock N [panel]
#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "widgets_grid.h"

using namespace qvbench::widgets;

int main(int argc, char** argv) {
  const bool glass = argc >= 3 && std::strcmp(argv[1], "glass") == 0;
  const int n = argc >= 3 ? std::atoi(argv[2]) : 0;
  if ((!glass && (argc < 3 || std::strcmp(argv[1], "stock") != 0)) || n <= 0) {
    std::fputs("usage: widgets_memory glass|stock N [panel]\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const bool onPanel = argc >= 4 && std::strcmp(argv[3], "panel") == 0;
  TGridWindow w = GridWindow(glass ? TKind::Glass : TKind::Stock, n, onPanel);
  w.Window->show();
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  const QPixmap shot = w.Window->grab();
  std::printf("%d x %d\n", shot.width(), shot.height());
  return 0;
}
