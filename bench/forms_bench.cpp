// Forms of many buttons (button_forms.h), n = 250, 1000, 2000:
//   Forms/build/glass/n    a TForm and n glass buttons: made, placed, captioned, tab stops, then
//                          freed (the freeing is timed too, as the stock side's is)
//   Forms/build/stock/n    a QWidget and n QPushButtons, the same
//   Forms/first/glass/n    built, shown, and its first frame (QWidget::grab), then freed
//   Forms/first/stock/n    the same with the stock form
//   Forms/repaint/glass/n  a shown form: every control marked stale, then one frame
//   Forms/repaint/stock/n  a shown stock form: one frame (QWidget::grab paints every widget)
//   Forms/…/styled/n       the same steps with the styled stock buttons of the whole-program peer
//                          (stockqt::MakeButtonGrid: the style sheet and a drop shadow each)
// The stock buttons carry Qt's default style; they have no shadow and no glass face.
#include <QPixmap>

#include "button_forms.h"
#include "qt_bench.h"

using namespace qv;
using namespace qvbench;

namespace {

// Made and freed, with either kind of form.
template <auto MakeForm>
void Build(benchmark::State& state) {
  for (auto _ : state) {
    auto form = MakeForm(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(form.get());
  }
}

void FirstGlass(benchmark::State& state) {
  for (auto _ : state) {
    auto form = GlassButtonForm(static_cast<int>(state.range(0)));
    ShowAndWait(*form);
    QPixmap pm = form->Widget()->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

template <auto MakeForm>
void FirstStock(benchmark::State& state) {
  for (auto _ : state) {
    auto form = MakeForm(static_cast<int>(state.range(0)));
    ShowStock(form.get());
    QPixmap pm = form->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

void RepaintGlass(benchmark::State& state) {
  auto form = GlassButtonForm(static_cast<int>(state.range(0)));
  ShowAndWait(*form);
  for (auto _ : state) {
    InvalidateAll(*form);
    QPixmap pm = form->Widget()->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

template <auto MakeForm>
void RepaintStock(benchmark::State& state) {
  auto form = MakeForm(static_cast<int>(state.range(0)));
  ShowStock(form.get());
  for (auto _ : state) {
    QPixmap pm = form->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
  return Main(argc, argv, [] {
    benchmark::RegisterBenchmark("Forms/build/glass", Build<GlassButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/build/stock", Build<StockButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/glass", FirstGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/stock", FirstStock<StockButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/glass", RepaintGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/stock", RepaintStock<StockButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/build/styled", Build<StyledButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/styled", FirstStock<StyledButtonForm>)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/styled", RepaintStock<StyledButtonForm>)->Apply(Sizes);
    return [] {};
  });
}
