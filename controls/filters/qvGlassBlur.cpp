// The glass button's blur, as defined: box passes across and down a 24-bit bitmap by running
// sums, then grey. Radius 1 with a few passes (the button's shadow masks) takes the one-sweep
// form of qvGlassBlurSweep.cpp instead, which gives the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include <QvControls/qvGlassFilters.h>
#include "qvGlassBlur_p.h"
#include "qvGlassPixels_p.h"

namespace qv {

using namespace detail;

namespace {

// One box-blur pass over a line of ALen pixels, AStride bytes apart, with the first and last
// pixels repeated ARadius times beyond the ends. ASums has room for ALen + 2 * ARadius entries:
// entry[k] = the sum of the samples at extended positions -ARadius .. k - ARadius, so the window
// centred on x is entry[x + 2 * ARadius] - entry[x - 1], with entry[-1] = 0.
// Pixels are read into locals before anything is stored, as byte stores may alias the sums.
void BoxPass(std::uint8_t* ALine, std::ptrdiff_t AStride, int ALen, int ARadius, TintRGB* ASums) {
  const std::uint8_t* const lastPx = ALine + static_cast<std::ptrdiff_t>(ALen - 1) * AStride;
  const TintRGB first{ALine[0], ALine[1], ALine[2]};
  const TintRGB last{lastPx[0], lastPx[1], lastPx[2]};
  TintRGB acc{0, 0, 0};
  TintRGB* e = ASums;
  // entry[0] .. entry[ARadius]: the first pixel, ARadius + 1 times.
  for (int k = 0; k <= ARadius; ++k) {
    acc = TintRGB{acc.iB + first.iB, acc.iG + first.iG, acc.iR + first.iR};
    *e++ = acc;
  }
  // entry[ARadius + x] for x = 1 .. ALen - 1: pixel x.
  const std::uint8_t* src = ALine;
  for (int x = 1; x < ALen; ++x) {
    src += AStride;
    acc = TintRGB{acc.iB + src[0], acc.iG + src[1], acc.iR + src[2]};
    *e++ = acc;
  }
  // entry[ARadius + x] for x = ALen .. ALen - 1 + ARadius: the last pixel, ARadius times.
  for (int k = 0; k < ARadius; ++k) {
    acc = TintRGB{acc.iB + last.iB, acc.iG + last.iG, acc.iR + last.iR};
    *e++ = acc;
  }

  // Write back only now: new = (entry[x + 2R] - entry[x - 1]) div D, D = 2R + 1; the window sum s
  // lies in 0 .. 255 * D. The first window has entry[-1] = 0.
  // s div D = (s * M) >> 55 with M = floor(2^55 / D) + 1: exact while 255 * D * D < 2^55, which
  // holds as BlurBitmap keeps 255 * (line + 2R) within 32 bits; s * M stays below 2^63.
  const auto divisor = static_cast<std::uint64_t>(2 * ARadius + 1);
  const std::uint64_t magic = (std::uint64_t{1} << 55) / divisor + 1;
  const TintRGB* hi = ASums + 2 * ARadius;
  TintRGB lo{0, 0, 0};
  std::uint8_t* dst = ALine;
  for (int x = 0; x < ALen; ++x, ++hi, dst += AStride) {
    const TintRGB h = *hi;
    const auto b = static_cast<std::uint64_t>(h.iB - lo.iB);
    const auto g = static_cast<std::uint64_t>(h.iG - lo.iG);
    const auto r = static_cast<std::uint64_t>(h.iR - lo.iR);
    lo = ASums[x];
    dst[0] = static_cast<std::uint8_t>((b * magic) >> 55);
    dst[1] = static_cast<std::uint8_t>((g * magic) >> 55);
    dst[2] = static_cast<std::uint8_t>((r * magic) >> 55);
  }
}


}  // namespace

void BlurBitmap(TBitmap* ABitmap, int ARadius, int APasses) {
  if (ARadius == 0) return;
  TRows rows;
  if (ARadius < 0 || !GetRows(ABitmap, rows)) return;
  // Radius 1 with a few passes (the button's 3 across, 4 down) takes the one-sweep form, which
  // gives the same bytes as the running sums below.
  if (ARadius == 1 && APasses >= 0 && APasses < kMaxRingPassesDown) {
    BlurRadius1(rows, APasses);
    return;
  }
  const std::int64_t entries = std::max(rows.Width, rows.Height) + 2 * static_cast<std::int64_t>(ARadius);
  // The running sums reach 255 * entries; a radius that would overflow 32 bits is left alone.
  if (entries * 255 > std::numeric_limits<std::int32_t>::max()) return;
  std::vector<TintRGB> sums(static_cast<std::size_t>(entries));  // zero-filled, once per call

  for (int y = 0; y < rows.Height; ++y) {
    std::uint8_t* line = rows.Row(y);
    for (int pass = 0; pass < APasses; ++pass) BoxPass(line, 3, rows.Width, ARadius, sums.data());
  }
  // One pass more down than across: none for APasses below 0, one for APasses 0.
  const std::int64_t passesDown = static_cast<std::int64_t>(APasses) + 1;
  for (int x = 0; x < rows.Width; ++x) {
    std::uint8_t* column = rows.Base + 3 * static_cast<std::ptrdiff_t>(x);
    for (std::int64_t pass = 0; pass < passesDown; ++pass)
      BoxPass(column, rows.Step, rows.Height, ARadius, sums.data());
  }

  for (int y = 0; y < rows.Height; ++y) {
    std::uint8_t* px = rows.Row(y);
    for (int x = 0; x < rows.Width; ++x, px += 3) {
      // g = (B + G + R) div 3
      const auto g = static_cast<std::uint8_t>((px[0] + px[1] + px[2]) / 3);
      px[0] = px[1] = px[2] = g;
    }
  }
}

}  // namespace qv
