// One full repaint of a whole window, as QWidget::grab does it:
//   Window/glass   the demo form (three gradient panels of four glass buttons each and a silver
//                  panel with a thirteenth), every control marked stale first so that all of
//                  them paint again
//   Window/stock   the same layout in stock widgets (stock_widgets.h): three QFrames with
//                  qlineargradient style sheets, thirteen styled QPushButtons with drop shadows,
//                  a silver QFrame
// Both windows are shown, with the pointer outside every button.
#include <QPixmap>

#include "qt_bench.h"
#include "stock_widgets.h"

using namespace qv;
using namespace qvdemo;

using namespace qvbench;

namespace {

void GlassWindow(benchmark::State& state, TForm1* form) {
  Activate(form->Widget());
  SendMouse(*form, TMouseAction::Move, mbLeft, 100, 140);
  for (auto _ : state) {
    InvalidateAll(*form);
    QPixmap pm = form->Widget()->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
  state.counters["pixels"] = form->ClientWidth() * form->ClientHeight();
}

void StockWindow(benchmark::State& state, QWidget* window) {
  Activate(window);
  QTest::mouseMove(window->windowHandle(), QPoint(100, 140));
  ProcessQt();
  for (auto _ : state) {
    QPixmap pm = window->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
  state.counters["pixels"] = window->width() * window->height();
}

}  // namespace

int main(int argc, char** argv) {
  return Main(argc, argv, [] {
    auto* demo = new TForm1(nullptr);
    ShowAndWait(*demo);
    QWidget* stock = stockqt::MakeStockWindow();
    ShowStock(stock);
    benchmark::RegisterBenchmark("Window/glass", GlassWindow, demo)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Window/stock", StockWindow, stock)->MeasureProcessCPUTime();
    return [=] {
      delete stock;
      delete demo;
    };
  });
}
