// One button face, composed again and again in each of its four states:
//   Face/glass/STATE   DrawButton of the demo's btnGlass1 (89 x 26, duo style, image, caption
//                      'Open...', glow shadow) on its TqvVistaPanel, the demo form shown
//   Face/stock/STATE   a QPushButton of the same size and caption with an icon, a style sheet
//                      (qlineargradient background, rounded border) and a QGraphicsDropShadowEffect
//                      of blur radius 3, drawn with QWidget::render into an 89 x 26 QImage
// and the cost of one face as it grows (the counter `pixels` is the face's area):
//   Scale/glass/STATE/WxH  DrawButton of a button configured like btnGlass1, W x H, on a
//                      TqvVistaPanel three pixels larger on every side
// The states are reached through the input path (see qt_bench.h) before the timed loop.
#include <QImage>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt_bench.h"
#include <QvControls/qvVistaPanel.h>
#include "stock_widgets.h"
#include "qvGlassButton_p.h"

using namespace qv;
using namespace qvdemo;

using namespace qvbench;

namespace {

void GlassFace(benchmark::State& state, TGlassTarget* t, TFaceState s) {
  if (const std::string err = EnterState(*t, s); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (auto _ : state) {
    t->Button->DrawButton();
    benchmark::DoNotOptimize(FaceBitmap(*t->Button).ScanLine(0));
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = t->Button->ClientWidth() * t->Button->ClientHeight();
  LeaveState(*t);
}

void StockFace(benchmark::State& state, TStockTarget* t, TFaceState s) {
  if (const std::string err = EnterState(*t, s); !err.empty()) {
    state.SkipWithError(err.c_str());
    return;
  }
  QImage image(t->Button->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  for (auto _ : state) {
    t->Button->render(&image);
    benchmark::DoNotOptimize(image.constBits());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = t->Button->width() * t->Button->height();
  LeaveState(*t);
}

// The scaling form: a gradient panel with the colours of the demo's top band and a button
// configured like btnGlass1, plus a second button off the panel that holds the focus.
struct TScaleScene {
  TForm* Form = nullptr;
  TqvVistaPanel* Panel = nullptr;
  TGlassTarget Target;

  explicit TScaleScene(TForm1& demo) {
    Form = new TForm(nullptr);
    Form->SetClientWidth(480);
    Form->SetClientHeight(140);
    Panel = new TqvVistaPanel(Form);
    Panel->SetParent(Form);
    Panel->SetBottomLine(false);
    Panel->SetBottomColor(clGray);
    Panel->SetColor1(clWhite);
    Panel->SetColor2(clGray);
    Panel->SetColor3(4227327);
    Panel->SetColor4(8454143);
    Panel->SetColorFrame(clGray);
    auto* b = new TqvGlassButton(Panel);
    b->SetArrow(true);
    b->SetCaption("Open...");
    b->SetColor(clWhite);
    b->SetColorDown(2302755);
    b->SetColorFrame(3158064);
    b->SetDuoStyle(true);
    b->SetColorFocused(8454143);
    b->SetGlossyLevel(37);
    b->SetImages(demo.il1);
    b->SetImageIdx(0);
    TFont font;
    font.SetCharset(ANSI_CHARSET);
    font.SetColor(clWhite);
    font.SetHeight(-12);
    font.SetName("Segoe UI");
    b->SetFont(font);
    b->SetTabStop(true);
    b->SetSingleBorder(true);
    auto* other = new TqvGlassButton(Form);
    other->SetParent(Form);
    other->SetCaption("Other");
    other->SetTabStop(true);
    other->SetBounds(400, 100, 57, 27);
    Target = TGlassTarget{Form, b, other, TPoint{}, TPoint{420, 20}};
    ShowAndWait(*Form);
  }
  ~TScaleScene() { delete Form; }

  void Resize(int w, int h) {
    Panel->SetBounds(0, 0, w + 6, h + 6);
    Target.Button->SetBounds(3, 3, w, h);
    Target.Inside = TPoint{3 + w / 3, 3 + h / 2};
    ProcessEvents();
    (void)Form->Widget()->grab();  // a paint, so the face has taken the button's font
  }
};

void ScaledFace(benchmark::State& state, TScaleScene* scene, TFaceState s, int w, int h) {
  scene->Resize(w, h);
  GlassFace(state, &scene->Target, s);
}

}  // namespace

int main(int argc, char** argv) {
  return Main(argc, argv, [] {
    TForm1* demo = ShowDemoForm();
    auto* glass = new TGlassTarget(DemoFaceTarget(demo));
    auto* stock = new TStockTarget(ShowStockFaceWindow());
    QWidget* window = stock->Window;

    for (TFaceState s : kFaceStates) {
      benchmark::RegisterBenchmark((std::string("Face/glass/") + StateName(s)).c_str(), GlassFace, glass, s)->MeasureProcessCPUTime();
      benchmark::RegisterBenchmark((std::string("Face/stock/") + StateName(s)).c_str(), StockFace, stock, s)->MeasureProcessCPUTime();
    }

    auto* scale = new TScaleScene(*demo);
    const int sizes[][2] = {{89, 26}, {178, 52}, {356, 104}};
    for (TFaceState s : kFaceStates)
      for (const auto& wh : sizes)
        benchmark::RegisterBenchmark(
            (std::string("Scale/glass/") + StateName(s) + "/" + std::to_string(wh[0]) + "x" + std::to_string(wh[1])).c_str(),
            ScaledFace, scale, s, wh[0], wh[1])->MeasureProcessCPUTime();

    return [=] {
      delete scale;
      delete stock;
      delete window;
      delete glass;
      delete demo;
    };
  });
}
