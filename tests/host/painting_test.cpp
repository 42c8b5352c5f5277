// Painting: WM_PAINT into a context or the surface, the panel's bevel, Invalidate and the window
// context, the bounds on surfaces and on memory, opaque children, the place of a freed child, and
// the surface presented alike in the backing store, a render and a grab.
#include <gtest/gtest.h>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "automation.h"
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

TEST(Painting, WmPaintWithAContextPaintsThereAndLeavesTheSurface) {
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 20, 10);
  panel.SetColor(clSilver);
  panel.UpdateSurface();
  const TColor silver = ColorToRGB(clSilver);
  ASSERT_EQ(panel.Surface().GetPixelRGB(10, 5), silver);

  // A child 6 x 4 at (3, 2) asks for the part behind it, as the glass button does.
  TBitmap target;
  target.SetSize(6, 4);
  TDCPtr dc = CreateBitmapDC(&target);
  SetViewportOrgEx(dc.get(), -3, -2, nullptr);
  IntersectClipRect(dc.get(), 0, 0, 20, 10);
  panel.SetColor(clYellow);  // the surface is stale now but must stay as it is
  EXPECT_EQ(panel.Perform(WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(dc.get()), 0), 1);
  panel.Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(dc.get()), 0);
  EXPECT_EQ(target.GetPixelRGB(0, 0), ColorToRGB(clYellow));
  EXPECT_EQ(target.GetPixelRGB(5, 3), ColorToRGB(clYellow));
  EXPECT_EQ(panel.Surface().GetPixelRGB(10, 5), silver);
  EXPECT_TRUE(panel.SurfaceStale());
  EXPECT_EQ(panel.Canvas().LockCount(), 0);
}

TEST(Painting, PanelBevelIsRaisedAndOnePixelWide) {
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 8, 6);
  panel.SetColor(clSilver);
  panel.UpdateSurface();
  const TBitmap& s = panel.Surface();
  const TColor hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow), face = ColorToRGB(clSilver);
  EXPECT_EQ(s.GetPixelRGB(0, 0), hi);
  EXPECT_EQ(s.GetPixelRGB(6, 0), hi);
  EXPECT_EQ(s.GetPixelRGB(0, 4), hi);
  EXPECT_EQ(s.GetPixelRGB(7, 0), sh);  // top-right corner
  EXPECT_EQ(s.GetPixelRGB(0, 5), sh);  // bottom-left corner
  EXPECT_EQ(s.GetPixelRGB(7, 3), sh);
  EXPECT_EQ(s.GetPixelRGB(4, 5), sh);
  EXPECT_EQ(s.GetPixelRGB(1, 1), face);
  EXPECT_EQ(s.GetPixelRGB(6, 4), face);
}

TEST(Painting, InvalidateRepaintsOnTheNextPaintAndWindowDcDoesNot) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 10, 8));
  p->SetColor(clBlue);
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 1);
  EXPECT_EQ(p->Surface().GetPixelRGB(5, 5), ColorToRGB(clBlue)) << "erased with Color before Paint";
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clRed));
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 1) << "nothing stale, nothing painted";

  // Drawing through the canvas outside a paint lands on the surface and asks for no WM_PAINT.
  p->Canvas().Brush().SetColor(clLime);
  p->Canvas().FillRect(Rect(6, 6, 8, 8));
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clLime));
  EXPECT_FALSE(p->SurfaceStale());

  p->PaintColor = clYellow;
  p->Invalidate();
  EXPECT_TRUE(p->SurfaceStale());
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 2);
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clYellow));
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clBlue));

  p->SetBounds(0, 0, 12, 8);  // a new size repaints too
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 3);
  EXPECT_EQ(p->Surface().Width(), 12);

  // An opaque control is not erased before its paint.
  p->SetControlStyle(p->ControlStyle() | csOpaque);
  p->SetColor(clLime);
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 4);
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clBlue));
}

// A surface beyond kMaxSurfacePixels is neither allocated nor painted, also when drawn on outside
// a paint; within it any shape is composed.
TEST(Painting, SurfacesBeyondTheLargestComposedSizeAreLeftOut) {
  const struct {
    int W, H;
    bool Composed;
  } cases[] = {{4096, 4096, true}, {4097, 4096, false}, {32767, 32767, false}, {65535, 256, true},
               {65535, 257, false}, {0, 1000000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    TForm form(nullptr);
    TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, c.W, c.H));
    p->UpdateSurface();
    EXPECT_EQ(p->Paints, c.Composed ? 1 : 0);
    EXPECT_EQ(p->Surface().Width(), c.Composed ? c.W : 0);
    p->Canvas().Brush().SetColor(clLime);
    p->Canvas().FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(p->Surface().GetPixelRGB(1, 0), c.Composed && c.W > 0 && c.H > 0 ? ColorToRGB(clLime) : CLR_INVALID);
  }
}

// All surfaces together hold at most kMaxSurfacePixelsInAll pixels: a control whose surface would
// pass that is left out until others give theirs up.
TEST(Painting, AllSurfacesTogetherAreBounded) {
  constexpr int kSide = 4096, kFitting = static_cast<int>(kMaxSurfacePixelsInAll / (std::int64_t{kSide} * kSide));
  TForm form(nullptr);
  form.SetClientWidth(0);
  std::vector<TProbe*> probes;
  for (int i = 0; i <= kFitting; ++i) probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)), Rect(0, 0, kSide, kSide)));
  for (TProbe* p : probes) p->UpdateSurface();
  for (int i = 0; i < kFitting; ++i) EXPECT_EQ(probes[i]->Surface().Width(), kSide) << i;
  EXPECT_EQ(probes.back()->Surface().Width(), 0);
  EXPECT_EQ(probes.back()->Paints, 0);
  delete probes.front();
  probes.back()->UpdateSurface();
  EXPECT_EQ(probes.back()->Surface().Width(), kSide);
  EXPECT_EQ(probes.back()->Paints, 1);
}

// A paint that runs out of memory is dropped, the surface emptied, and it stays due.
TEST(Painting, APaintWithoutMemoryIsDroppedAndTriedAgain) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 10, 8));
  p->OutOfMemory = true;
  EXPECT_NO_THROW(p->UpdateSurface());
  EXPECT_EQ(p->Paints, 1);
  EXPECT_EQ(p->Surface().Width(), 0);
  EXPECT_TRUE(p->SurfaceStale());
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 2);
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clRed));
}

// A few children are marked opaque (nothing of the form is painted under them); past 32 none of
// them is, since Qt cuts each opaque child out of the others' region. Either way the window shows
// every child over the form's colour.
TEST(Painting, ManyChildrenAreNotOpaqueAndEveryOneIsShown) {
  for (int n : {3, 32, 33, 60}) {
    SCOPED_TRACE(n);
    TForm form(nullptr);
    form.SetClientWidth(10 * 12 + 2);
    form.SetClientHeight(((n + 9) / 10) * 12 + 2);
    form.SetColor(clGreen);
    std::vector<TProbe*> probes;
    for (int i = 0; i < n; ++i) {
      probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)),
                                 Rect(2 + (i % 10) * 12, 2 + (i / 10) * 12, 12 + (i % 10) * 12, 12 + (i / 10) * 12)));
      probes.back()->SetColor(static_cast<TColor>(RGB(0, 0, 100 + i)));
    }
    ShowAndActivate(form);
    const QImage shot = form.Widget()->grab().toImage();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(probes[static_cast<std::size_t>(i)]->Widget()->testAttribute(Qt::WA_OpaquePaintEvent), n <= 32) << i;
      EXPECT_EQ(shot.pixelColor(7 + (i % 10) * 12, 7 + (i / 10) * 12), QColor(0, 0, 100 + i)) << i;
      EXPECT_EQ(shot.pixelColor(3 + (i % 10) * 12, 3 + (i / 10) * 12), QColor(255, 0, 0)) << i;  // its Paint
    }
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 128, 0));
    // One child painted again alone: its neighbours and the form around it stay as they were.
    probes[1]->SetColor(static_cast<TColor>(RGB(200, 0, 0)));
    probes[1]->Widget()->repaint();
    const QImage again = form.Widget()->grab().toImage();
    EXPECT_EQ(again.pixelColor(7 + 12, 7), QColor(200, 0, 0));
    EXPECT_EQ(again.pixelColor(7, 7), QColor(0, 0, 100));
    EXPECT_EQ(again.pixelColor(13, 7), QColor(0, 128, 0));  // the gap between the two
  }
}

// Records the region of every paint event a widget gets.
class TPaintRegions : public QObject {
 public:
  explicit TPaintRegions(QWidget* w) { w->installEventFilter(this); }
  QRegion Painted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// A child freed from a shown form leaves a place that the form paints again, however many
// siblings it has (a freed control's own widget asks for no more updates, its parent still does).
TEST(Painting, AFreedChildsPlaceIsPaintedAgain) {
  for (int n : {2, 40}) {
    SCOPED_TRACE(n);
    TForm form(nullptr);
    form.SetClientWidth(10 * 12 + 2);
    form.SetClientHeight(((n + 9) / 10) * 12 + 2);
    std::vector<TProbe*> probes;
    for (int i = 0; i < n; ++i)
      probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)),
                                 Rect(2 + (i % 10) * 12, 2 + (i / 10) * 12, 12 + (i % 10) * 12, 12 + (i / 10) * 12)));
    ShowAndActivate(form);
    ProcessEvents();
    TPaintRegions formPaints(form.Widget());
    delete probes[1];
    ProcessEvents();
    EXPECT_TRUE(formPaints.Painted.contains(QRect(14, 2, 10, 10)));
  }
}

TEST(Painting, TheWidgetPresentsTheSurface) {
  TForm form(nullptr);
  form.SetClientWidth(40);
  form.SetClientHeight(30);
  form.SetColor(clGreen);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(10, 10, 20, 20));
  p->SetColor(clBlue);
  ShowAndActivate(form);
  const QImage shot = form.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 128, 0));    // the form's colour
  EXPECT_EQ(shot.pixelColor(15, 15), QColor(0, 0, 255));  // the probe's own colour: blue stays blue
  EXPECT_EQ(shot.pixelColor(12, 12), QColor(255, 0, 0));  // its Paint
  // Drawn outside a paint: shown on the next present.
  p->Canvas().Brush().SetColor(clYellow);
  p->Canvas().FillRect(Rect(0, 0, 10, 10));
  const QImage again = form.Widget()->grab().toImage();
  EXPECT_EQ(again.pixelColor(15, 15), QColor(255, 255, 0));
}

// A paint into the window's backing store, or into an image given to QWidget::render, writes the
// surfaces straight into the image, each at its widget's place in it; a grab draws them through
// a painter. All three show the same pixels, a child inside a child and a lone repaint included.
TEST(Painting, TheBackingStoreAndARenderShowWhatAGrabShows) {
  TForm form(nullptr);
  form.SetClientWidth(60);
  form.SetClientHeight(50);
  form.SetColor(clGreen);
  TProbe* outer = MakeProbe(&form, &form, "outer", Rect(5, 6, 45, 44));
  outer->SetColor(clBlue);
  TProbe* inner = MakeProbe(&form, outer, "inner", Rect(7, 8, 30, 20));
  inner->SetColor(clYellow);
  ShowAndActivate(form);
  QWidget* w = form.Widget();
  auto rgb = [](const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); };
  auto window = [&] { return rgb(w->screen()->grabWindow(w->winId()).toImage()).copy(w->rect()); };
  for (const TColor c : {clYellow, clFuchsia}) {
    SCOPED_TRACE(c);
    inner->SetColor(c);
    inner->Widget()->repaint();  // the backing store takes the inner probe alone
    const QImage grabbed = rgb(w->grab().toImage());
    EXPECT_EQ(grabbed.pixelColor(5 + 7 + 10, 6 + 8 + 6), QColor(ColorToRGB(c) & 0xff, (ColorToRGB(c) >> 8) & 0xff,
                                                                (ColorToRGB(c) >> 16) & 0xff));
    EXPECT_EQ(window(), grabbed);
    QImage rendered(w->size(), QImage::Format_RGB32);
    rendered.fill(Qt::black);
    w->render(&rendered);
    EXPECT_EQ(rendered, grabbed);
  }
}

// A control with children keeps no surface: each paint paints only the part it is asked for, in
// bands when the part is large, and shows what a paint of the whole surface shows. Its children
// keep theirs.
TEST(Painting, AControlWithChildrenPaintsOnlyThePartItIsAskedFor) {
  TForm form(nullptr);
  form.SetClientWidth(620);
  form.SetClientHeight(420);
  form.SetColor(clGreen);
  auto* panel = new TPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(10, 10, 600, 400);  // more pixels than one band
  panel->SetColor(clSilver);
  TProbe* p = MakeProbe(&form, panel, "p", Rect(20, 20, 40, 40));
  ShowAndActivate(form);
  QWidget* w = form.Widget();
  EXPECT_EQ(form.Surface().Width(), 0);
  EXPECT_EQ(panel->Surface().Width(), 0);
  EXPECT_EQ(p->Surface().Width(), 20);
  auto window = [&] {
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(w->rect());
  };
  const QImage shown = window();
  EXPECT_EQ(w->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
  EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 128, 0));

  // The panel's whole surface, painted on demand, is the picture every part was cut from.
  panel->UpdateSurface(true);
  const TBitmap& whole = panel->Surface();
  ASSERT_EQ(whole.Width(), 600);
  int differ = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      if (x >= 20 && x < 40 && y >= 20 && y < 40) continue;  // the child
      const TColor c = whole.GetPixelRGB(x, y);
      differ += shown.pixelColor(10 + x, 10 + y) != QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff);
    }
  EXPECT_EQ(differ, 0);

  // A part painted alone takes the new colour; the rest of the panel stays as it was.
  panel->SetColor(clYellow);
  panel->Widget()->repaint(QRect(100, 150, 50, 30));
  const QImage part = window();
  EXPECT_EQ(part.pixelColor(10 + 100, 10 + 150), QColor(255, 255, 0));
  EXPECT_EQ(part.pixelColor(10 + 149, 10 + 179), QColor(255, 255, 0));
  EXPECT_EQ(part.pixelColor(10 + 99, 10 + 150), QColor(192, 192, 192));
  EXPECT_EQ(part.pixelColor(10 + 150, 10 + 180), QColor(192, 192, 192));
  EXPECT_EQ(panel->Surface().Width(), 0);  // let go again by the paint
}

}  // namespace
