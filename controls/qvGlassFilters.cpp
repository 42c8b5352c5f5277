// The glass button's pixel filters. Every filter walks scan lines (row 0 plus a byte step that
// may be negative) and changes pixels with integer arithmetic; a pixel is bytes B, G, R.
#include "qvGlassFilters.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The rows of a 24-bit bitmap: row y starts at Base + y * Step.
struct TRows {
  std::uint8_t* Base = nullptr;
  std::ptrdiff_t Step = 0;
  int Width = 0;
  int Height = 0;
  std::uint8_t* Row(int y) const { return Base + static_cast<std::ptrdiff_t>(y) * Step; }
};

// The rows of a 24-bit bitmap with at least one pixel; false for anything else, which the
// filters then leave alone. The step is taken from rows 0 and 1; a one-row bitmap has only row 0.
bool GetRows(TBitmap* ABitmap, TRows& ARows) {
  if (ABitmap == nullptr || ABitmap->PixelFormat() != pf24bit) return false;
  ARows.Width = ABitmap->Width();
  ARows.Height = ABitmap->Height();
  if (ARows.Width <= 0 || ARows.Height <= 0) return false;
  ARows.Base = ABitmap->ScanLine(0);
  if (ARows.Base == nullptr) return false;
  ARows.Step = ARows.Height >= 2 ? ABitmap->ScanLine(1) - ARows.Base : 0;
  return true;
}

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

// ---------------------------------------------------------------------------------------------
// The blur of radius 1, the one the glass button uses, as one sweep down the bitmap. Every pass
// of radius 1 makes a sample the truncated mean of itself and its two neighbours along the line
// (the end samples repeated), exactly what the running sums give: each output row of a pass
// down needs only three rows of the pass before it. So each row is read once, blurred across
// (in a row buffer), and fed through the passes down, each keeping its last three rows in a
// ring; the last pass hands its row to the grey phase, which writes it back. Row y is written
// back only after row y + passes down has been read, so working in place is safe.

// Chunks of a fixed length let the compiler turn the byte loops into vector code at every
// optimisation level; the rest of a row is one more chunk that ends at the row's end (it
// writes some bytes again, with the same values), or single bytes in a row under one chunk.
constexpr int kChunk = 32;
// Passes down kept in rings; more passes take the running sums.
constexpr int kMaxRingPassesDown = 8;
// The passes across work on blocks of up to 16 rows and about 4 KiB.
constexpr int kAcrossBlockBytes = 4096;
constexpr int kMaxAcrossBlock = 16;

// On x86-64 the sweep is built twice, for AVX2 and for the basic instruction set, and the
// program picks the one the processor runs when it starts; the kernels are inlined into both.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_SWEEP_TARGETS __attribute__((target_clones("avx2", "default")))
#else
#define QV_SWEEP_TARGETS
#endif
#define QV_KERNEL __attribute__((always_inline)) inline

// floor(s / 3) for a sum of three bytes.
QV_KERNEL std::uint8_t Third(unsigned s) { return static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) / 3); }

// One pass across a row of AWidth pixels: out[x] = (p[x - 1] + p[x] + p[x + 1]) div 3 per
// channel, with p[-1] = p[0] and p[AWidth] = p[AWidth - 1]. Between two passes across the row
// is kept in 16-bit samples (values 0 .. 255 still), which saves widening and narrowing.
template <class TIn, class TOut>
QV_KERNEL void AcrossRadius1(const TIn* __restrict ASrc, TOut* __restrict ADst, int AWidth) {
  const int n = 3 * AWidth;
  if (AWidth == 1) {
    for (int c = 0; c < 3; ++c) ADst[c] = static_cast<TOut>(ASrc[c]);
    return;
  }
  for (int c = 0; c < 3; ++c) {
    ADst[c] = Third(2u * ASrc[c] + ASrc[3 + c]);
    ADst[n - 3 + c] = Third(ASrc[n - 6 + c] + 2u * ASrc[n - 3 + c]);
  }
  int i = 3;
  for (; i + kChunk <= n - 3; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(ASrc[j - 3] + ASrc[j] + ASrc[j + 3]);
  if (i < n - 3 && n - 6 >= kChunk) {
    i = n - 3 - kChunk;
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(ASrc[j - 3] + ASrc[j] + ASrc[j + 3]);
    return;
  }
  for (; i < n - 3; ++i) ADst[i] = Third(ASrc[i - 3] + ASrc[i] + ASrc[i + 3]);
}

// One row of a pass down: out = (up + mid + down) div 3 per byte; up and down are mid itself at
// the top and bottom edges.
QV_KERNEL void DownRadius1(const std::uint8_t* __restrict AUp, const std::uint8_t* __restrict AMid,
                           const std::uint8_t* __restrict ADown, std::uint8_t* __restrict ADst, int ABytes) {
  int i = 0;
  for (; i + kChunk <= ABytes; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(AUp[j] + AMid[j] + ADown[j]);
  if (i < ABytes && ABytes >= kChunk) {
    i = ABytes - kChunk;
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(AUp[j] + AMid[j] + ADown[j]);
    return;
  }
  for (; i < ABytes; ++i) ADst[i] = Third(AUp[i] + AMid[i] + ADown[i]);
}

// Four passes down at once, at a step t where every row involved has both neighbours: A0, B0, C0
// are rows t - 2, t - 1, t of the rows across; pass k (1 to 3) makes its row t - k from rows
// t - k - 1 and t - k of the stage before (Ak, Bk) and the row that stage has just made, which
// stays in a register, and stores it into its ring (Wk); pass 4 makes row t - 4 into ALast.
QV_KERNEL void DownRadius1x4(const std::uint8_t* __restrict A0, const std::uint8_t* __restrict B0,
                             const std::uint8_t* __restrict C0, const std::uint8_t* __restrict A1,
                             const std::uint8_t* __restrict B1, std::uint8_t* __restrict W1,
                             const std::uint8_t* __restrict A2, const std::uint8_t* __restrict B2,
                             std::uint8_t* __restrict W2, const std::uint8_t* __restrict A3,
                             const std::uint8_t* __restrict B3, std::uint8_t* __restrict W3,
                             std::uint8_t* __restrict ALast, int ABytes) {
  int i = 0;
  for (;; i += kChunk) {
    if (i + kChunk > ABytes) {
      if (i == ABytes) return;
      if (ABytes < kChunk) break;
      i = ABytes - kChunk;
    }
    for (int j = i; j < i + kChunk; ++j) {
      const std::uint8_t v1 = Third(A0[j] + B0[j] + C0[j]);
      const std::uint8_t v2 = Third(A1[j] + B1[j] + v1);
      const std::uint8_t v3 = Third(A2[j] + B2[j] + v2);
      W1[j] = v1;
      W2[j] = v2;
      W3[j] = v3;
      ALast[j] = Third(A3[j] + B3[j] + v3);
    }
    if (i + kChunk == ABytes) return;
  }
  // The short row's loop repeats the body on purpose: a helper lambda capturing the pointers
  // loses their __restrict, and the chunk loop above then stops vectorising (four times slower).
  for (; i < ABytes; ++i) {
    const std::uint8_t v1 = Third(A0[i] + B0[i] + C0[i]);
    const std::uint8_t v2 = Third(A1[i] + B1[i] + v1);
    const std::uint8_t v3 = Third(A2[i] + B2[i] + v2);
    W1[i] = v1;
    W2[i] = v2;
    W3[i] = v3;
    ALast[i] = Third(A3[i] + B3[i] + v3);
  }
}

// The grey phase of one row: g = (B + G + R) div 3 into all three channels.
QV_KERNEL void GreyRow(const std::uint8_t* __restrict ASrc, std::uint8_t* __restrict ADst, int AWidth) {
  for (int x = 0; x < AWidth; ++x, ASrc += 3, ADst += 3) {
    const std::uint8_t g = Third(ASrc[0] + ASrc[1] + ASrc[2]);
    ADst[0] = ADst[1] = ADst[2] = g;
  }
}

// The row buffers of the sweep, kept between calls (only the user-interface thread blurs), so a
// paint allocates nothing once the largest mask has been seen.
std::uint8_t* SweepBuffer(std::size_t ABytes) {
  thread_local std::vector<std::uint8_t> buffer;
  if (buffer.size() < ABytes) buffer.resize(ABytes);
  return buffer.data();
}

// APassesAcross >= 0 passes across, 1 <= APassesDown <= kMaxRingPassesDown passes down, then grey.
// The passes across run on blocks of rows, one pass over the whole block before the next: a pass
// reads its row three bytes either side of where the pass before wrote it, and reading bytes
// just stored that way stalls; a block's worth of rows in between lets the stores settle.
QV_SWEEP_TARGETS void BlurRadius1(const TRows& ARows, int APassesAcross, int APassesDown) {
  const int width = ARows.Width, height = ARows.Height;
  const int bytes = 3 * width;
  const int block = std::clamp(kAcrossBlockBytes / bytes, 1, kMaxAcrossBlock);
  // Two blocks for the passes across; the stage-0 ring with the block and the two rows the first
  // pass down still needs; three rows per ring of the other passes down but the last; the last
  // pass's row.
  // The rows between two passes across hold 16-bit samples (values 0 .. 255 still), two bytes
  // each, which saves widening and narrowing in between; the rings hold bytes (16-bit rings
  // were seen to be slower: twice the data to move).
  const int ring0Rows = block + 2;
  const int rowCount = 4 * block + ring0Rows + 3 * (APassesDown - 1) + 1;
  std::uint8_t* const buffer = SweepBuffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(rowCount));
  auto row = [&](int index) { return buffer + static_cast<std::ptrdiff_t>(bytes) * index; };
  auto across = [&](int b, int r) { return reinterpret_cast<std::uint16_t*>(row(2 * (b * block + r))); };
  // Stage 0 is the rows across (ring0), stage k >= 1 pass down k (ring); stage k's row r is in
  // its ring.
  auto ring0 = [&](int r) { return row(4 * block + r % ring0Rows); };
  auto ring = [&](int k, int r) { return row(4 * block + ring0Rows + 3 * (k - 1) + r % 3); };
  std::uint8_t* const last = row(rowCount - 1);

  // At step t, pass down k makes its row t - k, whose neighbour below (row t - k + 1 of stage
  // k - 1) was made earlier in the same step; the rows across are made a block ahead.
  for (int t = 0; t < height + APassesDown; ++t) {
    if (t < height && t % block == 0) {
      const int end = std::min(t + block, height);
      if (APassesAcross == 0)
        for (int r = t; r < end; ++r) std::memcpy(ring0(r), ARows.Row(r), static_cast<std::size_t>(bytes));
      for (int pass = 0; pass < APassesAcross; ++pass)
        for (int r = t; r < end; ++r) {
          const bool first = pass == 0, final = pass == APassesAcross - 1;
          if (first && final) AcrossRadius1(ARows.Row(r), ring0(r), width);
          else if (first) AcrossRadius1(ARows.Row(r), across(0, r - t), width);
          else if (final) AcrossRadius1(across((pass - 1) % 2, r - t), ring0(r), width);
          else AcrossRadius1(across((pass - 1) % 2, r - t), across(pass % 2, r - t), width);
        }
    }
    if (APassesDown == 4 && t >= 5 && t < height) {
      DownRadius1x4(ring0(t - 2), ring0(t - 1), ring0(t), ring(1, t - 3), ring(1, t - 2), ring(1, t - 1),
                    ring(2, t - 4), ring(2, t - 3), ring(2, t - 2), ring(3, t - 5), ring(3, t - 4), ring(3, t - 3),
                    last, bytes);
      GreyRow(last, ARows.Row(t - 4), width);
      continue;
    }
    for (int k = 1; k <= APassesDown; ++k) {
      const int r = t - k;
      if (r < 0 || r >= height) continue;
      const int up = r > 0 ? r - 1 : r, down = r + 1 < height ? r + 1 : r;
      auto stage = [&](int s, int q) { return s == 0 ? ring0(q) : ring(s, q); };
      DownRadius1(stage(k - 1, up), stage(k - 1, r), stage(k - 1, down), k == APassesDown ? last : ring(k, r), bytes);
    }
    if (const int r = t - APassesDown; r >= 0) GreyRow(last, ARows.Row(r), width);
  }
}

// White stays white through every pass and the grey phase, so only the part of the bitmap
// that the non-white pixels can reach needs the work: their bounding box, widened by the passes
// across at the sides and by the passes down at the top and bottom. Within that part the blur
// gives the same bytes as on the whole bitmap: a pass spreads a change by one pixel, so the
// part's edge pixels are still white whenever a pass reads them, just like the white pixels
// beyond them that the whole bitmap would have repeated instead. False when all is white.
QV_SWEEP_TARGETS bool NonWhitePart(const TRows& ARows, int APassesAcross, int APassesDown, TRows& APart) {
  const int bytes = 3 * ARows.Width;
  int left = bytes, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < ARows.Height; ++y) {
    const std::uint8_t* p = ARows.Row(y);
    // The first and the last byte that is not 0xFF, skipping white chunks whole.
    int first = 0;
    for (; first + kChunk <= bytes; first += kChunk) {
      std::uint8_t all = 0xFF;
      for (int j = first; j < first + kChunk; ++j) all &= p[j];
      if (all != 0xFF) break;
    }
    while (first < bytes && p[first] == 0xFF) ++first;
    if (first == bytes) continue;
    int last = bytes - 1;
    for (; last - kChunk >= first; last -= kChunk) {
      std::uint8_t all = 0xFF;
      for (int j = last - kChunk + 1; j <= last; ++j) all &= p[j];
      if (all != 0xFF) break;
    }
    while (p[last] == 0xFF) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return false;
  const int x0 = std::max(left / 3 - APassesAcross, 0), x1 = std::min(right / 3 + 1 + APassesAcross, ARows.Width);
  const int y0 = std::max(top - APassesDown, 0), y1 = std::min(bottom + 1 + APassesDown, ARows.Height);
  APart = TRows{ARows.Row(y0) + 3 * static_cast<std::ptrdiff_t>(x0), ARows.Step, x1 - x0, y1 - y0};
  return true;
}

// One row of the shadow blend, the mask in another bitmap than the pixels.
QV_SWEEP_TARGETS void BlendRow(std::uint8_t* __restrict APx, const std::uint8_t* __restrict AMask, int AColumns,
                               TRGB24 AColor) {
  const std::uint16_t cB = AColor.B, cG = AColor.G, cR = AColor.R;
  for (int x = 0; x < AColumns; ++x, APx += 3, AMask += 3) {
    const std::uint16_t w = AMask[2], v = static_cast<std::uint16_t>(255 - w);
    // keep(p, c, w) = c + floor(w * (p - c) / 256) = (w * p + (255 - w) * c + c) >> 8, whose
    // terms are never negative and sum to at most 255 * 255 + 255, so 16 bits hold them
    APx[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w * APx[0] + v * cB + cB) >> 8);
    APx[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w * APx[1] + v * cG + cG) >> 8);
    APx[2] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(w * APx[2] + v * cR + cR) >> 8);
  }
}

// One row of the tint: move(p, c, w) on AColumns pixels, 0 <= w <= 255.
QV_SWEEP_TARGETS void TintRow(std::uint8_t* __restrict APx, int AColumns, std::uint16_t cB, std::uint16_t cG,
                              std::uint16_t cR, std::uint16_t w) {
  const auto v = static_cast<std::uint16_t>(256 - w);
  const std::uint16_t wB = static_cast<std::uint16_t>(w * cB), wG = static_cast<std::uint16_t>(w * cG),
                      wR = static_cast<std::uint16_t>(w * cR);
  for (int x = 0; x < AColumns; ++x, APx += 3) {
    // move(p, c, w) = p + floor(w * (c - p) / 256) = ((256 - w) * p + w * c) >> 8, whose terms
    // are never negative and sum to at most 256 * 255, so 16 bits hold them
    APx[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v * APx[0] + wB) >> 8);
    APx[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v * APx[1] + wG) >> 8);
    APx[2] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v * APx[2] + wR) >> 8);
  }
}

// One row of the focus glow: each column's weight d = 255 - q (as a byte), then the left half
// blended with keep(p, c, d), then every column's q moved on to the next row.
QV_SWEEP_TARGETS void GlowRow(std::uint8_t* __restrict ALine, std::uint8_t* __restrict AWeights,
                              const std::int32_t* __restrict AQStep, const std::int32_t* __restrict ARStep,
                              std::int32_t* __restrict AQ, std::int32_t* __restrict ARem, int AHalf, int AHeight,
                              TRGB24 AColor) {
  for (int x = 0; x < AHalf; ++x) AWeights[x] = static_cast<std::uint8_t>(255 - AQ[x]);
  const std::uint16_t cB = AColor.B, cG = AColor.G, cR = AColor.R;
  std::uint8_t* px = ALine;
  for (int x = 0; x < AHalf; ++x, px += 3) {
    const std::uint16_t d = AWeights[x], e = static_cast<std::uint16_t>(255 - d);
    // keep(p, c, d) = (d * p + (255 - d) * c + c) >> 8, as in BlendRow
    px[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(d * px[0] + e * cB + cB) >> 8);
    px[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(d * px[1] + e * cG + cG) >> 8);
    px[2] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(d * px[2] + e * cR + cR) >> 8);
  }
  for (int x = 0; x < AHalf; ++x) {
    // q * Height + rem grows by Wx = QStep * Height + RStep; a remainder that reaches Height
    // carries one into q
    AQ[x] += AQStep[x];
    ARem[x] += ARStep[x];
    const std::int32_t carry = ARem[x] >= AHeight ? 1 : 0;
    ARem[x] -= carry * AHeight;
    AQ[x] += carry;
  }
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

void BlurBitmap(TBitmap* ABitmap, int ARadius, int APasses) {
  if (ARadius == 0) return;
  TRows rows;
  if (ARadius < 0 || !GetRows(ABitmap, rows)) return;
  // Radius 1 with a few passes (the button's 3 across, 4 down) takes the one-sweep form, which
  // gives the same bytes as the running sums below.
  if (ARadius == 1 && APasses >= 0 && APasses < kMaxRingPassesDown) {
    TRows part;
    if (NonWhitePart(rows, APasses, APasses + 1, part)) BlurRadius1(part, APasses, APasses + 1);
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

void TintRectGlossy(TBitmap* ABitmap, const TRect& ARect, TColor AColor, std::uint8_t ALevel, bool AGlossy) {
  TRows rows;
  if (!GetRows(ABitmap, rows)) return;
  const TColor c = ColorToRGB(AColor);
  const std::int32_t cB = GetBValue(c), cG = GetGValue(c), cR = GetRValue(c);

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
      TintRow(rows.Row(y) + 3 * static_cast<std::ptrdiff_t>(x0), columns, static_cast<std::uint16_t>(cB),
              static_cast<std::uint16_t>(cG), static_cast<std::uint16_t>(cR), static_cast<std::uint16_t>(w));
  }

  // Below the band every row takes move(p, c, ALevel).
  const int yTable = static_cast<int>(std::max<std::int64_t>(y0, bandRows > 0 ? bandEnd : y0));
  for (int y = yTable; y < y1; ++y)
    TintRow(rows.Row(y) + 3 * static_cast<std::ptrdiff_t>(x0), columns, static_cast<std::uint16_t>(cB),
            static_cast<std::uint16_t>(cG), static_cast<std::uint16_t>(cR), ALevel);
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
    // The mirror: pixel W - 1 - x takes pixel x wherever x < W - 1 - x.
    for (int x = 0, m = width - 1; x < m; ++x, --m) std::memcpy(line + 3 * static_cast<std::ptrdiff_t>(m), line + 3 * static_cast<std::ptrdiff_t>(x), 3);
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
