// A button's real repaint in each of its four states: the widget's own paint event and the
// present into its window's backing store, through Qt's normal path (QWidget::repaint paints at
// once and flushes the backing store to the window).
//   Repaint/glass/STATE  the demo's btnGlass1 on its panel: Invalidate, then repaint of its widget
//                        (the surface composed again, converted and drawn into the backing store)
//   Repaint/stock/STATE  face_bench's styled stock button, translucent, with a drop shadow: update
//                        and repaint; Qt paints the band under the button and the shadow's margin,
//                        then the button through its QGraphicsDropShadowEffect
//   Repaint/floor        the floor of any widget's repaint: a widget of the glass button's size
//                        that only draws a prepared image (the glass button's pixels, in the
//                        backing store's format), opaque like the glass button, in a window of
//                        its own: update and repaint
//   Repaint/floor/work1us the same floor spending one microsecond of processor time in its paint
//                        event before drawing: what that much more work per frame costs a widget
//                        on this path (on an X server sharing the client's core it costs more
//                        than its own time: the server's wakeups then preempt the client)
// The states are reached through the input path (qt_bench.h) before the timed loop, and every
// repaint must reach the button's paint event.
//
// The same source makes two programs. repaint_bench runs on the offscreen platform.
// repaint_x11_bench (QV_BENCH_X11) runs on an X server (bench/run-all starts Xvfb when there is no
// display), names its benchmarks RepaintX11/…, and ends every repaint with a round trip on Qt's own
// connection, so that the time includes the server's drawing of the frame; RepaintX11/roundtrip
// is that round trip alone. Without a server its benchmarks report an error.
// The cpu time is the whole process's (every thread), not the benchmark thread's alone.
#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <chrono>
#include <functional>
#include <string>

#include "paint_counter.h"
#include "qt_bench.h"
#ifdef QV_BENCH_X11
#include "x11_bench.h"
#endif

using namespace qv;
using namespace qvdemo;
using namespace qvbench;

namespace {

#ifdef QV_BENCH_X11
constexpr const char* kPrefix = "RepaintX11/";
#else
constexpr const char* kPrefix = "Repaint/";
#endif


// The frame is where it is shown: in the backing store (offscreen), or drawn by the X server.
inline void FrameShown() {
#ifdef QV_BENCH_X11
  x11::RoundTrip(x11::QtConnection());
#endif
}

// An error instead of a time when the button missed a paint.
void CheckPainted(benchmark::State& state, const TPaintCounter& paints) {
  if (paints.Count < static_cast<std::int64_t>(state.iterations()))
    state.SkipWithError(("the button was painted " + std::to_string(paints.Count) + " times in " +
                         std::to_string(state.iterations()) + " repaints")
                            .c_str());
}

void GlassRepaint(benchmark::State& state, TGlassTarget* t, TFaceState s) {
  if (const std::string err = EnterState(*t, s); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  QWidget* w = t->Button->Widget();
  TPaintCounter paints(w);
  for (auto _ : state) {
    t->Button->Invalidate();
    w->repaint();
    FrameShown();
  }
  CheckPainted(state, paints);
  LeaveState(*t);
}

// The widget marked stale and repainted, to its frame, each iteration.
void WidgetRepaint(benchmark::State& state, QWidget* w) {
  TPaintCounter paints(w);
  for (auto _ : state) {
    w->update();
    w->repaint();
    FrameShown();
  }
  CheckPainted(state, paints);
}

void StockRepaint(benchmark::State& state, TStockTarget* t, TFaceState s) {
  if (const std::string err = EnterState(*t, s); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  WidgetRepaint(state, t->Button);
  LeaveState(*t);
}

// A widget that draws a prepared image and nothing else, after AWork of processor time spent in
// a busy loop (none for the floor itself).
class TFloorWidget : public QWidget {
 public:
  TFloorWidget(QWidget* parent, const QImage& image, std::chrono::nanoseconds work = {})
      : QWidget(parent), FImage(image), FWork(work) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(image.size());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (FWork.count() > 0) {
      const auto until = std::chrono::steady_clock::now() + FWork;
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, FImage);
  }

 private:
  QImage FImage;
  std::chrono::nanoseconds FWork;
};

struct TFloors {
  QWidget* Floor;
  QWidget* Working;  // the floor with a microsecond of work in its paint
};

// The floor's window: 200 x 60, the floor widget at (3, 3) and the working one beside it at
// (100, 3), placed where the stock window is (below it), showing the glass button's pixels
// converted to the window's backing store format.
TFloors ShowFloorWindow(TqvGlassButton& glass) {
  auto* window = new QWidget;
  window->setGeometry(QRect(kStockWindowAt + QPoint(0, 120), QSize(200, 60)));
  ShowStock(window);
  QImage image = glass.Widget()->grab().toImage();
  if (QBackingStore* bs = window->backingStore(); bs && bs->handle()) {
    if (auto* device = bs->paintDevice(); device && device->devType() == QInternal::Image)
      image = image.convertToFormat(static_cast<QImage*>(device)->format());
  }
  auto* floor = new TFloorWidget(window, image);
  floor->move(3, 3);
  auto* working = new TFloorWidget(window, image, std::chrono::microseconds(1));
  working->move(100, 3);
  floor->show();
  working->show();
  ProcessQt();
  return {floor, working};
}


#ifdef QV_BENCH_X11
// One round trip on Qt's connection and nothing else: the part of each repaint above that is the
// wait for the server alone (Qt's xcb backing store makes one more of its own before each paint).
void RoundTripAlone(benchmark::State& state) {
  xcb_connection_t* c = x11::QtConnection();
  for (auto _ : state) x11::RoundTrip(c);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef QV_BENCH_X11
  const std::string missing = x11::ServerMissing();
  qputenv("QT_QPA_PLATFORM", missing.empty() ? "xcb" : "offscreen");
#endif
  return Main(argc, argv, [=]() -> std::function<void()> {
    auto name = [](const char* side, TFaceState s) { return std::string(kPrefix) + side + "/" + StateName(s); };
#ifdef QV_BENCH_X11
    if (!missing.empty()) {
      for (TFaceState s : kFaceStates)
        for (const char* side : {"glass", "stock"})
          benchmark::RegisterBenchmark(name(side, s).c_str(), x11::Unavailable, missing);
      benchmark::RegisterBenchmark("RepaintX11/floor", x11::Unavailable, missing);
      benchmark::RegisterBenchmark("RepaintX11/floor/work1us", x11::Unavailable, missing);
      benchmark::RegisterBenchmark("RepaintX11/roundtrip", x11::Unavailable, missing);
      return [] {};
    }
#endif
    TForm1* demo = ShowDemoForm();
    auto* glass = new TGlassTarget(DemoFaceTarget(demo));
    auto* stock = new TStockTarget(ShowStockFaceWindow());
    const TFloors floors = ShowFloorWindow(*glass->Button);
    for (TFaceState s : kFaceStates) {
      benchmark::RegisterBenchmark(name("glass", s).c_str(), GlassRepaint, glass, s)->MeasureProcessCPUTime();
      benchmark::RegisterBenchmark(name("stock", s).c_str(), StockRepaint, stock, s)->MeasureProcessCPUTime();
    }
    benchmark::RegisterBenchmark((std::string(kPrefix) + "floor").c_str(), WidgetRepaint, floors.Floor)
        ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark((std::string(kPrefix) + "floor/work1us").c_str(), WidgetRepaint, floors.Working)
        ->MeasureProcessCPUTime();
#ifdef QV_BENCH_X11
    benchmark::RegisterBenchmark("RepaintX11/roundtrip", RoundTripAlone)->MeasureProcessCPUTime();
#endif
    return [=] {
      delete floors.Floor->window();
      delete stock->Window;
      delete stock;
      delete glass;
      delete demo;
    };
  });
}
