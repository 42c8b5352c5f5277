// The glass button's pixel filters other than the blur: the tint with its gloss band, the focus
// glow, the shadow blend and the colour mix. Every filter walks scan lines (row 0 plus a byte
// step that may be negative) and changes pixels with integer arithmetic; a pixel is bytes B, G,
// R. The row loops take blocks of 16 pixels whose 48 bytes get one weight and one colour byte
// each; a row's last block ends at its end (ForEachBlock). On x86-64-v4 with VBMI the tint and
// the shadow blend walk each row in chunks of 64 bytes instead (pixel_chunks_p.h).
#include <QvControls/qvGlassFilters.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixel_chunks_p.h"
#include "qvGlassPixels_p.h"

namespace qv {

using namespace detail;

namespace {

// A block of the shadow blend, the mask's block beside it: keep(p, c, w) per byte with w the
// mask pixel's red byte, which a grey mask (AGrey) has in each of its bytes. A mask block all
// white (every byte 255) takes the white step instead, which is keep(p, c, 255) (KeepWhite):
// much of a caption's mask is white.
template <bool AGrey>
QV_KERNEL TBlock BlendBlock(const TBlock& APx, const TBlock& AMask, const TBlock& AColour) {
  if (AllWhite(AMask)) return KeepWhiteBlock(APx, AColour);
  if constexpr (AGrey) return KeepBlock(APx, AMask, AColour);
  else return KeepBlock(APx, SpreadRed(AMask), AColour);
}

// The shadow blend's rows, the mask in another bitmap than the pixels: row y of APx with row y
// of AMask, both AColumns pixels wide. The rows are walked here, inside the processor's build.
template <bool AGrey>
QV_KERNEL void BlendRowsOf(const TRows& APx, const TRows& AMask, TRGB24 AColour) {
  const TBlock colour = ColourBlock(AColour);
  for (int y = 0; y < APx.Height; ++y) {
    std::uint8_t* const px = APx.Row(y);
    const std::uint8_t* const m = AMask.Row(y);
    ForEachBlock(
        APx.Width, [&](int x) { return BlendBlock<AGrey>(LoadBlock(px + 3 * x), LoadBlock(m + 3 * x), colour); },
        [&](int x, const TBlock& b) { StoreBlock(px + 3 * x, b); },
        [&](int n) {
          StorePartial(px, 3 * n, BlendBlock<AGrey>(LoadPartial(px, 3 * n), LoadPartial(m, 3 * n), colour));
        });
  }
}

#if QV_CHUNK_ROWS
// The red byte of each byte's pixel in a chunk that starts at channel APhase: byte i, channel
// (i + APhase) mod 3, takes byte i + 2 - channel, which is 64 or 65 (bytes 0 and 1 of the next
// chunk) for a pixel that the chunk's end cuts.
constexpr TChunkIndex RedIndex(int APhase) {
  TChunkIndex t{};
  for (int i = 0; i < kChunkBytes; ++i) t.Bytes[i] = static_cast<std::uint8_t>(i + 2 - (i + APhase) % 3);
  return t;
}
constexpr TChunkIndex kRedIndex[3] = {RedIndex(0), RedIndex(1), RedIndex(2)};

// The shadow blend's weights for the chunk of AMask at byte AOffset of a row of ABytes bytes, the
// chunk inside the row: the mask's bytes as they are when it is grey (AGrey), else each pixel's
// red byte over its three (the next chunk's first two bytes, where the row has them, for a pixel
// the chunk's end cuts).
template <bool AGrey>
QV_CHUNK_KERNEL __m512i ChunkWeights(const std::uint8_t* AMask, int AOffset, int ABytes, int APhase) {
  const __m512i m = _mm512_loadu_si512(AMask + AOffset);
  if constexpr (AGrey) return m;
  const int after = ABytes - AOffset - kChunkBytes;
  const __m512i next = _mm512_maskz_loadu_epi8(ChunkMask(std::min(after, 2)), AMask + AOffset + kChunkBytes);
  return _mm512_permutex2var_epi8(m, LoadIndex(kRedIndex[APhase]), next);
}

// BlendRowsOf in chunks: keep(p, c, w) per byte, w as ChunkWeights gives it (keep(p, c, 255) is
// the white step, so white mask bytes need no step of their own). A row's last chunk ends at its
// end, so it starts on channel kLastPhase, and overlaps the one before; it is made before
// anything is stored, as in ForEachBlock. Rows shorter than a chunk go in blocks: a store under a
// byte mask costs more than the blocks.
template <bool AGrey>
QV_CHUNK_KERNEL void BlendChunkRows(const TRows& APx, const TRows& AMask, TRGB24 AColour) {
  const int bytes = 3 * APx.Width;
  if (bytes < kChunkBytes) {
    BlendRowsOf<AGrey>(APx, AMask, AColour);
    return;
  }
  const TKeepColour colour[3] = {KeepColour(ChunkColour(AColour, 0)), KeepColour(ChunkColour(AColour, 1)),
                                 KeepColour(ChunkColour(AColour, 2))};
  const int lastO = bytes - kChunkBytes;
  for (int y = 0; y < APx.Height; ++y) {
    std::uint8_t* const px = APx.Row(y);
    const std::uint8_t* const m = AMask.Row(y);
    const __m512i last = ChunkKeep(_mm512_loadu_si512(px + lastO), ChunkWeights<AGrey>(m, lastO, bytes, kLastPhase),
                                   colour[kLastPhase]);
    int phase = 0;
    for (int o = 0; o < lastO; o += kChunkBytes, phase = NextPhase(phase)) {
      const __m512i w = ChunkWeights<AGrey>(m, o, bytes, phase);
      _mm512_storeu_si512(px + o, ChunkKeep(_mm512_loadu_si512(px + o), w, colour[phase]));
    }
    _mm512_storeu_si512(px + lastO, last);
  }
}
#endif

// Whether every pixel of ARows is grey: each block against its pixels' first bytes spread over
// their three (SpreadFirst), the differences gathered in one vector.
QV_SWEEP_TARGETS bool GreyRows(const TRows& ARows) {
  TVec16 diff = {};
  const auto gather = [&](const TBlock& b) {
    const TBlock first = SpreadFirst(b);
    diff |= (b.V[0] ^ first.V[0]) | (b.V[1] ^ first.V[1]) | (b.V[2] ^ first.V[2]);
    return b;
  };
  for (int y = 0; y < ARows.Height; ++y) {
    const std::uint8_t* const px = ARows.Row(y);
    ForEachBlock(
        ARows.Width, [&](int x) { return gather(LoadBlock(px + 3 * x)); }, [](int, const TBlock&) {},
        [&](int n) { gather(LoadPartial(px, 3 * n)); });
  }
  std::uint64_t w[2];
  std::memcpy(w, &diff, sizeof w);
  return (w[0] | w[1]) == 0;
}

// The white step, keep(p, c, 255) as in KeepWhite, on every pixel of ARows.
QV_SWEEP_TARGETS void WhiteRows(const TRows& ARows, TRGB24 AColour) {
  const TBlock colour = ColourBlock(AColour);
  for (int y = 0; y < ARows.Height; ++y) {
    std::uint8_t* const px = ARows.Row(y);
    ForEachBlock(
        ARows.Width, [&](int x) { return KeepWhiteBlock(LoadBlock(px + 3 * x), colour); },
        [&](int x, const TBlock& b) { StoreBlock(px + 3 * x, b); },
        [&](int n) { StorePartial(px, 3 * n, KeepWhiteBlock(LoadPartial(px, 3 * n), colour)); });
  }
}

// Rows of the tint: move(p, c, w) on every pixel of ARows, row y's weight AWeight(y),
// 0 <= w <= 255, as in MoveBlock. The rows are walked here, inside the processor's build.
template <class FWeight>
QV_KERNEL void TintRowsOf(const TRows& ARows, TRGB24 AColour, FWeight AWeight) {
  const TBlock colour = ColourBlock(AColour);
  for (int y = 0; y < ARows.Height; ++y) {
    std::uint8_t* const px = ARows.Row(y);
    const std::uint16_t w = AWeight(y);
    ForEachBlock(
        ARows.Width, [&](int x) { return MoveBlock(LoadBlock(px + 3 * x), colour, w); },
        [&](int x, const TBlock& b) { StoreBlock(px + 3 * x, b); },
        [&](int n) { StorePartial(px, 3 * n, MoveBlock(LoadPartial(px, 3 * n), colour, w)); });
  }
}

// The tint's rows with weight AFirst - y * AStep on row y (the caller keeps it in 0 .. 255): the
// gloss band's rows, or with step 0 rows of one weight.
QV_KERNEL void TintBlockRows(const TRows& ARows, TRGB24 AColour, std::int32_t AFirst, std::int32_t AStep) {
  TintRowsOf(ARows, AColour, [&](int y) { return static_cast<std::uint16_t>(AFirst - y * AStep); });
}

#if QV_CHUNK_ROWS
// The same in chunks: move(p, c, w) per byte, the products w * c made once per row and phase,
// each row's last chunk and rows shorter than a chunk as in BlendChunkRows.
QV_CHUNK_KERNEL void TintChunkRows(const TRows& ARows, TRGB24 AColour, std::int32_t AFirst, std::int32_t AStep) {
  const int bytes = 3 * ARows.Width;
  if (bytes < kChunkBytes) {
    TintBlockRows(ARows, AColour, AFirst, AStep);
    return;
  }
  const __m512i colour[3] = {ChunkColour(AColour, 0), ChunkColour(AColour, 1), ChunkColour(AColour, 2)};
  const int lastO = bytes - kChunkBytes;
  for (int y = 0; y < ARows.Height; ++y) {
    const auto w = static_cast<short>(AFirst - y * AStep);
    const __m512i weight = _mm512_set1_epi16(w), keep = _mm512_set1_epi16(static_cast<short>(256 - w));
    __m512i towardEven[3], towardOdd[3];
    for (int k = 0; k < 3; ++k) {
      towardEven[k] = _mm512_mullo_epi16(EvenBytes(colour[k]), weight);
      towardOdd[k] = _mm512_mullo_epi16(OddBytes(colour[k]), weight);
    }
    std::uint8_t* const px = ARows.Row(y);
    const __m512i last = ChunkMove(_mm512_loadu_si512(px + lastO), keep, towardEven[kLastPhase], towardOdd[kLastPhase]);
    int phase = 0;
    for (int o = 0; o < lastO; o += kChunkBytes, phase = NextPhase(phase))
      _mm512_storeu_si512(px + o, ChunkMove(_mm512_loadu_si512(px + o), keep, towardEven[phase], towardOdd[phase]));
    _mm512_storeu_si512(px + lastO, last);
  }
}
#endif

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

// The weights d = 255 - q of the 16 columns x .. x + 15, as bytes.
QV_KERNEL TVec16 GlowWeights(const std::uint16_t* q, int x) {
  TWide8 lo, hi;
  std::memcpy(&lo, q + x, sizeof lo);
  std::memcpy(&hi, q + x + 8, sizeof hi);
  const std::uint16_t full = 255;
  return Narrow(full - lo, full - hi);
}

QV_KERNEL TVec16 GlowWeights(const std::int32_t* q, int x) {
  std::uint8_t w[kBlockPixels];
  for (int k = 0; k < kBlockPixels; ++k) w[k] = static_cast<std::uint8_t>(255 - q[x + k]);
  return Load16(w);
}

// The glow's weights row by row: d = 255 - q for the Padded >= Half columns of the left half (a
// multiple of 16; the columns past the half have steps 0), each weight as the three bytes of its
// pixel, so a row of weights is laid out as a row of pixels. The column values are of type T: 16
// bits hold them while 2 * Height does (rem + RStep < 2 * Height), 32 bits always.
template <class T>
class TGlowWeightRows {
 public:
  TGlowWeightRows(int AHalf, int AHeight, std::uint8_t AAmount)
      : FPadded((AHalf + kBlockPixels - 1) / kBlockPixels * kBlockPixels), FHeight(static_cast<T>(AHeight)) {
    // The column arrays (scratch memory); every entry is set below.
    FQStep = Scratch<T, TGlowWeightRows>(4 * static_cast<std::size_t>(FPadded));
    FRStep = FQStep + FPadded;
    FQ = FRStep + FPadded;
    FRem = FQ + FPadded;
    // Wx = MulDiv(AAmount, x, Half), rounded to the nearest with an exact half upward:
    // floor((2 * AAmount * x + Half) / (2 * Half)), kept as a quotient and remainder that grow by
    // 2 * AAmount per column; then Wx div Height and Wx mod Height, which grow with Wx. No
    // division per column.
    const int den = 2 * AHalf, num = 2 * AAmount;
    const int numQ = num / den, numR = num % den;
    int wx = AHalf / den, wxRem = AHalf % den;
    int wq = 0, wr = 0, counted = 0;  // wq * Height + wr = counted
    for (int x = 0; x < FPadded; ++x) {
      if (x < AHalf) {
        wr += wx - counted;
        counted = wx;
        while (wr >= AHeight) wr -= AHeight, ++wq;
        FQStep[x] = static_cast<T>(wq);
        FRStep[x] = static_cast<T>(wr);
      } else {
        FQStep[x] = FRStep[x] = 0;
      }
      FQ[x] = FRem[x] = 0;
      wx += numQ;
      wxRem += numR;
      if (wxRem >= den) wxRem -= den, ++wx;
    }
  }

  // The weights of the next row (row 0 first) into AOut[0 .. 3 * Padded).
  // The weights are taken first, and only then are the q moved on to the next row: a load that
  // reads across two stores made just before stalls, and these loads come long after the stores
  // of the row before.
  QV_KERNEL void Next(std::uint8_t* __restrict AOut) {
    for (int x = 0; x < FPadded; x += kBlockPixels) StoreBlock(AOut + 3 * x, SpreadGrey(GlowWeights(FQ, x)));
    for (int i = 0; i < FPadded; i += kBlockPixels)
      for (int j = i; j < i + kBlockPixels; ++j) {
        // q * Height + rem grows by Wx = QStep * Height + RStep; a remainder that reaches Height
        // carries one into q
        FQ[j] = static_cast<T>(FQ[j] + FQStep[j]);
        FRem[j] = static_cast<T>(FRem[j] + FRStep[j]);
        const T carry = FRem[j] >= FHeight ? 1 : 0;
        FRem[j] = static_cast<T>(FRem[j] - carry * FHeight);
        FQ[j] = static_cast<T>(FQ[j] + carry);
      }
  }

 private:
  int FPadded;
  T FHeight;
  T* FQStep;
  T* FRStep;
  T* FQ;
  T* FRem;
};

// One row of the focus glow: the left half's AHalf pixels blended with keep(p, c, d), the weights
// d as pixels in AWeights, and mirrored onto the right half (pixel W - 1 - x takes pixel x).
// A block x .. x + 15 of the half lands reversed on W - 16 - x .. W - 1 - x, right of the half
// but for the middle pixel of an odd width, which lands on itself; it is made from the row as it
// was (ForEachBlock), and no later block reads what it stores. A half under 16 pixels goes as
// one short block, and its mirror as one more.
QV_KERNEL void GlowRow(std::uint8_t* __restrict ALine, int AWidth, const std::uint8_t* __restrict AWeights, int AHalf,
                       const TBlock& AColour) {
  ForEachBlock(
      AHalf, [&](int x) { return KeepBlock(LoadBlock(ALine + 3 * x), LoadBlock(AWeights + 3 * x), AColour); },
      [&](int x, const TBlock& b) {
        StoreBlock(ALine + 3 * x, b);
        StoreBlock(ALine + 3 * (AWidth - kBlockPixels - x), ReversePixels(b));
      },
      [&](int n) {
        StorePartial(ALine, 3 * n, KeepBlock(LoadPartial(ALine, 3 * n), LoadBlock(AWeights), AColour));
        MirrorRow(ALine, AWidth);
      });
}

// The weights of the last glow a thread drew, for its size and amount, while they take at most
// kMaxKeptGlowBytes: only the focused button glows, so its next paint finds them as they are.
constexpr std::size_t kMaxKeptGlowBytes = std::size_t{1} << 16;

struct TKeptGlow {
  int Width = 0, Height = 0, Amount = -1;  // Amount -1: nothing kept
  std::vector<std::uint8_t> Weights;
};

TKeptGlow& ThreadKeptGlow() {
  thread_local TKeptGlow kept;
  return kept;
}

// The glow's rows, the column values of type T. The weights come from the kept ones when they
// are of this size and amount; otherwise they are made row by row, into the kept ones when they
// fit there and else into one row of scratch memory.
template <class T>
QV_KERNEL void GlowRows(const TRows& ARows, std::uint8_t AAmount, TRGB24 AColour) {
  const int width = ARows.Width, height = ARows.Height;
  // Half = (Width shr 1) + (Width and 1): half the width, rounded up.
  const int half = (width >> 1) + (width & 1);
  const auto rowBytes = 3 * static_cast<std::size_t>((half + kBlockPixels - 1) / kBlockPixels * kBlockPixels);
  const TBlock colour = ColourBlock(AColour);
  TKeptGlow& kept = ThreadKeptGlow();
  const bool fits = rowBytes * static_cast<std::size_t>(height) <= kMaxKeptGlowBytes;
  if (fits && kept.Width == width && kept.Height == height && kept.Amount == AAmount) {
    for (int y = 0; y < height; ++y) GlowRow(ARows.Row(y), width, kept.Weights.data() + y * rowBytes, half, colour);
    return;
  }
  TGlowWeightRows<T> weights(half, height, AAmount);
  if (fits) {
    kept.Amount = -1;  // made again below: no half-made weights are ever taken as they are
    kept.Weights.resize(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      std::uint8_t* const row = kept.Weights.data() + y * rowBytes;
      weights.Next(row);
      GlowRow(ARows.Row(y), width, row, half, colour);
    }
    kept.Width = width, kept.Height = height, kept.Amount = AAmount;
    return;
  }
  struct TRowTag;
  std::uint8_t* const row = Scratch<std::uint8_t, TRowTag>(rowBytes);
  for (int y = 0; y < height; ++y) {
    weights.Next(row);
    GlowRow(ARows.Row(y), width, row, half, colour);
  }
}

QV_SWEEP_TARGETS_V4 void GlowNarrow(const TRows& ARows, std::uint8_t AAmount, TRGB24 AColour) {
  GlowRows<std::uint16_t>(ARows, AAmount, AColour);
}

QV_SWEEP_TARGETS_V4 void GlowWide(const TRows& ARows, std::uint8_t AAmount, TRGB24 AColour) {
  GlowRows<std::int32_t>(ARows, AAmount, AColour);
}

}  // namespace

// The kernels of each build (QV_ROW_BUILDS), in blocks of 16 pixels or in chunks of 64 bytes.
// Outside the unnamed namespace: a compiler may take each definition apart from the one the
// program calls, and warn of the others as unused.
namespace detail {

#define QV_FILTER_ROWS(ATarget, ATint, ABlend)                                                          \
  ATarget void BlendRows(const TRows& APx, const TRows& AMask, TRGB24 AColour) {                        \
    ABlend<false>(APx, AMask, AColour);                                                                 \
  }                                                                                                     \
  ATarget void BlendGreyRows(const TRows& APx, const TRows& AMask, TRGB24 AColour) {                    \
    ABlend<true>(APx, AMask, AColour);                                                                  \
  }                                                                                                     \
  ATarget void TintRows(const TRows& ARows, TRGB24 AColour, std::int32_t AFirst, std::int32_t AStep) {  \
    ATint(ARows, AColour, AFirst, AStep);                                                               \
  }
#define QV_FILTER_BLOCKS(ATarget) QV_FILTER_ROWS(ATarget, TintBlockRows, BlendRowsOf)
#define QV_FILTER_CHUNKS(ATarget) QV_FILTER_ROWS(ATarget, TintChunkRows, BlendChunkRows)
QV_ROW_BUILDS(QV_FILTER_BLOCKS, QV_FILTER_CHUNKS)
#undef QV_FILTER_CHUNKS
#undef QV_FILTER_BLOCKS
#undef QV_FILTER_ROWS

}  // namespace detail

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
  const TRGB24 colour = ToRGB24(c);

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
    const auto w = static_cast<std::int32_t>(176 - (y0 - static_cast<std::int64_t>(ARect.Top)) * step);
    const int yEnd = static_cast<int>(std::min<std::int64_t>(bandEnd, y1));
    TintRows(TRows{rows.Row(y0) + 3 * static_cast<std::ptrdiff_t>(x0), rows.Step, columns, yEnd - y0}, colour, w,
             static_cast<std::int32_t>(step));
  }

  // Below the band every row takes move(p, c, ALevel).
  const int yTable = static_cast<int>(std::max<std::int64_t>(y0, bandRows > 0 ? bandEnd : y0));
  if (yTable < y1)
    TintRows(TRows{rows.Row(yTable) + 3 * static_cast<std::ptrdiff_t>(x0), rows.Step, columns, y1 - yTable}, colour,
             ALevel, 0);
}

void FocusGlow(TBitmap* ABitmap, std::uint8_t AAmount, TColor AColor) {
  TRows rows;
  if (!GetRows(ABitmap, rows)) return;
  const TColor c = ColorToRGB(AColor);
  const TRGB24 colour = ToRGB24(c);
  // q = (Wx * y) div Height, kept per column as a quotient and a remainder that grow by Wx each
  // row (q * Height + rem = Wx * y, 0 <= rem < Height): no division per pixel, no overflow.
  if (rows.Height <= 32767) GlowNarrow(rows, AAmount, colour);
  else GlowWide(rows, AAmount, colour);
}

void WhiteMask(TBitmap* AMask) {
  TRows rows;
  if (!GetRows(AMask, rows)) return;
  // Rows 0 .. Height - 1 lie Step bytes apart (a row's bytes and its padding), top row first; the
  // last one ends 3 * Width bytes after its start.
  const auto bytes = static_cast<std::size_t>(3 * rows.Width);
  const auto rowsAfterFirst = static_cast<std::size_t>(rows.Height - 1);
  std::memset(rows.Base, kWhiteByte, static_cast<std::size_t>(rows.Step) * rowsAfterFirst + bytes);
}

bool GreyBitmap(TBitmap* ABitmap) {
  TRows rows;
  return GetRows(ABitmap, rows) && GreyRows(rows);
}

void BlendMaskIn(TBitmap* ADest, TBitmap* AMask, int ADestX, int ADestY, const TRect& AArea, TRGB24 AColor,
                 bool AGrey) {
  BlendMask(ADest, AMask, ADestX, ADestY, AColor, AGrey);
  TRows dst, mask;
  if (!GetRows(ADest, dst)) return;
  // The area clipped to ADest: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
  const int x0 = std::max(AArea.Left, 0), x1 = std::min(AArea.Right, dst.Width);
  const int y0 = std::max(AArea.Top, 0), y1 = std::min(AArea.Bottom, dst.Height);
  if (x0 >= x1 || y0 >= y1) return;
  // The mask's place within it, worked out in 64 bits (its far edges may lie beyond the 32-bit
  // range), then the bands of the area around it: above, below, left and right of it. A mask
  // without pixels, or outside the area, leaves the whole area as the band above it.
  std::int64_t mx0 = x0, mx1 = x0, my0 = y1, my1 = y1;
  if (GetRows(AMask, mask)) {
    mx0 = std::max<std::int64_t>(ADestX, x0), mx1 = std::min<std::int64_t>(std::int64_t{ADestX} + mask.Width, x1);
    my0 = std::max<std::int64_t>(ADestY, y0), my1 = std::min<std::int64_t>(std::int64_t{ADestY} + mask.Height, y1);
    if (mx0 >= mx1 || my0 >= my1) mx0 = mx1 = x0, my0 = my1 = y1;
  }
  auto white = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (left >= right || top >= bottom) return;
    WhiteRows(TRows{dst.Row(static_cast<int>(top)) + 3 * static_cast<std::ptrdiff_t>(left), dst.Step,
                    static_cast<int>(right - left), static_cast<int>(bottom - top)},
              AColor);
  };
  white(x0, y0, x1, my0);
  white(x0, my1, x1, y1);
  white(x0, my0, mx0, my1);
  white(mx1, my0, x1, my1);
}

void BlendMask(TBitmap* ADest, TBitmap* AMask, int ADestX, int ADestY, TRGB24 AColor, bool AGrey) {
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
  const TRows pxRows{dst.Row(static_cast<int>(ADestY + my0)) + 3 * static_cast<std::ptrdiff_t>(ADestX + mx0), dst.Step,
                     columns, static_cast<int>(my1 - my0)};
  const TRows maskRows{mask.Row(static_cast<int>(my0)) + 3 * static_cast<std::ptrdiff_t>(mx0), mask.Step, columns,
                       static_cast<int>(my1 - my0)};
  if (ADest != AMask) {
    if (AGrey) BlendGreyRows(pxRows, maskRows, AColor);
    else BlendRows(pxRows, maskRows, AColor);
    return;
  }

  for (int y = 0; y < pxRows.Height; ++y) {
    const std::uint8_t* m = maskRows.Row(y);
    std::uint8_t* px = pxRows.Row(y);
    for (int x = 0; x < columns; ++x, px += 3, m += 3) {
      const std::int32_t w = m[2];  // the grey level: the mask pixel's red byte
      px[0] = static_cast<std::uint8_t>(KeepStep(px[0], cB, w));
      px[1] = static_cast<std::uint8_t>(KeepStep(px[1], cG, w));
      px[2] = static_cast<std::uint8_t>(KeepStep(px[2], cR, w));
    }
  }
}

namespace {

// Div255 is x / 255 rounded to nearest for every product the blends form.
constexpr bool Div255Holds() {
  for (std::int32_t x = 0; x <= 255 * 255; ++x)
    if (Div255(x) != (2 * x + 255) / 510) return false;
  return true;
}
static_assert(Div255Holds());

// The part of the image that lands on the rows: image columns ix0 .. ix1 - 1, rows iy0 .. iy1 - 1
// (worked out in 64 bits, as AX + width may lie beyond the 32-bit range).
struct TCoverageSpan {
  int ix0 = 0, ix1 = 0, iy0 = 0, iy1 = 0;
};

bool CoverageSpan(const TRows& ARows, const TCoverageImage& AImage, int AX, int AY, TCoverageSpan& ASpan) {
  if (!AImage.Pixels || AImage.Width <= 0 || AImage.Height <= 0) return false;
  ASpan.ix0 = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{AX}));
  ASpan.ix1 = static_cast<int>(std::min<std::int64_t>(AImage.Width, std::int64_t{ARows.Width} - AX));
  ASpan.iy0 = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{AY}));
  ASpan.iy1 = static_cast<int>(std::min<std::int64_t>(AImage.Height, std::int64_t{ARows.Height} - AY));
  return ASpan.ix0 < ASpan.ix1 && ASpan.iy0 < ASpan.iy1;
}

}  // namespace

namespace {

// Calls AStep(pixel, keep) for each pixel of ABitmap the image lands on, its image pixel's
// coverage given as keep = 255 - alpha, and with the image pixel's bytes.
template <typename FStep>
void ForEachCovered(TBitmap* ABitmap, const TCoverageImage& AImage, int AX, int AY, FStep AStep) {
  TRows dst;
  TCoverageSpan sp;
  if (!GetRows(ABitmap, dst) || !CoverageSpan(dst, AImage, AX, AY, sp)) return;
  for (int iy = sp.iy0; iy < sp.iy1; ++iy) {
    const std::uint8_t* s = AImage.Pixels + iy * AImage.Stride + 4 * static_cast<std::ptrdiff_t>(sp.ix0);
    std::uint8_t* p = dst.Row(AY + iy) + 3 * (static_cast<std::ptrdiff_t>(AX) + sp.ix0);
    for (int ix = sp.ix0; ix < sp.ix1; ++ix, s += 4, p += 3) AStep(p, s, 255 - s[3]);
  }
}

}  // namespace

void BlendCoverage(TBitmap* ADest, const TCoverageImage& AImage, int AX, int AY) {
  ForEachCovered(ADest, AImage, AX, AY, [](std::uint8_t* p, const std::uint8_t* s, std::int32_t keep) {
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(s[c] + Div255(p[c] * keep));
  });
}

void MaskCoverage(TBitmap* AMask, const TCoverageImage& AImage, int AX, int AY) {
  ForEachCovered(AMask, AImage, AX, AY, [](std::uint8_t* p, const std::uint8_t*, std::int32_t keep) {
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Div255(p[c] * keep));
  });
}

}  // namespace qv
