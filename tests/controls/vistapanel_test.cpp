// The gradient panel as a control: frame and bottom line over the gradient, painting into a
// given context, the setters' repaints, the window style and the messages it answers.
#include <gtest/gtest.h>

#include <QvControls/forms.h>
#include <QvControls/qvVistaPanel.h>

using namespace qv;

namespace {

// A panel of the given size on the form, at its top left.
TqvVistaPanel* PanelOn(TForm& form, int w, int h) {
  auto* p = new TqvVistaPanel(&form);
  p->SetParent(&form);
  p->SetBounds(0, 0, w, h);
  return p;
}

TEST(VistaPanel, ConstructionValues) {
  TqvVistaPanel p(nullptr);
  EXPECT_EQ(p.BorderStyle(), bsNone);
  EXPECT_TRUE(p.BottomLine());
  EXPECT_EQ(p.BottomColor(), clBtnFace);
  EXPECT_EQ(p.Color1(), clWhite);
  EXPECT_EQ(p.Color2(), clSilver);
  EXPECT_EQ(p.Color3(), clYellow);
  EXPECT_EQ(p.Color4(), clTeal);
  EXPECT_EQ(p.ColorFrame(), clGreen);
  EXPECT_FALSE(p.Center());
  const TControlStyle needed = csAcceptsControls | csOpaque | csReplicatable | csNeedsBorderPaint;
  EXPECT_EQ(p.ControlStyle() & needed, needed);
}

// A 3 x 4 client area: the bottom line fills row 2, the frame rows 0 and 3 and columns 0 and 2,
// and the paint covers every pixel without an erase first.
TEST(VistaPanel, FrameAndBottomLineOverTheGradient) {
  TForm form(nullptr);
  TqvVistaPanel* p = PanelOn(form, 3, 4);
  p->SetBottomColor(clRed);
  p->SetColorFrame(clBlue);
  p->Surface().SetSize(3, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) p->Surface().SetPixelRGB(x, y, 0x123456);
  p->UpdateSurface(true);
  const TBitmap& s = p->Surface();
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(s.GetPixelRGB(x, 0), clBlue) << x;
    EXPECT_EQ(s.GetPixelRGB(x, 3), clBlue) << x;
  }
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(s.GetPixelRGB(0, y), clBlue) << y;
    EXPECT_EQ(s.GetPixelRGB(2, y), clBlue) << y;
  }
  EXPECT_EQ(s.GetPixelRGB(1, 2), clRed);  // the only inside pixel of row 2
  EXPECT_NE(s.GetPixelRGB(1, 1), 0x123456);  // painted, not left from before
}

TEST(VistaPanel, GlassGradientDrawsTheBottomLineInEveryColumn) {
  TqvVistaPanel p(nullptr);
  p.SetBottomColor(clBtnFace);  // a system colour, resolved by the pen
  TBitmap target;
  target.SetSize(7, 5);
  p.GlassGradient(target.Canvas(), 7, 5, clWhite, clGray, clBlack, clBlack, false);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(target.GetPixelRGB(x, 3), ColorToRGB(clBtnFace)) << x;
  p.SetBottomLine(false);
  p.GlassGradient(target.Canvas(), 7, 5, clWhite, clGray, clBlack, clBlack, false);
  EXPECT_NE(target.GetPixelRGB(3, 3), ColorToRGB(clBtnFace));
}

// WM_PAINT with a context paints into it, shifted and clipped, and leaves the surface alone;
// WM_ERASEBKGND leaves the context untouched.
TEST(VistaPanel, PaintsIntoAGivenContext) {
  TForm form(nullptr);
  TqvVistaPanel* p = PanelOn(form, 40, 20);
  p->UpdateSurface(true);
  TBitmap face;
  face.SetSize(10, 10);
  HDC dc = face.Canvas().Handle();
  SetViewportOrgEx(dc, -5, -3, nullptr);
  EXPECT_EQ(p->Perform(WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(dc), 0), 1);
  EXPECT_EQ(face.GetPixelRGB(4, 4), 0);
  p->Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(dc), 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(face.GetPixelRGB(x, y), p->Surface().GetPixelRGB(x + 5, y + 3)) << x << "," << y;
}

TEST(VistaPanel, SettersRepaintEvenWithTheSameValue) {
  TForm form(nullptr);
  TqvVistaPanel* p = PanelOn(form, 20, 10);
  const std::vector<std::function<void()>> sets{
      [&] { p->SetColor1(p->Color1()); },         [&] { p->SetColor2(p->Color2()); },
      [&] { p->SetColor3(p->Color3()); },         [&] { p->SetColor4(p->Color4()); },
      [&] { p->SetColorFrame(p->ColorFrame()); }, [&] { p->SetBottomColor(p->BottomColor()); },
      [&] { p->SetBottomLine(p->BottomLine()); }, [&] { p->SetCenter(p->Center()); },
  };
  for (std::size_t i = 0; i < sets.size(); ++i) {
    p->UpdateSurface(true);
    ASSERT_FALSE(p->SurfaceStale());
    sets[i]();
    EXPECT_TRUE(p->SurfaceStale()) << i;
  }
}

// BorderStyle recreates the window only on a change; a single border becomes the sunken edge
// while Ctl3D is on.
TEST(VistaPanel, BorderStyleAndWindowStyle) {
  TForm form(nullptr);
  TqvVistaPanel* p = PanelOn(form, 20, 10);
  const int before = p->RecreateCount();
  p->SetBorderStyle(bsNone);
  EXPECT_EQ(p->RecreateCount(), before);
  p->SetBorderStyle(bsSingle);
  EXPECT_EQ(p->RecreateCount(), before + 1);
  EXPECT_EQ(p->WindowParams().Style & WS_BORDER, 0u);
  EXPECT_EQ(p->WindowParams().ExStyle & WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  p->SetCtl3D(false);
  EXPECT_EQ(p->RecreateCount(), before + 2);
  EXPECT_EQ(p->WindowParams().Style & WS_BORDER, WS_BORDER);
  EXPECT_EQ(p->WindowParams().ExStyle & WS_EX_CLIENTEDGE, 0u);
}

TEST(VistaPanel, MessagesAnswered) {
  TqvVistaPanel p(nullptr);
  EXPECT_EQ(p.Perform(CM_B032, 0, 0), 1);
  EXPECT_EQ(p.Perform(WM_ERASEBKGND, 0, 0), 1);
}

// A move repaints; OnResize fires once per change of size, not for moves.
TEST(VistaPanel, MovesRepaintAndSizeChangesResizeOnce) {
  TForm form(nullptr);
  TqvVistaPanel* p = PanelOn(form, 20, 10);
  int resizes = 0;
  p->OnResize = [&](TObject*) { ++resizes; };
  p->UpdateSurface(true);
  p->SetBounds(5, 5, 20, 10);
  EXPECT_TRUE(p->SurfaceStale());
  EXPECT_EQ(resizes, 0);
  p->SetBounds(5, 5, 30, 10);
  EXPECT_EQ(resizes, 1);
}

}  // namespace
