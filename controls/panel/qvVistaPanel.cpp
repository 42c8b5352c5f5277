// The gradient panel: the vertical two-colour gradient with its boosted lower half, averaged
// with a horizontal ramp, then the bottom line and the frame.
#include <QvControls/qvVistaPanel.h>

#include "pixel_blocks_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

using detail::Scratch;
using detail::TRows;

struct TChannels {
  int r, g, b;
};

TChannels Split(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
}

// The steps of the ramps: from + ((to - from) * num) / den, where C++ division truncates toward
// zero, which is what the ramps need. Ramp gives out[3 k + c] = that step for num = start + k,
// k < count, and the channels c = B, G, R (start >= 0, den > 0), without a division per entry:
// with d = to - from and num >= 0, (d * num) / den is sign(d) * floor(|d| * num / den);
// floor(|d| * num / den) is kept as a quotient q and a remainder r (|d| * num = q * den + r,
// 0 <= r < den), which grow by |d| from one entry to the next, a remainder reaching den carrying
// one into q.
void Ramp(const TChannels& from, const TChannels& to, int den, int start, int count, std::uint8_t* out) {
  const int f[3] = {from.b, from.g, from.r}, t[3] = {to.b, to.g, to.r};
  // Per channel: the entry's value from + sign(d) * q, the remainder r, and what an entry adds
  // to the value without and with a carry; r + dr >= den reads r >= lim with lim = den - dr,
  // which cannot overflow. The three channels step side by side, three chains of additions the
  // processor runs at once.
  int value[3], r[3], dr[3], lim[3], step[3], carry[3];
  for (int c = 0; c < 3; ++c) {
    const int d = t[c] - f[c], ad = d < 0 ? -d : d, sign = d < 0 ? -1 : 1;
    // q and r for num = start, and the quotient and remainder of |d| by den, dividing only where
    // the answer is not plain (|d| < 256, so |d| * start fits in 32 bits while start < 2^23)
    int q = 0;
    r[c] = 0;
    if (start > 0 && ad > 0) {
      if (start < (1 << 23)) q = ad * start / den, r[c] = ad * start % den;
      else q = static_cast<int>(std::int64_t{ad} * start / den), r[c] = static_cast<int>(std::int64_t{ad} * start % den);
    }
    const int dq = ad < den ? 0 : ad / den;
    dr[c] = ad < den ? ad : ad % den;
    value[c] = f[c] + sign * q;
    lim[c] = den - dr[c], step[c] = sign * dq, carry[c] = step[c] + sign;
  }
  for (int k = 0; k < count; ++k, out += 3)
    for (int c = 0; c < 3; ++c) {
      out[c] = static_cast<std::uint8_t>(value[c]);
      if (r[c] >= lim[c]) r[c] -= lim[c], value[c] += carry[c];
      else r[c] += dr[c], value[c] += step[c];
    }
}

// The rows are done in blocks of 96 bytes (32 pixels, three vectors of 32 bytes): a block starts
// on a blue byte, so one pattern of the row's vertical colour serves every block.
constexpr int kGradientBlockBytes = 96;

// Byte masks that pick the blue, green and red bytes of a block.
struct TChannelMasks {
  std::uint8_t M[3][kGradientBlockBytes];
  constexpr TChannelMasks() : M{} {
    for (int c = 0; c < 3; ++c)
      for (int m = 0; m < kGradientBlockBytes; ++m) M[c][m] = m % 3 == c ? 0xFF : 0;
  }
};
constexpr TChannelMasks kMasks;

// The integer part of the average of two bytes without a wider type: a + b is twice their common
// bits (a & b) plus the bits where they differ (a ^ b), so (a + b) div 2 = (a & b) + (a ^ b) div 2.
inline std::uint8_t Average(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>((a & b) + ((a ^ b) >> 1));
}

// Row j of the area (j != skip) takes (ramp + vertical colour of row j) div 2, byte by byte: the
// ramp holds the B, G, R bytes of the row's columns, vertical the B, G, R of each row.
QV_SWEEP_TARGETS void AverageRows(const TRows& area, const std::uint8_t* __restrict ramp,
                                  const std::uint8_t* __restrict vertical, int skip) {
  const int bytes = 3 * area.Width;
  for (int j = 0; j < area.Height; ++j) {
    if (j == skip) continue;
    std::uint8_t* __restrict const p = area.Base + static_cast<std::ptrdiff_t>(j) * area.Step;
    const std::uint8_t b = vertical[3 * j], g = vertical[3 * j + 1], r = vertical[3 * j + 2];
    // The row's colour repeated over a block, made from the masks so that it stays in registers.
    alignas(32) std::uint8_t pattern[kGradientBlockBytes];
    for (int m = 0; m < kGradientBlockBytes; ++m)
      pattern[m] = static_cast<std::uint8_t>((b & kMasks.M[0][m]) | (g & kMasks.M[1][m]) | (r & kMasks.M[2][m]));
    int k = 0;
    for (; k + kGradientBlockBytes <= bytes; k += kGradientBlockBytes)
      for (int m = 0; m < kGradientBlockBytes; ++m) p[k + m] = Average(ramp[k + m], pattern[m]);
    if (k == bytes) continue;
    if (bytes >= kGradientBlockBytes) {
      // The rest is one more block that ends at the row's end: it stores some bytes again, with
      // the same values (nothing here reads the row). bytes and the block are whole pixels, so it
      // starts on a blue byte too.
      k = bytes - kGradientBlockBytes;
      for (int m = 0; m < kGradientBlockBytes; ++m) p[k + m] = Average(ramp[k + m], pattern[m]);
      continue;
    }
    // A row shorter than a block.
    for (; k < bytes; ++k) p[k] = Average(ramp[k], pattern[k]);
  }
}

// Pixels (AX + i, AY + j) of the AWidth x AHeight gradient into the area's pixel (i, j), for the
// whole area, which lies inside the gradient. Every pixel depends only on its own row and
// column, so a part comes out exactly as it is in the whole. With ABottomLine the gradient's row
// AHeight - 2, where the area has it, takes ABottomColor instead (the panel's bottom line).
void PaintGlassGradientPart(const TRows& AArea, int AWidth, int AHeight, int AX, int AY, TColor c1, TColor c2,
                            TColor c3, TColor c4, bool Center, bool ABottomLine = false,
                            TColor ABottomColor = clBlack) {
  const int W = AWidth;
  const int H = AHeight;
  const int w = AArea.Width, h = AArea.Height;
  if (W < 1 || H < 2 || w < 1 || h < 1) return;

  // Horizontal ramp over L columns: the full width, or with Center half of it (the middle
  // column of an odd width counted in) mirrored onto the right half: column x takes the ramp's
  // entry min(x, W - 1 - x) then. Without Center the part's columns are AX .. AX + w - 1; with
  // it the entries the part needs lie in [xlo, xhi], column(i) rising and then falling along the
  // part, so that its least value is at one of the part's ends.
  const TChannels k3 = Split(c3), k4 = Split(c4);
  const int L = Center ? W / 2 + W % 2 : W;
  const int last = W - 1;
  auto column = [&](int i) { return Center ? std::min(AX + i, last - (AX + i)) : AX + i; };
  int xlo = std::min(column(0), column(w - 1)), xhi = xlo;
  if (Center)
    for (int i = 0; i < w; ++i) xhi = std::max(xhi, column(i));
  const int span = Center ? xhi - xlo + 1 : 0;

  // The ramp's bytes B, G, R per column of the part, the vertical colours per row of the part
  // and, with Center, the ramp's entries xlo .. xhi, in scratch memory.
  const std::size_t need = 3 * (static_cast<std::size_t>(w) + static_cast<std::size_t>(h) + static_cast<std::size_t>(span));
  std::uint8_t* const ramp = Scratch<std::uint8_t, struct TGradientScratch>(need);
  std::uint8_t* const vertical = ramp + 3 * static_cast<std::ptrdiff_t>(w);
  std::uint8_t* const table = vertical + 3 * static_cast<std::ptrdiff_t>(h);
  if (!Center) {
    Ramp(k3, k4, L, AX, w, ramp);
  } else {
    Ramp(k3, k4, L, xlo, span, table);
    for (int i = 0; i < w; ++i) {
      const std::uint8_t* t = table + 3 * static_cast<std::ptrdiff_t>(column(i) - xlo);
      ramp[3 * i] = t[0], ramp[3 * i + 1] = t[1], ramp[3 * i + 2] = t[2];
    }
  }

  // Vertical table: the upper half runs from c1 toward c2; the lower half from the boost colour
  // (c1 pushed 3.5 times the distance to c2 beyond c1, clamped) toward c2, divided by the whole
  // height, so the first lower row lies about halfway and the shade breaks at the middle.
  const TChannels k1 = Split(c1), k2 = Split(c2);
  auto boost = [](int x1, int x2) { return std::clamp(x1 + (7 * (x2 - x1)) / 2, 0, 255); };
  TChannels kb{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
  if (k1.r < k2.r) kb = k2;  // only the red channels decide
  const int half = H / 2;
  const int upper = std::clamp(half - AY, 0, h);  // the part's rows above the middle
  Ramp(k1, k2, half, AY, upper, vertical);
  Ramp(kb, k2, H, AY + upper, h - upper, vertical + 3 * static_cast<std::ptrdiff_t>(upper));

  const int skip = ABottomLine ? H - 2 - AY : -1;
  AverageRows(AArea, ramp, vertical, skip);
  if (skip >= 0 && skip < h) {
    const TColor bottom = ColorToRGB(ABottomColor);
    const TRGB24 line = ToRGB24(bottom);
    std::uint8_t* const p = AArea.Base + static_cast<std::ptrdiff_t>(skip) * AArea.Step;
    for (int i = 0; i < w; ++i) StoreRGB24(p + 3 * i, line);
  }
}

}  // namespace

void PaintGlassGradient(TBitmap& ABitmap, TColor c1, TColor c2, TColor c3, TColor c4, bool Center) {
  const int w = ABitmap.Width(), h = ABitmap.Height();
  if (w < 1 || h < 2 || ABitmap.Monochrome()) return;
  const TRows area{ABitmap.ScanLine(0), ABitmap.ScanLine(1) - ABitmap.ScanLine(0), w, h};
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
      RepaintOnWindowPosChanged(Message);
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
    const TRows area{row0 + 3 * static_cast<std::ptrdiff_t>(left), step, part.Width(), part.Height()};
    PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center, FBottomLine,
                           FBottomColor);
    return;
  }
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(part.Width(), part.Height());
  const TRows area{bmp.ScanLine(0), part.Height() >= 2 ? bmp.ScanLine(1) - bmp.ScanLine(0) : 0, part.Width(),
                        part.Height()};
  PaintGlassGradientPart(area, AWidth, AHeight, part.Left, part.Top, c1, c2, c3, c4, Center);
  if (FBottomLine) {
    bmp.Canvas().Pen().SetColor(FBottomColor);
    bmp.Canvas().MoveTo(-part.Left, AHeight - 2 - part.Top);
    bmp.Canvas().LineTo(AWidth - part.Left, AHeight - 2 - part.Top);
  }
  ACanvas.Draw(part.Left, part.Top, &bmp);
}

}  // namespace qv
