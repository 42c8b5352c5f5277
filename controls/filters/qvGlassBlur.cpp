// The glass button's blur: box passes across and down a 24-bit bitmap, then grey. Radius 1 with
// a few passes (the button's shadow masks) takes a one-sweep form; a mask whose pixels are all
// grey is blurred in one byte per pixel instead of three.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <QvControls/qvGlassFilters.h>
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

// ---------------------------------------------------------------------------------------------
// The blur of radius 1, the one the glass button uses, as one sweep down the bitmap. Every pass
// of radius 1 makes a sample the truncated mean of itself and its two neighbours along the line
// (the end samples repeated), exactly what the running sums give: each output row of a pass
// down needs only three rows of the pass before it. So each row is read once, blurred across
// (in a row buffer), and fed through the passes down, each keeping its last three rows in a
// ring; the last pass hands its row to the grey phase, which writes it back. Row y is written
// back only after row y + passes down has been read, so working in place is safe.
//
// The sweep is for bitmaps that are not grey; a grey mask takes the planes further below.
//
// The byte loops run in chunks of kChunk; the rest of a row is one more chunk that ends at the
// row's end (it writes some bytes again, with the same values), or single bytes in a row under
// one chunk.

// Passes down kept in rings; more passes take the running sums.
constexpr int kMaxRingPassesDown = 8;
// The passes across work on blocks of up to 16 rows and about 4 KiB.
constexpr int kAcrossBlockBytes = 4096;
constexpr int kMaxAcrossBlock = 16;

// floor(s / 3) for a sum of three bytes.
QV_KERNEL std::uint8_t Third(unsigned s) { return static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) / 3); }

// One pass across a row of AWidth pixels: out[x] = (p[x - 1] + p[x] + p[x + 1]) div 3 per
// channel, with p[-1] = p[0] and p[AWidth] = p[AWidth - 1]. Between two passes across the row is
// kept in 16-bit samples (values 0 .. 255 still), which saves widening and narrowing.
template <class TIn, class TOut>
QV_KERNEL void AcrossRadius1(const TIn* __restrict ASrc, TOut* __restrict ADst, int AWidth) {
  constexpr int C = 3;  // the samples of one pixel
  const int n = C * AWidth;
  if (AWidth == 1) {
    for (int c = 0; c < C; ++c) ADst[c] = static_cast<TOut>(ASrc[c]);
    return;
  }
  for (int c = 0; c < C; ++c) {
    ADst[c] = Third(2u * ASrc[c] + ASrc[C + c]);
    ADst[n - C + c] = Third(ASrc[n - 2 * C + c] + 2u * ASrc[n - C + c]);
  }
  int i = C;
  for (; i + kChunk <= n - C; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(ASrc[j - C] + ASrc[j] + ASrc[j + C]);
  if (i < n - C && n - 2 * C >= kChunk) {
    i = n - C - kChunk;
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(ASrc[j - C] + ASrc[j] + ASrc[j + C]);
    return;
  }
  for (; i < n - C; ++i) ADst[i] = Third(ASrc[i - C] + ASrc[i] + ASrc[i + C]);
}

// One row of a pass down: out = (up + mid + down) div 3 per sample; up and down are mid itself
// at the top and bottom edges. Samples are bytes, or 16-bit (values 0 .. 255 still).
template <class TIn, class TOut>
QV_KERNEL void DownRadius1(const TIn* __restrict AUp, const TIn* __restrict AMid, const TIn* __restrict ADown,
                           TOut* __restrict ADst, int ACount) {
  int i = 0;
  for (; i + kChunk <= ACount; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(AUp[j] + AMid[j] + ADown[j]);
  if (i < ACount && ACount >= kChunk) {
    i = ACount - kChunk;
    for (int j = i; j < i + kChunk; ++j) ADst[j] = Third(AUp[j] + AMid[j] + ADown[j]);
    return;
  }
  for (; i < ACount; ++i) ADst[i] = Third(AUp[i] + AMid[i] + ADown[i]);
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

// The grey phase of one row of colour samples: g = (B + G + R) div 3 into all three channels.
QV_KERNEL void GreyRow(const std::uint8_t* __restrict ASrc, std::uint8_t* __restrict ADst, int AWidth) {
  for (int x = 0; x < AWidth; ++x, ASrc += 3, ADst += 3) {
    const std::uint8_t g = Third(ASrc[0] + ASrc[1] + ASrc[2]);
    ADst[0] = ADst[1] = ADst[2] = g;
  }
}

// The grey phase of one row of grey samples: g into all three channels.
QV_KERNEL void SpreadRow(const std::uint8_t* __restrict ASrc, std::uint8_t* __restrict ADst, int AWidth) {
  ForEachBlock(
      AWidth, [&](int x) { return SpreadGrey(Load16(ASrc + x)); },
      [&](int x, const TBlock& b) { StoreBlock(ADst + 3 * x, b); },
      [&](int n) { StorePartial(ADst, 3 * n, SpreadGrey(LoadPartial16(ASrc, n))); });
}

// The blur's scratch memory (Scratch): the sweep, or the grey planes (bytes) with their 16-bit
// planes; a blur takes one or the other.
struct TBlurScratch;

// APassesAcross >= 0 passes across, 1 <= APassesDown <= kMaxRingPassesDown passes down on the
// colour samples of ARows, then the grey phase, in place: each row is read before it is written.
// The passes across run on blocks of rows, one pass over the whole block before the next: a pass
// reads its row three bytes either side of where the pass before wrote it, and reading bytes
// just stored that way stalls; a block's worth of rows in between lets the stores settle.
QV_SWEEP_TARGETS void SweepColour(const TRows& ARows, int APassesAcross, int APassesDown) {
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
  std::uint8_t* const buffer = Scratch<std::uint8_t, TBlurScratch>(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(rowCount));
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

// ---------------------------------------------------------------------------------------------
// The three channels of a grey mask are equal and stay equal through every pass, so one of them
// is blurred and spread to all three (its grey (3g) div 3 is g itself).
// A grey mask is blurred as a plane of one sample per pixel, AWidth x AHeight, row y at
// y * AWidth, small enough (a button's mask) to stay in the cache between passes. Each pass is
// then one long loop over the plane into a second plane, and the few samples at the plane's
// edges that a long loop gets wrong are made again from the same plane. Between two passes the
// samples are 16-bit (values 0 .. 255 still), which saves widening and narrowing.

// One pass across: every sample from its neighbours along the plane as if it were one line,
// then the first and last sample of every row, whose outer neighbour is itself.
template <class TIn, class TOut>
QV_KERNEL void AcrossPlane(const TIn* __restrict ASrc, TOut* __restrict ADst, int AWidth, int AHeight) {
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(AWidth) * AHeight;
  if (AWidth == 1) {
    for (std::ptrdiff_t i = 0; i < n; ++i) ADst[i] = static_cast<TOut>(ASrc[i]);
    return;
  }
  if (n > 2) DownRadius1(ASrc, ASrc + 1, ASrc + 2, ADst + 1, static_cast<int>(n - 2));
  for (std::ptrdiff_t r = 0; r < n; r += AWidth) {
    const TIn* s = ASrc + r;
    ADst[r] = Third(2u * s[0] + s[1]);
    ADst[r + AWidth - 1] = Third(s[AWidth - 2] + 2u * s[AWidth - 1]);
  }
}

// One pass down: the rows between the first and the last as one long loop, then those two,
// whose outer neighbour is themselves.
template <class TIn, class TOut>
QV_KERNEL void DownPlane(const TIn* __restrict ASrc, TOut* __restrict ADst, int AWidth, int AHeight) {
  if (AHeight == 1) {
    for (int i = 0; i < AWidth; ++i) ADst[i] = static_cast<TOut>(ASrc[i]);
    return;
  }
  const std::ptrdiff_t lastRow = static_cast<std::ptrdiff_t>(AWidth) * (AHeight - 1);
  if (AHeight > 2)
    DownRadius1(ASrc, ASrc + AWidth, ASrc + 2 * AWidth, ADst + AWidth, static_cast<int>(lastRow - AWidth));
  DownRadius1(ASrc, ASrc, ASrc + AWidth, ADst, AWidth);
  DownRadius1(ASrc + lastRow - AWidth, ASrc + lastRow, ASrc + lastRow, ADst + lastRow, AWidth);
}

template <class TIn, class TOut>
QV_KERNEL void PlanePass(bool AAcross, const TIn* ASrc, TOut* ADst, int AWidth, int AHeight) {
  if (AAcross) AcrossPlane(ASrc, ADst, AWidth, AHeight);
  else DownPlane(ASrc, ADst, AWidth, AHeight);
}

// APassesAcross passes across, then APassesDown >= 1 down, from the byte plane A through the
// 16-bit planes P and Q into the byte plane B, then every sample spread to the three channels
// of AOut's pixel.
QV_SWEEP_TARGETS void BlurPlane(const std::uint8_t* A, std::uint16_t* P, std::uint16_t* Q, std::uint8_t* B,
                                const TRows& AOut, int APassesAcross, int APassesDown) {
  const int w = AOut.Width, h = AOut.Height;
  const int passes = APassesAcross + APassesDown;
  for (int pass = 0; pass < passes; ++pass) {
    const bool across = pass < APassesAcross, first = pass == 0, final = pass == passes - 1;
    if (first && final) PlanePass(across, A, B, w, h);
    else if (first) PlanePass(across, A, P, w, h);
    else if (final) PlanePass(across, P, B, w, h);
    else {
      PlanePass(across, P, Q, w, h);
      std::swap(P, Q);
    }
  }
  for (int y = 0; y < h; ++y) SpreadRow(B + static_cast<std::ptrdiff_t>(y) * w, AOut.Row(y), w);
}

// White stays white through every pass and the grey phase, so only the part of the bitmap
// that the non-white pixels can reach needs the work: their bounding box, widened by the passes
// across at the sides and by the passes down at the top and bottom. Within that part the blur
// gives the same bytes as on the whole bitmap: a pass spreads a change by one pixel, so the
// part's edge pixels are still white whenever a pass reads them, just like the white pixels
// beyond them that the whole bitmap would have repeated instead.
// A part in pixels: columns X0 .. X1 - 1, rows Y0 .. Y1 - 1.
struct TPart {
  int X0, Y0, X1, Y1;
};

using TWords2 = std::uint64_t __attribute__((vector_size(16)));

// Eight bytes as one word whose lowest byte is the first of them; a byte that is not 0xFF sets
// bits in ~word, the lowest of them in the first such byte and the highest in the last.
QV_KERNEL std::uint64_t LoadWord(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

// The first byte of p[0 .. n) that is not 0xFF, or n.
QV_KERNEL int FirstNonWhite(const std::uint8_t* p, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    if (const std::uint64_t w = ~LoadWord(p + i); w != 0) return i + std::countr_zero(w) / 8;
  for (; i < n; ++i)
    if (p[i] != 0xFF) return i;
  return n;
}

// The last byte of p[0 .. n) that is not 0xFF; there is one.
QV_KERNEL int LastNonWhite(const std::uint8_t* p, int n) {
  int i = n;
  for (; i >= 8; i -= 8)
    if (const std::uint64_t w = ~LoadWord(p + i - 8); w != 0) return i - 1 - std::countl_zero(w) / 8;
  while (p[i - 1] == 0xFF) --i;
  return i - 1;
}

// The blue bytes of every pixel into APlane (row y at APlane + y * Width), while checking that
// every pixel is grey (B = G = R): kNotGrey, at the first row that has one that is not. A block
// of 16 pixels is grey when its bytes equal its blue bytes spread to three channels again.
// Otherwise kInk with the bounding box of the samples that are not white (AInk, in pixels,
// X1 and Y1 one past the end), or kAllWhite. The first block of a row that has ink holds the
// row's first inked sample, the last one its last.
enum class TGreyPlane { kNotGrey, kAllWhite, kInk };

QV_SWEEP_TARGETS TGreyPlane GreyPlane(const TRows& ARows, std::uint8_t* APlane, TPart& AInk) {
  const int width = ARows.Width;
  AInk = TPart{width, -1, -1, -1};
  for (int y = 0; y < ARows.Height; ++y) {
    const std::uint8_t* src = ARows.Row(y);
    std::uint8_t* dst = APlane + static_cast<std::ptrdiff_t>(y) * width;
    TVec16 differ = {};
    int firstInked = -1, lastInked = -1;
    auto check = [&](const TBlock& b, int at) {
      const TVec16 g = PickBlue(b);
      const TBlock s = SpreadGrey(g);
      differ |= (b.V[0] ^ s.V[0]) | (b.V[1] ^ s.V[1]) | (b.V[2] ^ s.V[2]);
      const TWords2 ink = reinterpret_cast<TWords2>(~g);
      if ((ink[0] | ink[1]) != 0) {
        if (firstInked < 0) firstInked = at;
        lastInked = at;
      }
      return g;
    };
    if (width < kBlockPixels) {
      // One block whose missing pixels are black, which is grey, and which the bounds below
      // never reach past the row's end.
      StorePartial16(dst, width, check(LoadPartial(src, 3 * width), 0));
    } else {
      // The last block ends at the row's end, overlapping the one before.
      for (int x = 0; x < width; x += kBlockPixels) {
        const int at = std::min(x, width - kBlockPixels);
        Store16(dst + at, check(LoadBlock(src + 3 * at), at));
      }
    }
    const TWords2 differs = reinterpret_cast<TWords2>(differ);
    if ((differs[0] | differs[1]) != 0) return TGreyPlane::kNotGrey;
    if (firstInked < 0) continue;
    const int blockEnd = std::min(width - firstInked, kBlockPixels);
    const int first = firstInked + FirstNonWhite(dst + firstInked, blockEnd);
    if (first >= width) continue;  // only the missing pixels of a short row were black
    const int last = lastInked + LastNonWhite(dst + lastInked, std::min(width - lastInked, kBlockPixels));
    AInk.X0 = std::min(AInk.X0, first);
    AInk.X1 = std::max(AInk.X1, last + 1);
    if (AInk.Y0 < 0) AInk.Y0 = y;
    AInk.Y1 = y + 1;
  }
  return AInk.Y0 < 0 ? TGreyPlane::kAllWhite : TGreyPlane::kInk;
}

// The part of AWidth pixels of C bytes per row, row y at ABase + y * AStep, that the non-white
// bytes reach; false when all is white.
template <int C>
QV_KERNEL bool NonWhitePart(const std::uint8_t* ABase, std::ptrdiff_t AStep, int AWidth, int AHeight,
                            int APassesAcross, int APassesDown, TPart& APart) {
  const int bytes = C * AWidth;
  int left = bytes, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < AHeight; ++y) {
    const std::uint8_t* p = ABase + static_cast<std::ptrdiff_t>(y) * AStep;
    const int first = FirstNonWhite(p, bytes);
    if (first == bytes) continue;
    const int last = LastNonWhite(p, bytes);
    left = std::min(left, first);
    right = std::max(right, last);
    if (top < 0) top = y;
    bottom = y;
  }
  if (top < 0) return false;
  APart = TPart{std::max(left / C - APassesAcross, 0), std::max(top - APassesDown, 0),
                std::min(right / C + 1 + APassesAcross, AWidth), std::min(bottom + 1 + APassesDown, AHeight)};
  return true;
}

QV_SWEEP_TARGETS bool NonWhiteColour(const TRows& ARows, int APassesAcross, int APassesDown, TPart& APart) {
  return NonWhitePart<3>(ARows.Base, ARows.Step, ARows.Width, ARows.Height, APassesAcross, APassesDown, APart);
}

// The rows of the part of ARows.
TRows PartOf(const TRows& ARows, const TPart& APart) {
  return TRows{ARows.Row(APart.Y0) + 3 * static_cast<std::ptrdiff_t>(APart.X0), ARows.Step, APart.X1 - APart.X0,
               APart.Y1 - APart.Y0};
}

// Radius 1 with APasses across and APasses + 1 down, 0 <= APasses < kMaxRingPassesDown.
void BlurRadius1(const TRows& ARows, int APasses) {
  const int down = APasses + 1;
  TPart part{};
  // The grey plane of the whole bitmap, then the planes of its non-white part for the passes:
  // bytes A, 16-bit P and Q, bytes B.
  const std::size_t size = static_cast<std::size_t>(ARows.Width) * static_cast<std::size_t>(ARows.Height);
  std::uint8_t* const plane = Scratch<std::uint8_t, TBlurScratch>(3 * size);
  switch (GreyPlane(ARows, plane, part)) {
    case TGreyPlane::kAllWhite: return;
    case TGreyPlane::kNotGrey: break;
    case TGreyPlane::kInk: {
      part = TPart{std::max(part.X0 - APasses, 0), std::max(part.Y0 - down, 0), std::min(part.X1 + APasses, ARows.Width),
                   std::min(part.Y1 + down, ARows.Height)};
      const TRows out = PartOf(ARows, part);
      std::uint8_t* const a = plane + size;
      for (int y = 0; y < out.Height; ++y)
        std::memcpy(a + static_cast<std::ptrdiff_t>(y) * out.Width,
                    plane + static_cast<std::ptrdiff_t>(part.Y0 + y) * ARows.Width + part.X0,
                    static_cast<std::size_t>(out.Width));
      std::uint16_t* const p = Scratch<std::uint16_t, TBlurScratch>(2 * size);
      BlurPlane(a, p, p + size, a + size, out, APasses, down);
      return;
    }
  }
  if (NonWhiteColour(ARows, APasses, down, part)) SweepColour(PartOf(ARows, part), APasses, down);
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
