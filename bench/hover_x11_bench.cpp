// The pointer swept across a whole window on an X server, by real X pointer events (XTEST), each
// move timed until its frame is at the server:
//   Hover/glass   the demo form (thirteen glass buttons on three gradient panels and a silver one)
//   Hover/stock   the same layout in stock widgets (stockqt::MakeStockWindow)
// One iteration is one sweep: a closed path through the middle of each of the three bands (left
// to right, right to left, left to right) and of the silver panel's button row, joined along the
// window's edges, a point every kStep pixels, crossing every button. Each move: the pointer is
// moved by XTEST; the event loop runs until Qt has delivered the motion to the window; the posted
// events run (the repaint the move asked for, which flushes the frame); then a round trip on Qt's
// own connection returns once the server has drawn it. The counter `moves` is the number of
// moves in one sweep.
//   Hover/glass/frames, Hover/stock/frames   the same sweeps, timed only over the moves that
// made a frame (a paint event was delivered during the move: the pointer entered or left a
// button, or crossed from a drop-down button's main section to its arrow); the time shown is the
// mean time of one such move from the entry or exit (the event loop back from delivering the
// motion) to its frame at the server (manual time), what a repaint of the button costs on this
// path. The counter `frames` is the number of those moves in one sweep.
// Before the timed loop one sweep checks, at every point at least kMargin pixels inside or outside
// the buttons, that exactly the button under the pointer is hot, and that the pixels of the buttons
// entered (as the server holds them) change (counters `entered`, `changed`; none changed is an
// error, as is a wrong hot button).
// Without an X server (or XTEST) the benchmarks report an error too.
#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qt_bench.h"
#include "x11_bench.h"

using namespace qv;
using namespace qvdemo;
using namespace qvbench;

namespace {

constexpr int kStep = 5;
constexpr int kMargin = 3;
// Sweeps per repetition of the frames-only benchmarks: their time is one move's, so Google
// Benchmark's own choice would run thousands of sweeps.
constexpr int kFrameSweeps = 20;

// The sweep's points in window coordinates (both windows are 380 x 171 with the same layout).
std::vector<QPoint> SweepPath() {
  constexpr int kLeft = 1, kRight = 376;
  constexpr int kRows[] = {16, 48, 80, 143};  // the bands' middles, then the silver button's
  std::vector<QPoint> path;
  auto line = [&](QPoint from, QPoint to) {
    const QPoint d = to - from;
    const int n = std::max(std::abs(d.x()), std::abs(d.y())) / kStep;
    for (int i = 0; i < n; ++i) path.push_back(from + d * i / n);
  };
  for (int r = 0; r < 4; ++r) {
    const bool rightwards = r % 2 == 0;
    const QPoint start(rightwards ? kLeft : kRight, kRows[r]), end(rightwards ? kRight : kLeft, kRows[r]);
    line(start, end);
    line(end, r < 3 ? QPoint(end.x(), kRows[r + 1]) : QPoint(kLeft, kRows[0]));
  }
  return path;
}

// One side of the comparison: its window, its buttons, and whether a button is hot.
struct THoverTarget {
  QWidget* Window = nullptr;
  std::vector<QWidget*> Buttons;
  std::function<bool(int)> Hot;
  QRect ButtonRect(int i) const {
    const QWidget* b = Buttons[static_cast<std::size_t>(i)];
    return QRect(b->mapTo(Window, QPoint()), b->size());
  }
};

void CollectGlassButtons(TWinControl& c, std::vector<TqvGlassButton*>& out) {
  for (int i = 0; i < c.ControlCount(); ++i) {
    if (auto* b = dynamic_cast<TqvGlassButton*>(c.Controls(i))) out.push_back(b);
    if (auto* w = dynamic_cast<TWinControl*>(c.Controls(i))) CollectGlassButtons(*w, out);
  }
}

// Remembers where Qt last delivered a pointer motion to a window, and counts the paint events
// delivered to widgets.
class TMotionWatch : public QObject {
 public:
  TMotionWatch() { qApp->installEventFilter(this); }
  ~TMotionWatch() override { qApp->removeEventFilter(this); }
  QPoint Last{-1, -1};
  long Paints = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseMove && o->isWindowType())
      Last = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    else if (e->type() == QEvent::Paint && o->isWidgetType())
      ++Paints;
    return false;
  }
};

using TClock = std::chrono::steady_clock;

// The move to a point, until its frame is at the server; false when Qt did not get the motion
// within two seconds. ADelivered, when given, takes the moment the event loop came back from
// delivering the motion (and with it the entry or exit it makes).
bool MoveAndShow(x11::TPointer& pointer, TMotionWatch& watch, QPoint global, TClock::time_point* ADelivered = nullptr) {
  pointer.MoveTo(global);
  QElapsedTimer timer;
  timer.start();
  while (watch.Last != global) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (timer.elapsed() > 2000) return false;
  }
  if (ADelivered) *ADelivered = TClock::now();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  x11::RoundTrip(x11::QtConnection());
  return true;
}

// The button that must be hot with the pointer at p (-1: none), or -2 where p is too near a
// button's edge to say.
int ExpectedHot(const THoverTarget& t, QPoint p) {
  for (int i = 0; i < static_cast<int>(t.Buttons.size()); ++i) {
    const QRect r = t.ButtonRect(i);
    if (r.adjusted(kMargin, kMargin, -kMargin, -kMargin).contains(p)) return i;
    if (r.adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(p)) return -2;
  }
  return -1;
}

// One untimed sweep that checks the hot buttons along the way, and counts the buttons entered and
// those whose pixels at the server changed when the pointer entered them (against their pixels at
// the first point off every button; a hot face may look like the idle one: one of the demo's
// does). Empty, or what is wrong.
std::string CheckSweep(const THoverTarget& t, x11::TPointer& pointer, TMotionWatch& watch,
                       const std::vector<QPoint>& path, int& entered, int& changed) {
  xcb_connection_t* c = x11::QtConnection();
  const auto window = static_cast<xcb_window_t>(t.Window->windowHandle()->winId());
  const int n = static_cast<int>(t.Buttons.size());
  std::vector<std::vector<std::uint8_t>> idle;
  std::vector<bool> compared(static_cast<std::size_t>(n), false);
  entered = changed = 0;
  for (const QPoint& p : path) {
    if (!MoveAndShow(pointer, watch, t.Window->mapToGlobal(p))) return "Qt did not receive the pointer's motion";
    const int expected = ExpectedHot(t, p);
    if (expected == -2) continue;
    for (int i = 0; i < n; ++i)
      if (t.Hot(i) != (i == expected))
        return "at (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ") button " + std::to_string(i) +
               (t.Hot(i) ? " is hot" : " is not hot");
    if (expected == -1 && idle.empty())
      for (int i = 0; i < n; ++i) idle.push_back(x11::WindowPixels(c, window, t.ButtonRect(i)));
    const auto e = static_cast<std::size_t>(expected);
    if (expected >= 0 && !idle.empty() && !compared[e]) {
      compared[e] = true;
      ++entered;
      const std::vector<std::uint8_t> hot = x11::WindowPixels(c, window, t.ButtonRect(expected));
      if (idle[e].empty() || hot.empty()) return "the X server gave no pixels of a button";
      changed += hot != idle[e];
    }
  }
  if (changed == 0) return "no button's pixels at the X server changed when the pointer entered it";
  return {};
}

// framesOnly: the iteration's time is the mean time of the moves that made a frame (manual time);
// otherwise the whole sweep is timed.
void Sweep(benchmark::State& state, THoverTarget* t, bool framesOnly) {
  x11::TPointer pointer;
  if (!pointer.Missing().empty()) {
    state.SkipWithError(pointer.Missing().c_str());
    return;
  }
  Activate(t->Window);
  TMotionWatch watch;
  const std::vector<QPoint> path = SweepPath();
  int entered = 0, changed = 0;
  if (const std::string err = CheckSweep(*t, pointer, watch, path, entered, changed); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  std::vector<QPoint> global;
  for (const QPoint& p : path) global.push_back(t->Window->mapToGlobal(p));
  bool lost = false;
  int frames = 0;
  for (auto _ : state) {
    TClock::duration framed{};
    frames = 0;
    for (const QPoint& p : global) {
      const long paints = watch.Paints;
      TClock::time_point delivered;
      lost |= !MoveAndShow(pointer, watch, p, &delivered);
      if (watch.Paints != paints) {
        framed += TClock::now() - delivered;
        ++frames;
      }
    }
    if (lost) break;
    if (framesOnly) {
      if (frames == 0) break;
      state.SetIterationTime(std::chrono::duration<double>(framed).count() / frames);
    }
  }
  if (lost) state.SkipWithError("Qt did not receive the pointer's motion");
  else if (framesOnly && frames == 0) state.SkipWithError("no move of the sweep made a frame");
  state.counters["moves"] = static_cast<double>(global.size());
  state.counters["frames"] = frames;    // moves of the last sweep that made a frame
  state.counters["entered"] = entered;  // buttons entered in the checking sweep
  state.counters["changed"] = changed;  // of those, the ones whose pixels changed at the server
  // Back to the screen's corner, off every window.
  pointer.MoveToAndWait(QPoint(0, 0));
  ProcessQt();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string missing = x11::ServerMissing();
  qputenv("QT_QPA_PLATFORM", missing.empty() ? "xcb" : "offscreen");
  return Main(argc, argv, [missing]() -> std::function<void()> {
    if (!missing.empty()) {
      for (const char* name : {"Hover/glass", "Hover/stock", "Hover/glass/frames", "Hover/stock/frames"})
        benchmark::RegisterBenchmark(name, x11::Unavailable, missing)->Unit(benchmark::kMillisecond);
      return [] {};
    }
    TForm1* demo = ShowDemoForm();
    std::vector<TqvGlassButton*> glassButtons;
    CollectGlassButtons(*demo, glassButtons);
    auto* glass = new THoverTarget{demo->Widget(), {}, [glassButtons](int i) {
                                     return BtnIdx(*glassButtons[static_cast<std::size_t>(i)]) != -1;
                                   }};
    for (TqvGlassButton* b : glassButtons) glass->Buttons.push_back(b->Widget());

    QWidget* window = stockqt::MakeStockWindow();
    window->move(kStockWindowAt);
    ShowStock(window);
    const QList<QPushButton*> stockButtons = window->findChildren<QPushButton*>();
    auto* stock = new THoverTarget{window, {}, [stockButtons](int i) { return stockButtons[i]->underMouse(); }};
    for (QPushButton* b : stockButtons) stock->Buttons.push_back(b);

    benchmark::RegisterBenchmark("Hover/glass", Sweep, glass, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Hover/stock", Sweep, stock, false)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Hover/glass/frames", Sweep, glass, true)
        ->UseManualTime()->Iterations(kFrameSweeps)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("Hover/stock/frames", Sweep, stock, true)
        ->UseManualTime()->Iterations(kFrameSweeps)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
    return [=] {
      delete stock;
      delete glass;
      delete window;
      delete demo;
    };
  });
}
