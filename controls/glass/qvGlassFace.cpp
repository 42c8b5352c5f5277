// The glass button's face: the parent's background, the focus glow, the tint, the frame with
// its rounded corners, the duo separator and the bevels, then the content, copied to the
// window in one block.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>

#include <QvControls/qvGlassButton.h>

#include "pixel_blocks_p.h"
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

// The face's pixels, written straight into its rows as the filters write them. The frame's
// lines are the pixels the canvas draws for them, one pixel wide with each segment's end point
// left out: every segment here is a row, a column or a diagonal of slope one, along which the
// canvas's line steps one pixel on each moving axis per pixel. Pixels off the bitmap are left out.
class TFacePixels {
 public:
  explicit TFacePixels(TBitmap& AFace) { FValid = GetRows(&AFace, FRows); }

  bool Valid() const { return FValid; }

  // The pixel at (x, y), on the bitmap, as an RGB colour.
  TColor At(int x, int y) const {
    const std::uint8_t* p = Px(x, y);
    return RGB(p[2], p[1], p[0]);
  }

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < FRows.Width && y < FRows.Height; }

  void Set(int x, int y, TRGB24 c) {
    if (Inside(x, y)) StoreRGB24(Px(x, y), c);
  }

  // From a to b, b left out: n = max(|dx|, |dy|) pixels, pixel i at a + i * (sign dx, sign dy).
  // When the first and the last pixel are on the bitmap, so are those between them.
  void Line(TPoint a, TPoint b, TRGB24 c) {
    const int dx = b.X - a.X, dy = b.Y - a.Y;
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const int n = std::max(dx * sx, dy * sy);
    if (n == 0) return;
    if (!Inside(a.X, a.Y) || !Inside(a.X + (n - 1) * sx, a.Y + (n - 1) * sy)) {
      for (int i = 0; i < n; ++i) Set(a.X + i * sx, a.Y + i * sy, c);
      return;
    }
    std::uint8_t* p = Px(a.X, a.Y);
    if (sy == 0) {
      // A row: the same pixels as one run from its left end on.
      detail::StoreRun(sx > 0 ? p : p - 3 * static_cast<std::ptrdiff_t>(n - 1), n, c);
      return;
    }
    const std::ptrdiff_t step = 3 * sx + FRows.Step * sy;
    for (int i = 0; i < n; ++i, p += step) StoreRGB24(p, c);
  }

  void Polyline(std::initializer_list<TPoint> APoints, TRGB24 c) {
    const TPoint* p = APoints.begin();
    for (std::size_t k = 1; k < APoints.size(); ++k) Line(p[k - 1], p[k], c);
  }

 private:
  std::uint8_t* Px(int x, int y) const { return FRows.Row(y) + 3 * static_cast<std::ptrdiff_t>(x); }
  detail::TRows FRows;
  bool FValid = false;
};

// MixColors(a, b, 50) of two RGB colours: per channel b + floor((a - b) * 128 / 256), which is
// floor((a + b) / 2).
TColor Mix50(TColor a, TColor b) {
  return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1) + (a & b & 0x010101);
}

// The frame's colour follows what lies under the four corners: a fixed tree of floor averages
// (its shape matters because every step floors), then averaged with the frame colour.
TColor CornerColor(const TFacePixels& f, int W, int H, TColor frame) {
  const TColor TL = f.At(0, 0), TR = f.At(W - 1, 0), BL = f.At(0, H - 1), BR = f.At(W - 1, H - 1);
  const TColor a = Mix50(BL, TL), b = Mix50(TL, TR), cc = Mix50(a, b);
  const TColor d = Mix50(TR, BR), e = Mix50(BL, BR), ff = Mix50(d, e);
  return MixColors(Mix50(cc, ff), frame, 50);
}

// The outer ring: the client border with each corner cut by a three-pixel diagonal; then the
// eight pixels beside the diagonals are averaged with the ring colour (the corners stay).
// Without ALines only the eight pixels are averaged: a ring drawn again later covers the lines.
void RingPass(TFacePixels& f, int W, int H, TColor C, bool ALines) {
  if (ALines)
    f.Polyline({{0, 2}, {2, 0}, {W - 3, 0}, {W - 1, 2}, {W - 1, H - 3}, {W - 3, H - 1}, {2, H - 1}, {0, H - 3}, {0, 2}},
               ToRGB24(C));
  const std::array<TPoint, 8> smooth{{{0, 1}, {1, 0}, {W - 1, 1}, {W - 2, 0},
                                      {0, H - 2}, {1, H - 1}, {W - 1, H - 2}, {W - 2, H - 1}}};
  for (const TPoint& p : smooth) f.Set(p.X, p.Y, ToRGB24(Mix50(f.At(p.X, p.Y), C)));
}

void InnerRing(TFacePixels& f, int W, int H, TColor C) {
  f.Polyline({{1, 2}, {2, 1}, {W - 3, 1}, {W - 2, 2}, {W - 2, H - 3}, {W - 3, H - 2}, {2, H - 2}, {1, H - 3}, {1, 2}},
             ToRGB24(C));
}

enum class TBevel { Full, Main, ArrowSection };

// A pressed section: shadow on the left and top, light on the right and bottom.
void DrawBevel(TFacePixels& f, int W, int H, TColor K, TBevel which) {
  const int sep = W - kSeparatorFromRight, arrowLeft = W - kArrowSectionFromRight;
  const TRGB24 shadow = ToRGB24(MixColors(K, clBlack, 75)), light = ToRGB24(MixColors(K, clWhite, 75));
  switch (which) {
    case TBevel::Full: f.Polyline({{2, H - 2}, {1, H - 3}, {1, 2}, {2, 1}, {W - 2, 1}}, shadow); break;
    case TBevel::Main: f.Polyline({{2, H - 2}, {1, H - 3}, {1, 2}, {2, 1}, {sep, 1}}, shadow); break;
    case TBevel::ArrowSection: f.Polyline({{arrowLeft, H - 2}, {arrowLeft, 1}, {W - 2, 1}}, shadow); break;
  }
  switch (which) {
    case TBevel::Full: f.Polyline({{W - 2, 2}, {W - 2, H - 3}, {W - 3, H - 2}, {2, H - 2}}, light); break;
    case TBevel::Main: f.Polyline({{sep - 1, 2}, {sep - 1, H - 2}, {2, H - 2}}, light); break;
    case TBevel::ArrowSection: f.Polyline({{W - 2, 2}, {W - 2, H - 3}, {W - 3, H - 2}, {arrowLeft, H - 2}}, light); break;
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
  // The frame's pixels are written into the rows; a face without rows has no frame.
  TFacePixels px(AFace);
  const bool frame = st.Frame && px.Valid(), duo = st.Duo, designing = st.Designing, pressed = st.Pressed;
  const TRect inside{1, 1, W - 1, H - 1};
  const TRect mainSection{1, 1, W - kSeparatorFromRight, H - 1};
  const TRect arrowSection{W - kArrowSectionFromRight, 1, W - 1, H - 1};
  const std::uint8_t level = st.Gloss;

  const bool active = st.BtnIdx != -1 || designing || pressed;
  const bool rings = active || st.DefaultFrame;

  if (st.Focused) {
    // Sampled before the tint; without a frame there are no corners to read.
    const TColor K1 = frame ? CornerColor(px, W, H, st.ColorFrame) : clBlack;
    // The glow reads the left half (rounded up) and mirrors it onto the right: the tint before
    // it covers only the inside's columns of that half.
    if (st.BtnIdx == -1) tint(TRect{1, 1, std::min(W - 1, (W + 1) / 2), H - 1}, st.Color, level);
    FocusGlow(face, 255, st.ColorFocused);
    // When the rings follow, their outer ring sets every pixel of this one's lines again (what
    // the tints do in between to its diagonals' inner pixels is overwritten too): only the
    // averaged pixels beside the diagonals carry this ring's colour into the face.
    if (frame) RingPass(px, W, H, K1, !rings);
  }

  if (rings) {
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
      const TColor K = CornerColor(px, W, H, st.ColorFrame);
      RingPass(px, W, H, K, true);
      // The separator takes the last ring's colour: the outer one with a single border, the inner
      // ring's lighter colour with two.
      TColor last = K;
      if (!st.SingleBorder) {
        last = MixColors(K, clWhite, 50);
        InnerRing(px, W, H, last);
      }
      if (duo) px.Line({W - kSeparatorFromRight, 1}, {W - kSeparatorFromRight, H - 1}, ToRGB24(last));
      if (pressed) DrawBevel(px, W, H, K, !duo ? TBevel::Full : st.BtnIdx == 0 ? TBevel::Main : TBevel::ArrowSection);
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
