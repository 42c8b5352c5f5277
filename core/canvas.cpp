// TCanvas drawing by our own code: pixels, lines (the end point left out), polylines,
// rectangles, fills and bitmap copies, all through the canvas's device context.
#include <algorithm>
#include <bit>
#include <cstring>

#include "dc_p.h"
#include "pixel_blocks_p.h"

namespace qv {

using detail::Grey;
using detail::StoreRun;

namespace {

bool InClip(const TRect64& clip, std::int64_t x, std::int64_t y) {
  return x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
}

// Fills a device rectangle, limited to the context's clip, with an RGB colour.
void FillDevice(TDeviceContext& dc, TRect64 r, TColor rgb) {
  r = Intersect64(r, DeviceClip(dc));
  if (r.IsEmpty()) return;
  TBitmap& bmp = *dc.Bitmap;
  if (bmp.Monochrome()) {
    for (std::int64_t y = r.Top; y < r.Bottom; ++y)
      for (std::int64_t x = r.Left; x < r.Right; ++x) bmp.SetPixelRGB(static_cast<int>(x), static_cast<int>(y), rgb);
    return;
  }
  // The clip lies on the bitmap: rows r.Top .. r.Bottom - 1 follow one another stride bytes apart.
  const TRGB24 px = ToRGB24(rgb);
  const std::ptrdiff_t stride = bmp.BytesPerLine();
  const auto bytes = static_cast<std::size_t>(3 * (r.Right - r.Left));
  const std::int64_t rows = r.Bottom - r.Top;
  std::uint8_t* const first = bmp.ScanLine(static_cast<int>(r.Top)) + 3 * r.Left;
  if (Grey(px)) {
    // Whole rows without padding bytes between them are one block.
    if (static_cast<std::ptrdiff_t>(bytes) == stride) {
      std::memset(first, px.B, bytes * static_cast<std::size_t>(rows));
      return;
    }
    std::uint8_t* p = first;
    for (std::int64_t y = 0; y < rows; ++y, p += stride) std::memset(p, px.B, bytes);
    return;
  }
  // The first row, then copied onto the others.
  StoreRun(first, r.Right - r.Left, px);
  std::uint8_t* p = first + stride;
  for (std::int64_t y = 1; y < rows; ++y, p += stride) std::memcpy(p, first, bytes);
}

TRect64 ToDevice(const TDeviceContext& dc, int left, int top, int right, int bottom) {
  const std::int64_t ox = dc.State.Origin.X, oy = dc.State.Origin.Y;
  return TRect64{left + ox, top + oy, right + ox, bottom + oy};
}

// The first i in [lo, hi) with pred(i) true, hi when none; pred is false then true.
template <class Pred>
std::int64_t FirstTrue(std::int64_t lo, std::int64_t hi, Pred pred) {
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

// The i range [first, last) where start + step * i lies in [lo, hi), within [0, n).
void LimitAxis(std::int64_t start, int step, std::int64_t lo, std::int64_t hi, std::int64_t n, std::int64_t& first,
               std::int64_t& last) {
  std::int64_t a, b;
  if (step > 0) a = lo - start, b = hi - start;
  else a = start - hi + 1, b = start - lo + 1;
  first = std::max<std::int64_t>(first, std::max<std::int64_t>(a, 0));
  last = std::min<std::int64_t>(last, std::min(b, n));
}

// What the lines of one LineTo or Polyline share: the context's bitmap and clip, the colour.
struct TLineTarget {
  TBitmap* Bitmap;
  TRect64 Clip;
  TColor Colour;  // an RGB value
  TRGB24 Px;
  std::uint8_t* Row0;  // colour bitmaps: the top row, rows Stride bytes apart
  std::ptrdiff_t Stride;

  TLineTarget(TDeviceContext& dc, TColor rgb)
      : Bitmap(dc.Bitmap), Clip(DeviceClip(dc)), Colour(rgb & 0xFF000000 ? ColorToRGB(rgb) : rgb), Px(ToRGB24(Colour)),
        Row0(Clip.IsEmpty() || Bitmap->Monochrome() ? nullptr : Bitmap->ScanLine(0)), Stride(Bitmap->BytesPerLine()) {}
};

// A one-pixel line from (x0, y0) to (x1, y1) in device coordinates, the end point left out.
// Pixel i (0 <= i < n, n the longer of the two spans) steps i along the major axis and
// round(i * minor span / n) along the minor one, an exact half away from the start:
// offset(i) = floor((2 * i * |minor span| + n) / (2 * n)). Only the i range [a, b) that lands
// inside the clip is walked, found once before the walk, so a line far outside the bitmap costs
// a few binary-search steps and no pixel needs a clip test of its own.
void DrawLine(const TLineTarget& t, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const TRect64& clip = t.Clip;
  if (clip.IsEmpty()) return;
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t n = xMajor ? adx : ady, am = xMajor ? ady : adx;
  if (n == 0) return;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  // Spans reach 2^33 at most, so the products need 128 bits; below 2^30 they fit in 64.
  const bool small = n < (std::int64_t{1} << 30);
  auto offset = [&](std::int64_t i) {
    if (small) return (2 * i * am + n) / (2 * n);
    return static_cast<std::int64_t>((static_cast<__int128>(2) * i * am + n) / (static_cast<__int128>(2) * n));
  };
  // The last pixel's offset without a division: (2 (n - 1) am + n) / (2n) = am + (n - 2 am) / (2n),
  // and -n <= n - 2 am <= n, so the floor is am while 2 am <= n and am - 1 beyond.
  const std::int64_t lastOffset = 2 * am <= n ? am : am - 1;
  const std::int64_t majorN = major0 + sMajor * (n - 1), minorN = minor0 + sMinor * lastOffset;
  std::int64_t a = 0, b = n;
  // Offsets never decrease with i, so the pixels lie in the box of the first and the last one:
  // when both are inside the clip, so is the whole line.
  if (!InClip(clip, xMajor ? major0 : minor0, xMajor ? minor0 : major0) ||
      !InClip(clip, xMajor ? majorN : minorN, xMajor ? minorN : majorN)) {
    const std::int64_t majorLo = xMajor ? clip.Left : clip.Top, majorHi = xMajor ? clip.Right : clip.Bottom;
    const std::int64_t minorLo = xMajor ? clip.Top : clip.Left, minorHi = xMajor ? clip.Bottom : clip.Right;
    LimitAxis(major0, sMajor, majorLo, majorHi, n, a, b);
    if (a >= b) return;
    // The minor coordinate leaves the clip at most once on each side.
    std::int64_t offLo, offHi;  // offsets that keep the minor coordinate inside: [offLo, offHi)
    if (sMinor > 0) offLo = minorLo - minor0, offHi = minorHi - minor0;
    else offLo = minor0 - minorHi + 1, offHi = minor0 - minorLo + 1;
    if (am == 0) {
      // A horizontal or vertical line: every offset is 0, so it is inside or outside as a whole.
      if (offLo > 0 || offHi <= 0) return;
    } else {
      a = FirstTrue(a, b, [&](std::int64_t i) { return offset(i) >= offLo; });
      b = FirstTrue(a, b, [&](std::int64_t i) { return offset(i) >= offHi; });
      if (a >= b) return;
    }
  }
  // The walk keeps offset(i) as a quotient q and a remainder r of 2 i am + n by 2n: from one i to
  // the next the dividend grows by 2 am <= 2n, so r + 2 am < 4n carries at most one into q.
  const std::int64_t twoN = 2 * n, twoAm = 2 * am;
  std::int64_t q, r;
  if (a == 0) {
    q = 0, r = n;
  } else if (small) {
    const std::int64_t num = 2 * a * am + n;
    q = num / twoN, r = num % twoN;
  } else {
    const __int128 num = static_cast<__int128>(2) * a * am + n;
    q = static_cast<std::int64_t>(num / twoN), r = static_cast<std::int64_t>(num % twoN);
  }
  const std::int64_t major = major0 + sMajor * a, minor = minor0 + sMinor * q;
  const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
  if (!t.Row0) {
    // A monochrome bitmap: its pixels are bits, set one by one.
    std::int64_t mx = x, my = y;
    const int sx = xMajor ? sMajor : 0, sy = xMajor ? 0 : sMajor, cx = xMajor ? 0 : sMinor, cy = xMajor ? sMinor : 0;
    for (std::int64_t i = a; i < b; ++i) {
      t.Bitmap->SetPixelRGB(static_cast<int>(mx), static_cast<int>(my), t.Colour);
      mx += sx, my += sy, r += twoAm;
      if (r >= twoN) r -= twoN, mx += cx, my += cy;
    }
    return;
  }
  // A colour bitmap: the bytes straight into the rows (the clip lies on the bitmap, so every
  // pixel walked is on it), one step along the major axis per pixel, one along the minor axis
  // per carry.
  const TRGB24 px = t.Px;
  std::uint8_t* const base = t.Row0;
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y) * t.Stride + 3 * static_cast<std::ptrdiff_t>(x);
  const std::ptrdiff_t xStep = 3, yStep = t.Stride;
  const std::ptrdiff_t majorStep = (xMajor ? xStep : yStep) * sMajor, minorStep = (xMajor ? yStep : xStep) * sMinor;
  const std::int64_t count = b - a;
  if (am == 0) {
    if (xMajor) {
      // A row: the same pixels from its left end on.
      StoreRun(base + (sMajor > 0 ? at : at - 3 * (count - 1)), count, px);
      return;
    }
    for (std::int64_t i = 0; i < count; ++i, at += majorStep) StoreRGB24(base + at, px);
    return;
  }
  for (std::int64_t i = 0; i < count; ++i) {
    std::uint8_t* p = base + at;
    StoreRGB24(p, px);
    at += majorStep, r += twoAm;
    if (r >= twoN) r -= twoN, at += minorStep;
  }
}

}  // namespace

TCanvas::TCanvas() = default;

TCanvas::TCanvas(TBitmap* owner) : FOwnDC(CreateBitmapDC(owner)) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() {
  if (FHandle) return FHandle;
  if (FOwnDC) return FOwnDC.get();
  if (FProvider) return FProvider(FProviderOwner);
  return nullptr;
}

void TCanvas::SetHandle(HDC dc) { FHandle = dc; }

TColor TCanvas::Pixel(int x, int y) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap) return CLR_INVALID;
  const std::int64_t dx = std::int64_t{x} + dc->State.Origin.X, dy = std::int64_t{y} + dc->State.Origin.Y;
  if (!InClip(DeviceClip(*dc), dx, dy)) return CLR_INVALID;
  return dc->Bitmap->GetPixelRGB(static_cast<int>(dx), static_cast<int>(dy));
}

void TCanvas::SetPixel(int x, int y, TColor c) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap) return;
  const std::int64_t dx = std::int64_t{x} + dc->State.Origin.X, dy = std::int64_t{y} + dc->State.Origin.Y;
  if (!InClip(DeviceClip(*dc), dx, dy)) return;
  dc->Bitmap->SetPixelRGB(static_cast<int>(dx), static_cast<int>(dy), ColorToRGB(c));
}

void TCanvas::MoveTo(int x, int y) { FPenPos = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = FPenPos;
  FPenPos = TPoint{x, y};
  HDC dc = Handle();
  if (!dc || !dc->Bitmap || FPen.Style() == psClear) return;
  const std::int64_t ox = dc->State.Origin.X, oy = dc->State.Origin.Y;
  DrawLine(TLineTarget(*dc, ColorToRGB(FPen.Color())), from.X + ox, from.Y + oy, x + ox, y + oy);
}

// Like GDI's Polyline, the pen position is neither used nor moved.
void TCanvas::Polyline(const TPoint* points, int count) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap || !points || count < 2 || FPen.Style() == psClear) return;
  const std::int64_t ox = dc->State.Origin.X, oy = dc->State.Origin.Y;
  // The clip, the bitmap's rows and the colour are looked up once for all the segments.
  const TLineTarget target(*dc, ColorToRGB(FPen.Color()));
  for (int k = 0; k + 1 < count; ++k)
    DrawLine(target, points[k].X + ox, points[k].Y + oy, points[k + 1].X + ox, points[k + 1].Y + oy);
}

// The outline takes rows top and bottom - 1 and columns left and right - 1; the brush fills the
// inside. With a clear pen the fill covers [left, right - 1) x [top, bottom - 1), as in GDI.
// Swapped edges are put in order first.
void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const TRect64 r = ToDevice(*dc, left, top, right, bottom);
  if (r.IsEmpty()) return;
  if (FPen.Style() == psClear) {
    if (FBrush.Style() != bsClear) FillDevice(*dc, TRect64{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, ColorToRGB(FBrush.Color()));
    return;
  }
  if (FBrush.Style() != bsClear)
    FillDevice(*dc, TRect64{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, ColorToRGB(FBrush.Color()));
  const TColor pen = ColorToRGB(FPen.Color());
  FillDevice(*dc, TRect64{r.Left, r.Top, r.Right, r.Top + 1}, pen);
  FillDevice(*dc, TRect64{r.Left, r.Bottom - 1, r.Right, r.Bottom}, pen);
  FillDevice(*dc, TRect64{r.Left, r.Top, r.Left + 1, r.Bottom}, pen);
  FillDevice(*dc, TRect64{r.Right - 1, r.Top, r.Right, r.Bottom}, pen);
}

void TCanvas::FillRect(const TRect& r) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap || FBrush.Style() == bsClear) return;
  FillDevice(*dc, ToDevice(*dc, r.Left, r.Top, r.Right, r.Bottom), ColorToRGB(FBrush.Color()));
}

void TCanvas::Draw(int x, int y, TBitmap* bitmap) {
  HDC dc = Handle();
  if (!dc || !bitmap) return;
  TDCPtr src = CreateBitmapDC(bitmap);
  BitBlt(dc, x, y, bitmap->Width(), bitmap->Height(), src.get(), 0, 0, SRCCOPY);
}

TRect TCanvas::ClipRect() {
  HDC dc = Handle();
  if (!dc) return TRect{};
  const TRect64 c = DeviceClip(*dc);
  if (c.IsEmpty()) return TRect{};
  const std::int64_t ox = dc->State.Origin.X, oy = dc->State.Origin.Y;
  return TRect{SaturateInt(c.Left - ox), SaturateInt(c.Top - oy), SaturateInt(c.Right - ox), SaturateInt(c.Bottom - oy)};
}

}  // namespace qv
