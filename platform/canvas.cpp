// TCanvas drawing by our own code: pixels, lines (the end point left out), polylines,
// rectangles, fills and bitmap copies, all through the canvas's device context.
#include <algorithm>
#include <cstring>

#include "dc_private.h"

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
  const std::uint8_t px[3] = {static_cast<std::uint8_t>(GetBValue(rgb)), static_cast<std::uint8_t>(GetGValue(rgb)),
                              static_cast<std::uint8_t>(GetRValue(rgb))};
  const auto bytes = static_cast<std::size_t>(3 * (r.Right - r.Left));
  std::uint8_t* const first = bmp.ScanLine(static_cast<int>(r.Top)) + 3 * r.Left;
  if (px[0] == px[1] && px[1] == px[2]) {
    // A grey fill (white, black) is the same byte throughout.
    for (std::int64_t y = r.Top; y < r.Bottom; ++y)
      std::memset(bmp.ScanLine(static_cast<int>(y)) + 3 * r.Left, px[0], bytes);
    return;
  }
  // The first row pixel by pixel, then copied onto the others.
  std::uint8_t* p = first;
  for (std::int64_t x = r.Left; x < r.Right; ++x, p += 3) p[0] = px[0], p[1] = px[1], p[2] = px[2];
  for (std::int64_t y = r.Top + 1; y < r.Bottom; ++y)
    std::memcpy(bmp.ScanLine(static_cast<int>(y)) + 3 * r.Left, first, bytes);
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

// A one-pixel line from (x0, y0) to (x1, y1) in device coordinates, the end point left out.
// Pixel i (0 <= i < n, n the longer of the two spans) steps i along the major axis and
// round(i * minor span / n) along the minor one, an exact half away from the start:
// offset(i) = floor((2 * i * |minor span| + n) / (2 * n)). Only the i range that lands inside the
// clip is walked, so a line far outside the bitmap costs a few binary-search steps.
void DrawLine(TDeviceContext& dc, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, TColor rgb) {
  const TRect64 clip = DeviceClip(dc);
  if (clip.IsEmpty()) return;
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t n = xMajor ? adx : ady, am = xMajor ? ady : adx;
  if (n == 0) return;
  const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
  const std::int64_t majorLo = xMajor ? clip.Left : clip.Top, majorHi = xMajor ? clip.Right : clip.Bottom;
  const std::int64_t minorLo = xMajor ? clip.Top : clip.Left, minorHi = xMajor ? clip.Bottom : clip.Right;
  // Spans reach 2^33 at most, so the products need 128 bits; below 2^30 they fit in 64.
  const bool small = n < (std::int64_t{1} << 30);
  auto offset = [&](std::int64_t i) {
    if (small) return (2 * i * am + n) / (2 * n);
    return static_cast<std::int64_t>((static_cast<__int128>(2) * i * am + n) / (static_cast<__int128>(2) * n));
  };
  std::int64_t first = 0, last = n;
  LimitAxis(major0, sMajor, majorLo, majorHi, n, first, last);
  if (first >= last) return;
  TBitmap& bmp = *dc.Bitmap;
  if (am == 0) {
    // A horizontal or vertical line: every offset is 0, so it is inside or outside as a whole.
    if (minor0 < minorLo || minor0 >= minorHi) return;
    if (!bmp.Monochrome()) {
      // On a colour bitmap the pixels' bytes are stored along the line (what SetPixelRGB stores
      // for an RGB colour); the clip lies on the bitmap, so every pixel walked is on it.
      const std::uint8_t b = static_cast<std::uint8_t>(GetBValue(rgb)), g = static_cast<std::uint8_t>(GetGValue(rgb)),
                         r = static_cast<std::uint8_t>(GetRValue(rgb));
      const std::int64_t major = major0 + sMajor * first;
      const std::int64_t x = xMajor ? major : minor0, y = xMajor ? minor0 : major;
      std::uint8_t* p = bmp.ScanLine(static_cast<int>(y)) + 3 * x;
      const std::ptrdiff_t rowStep = bmp.Height() >= 2 ? bmp.ScanLine(1) - bmp.ScanLine(0) : 0;
      const std::ptrdiff_t step = xMajor ? 3 * sMajor : rowStep * sMajor;
      for (std::int64_t i = first; i < last; ++i, p += step) p[0] = b, p[1] = g, p[2] = r;
      return;
    }
    for (std::int64_t i = first; i < last; ++i) {
      const std::int64_t major = major0 + sMajor * i;
      dc.Bitmap->SetPixelRGB(static_cast<int>(xMajor ? major : minor0), static_cast<int>(xMajor ? minor0 : major), rgb);
    }
    return;
  }
  // offset() never decreases with i: the minor coordinate leaves the clip at most once on each side.
  std::int64_t offLo, offHi;  // offsets that keep the minor coordinate inside: [offLo, offHi)
  if (sMinor > 0) offLo = minorLo - minor0, offHi = minorHi - minor0;
  else offLo = minor0 - minorHi + 1, offHi = minor0 - minorLo + 1;
  const std::int64_t a = FirstTrue(first, last, [&](std::int64_t i) { return offset(i) >= offLo; });
  const std::int64_t b = FirstTrue(a, last, [&](std::int64_t i) { return offset(i) >= offHi; });
  for (std::int64_t i = a; i < b; ++i) {
    const std::int64_t major = major0 + sMajor * i, minor = minor0 + sMinor * offset(i);
    const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (InClip(clip, x, y)) dc.Bitmap->SetPixelRGB(static_cast<int>(x), static_cast<int>(y), rgb);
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
  DrawLine(*dc, from.X + ox, from.Y + oy, x + ox, y + oy, ColorToRGB(FPen.Color()));
}

// Like GDI's Polyline, the pen position is neither used nor moved.
void TCanvas::Polyline(const TPoint* points, int count) {
  HDC dc = Handle();
  if (!dc || !dc->Bitmap || !points || count < 2 || FPen.Style() == psClear) return;
  const std::int64_t ox = dc->State.Origin.X, oy = dc->State.Origin.Y;
  const TColor rgb = ColorToRGB(FPen.Color());
  for (int k = 0; k + 1 < count; ++k)
    DrawLine(*dc, points[k].X + ox, points[k].Y + oy, points[k + 1].X + ox, points[k + 1].Y + oy, rgb);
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
