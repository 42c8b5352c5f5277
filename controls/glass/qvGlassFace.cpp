// The glass button's face: the parent's background, the focus glow, the tint, the frame with
// its rounded corners, the duo separator and the bevels, then the content, copied to the
// window in one block.
#include <array>
#include <cstdint>
#include <new>

#include <QvControls/qvGlassButton.h>

#include "qvGlassButton_p.h"

namespace qv {

namespace {

// Restores a context's saved state on every way out.
class TSavedDC {
 public:
  explicit TSavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
  ~TSavedDC() {
    if (FSaved) RestoreDC(FDC, FSaved);
  }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// The frame's colour follows what lies under the four corners: a fixed tree of floor averages
// (its shape matters because every step floors), then averaged with the frame colour.
TColor CornerColor(TCanvas& c, int W, int H, TColor frame) {
  const TColor TL = c.Pixel(0, 0), TR = c.Pixel(W - 1, 0), BL = c.Pixel(0, H - 1), BR = c.Pixel(W - 1, H - 1);
  const TColor a = MixColors(BL, TL, 50), b = MixColors(TL, TR, 50), cc = MixColors(a, b, 50);
  const TColor d = MixColors(TR, BR, 50), e = MixColors(BL, BR, 50), f = MixColors(d, e, 50);
  return MixColors(MixColors(cc, f, 50), frame, 50);
}

// The outer ring: the client border with each corner cut by a three-pixel diagonal; then the
// eight pixels beside the diagonals are averaged with the ring colour (the corners stay).
void RingPass(TCanvas& c, int W, int H, TColor C) {
  c.Pen().SetColor(C);
  const std::array<TPoint, 10> ring{{{0, 2}, {2, 0}, {2, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H - 3},
                                      {W - 3, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2}}};
  c.Polyline(ring.data(), static_cast<int>(ring.size()));
  const std::array<TPoint, 8> smooth{{{0, 1}, {1, 0}, {W - 1, 1}, {W - 2, 0},
                                      {0, H - 2}, {1, H - 1}, {W - 1, H - 2}, {W - 2, H - 1}}};
  for (const TPoint& p : smooth) c.SetPixel(p.X, p.Y, MixColors(c.Pixel(p.X, p.Y), C, 50));
}

void InnerRing(TCanvas& c, int W, int H) {
  const std::array<TPoint, 10> ring{{{1, 2}, {2, 1}, {2, 1}, {W - 3, 1}, {W - 2, 2}, {W - 2, H - 3},
                                      {W - 3, H - 2}, {2, H - 2}, {1, H - 3}, {1, 2}}};
  c.Polyline(ring.data(), static_cast<int>(ring.size()));
}

enum class TBevel { Full, Main, ArrowSection };

// A pressed section: shadow on the left and top, light on the right and bottom.
void DrawBevel(TCanvas& c, int W, int H, TColor K, TBevel which) {
  const int sep = W - kSeparatorFromRight, arrowLeft = W - kArrowSectionFromRight;
  c.Pen().SetColor(MixColors(K, clBlack, 75));
  switch (which) {
    case TBevel::Full: c.Polyline({{2, H - 2}, {1, H - 3}, {1, 2}, {2, 1}, {W - 2, 1}}); break;
    case TBevel::Main: c.Polyline({{2, H - 2}, {1, H - 3}, {1, 2}, {2, 1}, {sep, 1}}); break;
    case TBevel::ArrowSection: c.Polyline({{arrowLeft, H - 2}, {arrowLeft, 1}, {W - 2, 1}, {W - 2, 1}}); break;
  }
  c.Pen().SetColor(MixColors(K, clWhite, 75));
  switch (which) {
    case TBevel::Full: c.Polyline({{W - 2, 2}, {W - 2, H - 3}, {W - 3, H - 2}, {2, H - 2}}); break;
    case TBevel::Main: c.Polyline({{sep - 1, 2}, {sep - 1, H - 3}, {sep - 1, H - 2}, {2, H - 2}}); break;
    case TBevel::ArrowSection: c.Polyline({{W - 2, 2}, {W - 2, H - 3}, {W - 3, H - 2}, {arrowLeft, H - 2}}); break;
  }
}

}  // namespace

// Held down, or latched by Down on a button without an arrow.
bool TqvGlassButton::ShowsPressed() const { return GlassShowsPressed(FButtonDown, FDown, FArrow); }

void TqvGlassButton::PaintWindow(HDC DC) {
  TCanvasAttach attach(Canvas(), DC);
  FBmp->Canvas().Font().Assign(*FFont);
  DrawButton();
}

void TqvGlassButton::DrawParentBackground(TCanvas& ACanvas) {
  TWinControl* parent = Parent();
  if (!parent) return;
  HDC dc = ACanvas.Handle();
  TSavedDC saved(dc);
  TPoint org;
  GetViewportOrgEx(dc, &org);
  SetViewportOrgEx(dc, org.X - Left(), org.Y - Top(), nullptr);
  IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(dc), 0);
}

void TqvGlassButton::SurfaceDropped() {
  if (FBmp) FBmp->SetSize(0, 0);
}

// Only a face that a window surface can show is composed: the surface's bound is the face's.
// It is composed on the bitmap the canvas draws on when that is the face as it is (a paint of the
// window's part, or a press outside a paint, on the surface); only a paint into another context
// needs FBmp's pixels.
void TqvGlassButton::DrawButton() {
  if (static_cast<std::int64_t>(ClientWidth()) * ClientHeight() > kMaxSurfacePixels) {
    // Nothing of an earlier face is kept.
    FFace = nullptr;
    FBmp->SetSize(0, 0);
    return;
  }
  TBitmap* surface = SurfaceBehind(Canvas().Handle());
  if (!surface && !SurfaceAtClientSize()) return;
  FFace = surface ? surface : FBmp;
  if (surface) FBmp->SetSize(0, 0);
  try {
    ComposeFace();
  } catch (const std::bad_alloc&) {
    FBmp->SetSize(0, 0);
  }
}

void TqvGlassButton::ComposeFace() {
  TGlassFaceState st;
  InitFaceState(st);
  const int W = st.Width, H = st.Height;
  TBitmap* const face = FFace;
  if (face == FBmp) {
    FBmp->SetWidth(W);
    FBmp->SetHeight(H);
  }
  TCanvas& c = face->Canvas();
  c.Brush().SetStyle(bsClear);
  if (!st.HasParent) {
    // Nothing shows through without a parent: start from the button-face colour.
    c.Brush().SetColor(clBtnFace);
    c.FillRect(TRect{0, 0, W, H});
    c.Brush().SetStyle(bsClear);
  }
  DrawParentBackground(c);
  ComposeGlassFace(*face, st);
  if (face == FBmp) BitBlt(Canvas().Handle(), 0, 0, W, H, c.Handle(), 0, 0, SRCCOPY);
}

void ComposeGlassFace(TBitmap& AFace, const TGlassFaceState& st) {
  const int W = st.Width, H = st.Height;
  TBitmap* const face = &AFace;
  TCanvas& c = AFace.Canvas();
  c.Brush().SetStyle(bsClear);
  if (st.Font) c.Font().Assign(*st.Font);
  const auto tint = [&](const TRect& r, TColor colour, std::uint8_t level) {
    TintRectGlossy(face, r, colour, level, st.Glossy);
  };

  // Without a frame the face gets its tints and content but no rings, smoothing or bevels. A
  // duo face without room for two sections is drawn as one: one tint, the full bevel, the
  // content with its arrow in one piece.
  const bool frame = st.Frame, duo = st.Duo, designing = st.Designing, pressed = st.Pressed;
  const TRect inside{1, 1, W - 1, H - 1};
  const TRect mainSection{1, 1, W - kSeparatorFromRight, H - 1};
  const TRect arrowSection{W - kArrowSectionFromRight, 1, W - 1, H - 1};
  const std::uint8_t level = st.Gloss;

  if (st.Focused) {
    // Sampled before the tint; without a frame there are no corners to read.
    const TColor K1 = frame ? CornerColor(c, W, H, st.ColorFrame) : clBlack;
    if (st.BtnIdx == -1) tint(inside, st.Color, level);
    FocusGlow(face, 255, st.ColorFocused);
    if (frame) RingPass(c, W, H, K1);
  }

  const bool active = st.BtnIdx != -1 || designing || pressed;
  if (active || st.DefaultFrame) {
    if (active && !designing) {
      if (!pressed) {
        tint(inside, st.Color, level);
      } else if (!duo) {
        tint(inside, st.ColorDown, level);
      } else if (st.BtnIdx == 0) {
        tint(mainSection, st.ColorDown, level);
        tint(arrowSection, st.Color, level);
      } else {
        tint(arrowSection, st.ColorDown, level);
        tint(mainSection, st.Color, level);
      }
    }
    if (frame) {
      const TColor K = CornerColor(c, W, H, st.ColorFrame);
      RingPass(c, W, H, K);
      if (!st.SingleBorder) {
        c.Pen().SetColor(MixColors(K, clWhite, 50));
        InnerRing(c, W, H);
      }
      // The separator uses the pen as it stands: the ring colour with a single border, the inner
      // ring's lighter colour with two.
      if (duo) {
        c.MoveTo(W - kSeparatorFromRight, 1);
        c.LineTo(W - kSeparatorFromRight, H - 1);
      }
      if (pressed) DrawBevel(c, W, H, K, !duo ? TBevel::Full : st.BtnIdx == 0 ? TBevel::Main : TBevel::ArrowSection);
    }
  }

  if (duo) {
    DrawGlassArrow(AFace, st, pressed && st.BtnIdx == 1);
    DrawGlassContent(AFace, st, pressed && st.BtnIdx == 0, false);
  } else {
    // A duo face too narrow for its sections still shows its arrow.
    DrawGlassContent(AFace, st, pressed, st.Arrow);
  }
}

}  // namespace qv
