// TBitmap: 24-bit (blue, green, red) and monochrome (1 bit per pixel, most significant bit first,
// 1 = white) pixel storage, top-down with 4-byte aligned rows, and its own canvas.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <QvControls/graphics.h>

#include "graphics_p.h"

namespace qv {

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(this);
  return *FCanvas;
}

// The row length and byte count of a bitmap of w x h (sizes at least 0); one that cannot be
// addressed with int offsets is an allocation failure.
std::size_t TBitmap::BytesFor(int w, int h, std::int64_t& AStride) const {
  AStride = RowBytes(w, FMonochrome ? 1 : 24);
  if (AStride > std::numeric_limits<int>::max() ||
      static_cast<std::uint64_t>(AStride * h) > std::vector<std::uint8_t>().max_size())
    throw std::bad_alloc();
  return static_cast<std::size_t>(AStride * h);
}

void TBitmap::Reshape(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  std::int64_t stride;
  const std::size_t size = BytesFor(w, h, stride);
  // Grown without copying what it held; never shrunk, so a scratch drawn at many sizes keeps
  // the memory of the largest.
  if (size > FBits.size()) {
    FBits.clear();
    FBits.resize(size);
  }
  FWidth = w;
  FHeight = h;
  FStride = static_cast<int>(stride);
}

void TBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == FWidth && h == FHeight) return;
  std::int64_t stride;
  const std::size_t size = BytesFor(w, h, stride);
  const int keepW = std::min(w, FWidth), keepH = keepW > 0 ? std::min(h, FHeight) : 0;
  // The bytes of a kept row that hold kept pixels: whole bytes, and for a monochrome row whose
  // kept width is not a multiple of 8 the top keepW % 8 bits of one byte more.
  const std::size_t keepBytes = FMonochrome ? static_cast<std::size_t>(keepW / 8) : static_cast<std::size_t>(keepW) * 3;
  const auto partialMask = static_cast<std::uint8_t>(FMonochrome && keepW % 8 ? 0xFF00u >> (keepW % 8) : 0);
  const auto rowBytes = static_cast<std::size_t>(stride);
  if (keepH > 0 && static_cast<int>(stride) == FStride && h >= FHeight) {
    // The same row length and no row lost: the rows stay where they are and the new ones come
    // as zeros. Then the bytes of the kept rows past the kept pixels (a width that shrank within
    // the padding, the rest of a partial byte) are cleared. The bytes past the old rows, which a
    // reshaped bitmap may hold, go first, so that the new rows come as zeros.
    FBits.resize(static_cast<std::size_t>(FStride) * static_cast<std::size_t>(FHeight));
    FBits.resize(size, 0);
    for (int y = 0; y < keepH; ++y) {
      std::uint8_t* row = FBits.data() + static_cast<std::size_t>(y) * rowBytes;
      std::size_t kept = keepBytes;
      if (partialMask) row[kept] &= partialMask, ++kept;
      std::memset(row + kept, 0, rowBytes - kept);
    }
  } else {
    // Each byte of the new buffer is written once: the kept bytes of a row, then zeros to the
    // row's end; the rows below (all of them when nothing is kept) come as zeros.
    std::vector<std::uint8_t> bits;
    bits.reserve(size);
    for (int y = 0; y < keepH; ++y) {
      const std::uint8_t* src = FBits.data() + static_cast<std::size_t>(y) * FStride;
      bits.insert(bits.end(), src, src + keepBytes);
      if (partialMask) bits.push_back(static_cast<std::uint8_t>(src[keepBytes] & partialMask));
      bits.resize(static_cast<std::size_t>(y + 1) * rowBytes, 0);
    }
    bits.resize(size, 0);
    FBits = std::move(bits);
  }
  FWidth = w;
  FHeight = h;
  FStride = static_cast<int>(stride);
}

void TBitmap::SetMonochrome(bool mono) {
  if (mono == FMonochrome) return;
  const std::int64_t stride = RowBytes(FWidth, mono ? 1 : 24);
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * FHeight), 0);
  for (int y = 0; y < FHeight; ++y) {
    const std::uint8_t* src = FBits.data() + static_cast<std::size_t>(y) * FStride;
    std::uint8_t* dst = bits.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < FWidth; ++x) {
      if (mono) {
        const std::uint8_t* p = src + 3 * x;
        if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0xFF) dst[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
      } else if (src[x >> 3] & (0x80u >> (x & 7))) {
        std::memset(dst + 3 * x, 0xFF, 3);
      }
    }
  }
  FBits = std::move(bits);
  FStride = static_cast<int>(stride);
  FMonochrome = mono;
}

std::uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= FHeight || FBits.empty()) return nullptr;
  return FBits.data() + static_cast<std::size_t>(y) * FStride;
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= FHeight || FBits.empty()) return nullptr;
  return FBits.data() + static_cast<std::size_t>(y) * FStride;
}

TColor TBitmap::GetPixelRGB(int x, int y) const {
  if (x < 0 || x >= FWidth || y < 0 || y >= FHeight) return CLR_INVALID;
  const std::uint8_t* row = ScanLine(y);
  if (FMonochrome) return (row[x >> 3] & (0x80u >> (x & 7))) ? clWhite : clBlack;
  const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
  return RGB(p[2], p[1], p[0]);
}

void TBitmap::SetPixelRGB(int x, int y, TColor c) {
  if (x < 0 || x >= FWidth || y < 0 || y >= FHeight) return;
  if (c & 0xFF000000) c = ColorToRGB(c);  // an RGB value passes as it is
  std::uint8_t* row = ScanLine(y);
  if (FMonochrome) {
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    // Only white sets a bit, as in SetMonochrome.
    if (c == clWhite) row[x >> 3] |= bit;
    else row[x >> 3] &= static_cast<std::uint8_t>(~bit);
    return;
  }
  StoreRGB24(row + 3 * static_cast<std::size_t>(x), ToRGB24(c));
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  FBits = other.FBits;
  FWidth = other.FWidth;
  FHeight = other.FHeight;
  FStride = other.FStride;
  FMonochrome = other.FMonochrome;
}

}  // namespace qv
