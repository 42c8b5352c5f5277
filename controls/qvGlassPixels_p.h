// Internals shared by the glass button's pixel filters: the rows of a 24-bit bitmap and the
// per-byte blend kernels on blocks of 16 pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics.h"
#include "pixel_blocks_private.h"
#include "qvGlassFilters.h"

namespace qvpixels {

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

// keep(p, c, w) per byte, weight and colour given per byte:
// c + floor(w * (p - c) / 256) = (w * p + (256 - w) * c) >> 8. The sum lies in 0 .. 255 * 256,
// so it comes out exact from 16-bit lanes that wrap: w * p + (256 * c - w * c) modulo 2^16.
// The lanes are 16 of 16 bits, twice a vector's width, which AVX2 has; the basic build splits
// them in two.
QV_KERNEL TVec16 Keep(TVec16 p, TVec16 w, TVec16 c) {
  const TWide16 P = __builtin_convertvector(p, TWide16), W = __builtin_convertvector(w, TWide16),
                C = __builtin_convertvector(c, TWide16);
  return __builtin_convertvector((W * P + ((C << 8) - W * C)) >> 8, TVec16);
}

QV_KERNEL TBlock KeepBlock(const TBlock& p, const TBlock& w, const TBlock& c) {
  return TBlock{{Keep(p.V[0], w.V[0], c.V[0]), Keep(p.V[1], w.V[1], c.V[1]), Keep(p.V[2], w.V[2], c.V[2])}};
}

// move(p, c, w) per byte, one weight 0 <= w <= 255 for all:
// p + floor(w * (c - p) / 256) = ((256 - w) * p + w * c) >> 8, whose terms are never negative
// and sum to at most 256 * 255, so 16 bits hold them.
QV_KERNEL TVec16 Move(TVec16 p, TVec16 c, std::uint16_t w) {
  const TWide16 P = __builtin_convertvector(p, TWide16), C = __builtin_convertvector(c, TWide16);
  const auto v = static_cast<std::uint16_t>(256 - w);
  return __builtin_convertvector((v * P + w * C) >> 8, TVec16);
}

QV_KERNEL TBlock MoveBlock(const TBlock& p, const TBlock& c, std::uint16_t w) {
  return TBlock{{Move(p.V[0], c.V[0], w), Move(p.V[1], c.V[1], w), Move(p.V[2], c.V[2], w)}};
}

// The colour B, G, R repeated over a block.
inline TBlock ColourBlock(TRGB24 AColour) {
  std::uint8_t bytes[kBlockBytes];
  for (int j = 0; j < kBlockBytes; j += 3) {
    bytes[j] = AColour.B;
    bytes[j + 1] = AColour.G;
    bytes[j + 2] = AColour.R;
  }
  return LoadBlock(bytes);
}

}  // namespace qvpixels
