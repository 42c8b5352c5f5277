// The glass button's pixel filters other than the blur: the tint with its gloss band, the focus
// glow, the shadow blend and the colour mix. Every filter walks scan lines (row 0 plus a byte
// step that may be negative) and changes pixels with integer arithmetic; a pixel is bytes B, G,
// R. The row loops take blocks of 16 pixels whose 48 bytes get one weight and one colour byte
// each, and finish the row pixel by pixel.
#include "qvGlassFilters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qvGlassPixels_p.h"

using namespace qvpixels;

namespace {

// One row of the shadow blend, the mask in another bitmap than the pixels: keep(p, c, w) with w
// the mask pixel's red byte.
QV_SWEEP_TARGETS void BlendRow(std::uint8_t* __restrict APx, const std::uint8_t* __restrict AMask, int AColumns,
                               TRGB24 AColour) {
  const TBlock colour = ColourBlock(AColour);
  ForEachBlock(
      AColumns,
      [&](int x) { return KeepBlock(LoadBlock(APx + 3 * x), SpreadGrey(PickRed(LoadBlock(AMask + 3 * x))), colour); },
      [&](int x, const TBlock& b) { StoreBlock(APx + 3 * x, b); },
      [&](int n) {
        StorePartial(APx, 3 * n, KeepBlock(LoadPartial(APx, 3 * n), SpreadGrey(PickRed(LoadPartial(AMask, 3 * n))), colour));
      });
}

// One row of the tint: move(p, c, w) on AColumns pixels, 0 <= w <= 255, as in MoveBlock.
QV_SWEEP_TARGETS void TintRow(std::uint8_t* __restrict APx, int AColumns, TRGB24 AColour, std::uint16_t w) {
  const TBlock colour = ColourBlock(AColour);
  ForEachBlock(
      AColumns, [&](int x) { return MoveBlock(LoadBlock(APx + 3 * x), colour, w); },
      [&](int x, const TBlock& b) { StoreBlock(APx + 3 * x, b); },
      [&](int n) { StorePartial(APx, 3 * n, MoveBlock(LoadPartial(APx, 3 * n), colour, w)); });
}

// One row of the focus glow: each column's weight d = 255 - q (as a byte), then the left half
// blended with keep(p, c, d), then every column's q moved on to the next row.
QV_SWEEP_TARGETS void GlowRow(std::uint8_t* __restrict ALine, std::uint8_t* __restrict AWeights,
                              const std::int32_t* __restrict AQStep, const std::int32_t* __restrict ARStep,
                              std::int32_t* __restrict AQ, std::int32_t* __restrict ARem, int AHalf, int AHeight,
                              TRGB24 AColour) {
  // d = 255 - q in chunks of 32 columns, the last chunk ending at the half's end.
  int i = 0;
  for (; i + kChunk <= AHalf; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) AWeights[j] = static_cast<std::uint8_t>(255 - AQ[j]);
  if (i < AHalf && AHalf >= kChunk) {
    i = AHalf - kChunk;
    for (int j = i; j < i + kChunk; ++j) AWeights[j] = static_cast<std::uint8_t>(255 - AQ[j]);
  } else {
    for (; i < AHalf; ++i) AWeights[i] = static_cast<std::uint8_t>(255 - AQ[i]);
  }
  const TBlock colour = ColourBlock(AColour);
  ForEachBlock(
      AHalf, [&](int x) { return KeepBlock(LoadBlock(ALine + 3 * x), SpreadGrey(Load16(AWeights + x)), colour); },
      [&](int x, const TBlock& b) { StoreBlock(ALine + 3 * x, b); },
      [&](int n) {
        StorePartial(ALine, 3 * n,
                     KeepBlock(LoadPartial(ALine, 3 * n), SpreadGrey(LoadPartial16(AWeights, n)), colour));
      });
  for (i = 0; i < AHalf; ++i) {
    // q * Height + rem grows by Wx = QStep * Height + RStep; a remainder that reaches Height
    // carries one into q
    AQ[i] += AQStep[i];
    ARem[i] += ARStep[i];
    const std::int32_t carry = ARem[i] >= AHeight ? 1 : 0;
    ARem[i] -= carry * AHeight;
    AQ[i] += carry;
  }
}

// The mirror of a row of AWidth pixels: pixel W - 1 - x takes pixel x wherever x < W - 1 - x,
// that is for the P = W div 2 pixels of the left part. A block of those, x .. x + 15, lands
// reversed on W - 16 - x .. W - 1 - x, wholly right of them. With P under 16 the P pixels go as
// one short block: reversed, its pixels 16 - P .. 15 land on W - P .. W - 1.
QV_SWEEP_TARGETS void MirrorRow(std::uint8_t* ALine, int AWidth) {
  ForEachBlock(
      AWidth / 2, [&](int x) { return ReversePixels(LoadBlock(ALine + 3 * x)); },
      [&](int x, const TBlock& b) { StoreBlock(ALine + 3 * (AWidth - kBlockPixels - x), b); },
      [&](int n) {
        std::uint8_t reversed[kBlockBytes];
        StoreBlock(reversed, ReversePixels(LoadPartial(ALine, 3 * n)));
        std::memcpy(ALine + 3 * (AWidth - n), reversed + 3 * (kBlockPixels - n), 3 * static_cast<std::size_t>(n));
      });
}

}  // namespace

TColor MixColors(TColor A, TColor B, int Percent) {
  std::int32_t w;
  if (Percent == 50) {
    w = 128;  // 50 * 2.55 is exactly 127.5, which rounds to the even 128
  } else if (Percent == 75) {
    w = 191;
  } else {
    w = static_cast<std::int32_t>(Round(Percent * 2.55));
  }
  const TColor a = ColorToRGB(A);
  const TColor b = ColorToRGB(B);
  TColor out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::int32_t ca = (a >> shift) & 0xFF;
    const std::int32_t cb = (b >> shift) & 0xFF;
    // b + floor((a - b) * w / 256) modulo 256, the product wrapped to signed 32 bits as it would
    // be for a weight outside 0 .. 255 (inside that range it is keep(a, b, w) and needs no wrap).
    const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(ca - cb) * w);
    out |= ((cb + (product >> 8)) & 0xFF) << shift;
  }
  return out;
}

void TintRectGlossy(TBitmap* ABitmap, const TRect& ARect, TColor AColor, std::uint8_t ALevel, bool AGlossy) {
  TRows rows;
  if (!GetRows(ABitmap, rows)) return;
  const TColor c = ColorToRGB(AColor);
  const TRGB24 colour{static_cast<std::uint8_t>(GetBValue(c)), static_cast<std::uint8_t>(GetGValue(c)),
                      static_cast<std::uint8_t>(GetRValue(c))};

  // Columns Left .. Right - 1 and rows Top .. Bottom - 1, clipped to the bitmap; an upside-down
  // rectangle covers nothing.
  const int x0 = std::max(ARect.Left, 0), x1 = std::min(ARect.Right, rows.Width);
  const int y0 = std::max(ARect.Top, 0), y1 = std::min(ARect.Bottom, rows.Height);
  if (x0 >= x1 || y0 >= y1) return;
  const int columns = x1 - x0;

  // The gloss band: N = (Bottom - Top) div 2 rows from Top; a rectangle under two rows high has
  // no band. The band's rows are those of the whole rectangle, clipped or not.
  const std::int64_t bandRows = AGlossy ? (static_cast<std::int64_t>(ARect.Bottom) - ARect.Top) / 2 : 0;
  const std::int64_t bandEnd = ARect.Top + bandRows;
  if (bandRows > 0 && y0 < bandEnd) {
    // Step = (176 - ALevel) div N, truncating toward zero; negative when ALevel is above 176.
    const std::int64_t step = (176 - static_cast<std::int64_t>(ALevel)) / bandRows;
    // w = 176 - (y - Top) * Step on row y; it stays between 176 and ALevel over the band.
    auto w = static_cast<std::int32_t>(176 - (y0 - static_cast<std::int64_t>(ARect.Top)) * step);
    const int yEnd = static_cast<int>(std::min<std::int64_t>(bandEnd, y1));
    for (int y = y0; y < yEnd; ++y, w -= static_cast<std::int32_t>(step))
      TintRow(rows.Row(y) + 3 * static_cast<std::ptrdiff_t>(x0), columns, colour, static_cast<std::uint16_t>(w));
  }

  // Below the band every row takes move(p, c, ALevel).
  const int yTable = static_cast<int>(std::max<std::int64_t>(y0, bandRows > 0 ? bandEnd : y0));
  for (int y = yTable; y < y1; ++y)
    TintRow(rows.Row(y) + 3 * static_cast<std::ptrdiff_t>(x0), columns, colour, ALevel);
}

void FocusGlow(TBitmap* ABitmap, std::uint8_t AAmount, TColor AColor) {
  TRows rows;
  if (!GetRows(ABitmap, rows)) return;
  const TColor c = ColorToRGB(AColor);
  const std::int32_t cB = GetBValue(c), cG = GetGValue(c), cR = GetRValue(c);
  const int width = rows.Width, height = rows.Height;
  // Half = (Width shr 1) + (Width and 1): half the width, rounded up.
  const int half = (width >> 1) + (width & 1);

  // q = (Wx * y) div Height, kept per column as a quotient and a remainder that grow by Wx each
  // row (q * Height + rem = Wx * y, 0 <= rem < Height): no division per pixel, no overflow.
  // Per row the columns' weights d = 255 - q go into a byte array; the blend then runs along
  // the row, and the blended left half is mirrored onto the right afterwards (the mirrored
  // columns are never blended, so the order does not matter).
  // The column arrays stay between calls (only the user-interface thread paints), so a paint
  // allocates nothing once the widest bitmap has been seen; every entry is set below.
  thread_local std::vector<std::int32_t> cols;
  thread_local std::vector<std::uint8_t> weights;
  if (cols.size() < 4 * static_cast<std::size_t>(half)) cols.resize(4 * static_cast<std::size_t>(half));
  if (weights.size() < static_cast<std::size_t>(half)) weights.resize(static_cast<std::size_t>(half));
  std::int32_t* const qStep = cols.data();
  std::int32_t* const rStep = qStep + half;
  std::int32_t* const q = rStep + half;
  std::int32_t* const rem = q + half;
  for (int x = 0; x < half; ++x) {
    // Wx = MulDiv(AAmount, x, Half): rounded to the nearest, an exact half upward.
    const std::int32_t wx = MulDiv(AAmount, x, half);
    qStep[x] = wx / height;
    rStep[x] = wx % height;
    q[x] = rem[x] = 0;
  }
  const TRGB24 colour{static_cast<std::uint8_t>(cB), static_cast<std::uint8_t>(cG), static_cast<std::uint8_t>(cR)};
  for (int y = 0; y < height; ++y) {
    std::uint8_t* const line = rows.Row(y);
    GlowRow(line, weights.data(), qStep, rStep, q, rem, half, height, colour);
    MirrorRow(line, width);
  }
}

void BlendMask(TBitmap* ADest, TBitmap* AMask, int ADestX, int ADestY, TRGB24 AColor) {
  TRows dst, mask;
  if (!GetRows(ADest, dst) || !GetRows(AMask, mask)) return;
  // Mask column mx lands on column ADestX + mx; keep 0 <= ADestX + mx < dest width. Same for rows.
  // Worked out in 64 bits, as ADestX + mx may lie beyond the 32-bit range.
  const std::int64_t mx0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(ADestX));
  const std::int64_t mx1 = std::min<std::int64_t>(mask.Width, static_cast<std::int64_t>(dst.Width) - ADestX);
  const std::int64_t my0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(ADestY));
  const std::int64_t my1 = std::min<std::int64_t>(mask.Height, static_cast<std::int64_t>(dst.Height) - ADestY);
  if (mx0 >= mx1 || my0 >= my1) return;
  // Now 0 <= mx0 < mx1 <= mask width and 0 <= ADestX + mx0 < dest width, and the same for rows.
  const auto columns = static_cast<int>(mx1 - mx0);
  const std::int32_t cB = AColor.B, cG = AColor.G, cR = AColor.R;

  for (auto my = static_cast<int>(my0); my < my1; ++my) {
    const std::uint8_t* m = mask.Row(my) + 3 * static_cast<std::ptrdiff_t>(mx0);
    std::uint8_t* px = dst.Row(static_cast<int>(ADestY + my)) + 3 * static_cast<std::ptrdiff_t>(ADestX + mx0);
    if (ADest != AMask) {
      BlendRow(px, m, columns, AColor);
      continue;
    }
    for (int x = 0; x < columns; ++x, px += 3, m += 3) {
      const std::int32_t w = m[2];  // the grey level: the mask pixel's red byte
      px[0] = static_cast<std::uint8_t>(KeepStep(px[0], cB, w));
      px[1] = static_cast<std::uint8_t>(KeepStep(px[1], cG, w));
      px[2] = static_cast<std::uint8_t>(KeepStep(px[2], cR, w));
    }
  }
}
