// The gradient panel: the vertical two-colour gradient with its boosted lower half, averaged
// with a horizontal ramp, then the bottom line and the frame.
#include "qvVistaPanel.h"

#include "qvCanvasGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

struct TRGB {
  std::uint8_t b, g, r;
};
static_assert(sizeof(TRGB) == 3);

struct TChannels {
  int r, g, b;
};

TChannels Split(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// A step between two channels; C++ division truncates toward zero, which is what the ramps need.
int Lerp(int from, int to, int num, int den) { return from + ((to - from) * num) / den; }

// The rows of a 24-bit pixel area: row j starts at Base + j * Step, Width x Height pixels.
struct TPixelArea {
  std::uint8_t* Base;
  std::ptrdiff_t Step;
  int Width, Height;
};

// Pixels (AX + i, AY + j) of the AWidth x AHeight gradient into the area's pixel (i, j), for the
// whole area, which lies inside the gradient. Every pixel depends only on its own row and
// column, so a part comes out exactly as it is in the whole. With ABottomLine the gradient's row
// AHeight - 2, where the area has it, takes ABottomColor instead (the panel's bottom line).
void PaintGlassGradientPart(const TPixelArea& AArea, int AWidth, int AHeight, int AX, int AY, TColor c1, TColor c2,
                            TColor c3, TColor c4, bool Center, bool ABottomLine = false,
                            TColor ABottomColor = clBlack) {
  const int W = AWidth;
  const int H = AHeight;
  const int w = AArea.Width, h = AArea.Height;
  if (W < 1 || H < 2 || w < 1 || h < 1) return;

  // Vertical table: the upper half runs from c1 toward c2; the lower half from the boost colour
  // (c1 pushed 3.5 times the distance to c2 beyond c1, clamped) toward c2, divided by the whole
  // height, so the first lower row lies about halfway and the shade breaks at the middle.
  const TChannels k1 = Split(c1), k2 = Split(c2);
  auto boost = [](int x1, int x2) { return std::clamp(x1 + (7 * (x2 - x1)) / 2, 0, 255); };
  TChannels kb{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
  if (k1.r < k2.r) kb = k2;  // only the red channels decide
  const int half = H / 2;
  auto vertical = [&](int y) -> TRGB {
    if (y < half)
      return {static_cast<std::uint8_t>(Lerp(k1.b, k2.b, y, half)), static_cast<std::uint8_t>(Lerp(k1.g, k2.g, y, half)),
              static_cast<std::uint8_t>(Lerp(k1.r, k2.r, y, half))};
    return {static_cast<std::uint8_t>(Lerp(kb.b, k2.b, y, H)), static_cast<std::uint8_t>(Lerp(kb.g, k2.g, y, H)),
            static_cast<std::uint8_t>(Lerp(kb.r, k2.r, y, H))};
  };

  // Horizontal ramp over L columns: the full width, or with Center half of it (the middle
  // column of an odd width counted in) mirrored onto the right half: column x takes the ramp's
  // entry min(x, W - 1 - x) then. Kept as bytes B, G, R per column in a buffer that stays
  // between calls (only the user-interface thread paints), so a paint allocates nothing.
  const TChannels k3 = Split(c3), k4 = Split(c4);
  const int L = Center ? W / 2 + W % 2 : W;
  const int last = W - 1;
  const int bytes = 3 * w;
  // The columns x the part needs lie in [xlo, xhi]: x = AX + i, or with Center a value that rises
  // and then falls along the part, so its least value is at one of the part's ends.
  auto column = [&](int i) { return Center ? std::min(AX + i, last - (AX + i)) : AX + i; };
  int xlo = std::min(column(0), column(w - 1)), xhi = xlo;
  for (int i = 0; i < w; ++i) xhi = std::max(xhi, column(i));
  const int span = xhi - xlo + 1;
  thread_local std::vector<std::uint8_t> rampBuffer;
  const std::size_t need = 3 * (static_cast<std::size_t>(w) + static_cast<std::size_t>(span));
  if (rampBuffer.size() < need) rampBuffer.resize(need);
  std::uint8_t* const ramp = rampBuffer.data();
  std::uint8_t* const table = ramp + bytes;
  // table[3 * (x - xlo) + c] = Lerp(from, to, x, L) for x = xlo .. xhi, without a division per
  // column: with d = to - from and 0 <= x, (d * x) / L truncates toward zero, which is
  // sign(d) * floor(|d| * x / L); floor(|d| * x / L) is kept as a quotient q and a remainder r
  // (|d| * x = q * L + r, 0 <= r < L), which grow by |d| from one column to the next, a remainder
  // reaching L carrying one into q.
  auto channel = [&](int from, int to, int c) {
    const int d = to - from, ad = d < 0 ? -d : d, sign = d < 0 ? -1 : 1;
    int q = ad * xlo / L, r = ad * xlo % L;
    const int dq = ad / L, dr = ad % L;
    for (int k = 0; k < span; ++k) {
      table[3 * k + c] = static_cast<std::uint8_t>(from + sign * q);
      q += dq;
      r += dr;
      if (r >= L) r -= L, ++q;
    }
  };
  channel(k3.b, k4.b, 0);
  channel(k3.g, k4.g, 1);
  channel(k3.r, k4.r, 2);
  for (int i = 0; i < w; ++i) {
    const std::uint8_t* t = table + 3 * static_cast<std::ptrdiff_t>(column(i) - xlo);
    ramp[3 * i] = t[0], ramp[3 * i + 1] = t[1], ramp[3 * i + 2] = t[2];
  }

  const TColor bottom = ColorToRGB(ABottomColor);
  const std::uint8_t line[3] = {static_cast<std::uint8_t>(GetBValue(bottom)), static_cast<std::uint8_t>(GetGValue(bottom)),
                                static_cast<std::uint8_t>(GetRValue(bottom))};
  // The rows go in chunks of 16 pixels (48 bytes) against the row's vertical colour repeated 16
  // times, a fixed-length loop the compiler turns into vector code. The rest of a row is one more
  // chunk that ends at the row's end (it stores some bytes again, with the same values: nothing
  // here reads the row), or single bytes in a row under one chunk.
  constexpr int kChunkBytes = 48;
  for (int j = 0; j < h; ++j) {
    std::uint8_t* const p = AArea.Base + static_cast<std::ptrdiff_t>(j) * AArea.Step;
    if (ABottomLine && AY + j == H - 2) {
      for (int k = 0; k < bytes; ++k) p[k] = line[k % 3];
      continue;
    }
    const TRGB v = vertical(AY + j);
    std::uint8_t pattern[kChunkBytes];
    for (int k = 0; k < kChunkBytes; k += 3) pattern[k] = v.b, pattern[k + 1] = v.g, pattern[k + 2] = v.r;
    // (h + v) div 2: the integer part of the average of the two gradients
    int k = 0;
    for (; k + kChunkBytes <= bytes; k += kChunkBytes)
      for (int m = 0; m < kChunkBytes; ++m)
        p[k + m] = static_cast<std::uint8_t>((ramp[k + m] + pattern[m]) >> 1);
    if (k < bytes && bytes >= kChunkBytes) {
      // bytes and the chunk are both whole pixels, so the pattern starts on a blue byte here too
      k = bytes - kChunkBytes;
      for (int m = 0; m < kChunkBytes; ++m)
        p[k + m] = static_cast<std::uint8_t>((ramp[k + m] + pattern[m]) >> 1);
      continue;
    }
    for (int m = 0; k < bytes; ++k, ++m) p[k] = static_cast<std::uint8_t>((ramp[k] + pattern[m]) >> 1);
  }
}

}  // namespace

void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center) {
  const int w = ABitmap.Width(), h = ABitmap.Height();
  if (w < 1 || h < 2 || ABitmap.Monochrome()) return;
  const TPixelArea area{ABitmap.ScanLine(0), ABitmap.ScanLine(1) - ABitmap.ScanLine(0), w, h};
  PaintGlassGradientPart(area, w, h, 0, 0, c1, c2, c3, c4, Center);
}

TqvVistaPanel::TqvVistaPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  SetControlStyle(ControlStyle() | csAcceptsControls | csOpaque | csReplicatable | csNeedsBorderPaint);
}

TqvVistaPanel::~TqvVistaPanel() = default;

void TqvVistaPanel::SetBorderStyle(TBorderStyle v) {
  if (v == FBorderStyle) return;
  FBorderStyle = v;
  RecreateWnd();
}

void TqvVistaPanel::SetCtl3D(bool v) {
  if (v == FCtl3D) return;
  FCtl3D = v;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TqvVistaPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  static constexpr std::uint32_t kBorderStyles[] = {0, WS_BORDER};
  Params.Style |= kBorderStyles[FBorderStyle == bsSingle ? 1 : 0];
  // With new-style controls (every current system) a 3D single border becomes the sunken edge.
  if (FCtl3D && FBorderStyle == bsSingle) {
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
}

void TqvVistaPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:  // the paint covers everything; nothing to erase
      Message.Result = 1;
      return;
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_WINDOWPOSCHANGED:
      Invalidate();
      TCustomControl::Dispatch(Message);
      if (!HasState(csLoading)) Resize();
      return;
    case CM_CTL3DCHANGED:
      if (FBorderStyle == bsSingle) RecreateWnd();
      TCustomControl::Dispatch(Message);
      return;
    case CM_B032:
      Message.Result = 1;
      return;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// A move or resize repaints; the base raises OnResize once per change of size.
void TqvVistaPanel::Resize() {
  Invalidate();
  TCustomControl::Resize();
}

void TqvVistaPanel::PaintWindow(HDC DC) {
  TCanvasAttach attach(Canvas(), DC);
  GlassGradient(Canvas(), ClientWidth(), ClientHeight(), FColor1, FColor2, FColor3, FColor4, FCenter);
  Canvas().Pen().SetColor(FColorBorder);
  Canvas().Brush().SetStyle(bsClear);
  Canvas().Rectangle(ClientRect());
}

void TqvVistaPanel::GlassGradient(TCanvas& ACanvas, int AWidth, int AHeight, TColor c1, TColor c2,
                                  TColor c3, TColor c4, bool Center) {
  if (AWidth < 1 || AHeight < 2) return;
  // Only the part that the canvas can show is built: a glass button that paints its parent's
  // background clips the canvas to its own face.
  TRect part;
  if (!IntersectRect(part, ACanvas.ClipRect(), TRect{0, 0, AWidth, AHeight})) return;
  HDC dc = ACanvas.Handle();
  TBitmap* target = DCBitmap(dc);
  TPoint org;
  if (target && !target->Monochrome() && GetViewportOrgEx(dc, &org)) {
    // A colour target: the part straight into its rows. The clip lies on the target, so the part
    // at the viewport origin does too; these are the pixels a copy of the part, built in a bitmap
    // of its own with the bottom line drawn across it, would give.
    const std::int64_t left = std::int64_t{part.Left} + org.X, top = std::int64_t{part.Top} + org.Y;
    std::uint8_t* const row0 = target->ScanLine(static_cast<int>(top));
    const std::ptrdiff_t step = part.Height() >= 2 ? target->ScanLine(static_cast<int>(top) + 1) - row0 : 0;
    const TPixelArea area{row0 + 3 * static_cast<std::ptrdiff_t>(left), step, part.Width(), part.Height()};
    PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center, FBottomLine,
                           FBottomColor);
    return;
  }
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(part.Width(), part.Height());
  const TPixelArea area{bmp.ScanLine(0), part.Height() >= 2 ? bmp.ScanLine(1) - bmp.ScanLine(0) : 0, part.Width(),
                        part.Height()};
  PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center);
  if (FBottomLine) {
    bmp.Canvas().Pen().SetColor(FBottomColor);
    bmp.Canvas().MoveTo(-part.Left, AHeight - 2 - part.Top);
    bmp.Canvas().LineTo(AWidth - part.Left, AHeight - 2 - part.Top);
  }
  ACanvas.Draw(part.Left, part.Top, &bmp);
}
