// Device contexts on bitmaps: viewport origin, clip rectangle, text and background colours,
// SaveDC/RestoreDC, and BitBlt with SRCCOPY and SRCAND.
#include <cstring>
#include <vector>

#include "dc_private.h"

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
    for (std::int64_t i = 0, n = area.Bottom - area.Top; i < n; ++i) {
      const std::int64_t row = upward ? area.Bottom - 1 - i : area.Top + i;
      std::memmove(d.ScanLine(static_cast<int>(row)) + 3 * area.Left,
                   s.ScanLine(static_cast<int>(row + shiftY)) + 3 * (area.Left + shiftX), bytes);
    }
    return true;
  }

  if (!d.Monochrome() && s.Monochrome()) {
    // A monochrome source on a colour target: each source bit becomes the target's background
    // colour (1) or text colour (0), stored (SRCCOPY) or combined by AND (SRCAND), as the general
    // case below does. The two are different bitmaps, so the source can be read as it goes.
    const TColor text = ColorToRGB(dest->State.TextColor), bk = ColorToRGB(dest->State.BkColor);
    const std::uint8_t colours[2][3] = {
        {static_cast<std::uint8_t>(GetBValue(text)), static_cast<std::uint8_t>(GetGValue(text)),
         static_cast<std::uint8_t>(GetRValue(text))},
        {static_cast<std::uint8_t>(GetBValue(bk)), static_cast<std::uint8_t>(GetGValue(bk)),
         static_cast<std::uint8_t>(GetRValue(bk))}};
    for (std::int64_t row = area.Top; row < area.Bottom; ++row) {
      const std::uint8_t* src = s.ScanLine(static_cast<int>(row + shiftY));
      std::uint8_t* p = d.ScanLine(static_cast<int>(row)) + 3 * area.Left;
      for (std::int64_t x = area.Left + shiftX; x < area.Right + shiftX; ++x, p += 3) {
        const std::uint8_t* c = colours[(src[x >> 3] >> (7 - (x & 7))) & 1];
        if (rop == SRCCOPY) {
          p[0] = c[0], p[1] = c[1], p[2] = c[2];
        } else {
          p[0] &= c[0], p[1] &= c[1], p[2] &= c[2];
        }
      }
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
