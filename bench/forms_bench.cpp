// Forms of many buttons on gradient panels (button_forms.h, the compact layout: 40 x 18, 30 to a
// panel):
//   Forms/first/glass/n    start to first frame: a TForm of n glass buttons made, shown, and the
//                          event loop run until the window's first frame is done; then freed,
//                          with the clock stopped
//   Forms/first/stock/n    the same with the stock form (style-sheet QPushButtons on gradient
//                          QFrames)
//   Forms/repaint/glass/n  a full repaint of a shown form: every control marked stale
//                          (Invalidate), then the event loop until the window's frame is done
//   Forms/repaint/stock/n  the same for the stock form: every widget marked stale (update)
// "The frame is done" is the window's next paint event delivered and the event loop back from
// the pass that delivered it (Qt paints the whole dirty part of the window and flushes it in
// that pass). The shown forms of the repaint benchmarks are made once per program and kept.
#include <QElapsedTimer>
#include <QEvent>

#include <map>
#include <memory>

#include "button_forms.h"
#include "paint_counter.h"
#include "qt_bench.h"

using namespace qv;
using namespace qvbench;

namespace {

// Runs the event loop until the window has had a paint event since `before`; false after two
// seconds without one.
bool UntilFrame(const TPaintCounter& paints, std::int64_t before) {
  QElapsedTimer timer;
  timer.start();
  while (paints.Count == before) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (timer.elapsed() > 2000) return false;
  }
  return true;
}

void FirstGlass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto form = GlassButtonForm(n);
    {
      TPaintCounter paints(form->Widget());
      form->Show();
      if (!UntilFrame(paints, 0)) state.SkipWithError("the glass form was never painted");
    }
    state.PauseTiming();
    form.reset();
    ProcessQt();
    state.ResumeTiming();
  }
}

void FirstStock(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto form = StockButtonForm(n);
    {
      TPaintCounter paints(form.get());
      form->show();
      if (!UntilFrame(paints, 0)) state.SkipWithError("the stock form was never painted");
    }
    state.PauseTiming();
    form.reset();
    ProcessQt();
    state.ResumeTiming();
  }
}

// The shown forms of the repaint benchmarks, one of each kind and size, freed before the
// application goes.
std::map<int, std::unique_ptr<TForm>> gGlassForms;
std::map<int, std::unique_ptr<QWidget>> gStockForms;

template <class T>
T& Kept(std::map<int, std::unique_ptr<T>>& forms, int n, std::unique_ptr<T> (*make)(int, const TPanelLayout&)) {
  auto& f = forms[n];
  if (!f) f = make(n, kCompactLayout);
  return *f;
}

void MarkStale(QWidget* w) {
  w->update();
  for (QObject* o : w->children())
    if (o->isWidgetType()) MarkStale(static_cast<QWidget*>(o));
}

void RepaintGlass(benchmark::State& state) {
  TForm& form = Kept(gGlassForms, static_cast<int>(state.range(0)), GlassButtonForm);
  ShowAndWait(form);
  ProcessQt();
  TPaintCounter paints(form.Widget());
  for (auto _ : state) {
    InvalidateAll(form);
    if (!UntilFrame(paints, paints.Count)) state.SkipWithError("the glass form was not painted");
  }
}

void RepaintStock(benchmark::State& state) {
  QWidget& form = Kept(gStockForms, static_cast<int>(state.range(0)), StockButtonForm);
  ShowStock(&form);
  TPaintCounter paints(&form);
  for (auto _ : state) {
    MarkStale(&form);
    if (!UntilFrame(paints, paints.Count)) state.SkipWithError("the stock form was not painted");
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

}  // namespace

int main(int argc, char** argv) {
  return Main(argc, argv, [] {
    benchmark::RegisterBenchmark("Forms/first/glass", FirstGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/stock", FirstStock)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/glass", RepaintGlass)->Apply(Sizes)->Arg(10000);
    benchmark::RegisterBenchmark("Forms/repaint/stock", RepaintStock)->Apply(Sizes)->Arg(10000);
    return [] {
      gGlassForms.clear();
      gStockForms.clear();
    };
  });
}
