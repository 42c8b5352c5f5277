// Forms of many buttons, n = 250, 1000, 2000, each button with a caption of its own ("Button i"),
// 75 x 25 in rows of 25:
//   Forms/build/glass/n    a TForm and n glass buttons: made, placed, captioned, tab stops, then
//                          freed (the freeing is timed too, as the stock side's is)
//   Forms/build/stock/n    a QWidget and n QPushButtons, the same
//   Forms/first/glass/n    built, shown, and its first frame (QWidget::grab), then freed
//   Forms/first/stock/n    the same with the stock form
//   Forms/repaint/glass/n  a shown form: every control marked stale, then one frame
//   Forms/repaint/stock/n  a shown stock form: one frame (QWidget::grab paints every widget)
// The stock buttons carry Qt's default style; they have no shadow and no glass face.
#include <QPixmap>
#include <QPushButton>

#include <memory>
#include <string>

#include "button_grid.h"
#include "qt_bench.h"

using namespace qv;
using namespace qvbench;

namespace {

using namespace qvbench::grid;

std::unique_ptr<TForm> GlassForm(int n) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetClientWidth(kFormW);
  form->SetClientHeight(FormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new TqvGlassButton(form.get());
    b->SetParent(form.get());
    b->SetBounds(ButtonX(i), ButtonY(i), kButtonW, kButtonH);
    b->SetCaption(CaptionOf(i));
    b->SetTabStop(true);
  }
  return form;
}

std::unique_ptr<QWidget> StockForm(int n) {
  auto form = std::make_unique<QWidget>();
  form->resize(kFormW, FormHeight(n));
  for (int i = 0; i < n; ++i) {
    auto* b = new QPushButton(QString::fromStdString(CaptionOf(i)), form.get());
    b->setGeometry(ButtonX(i), ButtonY(i), kButtonW, kButtonH);
    b->setFocusPolicy(Qt::TabFocus);
  }
  return form;
}

void BuildGlass(benchmark::State& state) {
  for (auto _ : state) {
    auto form = GlassForm(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(form.get());
  }
}

void BuildStock(benchmark::State& state) {
  for (auto _ : state) {
    auto form = StockForm(static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(form.get());
  }
}

void FirstGlass(benchmark::State& state) {
  for (auto _ : state) {
    auto form = GlassForm(static_cast<int>(state.range(0)));
    ShowAndWait(*form);
    QPixmap pm = form->Widget()->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

void FirstStock(benchmark::State& state) {
  for (auto _ : state) {
    auto form = StockForm(static_cast<int>(state.range(0)));
    ShowStock(form.get());
    QPixmap pm = form->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

void RepaintGlass(benchmark::State& state) {
  auto form = GlassForm(static_cast<int>(state.range(0)));
  ShowAndWait(*form);
  for (auto _ : state) {
    InvalidateAll(*form);
    QPixmap pm = form->Widget()->grab();
    benchmark::DoNotOptimize(pm.cacheKey());
  }
}

void RepaintStock(benchmark::State& state) {
  auto form = StockForm(static_cast<int>(state.range(0)));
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
    benchmark::RegisterBenchmark("Forms/build/glass", BuildGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/build/stock", BuildStock)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/glass", FirstGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/first/stock", FirstStock)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/glass", RepaintGlass)->Apply(Sizes);
    benchmark::RegisterBenchmark("Forms/repaint/stock", RepaintStock)->Apply(Sizes);
    return [] {};
  });
}
