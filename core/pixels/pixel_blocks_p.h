// Internals shared by the pixel loops of every layer: the per-processor builds of the hot loops,
// the rows of a bitmap, runs of one colour, scratch memory, the search for the first and last
// byte of a row that is not a given value and for the first byte where two rows differ, and the
// byte shuffles that move a block of 16 pixels (48 bytes B, G, R) between one byte per pixel,
// three and four.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QvControls/graphics.h>

namespace qv::detail {

// On x86-64 the hot loops are built twice, for AVX2 and for the basic instruction set, and the
// program picks the one the processor runs when it starts; the kernels are inlined into both
// (QV_SWEEP_TARGETS). QV_SWEEP_TARGETS_V4 adds a clone for x86-64-v4 (AVX-512), for the glass
// button's focus glow, which runs faster there; the tint, the shadow blend and the present's
// conversion have a build of their own for it with VBMI, in chunks of 64 bytes
// (pixel_chunks_p.h). The blur's sweep has a third build too, and its loops are written in
// vectors as wide as the build's registers:
// QV_SWEEP_BUILDS(DEFINE) has DEFINE(ATarget, ALanes) define the function once for each build,
// with the build's attribute and the 16-bit lanes of its vectors (32 for x86-64-v4, 16 for AVX2,
// 8 for the basic set), and the program picks the definition the processor runs when it starts,
// as it picks the clones (x86-64-v4 by its vector features, as multiversioning names them).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QV_SWEEP_TARGETS __attribute__((target_clones("avx2", "default")))
#define QV_SWEEP_TARGETS_V4 __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define QV_SWEEP_BUILDS(DEFINE)                                                                 \
  DEFINE(__attribute__((target("avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx2,bmi,bmi2,fma"))), 32) \
  DEFINE(__attribute__((target("avx2"))), 16)                                                   \
  DEFINE(__attribute__((target("default"))), 8)
#else
#define QV_SWEEP_TARGETS
#define QV_SWEEP_TARGETS_V4
#define QV_SWEEP_BUILDS(DEFINE) DEFINE(, 8)
#endif
#define QV_KERNEL __attribute__((always_inline)) inline

// Chunks of a fixed length let the compiler turn the byte loops into vector code at every
// optimisation level.
constexpr int kChunk = 32;

// The pixel blocks of the shuffles below.
constexpr int kBlockPixels = 16;
constexpr int kBlockBytes = 3 * kBlockPixels;

using TVec16 = std::uint8_t __attribute__((vector_size(16)));
using TWide16 = std::uint16_t __attribute__((vector_size(32)));

// A block of 16 pixels, in three vectors of 16 bytes, kept in registers.
struct TBlock {
  TVec16 V[3];
};

// Eight bytes as one word whose lowest byte is the first of them, each byte XOR AValue: a byte
// that is not AValue sets bits in the word, the lowest of them in the first such byte and the
// highest in the last.
QV_KERNEL std::uint64_t DiffWord(const std::uint8_t* p, std::uint8_t AValue) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w ^ (0x0101010101010101u * AValue);
}

// The first byte of p[0 .. n) that is not AValue, or n; eight bytes at a time.
QV_KERNEL int FirstByteNot(const std::uint8_t* p, int n, std::uint8_t AValue) {
  int i = 0;
  for (; i + 8 <= n; i += 8)
    if (const std::uint64_t w = DiffWord(p + i, AValue); w != 0) return i + std::countr_zero(w) / 8;
  for (; i < n; ++i)
    if (p[i] != AValue) return i;
  return n;
}

// The last byte of p[from .. n) that is not AValue, or from - 1; eight bytes at a time from n.
QV_KERNEL int LastByteNot(const std::uint8_t* p, int from, int n, std::uint8_t AValue) {
  int i = n;
  for (; i - 8 >= from; i -= 8)
    if (const std::uint64_t w = DiffWord(p + i - 8, AValue); w != 0) return i - 1 - std::countl_zero(w) / 8;
  for (; i > from; --i)
    if (p[i - 1] != AValue) return i - 1;
  return from - 1;
}

// The first byte where a[0 .. n) and b[0 .. n) differ, or n; eight bytes at a time.
QV_KERNEL int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, a + i, sizeof u);
    std::memcpy(&v, b + i, sizeof v);
    if (u != v) return i + (std::endian::native == std::endian::big ? std::countl_zero(u ^ v) : std::countr_zero(u ^ v)) / 8;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return i;
  return n;
}

QV_KERNEL TVec16 Load16(const std::uint8_t* p) {
  TVec16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

QV_KERNEL void Store16(std::uint8_t* p, TVec16 v) { std::memcpy(p, &v, sizeof v); }

QV_KERNEL TBlock LoadBlock(const std::uint8_t* p) { return TBlock{{Load16(p), Load16(p + 16), Load16(p + 32)}}; }

QV_KERNEL void StoreBlock(std::uint8_t* p, const TBlock& b) {
  Store16(p, b.V[0]);
  Store16(p + 16, b.V[1]);
  Store16(p + 32, b.V[2]);
}

// A short run of bytes at the end of a row (fewer than a block's) as a block, the rest zero,
// and a block's first bytes back into such a run.
QV_KERNEL TBlock LoadPartial(const std::uint8_t* p, int bytes) {
  std::uint8_t t[kBlockBytes] = {};
  std::memcpy(t, p, static_cast<std::size_t>(bytes));
  return LoadBlock(t);
}

QV_KERNEL void StorePartial(std::uint8_t* p, int bytes, const TBlock& b) {
  std::uint8_t t[kBlockBytes];
  StoreBlock(t, b);
  std::memcpy(p, t, static_cast<std::size_t>(bytes));
}

QV_KERNEL TVec16 LoadPartial16(const std::uint8_t* p, int bytes) {
  std::uint8_t t[16] = {};
  std::memcpy(t, p, static_cast<std::size_t>(bytes));
  return Load16(t);
}

QV_KERNEL void StorePartial16(std::uint8_t* p, int bytes, TVec16 v) {
  std::uint8_t t[16];
  Store16(t, v);
  std::memcpy(p, t, static_cast<std::size_t>(bytes));
}

// Bytes 3i + k = g[i] for i < 16, k < 3: each byte becomes the three channels of a pixel.
QV_KERNEL TBlock SpreadGrey(TVec16 g) {
  return TBlock{{__builtin_shufflevector(g, g, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5),
                 __builtin_shufflevector(g, g, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10),
                 __builtin_shufflevector(g, g, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15)}};
}

// Bytes 3i + k = byte 3i for i < 16, k < 3: each pixel's first byte becomes its three. An index
// of the shuffles of V[0] and V[1] is the byte's place in the block, of V[1] and V[2] that less 16.
QV_KERNEL TBlock SpreadFirst(const TBlock& b) {
  const TVec16 a0 = b.V[0], a1 = b.V[1], a2 = b.V[2];
  return TBlock{{__builtin_shufflevector(a0, a0, 0, 0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15),
                 __builtin_shufflevector(a0, a1, 15, 15, 18, 18, 18, 21, 21, 21, 24, 24, 24, 27, 27, 27, 30, 30),
                 __builtin_shufflevector(a1, a2, 14, 17, 17, 17, 20, 20, 20, 23, 23, 23, 26, 26, 26, 29, 29, 29)}};
}

// The blue bytes of a block: out[i] = byte 3i. The indices of a shuffle number the bytes of its
// two vectors 0 .. 31, the second one's from 16.
QV_KERNEL TVec16 PickBlue(const TBlock& b) {
  // bytes 0, 3, .. 30 from the first two vectors, then 33, 36, .. 45 (1, 4, .. 13 of the third)
  const TVec16 t = __builtin_shufflevector(b.V[0], b.V[1], 0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0);
  return __builtin_shufflevector(t, b.V[2], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29);
}

// The red bytes of a block: out[i] = byte 3i + 2.
QV_KERNEL TVec16 PickRed(const TBlock& b) {
  // bytes 2, 5, .. 29 from the first two vectors, then 32, 35, .. 47 (0, 3, .. 15 of the third)
  const TVec16 t = __builtin_shufflevector(b.V[0], b.V[1], 2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0);
  return __builtin_shufflevector(t, b.V[2], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31);
}

// The block's pixels in reverse order: pixel i of the result is pixel 15 - i, so its byte k is
// byte 45 - 3 * (k div 3) + k mod 3 of the block.
QV_KERNEL TBlock ReversePixels(const TBlock& b) {
  const TVec16 a0 = b.V[0], a1 = b.V[1], a2 = b.V[2];
  // bytes 0 .. 15 come from 45, 46, 47, 42, .. 35, 30: all in the second and third vectors
  const TVec16 r0 = __builtin_shufflevector(a1, a2, 29, 30, 31, 26, 27, 28, 23, 24, 25, 20, 21, 22, 17, 18, 19, 14);
  // bytes 16 .. 31 come from 31, 32, 27, .. 20, 15, 16: byte 15 is the first vector's last
  const TVec16 t = __builtin_shufflevector(a1, a2, 15, 16, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, 0, 0);
  const TVec16 r1 = __builtin_shufflevector(t, a0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 31, 15);
  // bytes 32 .. 47 come from 17, 12, 13, 14, .. 0, 1, 2: all in the first and second vectors
  const TVec16 r2 = __builtin_shufflevector(a0, a1, 17, 12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2);
  return TBlock{{r0, r1, r2}};
}

// The block as 16 pixels of four bytes B, G, R, 0xFF (a 32-bit xRGB pixel in memory order)
// into out[0 .. 63].
QV_KERNEL void StoreXrgb(std::uint8_t* out, const TBlock& b) {
  const TVec16 alpha = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  const TVec16 v0 = b.V[0], v1 = b.V[1], v2 = b.V[2];
  // pixels 0 .. 3 are bytes 0 .. 11, 4 .. 7 bytes 12 .. 23, 8 .. 11 bytes 24 .. 35 and 12 .. 15
  // bytes 36 .. 47; each fourth byte is taken from anywhere and then set
  Store16(out, __builtin_shufflevector(v0, v0, 0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0) | alpha);
  Store16(out + 16, __builtin_shufflevector(v0, v1, 12, 13, 14, 0, 15, 16, 17, 0, 18, 19, 20, 0, 21, 22, 23, 0) | alpha);
  Store16(out + 32, __builtin_shufflevector(v1, v2, 8, 9, 10, 0, 11, 12, 13, 0, 14, 15, 16, 0, 17, 18, 19, 0) | alpha);
  Store16(out + 48, __builtin_shufflevector(v2, v2, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0) | alpha);
}

// 16 pixels of four bytes B, G, R, A from in[0 .. 63] (32-bit xRGB pixels in memory order) as
// the block of their B, G, R bytes; AAlpha is ANDed with the four vectors read, so its bytes 3,
// 7, 11 and 15 stay 0xFF only while every pixel read has alpha 0xFF. The indices of a shuffle
// number the bytes of its two vectors 0 .. 31, the second one's from 16.
QV_KERNEL TBlock LoadXrgb(const std::uint8_t* in, TVec16& AAlpha) {
  const TVec16 p0 = Load16(in), p1 = Load16(in + 16), p2 = Load16(in + 32), p3 = Load16(in + 48);
  AAlpha &= p0 & p1 & p2 & p3;
  // bytes 0 .. 15: pixels 0 .. 4 and the blue of 5; 16 .. 31: the rest of 5, 6 .. 9 and the blue
  // and green of 10; 32 .. 47: the red of 10 and 11 .. 15
  return TBlock{{__builtin_shufflevector(p0, p1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20),
                 __builtin_shufflevector(p1, p2, 5, 6, 8, 9, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25),
                 __builtin_shufflevector(p2, p3, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28, 29, 30)}};
}

// The one loop of the row kernels: AColumns pixels in blocks of 16, AMake(x) making the block of
// pixels x .. x + 15 from the row as it was and APut(x, block) storing it. The last block ends
// at the row's end and overlaps the one before; it is made before anything is stored, so the
// pixels they share get the same values twice. A row of 1 to 15 pixels goes to AShort, which
// takes it as one short block (LoadPartial, StorePartial).
template <class FMake, class FPut, class FShort>
QV_KERNEL void ForEachBlock(int AColumns, FMake AMake, FPut APut, FShort AShort) {
  if (AColumns < kBlockPixels) {
    if (AColumns > 0) AShort(AColumns);
    return;
  }
  const int lastX = AColumns - kBlockPixels;
  const TBlock last = AMake(lastX);
  for (int x = 0; x < lastX; x += kBlockPixels) APut(x, AMake(x));
  APut(lastX, last);
}

// The rows of a 24-bit bitmap, or of a part of one: Width x Height pixels, row y starts at
// Base + y * Step. The one description of an image's rows that the pixel loops share.
struct TRows {
  std::uint8_t* Base = nullptr;
  std::ptrdiff_t Step = 0;
  int Width = 0;
  int Height = 0;
  std::uint8_t* Row(int y) const { return Base + static_cast<std::ptrdiff_t>(y) * Step; }
};

// The rows of a 24-bit bitmap with at least one pixel; false for anything else, which the
// filters then leave alone. The step is taken from rows 0 and 1; a one-row bitmap has only row 0.
inline bool GetRows(TBitmap* ABitmap, TRows& ARows) {
  if (ABitmap == nullptr || ABitmap->PixelFormat() != pf24bit) return false;
  ARows.Width = ABitmap->Width();
  ARows.Height = ABitmap->Height();
  if (ARows.Width <= 0 || ARows.Height <= 0) return false;
  ARows.Base = ABitmap->ScanLine(0);
  if (ARows.Base == nullptr) return false;
  ARows.Step = ARows.Height >= 2 ? ABitmap->ScanLine(1) - ARows.Base : 0;
  return true;
}

// A grey pixel: its three bytes are one value.
inline bool Grey(TRGB24 px) { return px.B == px.G && px.G == px.R; }

// Stores count pixels of one colour along a row, from p on.
inline void StoreRun(std::uint8_t* p, std::int64_t count, TRGB24 px) {
  if (count <= 0) return;
  if (Grey(px)) {
    // A grey (white, black) is the same byte throughout.
    std::memset(p, px.B, static_cast<std::size_t>(3 * count));
    return;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels are 24 bytes, three 64-bit words. With c = B | G << 8 | R << 16 the bytes in
    // memory order are B G R B G R B G | R B G R B G R B | G R B G R B G R, so on a little-endian
    // machine the words are c | c << 24 | c << 48, c >> 16 | c << 8 | c << 32 | c << 56 and
    // c >> 8 | c << 16 | c << 40 (bits shifted past the top fall away).
    const std::uint64_t c = px.B | std::uint64_t{px.G} << 8 | std::uint64_t{px.R} << 16;
    const std::uint64_t w[3] = {c | c << 24 | c << 48, c >> 16 | c << 8 | c << 32 | c << 56, c >> 8 | c << 16 | c << 40};
    for (; count >= 8; count -= 8, p += 24) std::memcpy(p, w, 24);
  }
  for (; count > 0; --count, p += 3) StoreRGB24(p, px);
}

// Scratch memory of the pixel loops, kept between calls (only the user-interface thread paints),
// so a paint allocates nothing once the largest image has been seen. One buffer per element type
// T and user Tag: buffers in use at the same time never share. Entries keep whatever the last
// user left; a caller sets every entry it reads.
template <class T, class Tag>
T* Scratch(std::size_t ACount) {
  thread_local std::vector<T> buffer;
  if (buffer.size() < ACount) buffer.resize(ACount);
  return buffer.data();
}

}  // namespace qv::detail
