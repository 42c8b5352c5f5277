// The blur of radius 1 with a few passes (the glass button's shadow masks), as one sweep down the
// bitmap: the same bytes as the running sums of qvGlassBlur.cpp, one sample per pixel while the
// rows are grey and three from the first row that is not, over the part of the bitmap its marks
// can reach.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "qvGlassBlur_p.h"
#include "qvGlassPixels_p.h"

// The kernels take and give vectors wider than the basic instruction set's registers; they are
// always inlined into the build for the processor that has them, so no call passes such a vector.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace qv::detail {

namespace {

// The blur of radius 1, the one the glass button uses, as one sweep down the bitmap. Every pass
// of radius 1 makes a sample the truncated mean of itself and its two neighbours along the line
// (the end samples repeated), exactly what the running sums give: each output row of a pass
// down needs only three rows of the pass before it. So each row is read once, blurred across
// (in row buffers), and fed through the passes down, each keeping its last rows in a ring; the
// last pass hands its rows to the grey phase, which writes them back. Row y is written back only
// after row y + passes down has been read, so working in place is safe.
//
// Grey pixels (B = G = R), as the button's shadow masks have, keep their three channels equal
// through every pass, and the grey of (g, g, g) is (3g) div 3 = g. So the sweep starts in one
// sample per pixel (the blue bytes), each result spread to the three channels, and checks each
// row as it reads it; at the first row that is not grey the sweep in three samples per pixel,
// B, G, R, takes over the rows not yet written (Sweep).
//
// Every pass works on 16-bit samples (values 0 .. 255), which saves widening and narrowing
// between them; a row read is widened once, and the grey phase narrows once. A row buffer is a
// whole number of chunks of kChunk samples with a chunk's room either side, and every pass runs
// over whole vectors or chunks: the samples past the row's end hold whatever the buffer held, and
// a pass makes them like any other (its 16-bit lanes wrap), but they never reach the row's
// samples and are never written back. For the passes across, the C samples either side of a row
// (C samples per pixel) repeat its first and last pixel, so every sample has both neighbours.
//
// The passes across, the colour rows read and the colour grey phase are written in vectors as
// wide as the registers of the build they run in (QV_SWEEP_BUILDS: 32, 16 or 8 samples); the
// passes across load each vector whole from the rows' 64-byte boundaries and take a lane's
// neighbours from the vectors either side in registers. The passes down and the rest are loops
// over chunks that each build vectorises.

// The passes across work on blocks of up to 16 rows and about 4096 samples, one pass over the
// whole block before the next: a pass reads its row's padding, stored a sample at a time by the
// pass before, in whole vectors, and reading samples just stored in smaller pieces stalls; a
// block's worth of rows in between lets the stores settle.
constexpr int kAcrossBlockSamples = 4096;
constexpr int kMaxAcrossBlock = 16;

using TSample = std::uint16_t;
using TWords2 = std::uint64_t __attribute__((vector_size(16)));

// The vectors of the passes across and of the colour grey phase: 8, 16 or 32 samples, as wide as
// the registers of the build they are in (SweepGrey, SweepColour).
using TLanes8 = TWide8;
using TLanes16 = TWide16;
using TLanes32 = std::uint16_t __attribute__((vector_size(64)));
template <class V>
constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(TSample));

// A vector's samples (each below 256) as bytes.
using TBytes8 = std::uint8_t __attribute__((vector_size(8)));
using TBytes32 = std::uint8_t __attribute__((vector_size(32)));
QV_KERNEL TBytes8 Bytes(TLanes8 v) { return __builtin_convertvector(v, TBytes8); }
QV_KERNEL TVec16 Bytes(TLanes16 v) { return __builtin_convertvector(v, TVec16); }
QV_KERNEL TBytes32 Bytes(TLanes32 v) { return __builtin_convertvector(v, TBytes32); }
// And bytes as a vector's samples.
QV_KERNEL TLanes8 Widened(TBytes8 v) { return __builtin_convertvector(v, TLanes8); }
QV_KERNEL TLanes16 Widened(TVec16 v) { return __builtin_convertvector(v, TLanes16); }
QV_KERNEL TLanes32 Widened(TBytes32 v) { return __builtin_convertvector(v, TLanes32); }

// Vectors of samples, aligned or not.
template <class V>
QV_KERNEL V LoadLanes(const TSample* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class V>
QV_KERNEL void StoreLanes(TSample* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// floor(s / 3) for 0 <= s <= 765 (a sum of three samples) as the high half of a 16-bit product:
// floor(s * 21846 / 2^16), 21846 = ceil(2^16 / 3), which is s / 3 + 2s / (3 * 2^16); for
// s = 3q + r that stays below q + 1 while 2s / 2^16 < 3 - r, true for every s below 2^15. With
// a 16-bit s the vectoriser makes this one multiply-high per lane (s / 3 takes a shift more).
constexpr std::uint16_t kThirdFactor = 21846;

constexpr bool ThirdByProductHolds() {
  for (std::uint32_t s = 0; s <= 3 * 255; ++s)
    if ((s * kThirdFactor) >> 16 != s / 3) return false;
  return true;
}
static_assert(ThirdByProductHolds());

QV_KERNEL TSample Third(std::uint16_t s) {
  return static_cast<TSample>((s * kThirdFactor) >> 16);
}

// A lambda inlined into the per-processor build of its function.
#define QV_INLINE_LAMBDA __attribute__((always_inline))

// A row of n samples rounded up to whole chunks.
QV_KERNEL int Chunked(int n) { return (n + kChunk - 1) / kChunk * kChunk; }

QV_KERNEL TWide8 LoadWide(const TSample* p) {
  TWide8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

QV_KERNEL void StoreWide(TSample* p, TWide8 v) { std::memcpy(p, &v, sizeof v); }

// 16 samples as bytes (their values are bytes).
QV_KERNEL TVec16 Narrow16(const TSample* p) { return Narrow(LoadWide(p), LoadWide(p + 8)); }

// A row of the bitmap, AWidth pixels, into the samples of a row buffer with its padding: the
// three channels, a vector at a time while a whole vector of bytes is left.
template <class V>
QV_KERNEL void ReadRow(const std::uint8_t* __restrict ASrc, TSample* __restrict ADst, int AWidth) {
  constexpr int C = 3, L = kLanes<V>;
  using TBytesOf = decltype(Bytes(V{}));
  const int n = 3 * AWidth;
  int i = 0;
  for (; i + L <= n; i += L) {
    TBytesOf b;
    std::memcpy(&b, ASrc + i, sizeof b);
    StoreLanes(ADst + i, Widened(b));
  }
  for (; i < n; ++i) ADst[i] = ASrc[i];
  for (int c = 0; c < C; ++c) {
    ADst[c - C] = ASrc[c];
    ADst[n + c] = ASrc[n - C + c];
  }
}

// The blue bytes of a row into the samples of a row buffer with its padding, and into AKept;
// false if a pixel is not grey. A block of 16 pixels is grey when its bytes equal its blue bytes
// spread to three channels again. A row under a block is one short block, whose missing pixels
// are black, which is grey; in a longer row the last block ends at the row's end.
QV_KERNEL bool ReadGreyRow(const std::uint8_t* ASrc, TSample* ADst, std::uint8_t* AKept, int AWidth) {
  TVec16 differ = {};
  auto put = [&](int x, const TBlock& b) {
    const TVec16 g = PickBlue(b);
    const TBlock s = SpreadGrey(g);
    differ |= (b.V[0] ^ s.V[0]) | (b.V[1] ^ s.V[1]) | (b.V[2] ^ s.V[2]);
    StoreWide(ADst + x, Low(g));
    StoreWide(ADst + x + 8, High(g));
    return g;
  };
  ADst[-1] = ASrc[0];
  if (AWidth < kBlockPixels) StorePartial16(AKept, AWidth, put(0, LoadPartial(ASrc, 3 * AWidth)));
  for (int x = 0; x + kBlockPixels <= AWidth; x += kBlockPixels) Store16(AKept + x, put(x, LoadBlock(ASrc + 3 * x)));
  if (const int x = AWidth - kBlockPixels; x > 0 && AWidth % kBlockPixels != 0)
    Store16(AKept + x, put(x, LoadBlock(ASrc + 3 * x)));
  ADst[AWidth] = ASrc[3 * (AWidth - 1)];
  const TWords2 d = reinterpret_cast<TWords2>(differ);
  return (d[0] | d[1]) == 0;
}

// A row kept by ReadGreyRow as three channels into the samples of a row buffer with its padding.
QV_KERNEL void ReadKeptRow(const std::uint8_t* AKept, TSample* ADst, int AWidth) {
  for (int x = -1; x <= AWidth; ++x) {
    const std::uint8_t g = AKept[std::clamp(x, 0, AWidth - 1)];
    ADst[3 * x] = ADst[3 * x + 1] = ADst[3 * x + 2] = g;
  }
}

// Lanes S .. S + L - 1 of a and b one after the other (L lanes each): a's last L - S lanes, then
// b's first S.
template <int S, class V, std::size_t... I>
QV_KERNEL V Joined(V a, V b, std::index_sequence<I...>) {
  return __builtin_shufflevector(a, b, static_cast<int>(I + S)...);
}

template <int S, class V>
QV_KERNEL V Joined(V a, V b) {
  return Joined<S>(a, b, std::make_index_sequence<kLanes<V>>{});
}

#if defined(__SSE2__)
// The basic set has no two-vector shuffle of 16-bit lanes: a's bytes shifted down by 2S, b's up
// by 16 - 2S, the two joined by or.
template <int S>
QV_KERNEL TLanes8 Joined(TLanes8 a, TLanes8 b) {
  return reinterpret_cast<TLanes8>(_mm_or_si128(_mm_srli_si128(reinterpret_cast<__m128i>(a), 2 * S),
                                                _mm_slli_si128(reinterpret_cast<__m128i>(b), 16 - 2 * S)));
}
#endif

// One pass across a padded row of n samples, C per pixel: out[j] = (in[j - C] + in[j] + in[j + C])
// div 3, and out's padding: its first pixel before it (stored first) and its last after it
// (stored last), so the next pass reads neither soon after it was stored. The loop loads only
// whole vectors on the rows' 64-byte boundaries, each once, and takes the neighbours from the
// vectors either side in registers: loads C samples off those boundaries straddle cache lines.
template <int C, class V>
QV_KERNEL void AcrossRow(const TSample* __restrict AIn, TSample* __restrict AOut, int n) {
  constexpr int L = kLanes<V>;
  static_assert(C < L && kChunk % L == 0);
  for (int c = 0; c < C; ++c) AOut[c - C] = Third(AIn[c - C] + AIn[c] + AIn[c + C]);
  V before = LoadLanes<V>(AIn - L), here = LoadLanes<V>(AIn);
  for (int j = 0; j < n; j += L) {
    const V after = LoadLanes<V>(AIn + j + L);
    StoreLanes(AOut + j, (Joined<L - C>(before, here) + here + Joined<C>(here, after)) / 3);
    before = here;
    here = after;
  }
  for (int c = 0; c < C; ++c) AOut[n + c] = Third(AIn[n - 2 * C + c] + AIn[n - C + c] + AIn[n + c]);
}

// One row of a pass down: out = (up + mid + down) div 3 per sample; up and down are mid itself
// at the top and bottom edges.
QV_KERNEL void DownRow(const TSample* __restrict AUp, const TSample* __restrict AMid, const TSample* __restrict ADown,
                       TSample* __restrict AOut, int n) {
  for (int i = 0; i < n; i += kChunk)
    for (int j = i; j < i + kChunk; ++j) AOut[j] = Third(AUp[j] + AMid[j] + ADown[j]);
}

// A step of the passes down where every row involved has both neighbours makes R rows of every
// pass at once, in registers: pass m (1 .. D) makes its rows t - m .. t - m + R - 1 from rows
// t - m - 1 .. t - m + R of stage m - 1, the two above them kept from the step before (Up2, Up1)
// and the R that stage has just made. Only the last two rows of a pass are stored (Keep2, Keep1),
// for the next step; the last pass stores all of its rows (Last). Stage 0 is the rows across: New
// (rows t .. t + R - 1) and Up0 (the two above them); Up2[k] and Up1[k] are those of stage
// k >= 1, for pass k + 1. Each step reads and writes the rings' rows once, so a step of more rows
// moves fewer of them for each row it makes: 2 + 14 / R rows for four passes down (a step's rows
// and the others sit in registers, unrolled). But the rows nearer than a step to the bottom, and
// the first passes-down rows, go one at a time: a part shorter than kTallPart rows, such as a
// button's mask, takes steps of kShortStepRows rows, more of its rows in steps.
constexpr int kStepRows = 12;
constexpr int kShortStepRows = 6;
constexpr int kTallPart = 64;
// The columns of a step's block (DownPasses' rows and their grey phase): C * 512 samples, whole
// chunks, 3 KB of each row in three samples per pixel.
constexpr int kStepBlockPixels = 512;
static_assert(kStepBlockPixels % kChunk == 0);

struct TDownStep {
  const TSample* New[kStepRows];
  const TSample* Up0[2];
  const TSample* Up2[kMaxRingPassesDown];
  const TSample* Up1[kMaxRingPassesDown];
  TSample* Keep2[kMaxRingPassesDown];
  TSample* Keep1[kMaxRingPassesDown];
  TSample* Last[kStepRows];
};

// The stores of one pass never reach the rows a later pass reads in the same step.
#if defined(__clang__)
#define QV_RINGS_APART _Pragma("clang loop vectorize(assume_safety)")
#else
#define QV_RINGS_APART _Pragma("GCC ivdep")
#endif

template <int D, int R>
QV_KERNEL void DownPasses(const TDownStep& AStep, int AFrom, int ATo) {
  static_assert(R % 2 == 0);
  for (int i = AFrom; i < ATo; i += kChunk) {
    QV_RINGS_APART
    for (int j = i; j < i + kChunk; ++j) {
      // s: rows t - m - 1 .. t - m + R of the stage before pass m
      TSample s[R + 2];
#pragma GCC unroll 16
      for (int r = 0; r < R; ++r) s[r + 2] = AStep.New[r][j];
#pragma GCC unroll 16
      for (int k = 0; k < D; ++k) {
        s[0] = k == 0 ? AStep.Up0[0][j] : AStep.Up2[k][j];
        s[1] = k == 0 ? AStep.Up0[1][j] : AStep.Up1[k][j];
        // two rows at a time share the sum of the two samples between them
#pragma GCC unroll 16
        for (int r = 0; r < R; r += 2) {
          const unsigned pair = s[r + 1] + s[r + 2];
          const TSample a = Third(s[r] + pair), b = Third(pair + s[r + 3]);
          s[r] = a;
          s[r + 1] = b;
        }
#pragma GCC unroll 16
        for (int r = R - 1; r >= 0; --r) s[r + 2] = s[r];
        if (k + 1 < D) {
          AStep.Keep2[k][j] = s[R];
          AStep.Keep1[k][j] = s[R + 1];
        } else {
#pragma GCC unroll 16
          for (int r = 0; r < R; ++r) AStep.Last[r][j] = s[r + 2];
        }
      }
    }
  }
}

template <int R>
QV_KERNEL void DownPasses(int APasses, const TDownStep& AStep, int AFrom, int ATo) {
  switch (APasses) {
    case 1: DownPasses<1, R>(AStep, AFrom, ATo); break;
    case 2: DownPasses<2, R>(AStep, AFrom, ATo); break;
    case 3: DownPasses<3, R>(AStep, AFrom, ATo); break;
    case 4: DownPasses<4, R>(AStep, AFrom, ATo); break;
    case 5: DownPasses<5, R>(AStep, AFrom, ATo); break;
    case 6: DownPasses<6, R>(AStep, AFrom, ATo); break;
    case 7: DownPasses<7, R>(AStep, AFrom, ATo); break;
    default: DownPasses<kMaxRingPassesDown, R>(AStep, AFrom, ATo); break;
  }
}

// The grey phase of a grey sweep's last-pass row, written back to the bitmap's row: each sample
// into all three channels.
QV_KERNEL void WriteGreyRow(const TSample* ASrc, std::uint8_t* ADst, int AWidth) {
  auto make = [&](int x) { return SpreadGrey(Narrow16(ASrc + x)); };
  ForEachBlock(
      AWidth, make, [&](int x, const TBlock& b) { StoreBlock(ADst + 3 * x, b); },
      [&](int n) { StorePartial(ADst, 3 * n, make(0)); });
}

// The lanes of the k-th vector of a group of three (3L samples from a pixel's first) whose
// sample j = kL + l has j mod 3 = P: all ones, the others zero.
template <class V, int K, int P, std::size_t... I>
QV_KERNEL V PhaseMask(std::index_sequence<I...>) {
  return V{static_cast<TSample>((K * kLanes<V> + static_cast<int>(I)) % 3 == P ? 0xFFFF : 0)...};
}

template <class V, int K, int P>
QV_KERNEL V PhaseMask() {
  return PhaseMask<V, K, P>(std::make_index_sequence<kLanes<V>>{});
}

// Lane l of the k-th vector of a group (sample j = kL + l) from lane j - j mod 3 of the group: of
// b, the same vector, or of a, the one before it. One shuffle of the two vectors where the build
// has one for any 16-bit lanes (AVX-512); AVX2 and the basic set have none, so there the lanes
// one and two places up (Joined) are picked by PhaseMask.
template <int K, class V, std::size_t... I>
QV_KERNEL V PixelFirsts(V a, V b, std::index_sequence<I...>) {
  constexpr int L = kLanes<V>;
  if constexpr (L == 32) {
    return __builtin_shufflevector(a, b, static_cast<int>(L + I - (K * L + I) % 3)...);
  } else {
    return (b & PhaseMask<V, K, 0>()) | (Joined<L - 1>(a, b) & PhaseMask<V, K, 1>()) |
           (Joined<L - 2>(a, b) & PhaseMask<V, K, 2>());
  }
}

// The grey phase of a colour sweep's last-pass row (B, G, R per pixel), written back to the
// bitmap's row: every byte of pixel i becomes (B + G + R) div 3. With t[j] = s[j] + s[j + 1] +
// s[j + 2], that is t[3i] div 3, so byte j of the row is t[j - j mod 3] div 3: lane j of the
// thirds of t, or of the thirds moved up by one or two lanes, by j mod 3. Three vectors of L
// lanes make L pixels (3L bytes), and their lanes' phases j mod 3 are the same in every such
// group. The last lanes of a group's t read the next group, which they never need: the third
// vector's neighbours are zero instead, so a group reads only its own samples.
template <class V>
QV_KERNEL void WriteColourRow(const TSample* ASrc, std::uint8_t* ADst, int AWidth) {
  constexpr int L = kLanes<V>;
  auto group = [&](const TSample* s, std::uint8_t* out) QV_INLINE_LAMBDA {
    const V s0 = LoadLanes<V>(s), s1 = LoadLanes<V>(s + L), s2 = LoadLanes<V>(s + 2 * L), z = {};
    auto third = [](V a, V b) QV_INLINE_LAMBDA { return (a + Joined<1>(a, b) + Joined<2>(a, b)) / 3; };
    const V g0 = third(s0, s1), g1 = third(s1, s2), g2 = third(s2, z);
    auto put = [&](auto k, V before, V g) QV_INLINE_LAMBDA {
      constexpr int K = decltype(k)::value;
      const V v = PixelFirsts<K>(before, g, std::make_index_sequence<L>{});
      const auto b = Bytes(v);
      std::memcpy(out + K * L, &b, sizeof b);
    };
    put(std::integral_constant<int, 0>{}, g0, g0);  // the first vector's lanes take only its own
    put(std::integral_constant<int, 1>{}, g0, g1);
    put(std::integral_constant<int, 2>{}, g1, g2);
  };
  if (AWidth < L) {
    TSample s[3 * L] = {};
    std::uint8_t out[3 * L];
    std::memcpy(s, ASrc, sizeof(TSample) * 3 * static_cast<std::size_t>(AWidth));
    group(s, out);
    std::memcpy(ADst, out, 3 * static_cast<std::size_t>(AWidth));
    return;
  }
  for (int x = 0; x + L <= AWidth; x += L) group(ASrc + 3 * x, ADst + 3 * x);
  if (AWidth % L != 0) group(ASrc + 3 * (AWidth - L), ADst + 3 * (AWidth - L));
}

// The blur's scratch memory (Scratch): the sweep's row buffers (16-bit samples) and the grey
// rows it keeps (bytes).
struct TBlurScratch;

// The rows of a block for the passes across, n samples per row.
QV_KERNEL int AcrossBlock(int n) { return std::clamp(kAcrossBlockSamples / n, 1, kMaxAcrossBlock); }

// The grey rows kept for a colour sweep that takes over from a grey one: enough for the rows the
// grey sweep has read beyond the last one it wrote (a step and a block of the passes across), and
// the passes down above that.
QV_KERNEL int KeptRows(int AWidth, int APassesDown) { return 2 * APassesDown + kStepRows + AcrossBlock(AWidth) + 1; }

// APassesAcross >= 0 passes across, 1 <= APassesDown <= kMaxRingPassesDown passes down on C
// samples per pixel of ARows, then the grey phase, in place: each row is read before it is
// written.
// The grey sweep (C = 1) stops at the first row that is not grey and returns the number of rows
// it has written (all of them if it does not stop); the rows it read it keeps as grey bytes.
// The colour sweep (C = 3) then writes from row AFrom on. It starts APassesDown rows above
// (or at the top), with those rows taken from the kept ones: a pass down is wrong only in its
// first row there, which repeats itself instead of the row above, and each pass spreads that one
// row further, so the last pass's rows from AFrom on are exact.
template <int C, class V, int R>
QV_KERNEL int Sweep(const TRows& ARows, int APassesAcross, int APassesDown, int AFrom) {
  const int width = ARows.Width, height = ARows.Height, down = APassesDown;
  const int top = std::max(AFrom - down, 0);
  const int n = C * width;
  // An odd number of chunks from one row to the next: rows a power of two apart in memory would
  // share the cache's sets.
  const std::ptrdiff_t stride = Chunked(n) + 2 * kChunk + (Chunked(n) / kChunk % 2 == 0 ? kChunk : 0);
  const int block = AcrossBlock(n);
  // Two rows per row of a block for the passes across; the stage-0 ring: a block made while a
  // step's rows and the two above them are still needed; R + 2 rows per ring of the other passes
  // down but the last; the last pass's R rows.
  const int ring0Rows = block + R + 2, ringRows = R + 2;
  const int rowCount = 2 * block + ring0Rows + ringRows * (down - 1) + R;
  // The rows start on 64-byte boundaries, so that no chunk of a row straddles two cache lines
  // (the buffer itself comes 16-byte aligned): buffer = raw + ((-a / 2) mod 32) samples for raw's
  // even address a, the first multiple of 64 bytes from raw on; the rows are chunks apart.
  TSample* const raw =
      Scratch<TSample, TBlurScratch>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rowCount) + kChunk);
  TSample* const buffer = raw + (-(reinterpret_cast<std::uintptr_t>(raw) / sizeof(TSample)) & (kChunk - 1));
  auto row = [&](int index) { return buffer + stride * index + kChunk; };
  auto across = [&](int b, int r) { return row(2 * r + b); };
  // Stage 0 is the rows across (ring0), stage k >= 1 pass down k; stage k's row r is in its ring.
  auto stage = [&](int k, int r) {
    return k == 0 ? row(2 * block + r % ring0Rows) : row(2 * block + ring0Rows + ringRows * (k - 1) + r % ringRows);
  };
  auto stage0 = [&](int r) { return stage(0, r); };
  auto last = [&](int i) { return row(rowCount - R + i); };
  // The colour sweep asks for the same size as the grey one before it, so it finds their rows.
  const int keptRows = KeptRows(width, down);
  std::uint8_t* const kept =
      Scratch<std::uint8_t, TBlurScratch>(static_cast<std::size_t>(width) * static_cast<std::size_t>(keptRows));
  auto keptRow = [&](int r) { return kept + static_cast<std::ptrdiff_t>(width) * (r % keptRows); };

  // The rows across up to row AEnd - 1, a block at a time (inlined, so built for each processor);
  // false when the grey sweep meets a row that is not grey.
  int made = top;
  auto makeRows = [&](int AEnd) QV_INLINE_LAMBDA {
    for (; made < AEnd; made = std::min(made + block, height)) {
      const int end = std::min(made + block, height);
      for (int r = made; r < end; ++r) {
        TSample* const dst = APassesAcross == 0 ? stage0(r) : across(0, r - made);
        if constexpr (C == 1) {
          if (!ReadGreyRow(ARows.Row(r), dst, keptRow(r), width)) return false;
        } else if (r < AFrom) {
          ReadKeptRow(keptRow(r), dst, width);
        } else {
          ReadRow<V>(ARows.Row(r), dst, width);
        }
      }
      for (int pass = 0; pass < APassesAcross; ++pass)
        for (int r = made; r < end; ++r)
          AcrossRow<C, V>(across(pass % 2, r - made),
                       pass == APassesAcross - 1 ? stage0(r) : across((pass + 1) % 2, r - made), n);
    }
    return true;
  };

  // The grey phase of pixels AX .. AX + ACount - 1 of a last-pass row, into a row of the bitmap.
  auto writeRow = [&](const TSample* ALast, std::uint8_t* ARow, int AX, int ACount) QV_INLINE_LAMBDA {
    if constexpr (C == 3)
      WriteColourRow<V>(ALast + 3 * AX, ARow + 3 * AX, ACount);
    else
      WriteGreyRow(ALast + AX, ARow + 3 * AX, ACount);
  };

  // At step t, pass down k makes its rows from t - k on; the row below the first of them (row
  // t - k + 1 of stage k - 1) is made earlier in the same step. Before step t, the rows above
  // t - down are written.
  for (int t = top; t < height + down;) {
    if (t > top + down && t + R <= height) {
      if (!makeRows(t + R)) return t - down;
      TDownStep step;
      for (int r = 0; r < R; ++r) {
        step.New[r] = stage0(t + r);
        step.Last[r] = last(r);
      }
      step.Up0[0] = stage0(t - 2);
      step.Up0[1] = stage0(t - 1);
      for (int k = 1; k <= down; ++k) {
        if (k > 1) {
          step.Up2[k - 1] = stage(k - 1, t - k - 1);
          step.Up1[k - 1] = stage(k - 1, t - k);
        }
        if (k < down) {
          step.Keep2[k - 1] = stage(k, t - k + R - 2);
          step.Keep1[k - 1] = stage(k, t - k + R - 1);
        }
      }
      // A block of columns at a time, so that the grey phase reads the last pass's rows while
      // they are in the first-level cache.
      for (int x = 0; x < width; x += kStepBlockPixels) {
        const int count = std::min(kStepBlockPixels, width - x);
        DownPasses<R>(down, step, C * x, x + count == width ? n : C * (x + count));
        for (int r = 0; r < R; ++r)
          if (t - down + r >= AFrom) writeRow(last(r), ARows.Row(t - down + r), x, count);
      }
      t += R;
      continue;
    }
    if (t < height && !makeRows(t + 1)) return std::max(t - down, 0);
    for (int k = 1; k <= down; ++k) {
      const int r = t - k;
      if (r < top || r >= height) continue;
      DownRow(stage(k - 1, std::max(r - 1, top)), stage(k - 1, r), stage(k - 1, std::min(r + 1, height - 1)),
              k == down ? last(0) : stage(k, r), n);
    }
    if (t - down >= AFrom) writeRow(last(0), ARows.Row(t - down), 0, width);
    ++t;
  }
  return height;
}

// The sweep in steps of kStepRows rows, or of kShortStepRows for a part shorter than kTallPart.
template <int C, class V>
QV_KERNEL int SweepPart(const TRows& ARows, int APassesAcross, int APassesDown, int AFrom) {
  return ARows.Height >= kTallPart ? Sweep<C, V, kStepRows>(ARows, APassesAcross, APassesDown, AFrom)
                                   : Sweep<C, V, kShortStepRows>(ARows, APassesAcross, APassesDown, AFrom);
}

template <int ALanes>
using TLanes = std::conditional_t<ALanes == 32, TLanes32, std::conditional_t<ALanes == 16, TLanes16, TLanes8>>;

}  // namespace

// The sweeps in the vectors of each build (QV_SWEEP_BUILDS), and in vectors of ALanes samples
// whatever the processor (SweepIn), so that every width the builds use can be checked anywhere.
// Outside the unnamed namespace: a compiler may take each definition apart from the one the
// program calls, and warn of the others as unused.

#define QV_DEFINE_SWEEPS(ATarget, ALanes)                                                       \
  ATarget int SweepGrey(const TRows& ARows, int APassesAcross, int APassesDown) {               \
    return SweepPart<1, TLanes<ALanes>>(ARows, APassesAcross, APassesDown, 0);                  \
  }                                                                                             \
  ATarget void SweepColour(const TRows& ARows, int APassesAcross, int APassesDown, int AFrom) { \
    SweepPart<3, TLanes<ALanes>>(ARows, APassesAcross, APassesDown, AFrom);                     \
  }
QV_SWEEP_BUILDS(QV_DEFINE_SWEEPS)
#undef QV_DEFINE_SWEEPS

namespace {

// The grey sweep, then the colour sweep from the first row that is not grey: the processor's
// build for ALanes 0, else vectors of ALanes samples.
void SweepIn(const TRows& ARows, int APassesAcross, int APassesDown, int ALanes) {
  auto sweep = [&](auto AGrey, auto AColour) {
    if (const int written = AGrey(ARows, APassesAcross, APassesDown); written < ARows.Height)
      AColour(ARows, APassesAcross, APassesDown, written);
  };
  auto in = [&](auto ALanesOf) {
    using V = decltype(ALanesOf);
    sweep([](const TRows& r, int a, int d) { return SweepPart<1, V>(r, a, d, 0); },
          [](const TRows& r, int a, int d, int from) { SweepPart<3, V>(r, a, d, from); });
  };
  switch (ALanes) {
    case 0:
      sweep([](const TRows& r, int a, int d) { return SweepGrey(r, a, d); },
            [](const TRows& r, int a, int d, int from) { SweepColour(r, a, d, from); });
      break;
    case 32: in(TLanes32{}); break;
    case 16: in(TLanes16{}); break;
    default: in(TLanes8{}); break;
  }
}

// ---------------------------------------------------------------------------------------------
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

// Whether every byte of p[0 .. n) is 0xFF: 16 bytes at a time, the last 16 ending at n.
QV_KERNEL bool AllWhite(const std::uint8_t* p, int n) {
  if (n < 16) return FirstByteNot(p, n, kWhiteByte) == n;
  TVec16 all = Load16(p + n - 16);
  for (int i = 0; i + 16 <= n; i += 16) all &= Load16(p + i);
  const TWords2 w = reinterpret_cast<TWords2>(all);
  return (w[0] & w[1]) == ~std::uint64_t{0};
}

// The bounding box of the pixels that are not white (AInk); false when all is white. The white
// rows above and below the box are found whole; in the rows between, only the bytes left and
// right of the box found so far can widen it.
QV_SWEEP_TARGETS bool InkPart(const TRows& ARows, TPart& AInk) {
  const int bytes = 3 * ARows.Width;
  int top = 0;
  while (top < ARows.Height && AllWhite(ARows.Row(top), bytes)) ++top;
  if (top == ARows.Height) return false;
  int bottom = ARows.Height - 1;
  while (AllWhite(ARows.Row(bottom), bytes)) --bottom;
  int left = bytes, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* p = ARows.Row(y);
    left = FirstByteNot(p, left, kWhiteByte);
    right = LastByteNot(p, right + 1, bytes, kWhiteByte);
  }
  AInk = TPart{left / 3, top, right / 3 + 1, bottom + 1};
  return true;
}

}  // namespace

// Radius 1 with APasses across and APasses + 1 down, 0 <= APasses < kMaxRingPassesDown.
void BlurRadius1(const TRows& ARows, int APasses, int ALanes) {
  const int down = APasses + 1;
  TPart ink{};
  if (!InkPart(ARows, ink)) return;
  int x0 = std::max(ink.X0 - APasses, 0), x1 = std::min(ink.X1 + APasses, ARows.Width);
  // A part narrower than a block of pixels would be read and written in short blocks, which go
  // through memory; widened to a block (more white), it takes whole ones.
  if (x1 - x0 < kBlockPixels && ARows.Width >= kBlockPixels) {
    x1 = std::min(x0 + kBlockPixels, ARows.Width);
    x0 = x1 - kBlockPixels;
  }
  const int y0 = std::max(ink.Y0 - down, 0), y1 = std::min(ink.Y1 + down, ARows.Height);
  const TRows part{ARows.Row(y0) + 3 * static_cast<std::ptrdiff_t>(x0), ARows.Step, x1 - x0, y1 - y0};
  // A bitmap is taken as grey until a row shows otherwise; the colour sweep takes over there.
  SweepIn(part, APasses, down, ALanes);
}


}  // namespace qv::detail
