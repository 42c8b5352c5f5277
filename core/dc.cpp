// Device contexts on bitmaps: viewport origin, clip rectangle, text and background colours,
// SaveDC/RestoreDC, and BitBlt with SRCCOPY and SRCAND.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dc_p.h"

namespace qv {

void TDCDeleter::operator()(TDeviceContext* dc) const { delete dc; }

TDCPtr CreateBitmapDC(TBitmap* target) {
  TDCPtr dc(new TDeviceContext);
  dc->Bitmap = target;
  return dc;
}

TBitmap* DCBitmap(HDC dc) { return dc ? dc->Bitmap : nullptr; }

TRect64 DeviceClip(const TDeviceContext& dc) {
  if (!dc.Bitmap) return TRect64{};
  const TRect64 bounds{0, 0, dc.Bitmap->Width(), dc.Bitmap->Height()};
  return dc.State.HasClip ? Intersect64(dc.State.Clip, bounds) : Intersect64(bounds, bounds);
}

int SaveDC(HDC dc) {
  if (!dc) return 0;
  dc->Saved.push_back(dc->State);
  return static_cast<int>(dc->Saved.size());
}

// savedDC > 0 names the level SaveDC returned; savedDC < 0 counts back from the last save.
// Restoring a level drops it and every level saved after it.
bool RestoreDC(HDC dc, int savedDC) {
  if (!dc || savedDC == 0) return false;
  const auto depth = static_cast<std::int64_t>(dc->Saved.size());
  const std::int64_t level = savedDC > 0 ? savedDC : depth + savedDC + 1;
  if (level < 1 || level > depth) return false;
  dc->State = dc->Saved[static_cast<std::size_t>(level - 1)];
  dc->Saved.resize(static_cast<std::size_t>(level - 1));
  return true;
}

bool GetViewportOrgEx(HDC dc, TPoint* p) {
  if (!dc) return false;
  if (p) *p = dc->State.Origin;
  return true;
}

bool SetViewportOrgEx(HDC dc, int x, int y, TPoint* old) {
  if (!dc) return false;
  if (old) *old = dc->State.Origin;
  dc->State.Origin = TPoint{x, y};
  return true;
}

// The rectangle is in logical coordinates. The result describes the new clip as far as it lies
// on the bitmap: NULLREGION when nothing of it is left.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return RGN_ERROR;
  const std::int64_t ox = dc->State.Origin.X, oy = dc->State.Origin.Y;
  TRect64 r{left + ox, top + oy, right + ox, bottom + oy};
  if (r.IsEmpty()) r = TRect64{};
  dc->State.Clip = dc->State.HasClip ? Intersect64(dc->State.Clip, r) : r;
  dc->State.HasClip = true;
  return DeviceClip(*dc).IsEmpty() ? NULLREGION : SIMPLEREGION;
}

TColor SetTextColor(HDC dc, TColor color) {
  if (!dc) return CLR_INVALID;
  const TColor old = dc->State.TextColor;
  dc->State.TextColor = color;
  return old;
}

TColor SetBkColor(HDC dc, TColor color) {
  if (!dc) return CLR_INVALID;
  const TColor old = dc->State.BkColor;
  dc->State.BkColor = color;
  return old;
}

namespace {

// One source pixel as the destination sees it: a 24-bit value 0x00BBGGRR for a colour
// destination, 0 or 1 for a monochrome one.
struct TSourceReader {
  const TBitmap& Src;
  bool DestMono;
  TColor Text, Bk;  // colour destination: what a monochrome 0 and 1 become
  TColor SrcBk;     // monochrome destination: the source colour that becomes 1

  std::uint32_t At(int x, int y) const {
    const std::uint8_t* row = Src.ScanLine(y);
    if (Src.Monochrome()) {
      const bool bit = row[x >> 3] & (0x80u >> (x & 7));
      if (DestMono) return bit ? 1u : 0u;
      return static_cast<std::uint32_t>(bit ? Bk : Text);
    }
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    const auto c = static_cast<std::uint32_t>(RGB(p[2], p[1], p[0]));
    if (DestMono) return c == static_cast<std::uint32_t>(SrcBk) ? 1u : 0u;
    return c;
  }
};

// The target bytes of a monochrome source on a colour target: Pixel[b] for one source bit b
// (0 the text colour, 1 the background colour), Quad[v] for four bits v, the first pixel in
// v's top bit (bytes 0 .. 11 used, 12 .. 15 never read). Quad is put together from the four
// pixel pairs: Quad[v] is the pair of v's top two bits, then the pair of its low two.
struct TMonoColours {
  std::uint8_t Pixel[2][3];
  std::uint8_t Quad[16][16];

  TMonoColours(TColor text, TColor bk)
      : Pixel{} {
    StoreRGB24(Pixel[0], ToRGB24(text));
    StoreRGB24(Pixel[1], ToRGB24(bk));
    std::uint8_t pair[4][6];
    for (int v = 0; v < 4; ++v) {
      std::memcpy(pair[v], Pixel[v >> 1], 3);
      std::memcpy(pair[v] + 3, Pixel[v & 1], 3);
    }
    for (int v = 0; v < 16; ++v) {
      std::memcpy(Quad[v], pair[v >> 2], 6);
      std::memcpy(Quad[v] + 6, pair[v & 3], 6);
    }
  }
};

// Source bits x .. x + n - 1 of a monochrome row (n <= 56), the first in bit 63 of the result;
// only the bytes that hold them are read. With sh = x mod 8 they take (sh + n + 7) / 8 <= 8 bytes,
// placed from the top of the word down, and the sh bits before x are shifted out.
std::uint64_t SourceBits(const std::uint8_t* row, std::int64_t x, int n) {
  const std::uint8_t* b = row + (x >> 3);
  const int sh = static_cast<int>(x & 7), bytes = (sh + n + 7) >> 3;
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(b[i]) << (56 - 8 * i);
  return v << sh;
}

// Stores (And false) or ANDs (And true) `width` target pixels from the source bits starting at
// bit firstBit: four pixels (12 bytes) at a time through Quad, the last few one by one.
template <bool And>
void MonoRow(std::uint8_t* p, const std::uint8_t* src, std::int64_t firstBit, std::int64_t width,
             const TMonoColours& colours) {
  for (std::int64_t i = 0; i < width;) {
    const int n = static_cast<int>(std::min<std::int64_t>(width - i, 56));
    std::uint64_t bits = SourceBits(src, firstBit + i, n);
    int k = 0;
    for (; k + 4 <= n; k += 4, bits <<= 4, p += 12) {
      const std::uint8_t* q = colours.Quad[bits >> 60];
      if (And) {
        std::uint64_t lo, qlo;
        std::uint32_t hi, qhi;
        std::memcpy(&lo, p, 8), std::memcpy(&hi, p + 8, 4);
        std::memcpy(&qlo, q, 8), std::memcpy(&qhi, q + 8, 4);
        lo &= qlo, hi &= qhi;
        std::memcpy(p, &lo, 8), std::memcpy(p + 8, &hi, 4);
      } else {
        std::memcpy(p, q, 12);
      }
    }
    for (; k < n; ++k, bits <<= 1, p += 3) {
      const std::uint8_t* c = colours.Pixel[bits >> 63];
      if (And) p[0] &= c[0], p[1] &= c[1], p[2] &= c[2];
      else p[0] = c[0], p[1] = c[1], p[2] = c[2];
    }
    i += n;
  }
}

}  // namespace

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
  if (!dest || !src || !dest->Bitmap || !src->Bitmap) return false;
  if (rop != SRCCOPY && rop != SRCAND) return false;
  if (width <= 0 || height <= 0) return true;
  TBitmap& d = *dest->Bitmap;
  const TBitmap& s = *src->Bitmap;

  // Device rectangles of both sides; the source is limited to its bitmap, the destination to its clip.
  const std::int64_t dx = std::int64_t{x} + dest->State.Origin.X, dy = std::int64_t{y} + dest->State.Origin.Y;
  const std::int64_t sx = std::int64_t{xSrc} + src->State.Origin.X, sy = std::int64_t{ySrc} + src->State.Origin.Y;
  TRect64 area = Intersect64(TRect64{dx, dy, dx + width, dy + height}, DeviceClip(*dest));
  // The same area in destination coordinates where the source has pixels.
  area = Intersect64(area, TRect64{dx - sx, dy - sy, dx - sx + s.Width(), dy - sy + s.Height()});
  if (area.IsEmpty()) return true;
  const std::int64_t shiftX = sx - dx, shiftY = sy - dy;  // source = destination + shift

  if (!d.Monochrome() && !s.Monochrome() && rop == SRCCOPY) {
    // Plain row copies; memmove keeps an overlapping copy within one bitmap correct row by row,
    // and the row order is chosen so that no row is overwritten before it is read.
    const auto bytes = static_cast<std::size_t>(area.Right - area.Left) * 3;
    const bool upward = &d == &s && shiftY < 0;
    std::uint8_t* dstTop = d.ScanLine(static_cast<int>(area.Top)) + 3 * area.Left;
    const std::uint8_t* srcTop = s.ScanLine(static_cast<int>(area.Top + shiftY)) + 3 * (area.Left + shiftX);
    const std::ptrdiff_t dstStride = d.BytesPerLine(), srcStride = s.BytesPerLine();
    for (std::int64_t i = 0, n = area.Bottom - area.Top; i < n; ++i) {
      const std::int64_t row = upward ? n - 1 - i : i;  // counted from area.Top
      std::memmove(dstTop + row * dstStride, srcTop + row * srcStride, bytes);
    }
    return true;
  }

  if (!d.Monochrome() && s.Monochrome()) {
    // A monochrome source on a colour target: each source bit becomes the target's background
    // colour (1) or text colour (0), stored (SRCCOPY) or combined by AND (SRCAND), as the general
    // case below does. The two are different bitmaps, so the source can be read as it goes.
    const TColor text = ColorToRGB(dest->State.TextColor), bk = ColorToRGB(dest->State.BkColor);
    const TMonoColours colours(text, bk);
    const std::int64_t width = area.Right - area.Left;
    const std::int64_t firstBit = area.Left + shiftX;
    const std::uint8_t* src = s.ScanLine(static_cast<int>(area.Top + shiftY));
    std::uint8_t* dst = d.ScanLine(static_cast<int>(area.Top)) + 3 * area.Left;
    for (std::int64_t row = area.Top; row < area.Bottom; ++row, src += s.BytesPerLine(), dst += d.BytesPerLine()) {
      if (rop == SRCCOPY) MonoRow<false>(dst, src, firstBit, width, colours);
      else MonoRow<true>(dst, src, firstBit, width, colours);
    }
    return true;
  }

  // General case: read the source area first (it may be the destination), then combine.
  const TSourceReader reader{s, d.Monochrome(), ColorToRGB(dest->State.TextColor), ColorToRGB(dest->State.BkColor),
                             ColorToRGB(src->State.BkColor)};
  const auto w = static_cast<std::size_t>(area.Right - area.Left), h = static_cast<std::size_t>(area.Bottom - area.Top);
  std::vector<std::uint32_t> pixels(w * h);
  for (std::size_t j = 0; j < h; ++j)
    for (std::size_t i = 0; i < w; ++i)
      pixels[j * w + i] = reader.At(static_cast<int>(area.Left + shiftX + static_cast<std::int64_t>(i)),
                                    static_cast<int>(area.Top + shiftY + static_cast<std::int64_t>(j)));
  for (std::size_t j = 0; j < h; ++j) {
    std::uint8_t* row = d.ScanLine(static_cast<int>(area.Top + static_cast<std::int64_t>(j)));
    for (std::size_t i = 0; i < w; ++i) {
      const auto px = static_cast<std::size_t>(area.Left) + i;
      const std::uint32_t v = pixels[j * w + i];
      if (d.Monochrome()) {
        const auto bit = static_cast<std::uint8_t>(0x80u >> (px & 7));
        std::uint8_t& b = row[px >> 3];
        if (rop == SRCCOPY) b = static_cast<std::uint8_t>(v ? (b | bit) : (b & ~bit));
        else if (!v) b = static_cast<std::uint8_t>(b & ~bit);
      } else {
        std::uint8_t* p = row + 3 * px;
        const auto bl = static_cast<std::uint8_t>(v >> 16), g = static_cast<std::uint8_t>(v >> 8), r = static_cast<std::uint8_t>(v);
        if (rop == SRCCOPY) {
          p[0] = bl, p[1] = g, p[2] = r;
        } else {
          p[0] &= bl, p[1] &= g, p[2] &= r;
        }
      }
    }
  }
  return true;
}

}  // namespace qv
