// The Qt classes against QPushButtons styled by one style sheet on their window (widgets_grid.h),
// on the offscreen platform:
//   Widgets/show/KIND/N         a window of N buttons in a QGridLayout built, shown and painted
//                               (the events settled); freeing it is not timed; items = buttons;
//                               KIND floor: widgets of the same size that paint nothing
//   Widgets/repaint/KIND/PARENT one idle button of a window of 25 repainted (QWidget::repaint:
//                               Qt paints the parent under it, then the button, into the
//                               backing store), on a plain parent or on a panel; PARENT half: on
//                               a panel, only the button's left half repainted
//   Widgets/repaint/core        the core control's real repaint of the same face on a core panel
//                               (Invalidate, then its widget's repaint)
//   Widgets/repaint/floor/panel the floor of a non-opaque widget's repaint on a panel: a widget of
//                               the glass button's place that only draws a prepared image of its
//                               face (Qt paints the panel under it first, as for the glass button)
// Started with QT_SCALE_FACTOR set, the names begin Widgets@RATIO/.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>

#include <QvControls/qthost.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

#include "paint_counter.h"
#include "widgets_grid.h"

using namespace qvbench::widgets;
using qvbench::TPaintCounter;

namespace {

void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

std::string Prefix() {
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  return scale.isEmpty() ? "Widgets/" : "Widgets@" + scale.toStdString() + "/";
}

const char* KindName(TKind k) { return k == TKind::Glass ? "glass" : k == TKind::Stock ? "stock" : "floor"; }


void Show(benchmark::State& state, TKind kind, int n) {
  for (auto _ : state) {
    TGridWindow w = GridWindow(kind, n, false);
    w.Window->show();
    Settle();
    state.PauseTiming();
    w.Window.reset();
    Settle();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void Repaint(benchmark::State& state, TKind kind, bool onPanel, bool half) {
  TGridWindow w = GridWindow(kind, 25, onPanel);
  w.Window->show();
  if (!QTest::qWaitForWindowExposed(w.Window.get())) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  Settle();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();  // both faces idle
  QWidget* button = w.Parent->findChild<QAbstractButton*>();
  TPaintCounter paints(button);
  const QRect part = half ? QRect(0, 0, button->width() / 2, button->height()) : button->rect();
  for (auto _ : state) button->repaint(part);
  if (paints.Count < static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a repaint missed the button");
  state.counters["paints"] = benchmark::Counter(static_cast<double>(paints.Count), benchmark::Counter::kAvgIterations);
}

// A widget that draws a prepared image and nothing else, not opaque.
class TImageWidget : public QWidget {
 public:
  TImageWidget(QWidget* parent, const QImage& image) : QWidget(parent), FImage(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, FImage);
  }

 private:
  QImage FImage;
};

// A panel of the grid window's size with one TImageWidget at the grid's first button's place,
// drawing that button's face.
void FloorRepaint(benchmark::State& state) {
  TGridWindow sized = GridWindow(TKind::Glass, 25, true);
  sized.Window->show();
  Settle();
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  Settle();
  QWidget* glass = sized.Parent->findChild<QAbstractButton*>();
  const QImage face = glass->grab().toImage();
  const QRect place = glass->geometry();
  const QSize window = sized.Window->size();
  sized.Window.reset();
  qv::GlassPanel panel;
  panel.resize(window);
  auto* floor = new TImageWidget(&panel, face);
  floor->setGeometry(place);
  panel.show();
  if (!QTest::qWaitForWindowExposed(&panel)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  Settle();
  TPaintCounter paints(floor);
  for (auto _ : state) floor->repaint();
  if (paints.Count < static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a repaint missed the widget");
}

// The core control of the grid button's size on a core panel of the grid window's size.
void CoreRepaint(benchmark::State& state) {
  TGridWindow sized = GridWindow(TKind::Glass, 25, true);
  sized.Window->show();
  Settle();
  const QAbstractButton* glass = sized.Parent->findChild<QAbstractButton*>();
  const QSize size = glass->size();
  const QSize window = sized.Window->size();
  // The caption in the Qt button's font, so that both faces blur the same marks.
  qv::TFont font;
  font.SetName(glass->font().family().toStdString());
  font.SetHeight(-QFontInfo(glass->font()).pixelSize());
  font.SetColor(qv::clWhite);
  sized.Window.reset();
  qv::TqvVistaPanel panel(nullptr);
  panel.SetBounds(0, 0, window.width(), window.height());
  auto* b = new qv::TqvGlassButton(&panel);
  b->SetBounds(9, 9, size.width(), size.height());
  b->SetCaption("Button 0");
  b->SetFont(font);
  QWidget* shown = panel.Widget();
  shown->show();
  if (!QTest::qWaitForWindowExposed(shown)) {
    state.SkipWithError("the window was not exposed");
    return;
  }
  Settle();
  TPaintCounter paints(b->Widget());
  for (auto _ : state) {
    b->Invalidate();
    b->Widget()->repaint();
  }
  if (paints.Count < static_cast<std::int64_t>(state.iterations())) state.SkipWithError("a repaint missed the button");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::InstallQtHost();
  const std::string p = Prefix();
  for (const TKind k : {TKind::Glass, TKind::Stock, TKind::Floor}) {
    for (const int n : {500, 2000})
      benchmark::RegisterBenchmark((p + "show/" + KindName(k) + "/" + std::to_string(n)).c_str(), Show, k, n)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
    if (k == TKind::Floor) continue;
    for (const char* parent : {"plain", "panel", "half"}) {
      const bool onPanel = std::string(parent) != "plain", half = std::string(parent) == "half";
      benchmark::RegisterBenchmark((p + "repaint/" + KindName(k) + "/" + parent).c_str(), Repaint, k, onPanel, half)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime();
    }
  }
  benchmark::RegisterBenchmark((p + "repaint/floor/panel").c_str(), FloorRepaint)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime();
  benchmark::RegisterBenchmark((p + "repaint/core").c_str(), CoreRepaint)
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime()
      ->MeasureProcessCPUTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
