// The gradient panel's pixel kernels (qvGradientKernels_p.h).
#include "qvGradientKernels_p.h"

#include <cstddef>
#include <cstdint>

namespace qv::detail {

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

namespace {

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

}  // namespace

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

}  // namespace qv::detail
