// Internals shared by the glass button's pixel filters: the rows of a 24-bit bitmap and the
// per-byte blend kernels on blocks of 16 pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QvControls/graphics.h>
#include "pixel_blocks_p.h"
#include <QvControls/qvGlassFilters.h>

namespace qv::detail {

using TWide8 = std::uint16_t __attribute__((vector_size(16)));

// A byte of a white pixel, the background of a shadow mask.
constexpr std::uint8_t kWhiteByte = 0xFF;

// The low and high eight bytes of a vector as 16-bit lanes (interleaved with zero bytes), and
// two such halves back into bytes; every lane is below 256 then, so SSE2's saturating pack
// gives the low bytes.
QV_KERNEL TWide8 Low(TVec16 v) {
  const TVec16 z = {};
  return reinterpret_cast<TWide8>(__builtin_shufflevector(v, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

QV_KERNEL TWide8 High(TVec16 v) {
  const TVec16 z = {};
  return reinterpret_cast<TWide8>(
      __builtin_shufflevector(v, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

QV_KERNEL TVec16 Narrow(TWide8 lo, TWide8 hi) {
#if defined(__SSE2__)
  return reinterpret_cast<TVec16>(_mm_packus_epi16(reinterpret_cast<__m128i>(lo), reinterpret_cast<__m128i>(hi)));
#else
  return __builtin_shufflevector(reinterpret_cast<TVec16>(lo), reinterpret_cast<TVec16>(hi), 0, 2, 4, 6, 8, 10, 12,
                                 14, 16, 18, 20, 22, 24, 26, 28, 30);
#endif
}

// keep(p, c, w) per byte, weight and colour given per byte:
// c + floor(w * (p - c) / 256) = (w * p + (256 - w) * c) >> 8. The sum lies in 0 .. 255 * 256,
// so it comes out exact from 16-bit lanes that wrap: w * (p - c) + 256 * c modulo 2^16.
QV_KERNEL TWide8 Keep8(TWide8 p, TWide8 w, TWide8 c) { return (w * (p - c) + (c << 8)) >> 8; }

QV_KERNEL TVec16 Keep(TVec16 p, TVec16 w, TVec16 c) {
  return Narrow(Keep8(Low(p), Low(w), Low(c)), Keep8(High(p), High(w), High(c)));
}

QV_KERNEL TBlock KeepBlock(const TBlock& p, const TBlock& w, const TBlock& c) {
  return TBlock{{Keep(p.V[0], w.V[0], c.V[0]), Keep(p.V[1], w.V[1], c.V[1]), Keep(p.V[2], w.V[2], c.V[2])}};
}

// keep(p, c, 255) per byte, a white mask pixel's step: c + floor(255 * (p - c) / 256). For p > c
// the quotient lies strictly between p - c - 1 and p - c, for p < c strictly between p - c and
// p - c + 1, and it is 0 for p = c: so the step is p - 1 where p > c and p elsewhere, a byte
// compare (-1 where true) added to p, with no widening.
QV_KERNEL TVec16 KeepWhite(TVec16 p, TVec16 c) { return p + reinterpret_cast<TVec16>(p > c); }

QV_KERNEL TBlock KeepWhiteBlock(const TBlock& p, const TBlock& c) {
  return TBlock{{KeepWhite(p.V[0], c.V[0]), KeepWhite(p.V[1], c.V[1]), KeepWhite(p.V[2], c.V[2])}};
}

// Every byte of the block is 255 (a white mask block): the AND of its three vectors is all
// ones.
QV_KERNEL bool AllWhite(const TBlock& b) {
  const TVec16 all = b.V[0] & b.V[1] & b.V[2];
  std::uint64_t w[2];
  std::memcpy(w, &all, sizeof w);
  return (w[0] & w[1]) == ~std::uint64_t{0};
}

// Bytes 3i + k = byte 3i + 2 for i < 16, k < 3: each pixel's red byte becomes its three. An
// index of the shuffles of V[0] and V[1] is the byte's place in the block, of V[1] and V[2] that
// less 16, of V[2] alone that less 32.
QV_KERNEL TBlock SpreadRed(const TBlock& b) {
  const TVec16 a0 = b.V[0], a1 = b.V[1], a2 = b.V[2];
  return TBlock{{__builtin_shufflevector(a0, a1, 2, 2, 2, 5, 5, 5, 8, 8, 8, 11, 11, 11, 14, 14, 14, 17),
                 __builtin_shufflevector(a1, a2, 1, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10, 13, 13, 13, 16, 16),
                 __builtin_shufflevector(a2, a2, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12, 15, 15, 15)}};
}

// The step against keep's own formula for every p and c; 2^16 added before the shift keeps its
// operand non-negative, so >> 8 floors, and the 2^8 it adds to the quotient is taken off again.
constexpr bool KeepWhiteHolds() {
  for (int p = 0; p < 256; ++p)
    for (int c = 0; c < 256; ++c)
      if (c + ((255 * (p - c) + 256 * 256) >> 8) - 256 != p - (p > c ? 1 : 0)) return false;
  return true;
}
static_assert(KeepWhiteHolds());

// move(p, c, w) per byte, one weight 0 <= w <= 255 for all:
// p + floor(w * (c - p) / 256) = ((256 - w) * p + w * c) >> 8, whose terms are never negative
// and sum to at most 256 * 255, so 16 bits hold them.
QV_KERNEL TWide8 Move8(TWide8 p, TWide8 c, std::uint16_t w) {
  const auto v = static_cast<std::uint16_t>(256 - w);
  return (v * p + w * c) >> 8;
}

QV_KERNEL TVec16 Move(TVec16 p, TVec16 c, std::uint16_t w) {
  return Narrow(Move8(Low(p), Low(c), w), Move8(High(p), High(c), w));
}

QV_KERNEL TBlock MoveBlock(const TBlock& p, const TBlock& c, std::uint16_t w) {
  return TBlock{{Move(p.V[0], c.V[0], w), Move(p.V[1], c.V[1], w), Move(p.V[2], c.V[2], w)}};
}

// The colour B, G, R repeated over a block (byte j is channel j mod 3), made in registers:
// bytes written one by one and read back as vectors would stall.
QV_KERNEL TBlock ColourBlock(TRGB24 AColour) {
  const TVec16 v = {AColour.B, AColour.G, AColour.R};
  return TBlock{{__builtin_shufflevector(v, v, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0),
                 __builtin_shufflevector(v, v, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1),
                 __builtin_shufflevector(v, v, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2)}};
}

}  // namespace qv::detail
