// The glass button's pixel filters (blur, tint with gloss band, focus glow, shadow blend) and the
// channel steps and colour mix they share. Integer arithmetic on the scan lines of 24-bit bitmaps.
#pragma once

#include <QvControls/export.h>

#include <cstddef>
#include <cstdint>

#include <QvControls/graphics.h>

namespace qv {

// The running sums of the three channels at one position of a line being blurred.
struct QV_EXPORT TintRGB {
  std::int32_t iB, iG, iR;
};

// Both steps take channels p and c from 0 to 255 and a weight w from 0 to 255; the result lies
// between p and c. The product is signed 32-bit and >> 8 on it is an arithmetic shift (floor).

// move(p, c, w) = p + floor(w * (c - p) / 256): p moves w/256 of the way toward c.
constexpr std::int32_t MoveStep(std::int32_t p, std::int32_t c, std::int32_t w) {
  return p + ((w * (c - p)) >> 8);
}

// keep(p, c, w) = c + floor(w * (p - c) / 256): p keeps w/256 of its distance from c.
constexpr std::int32_t KeepStep(std::int32_t p, std::int32_t c, std::int32_t w) {
  return c + ((w * (p - c)) >> 8);
}

// A colour between A and B: per channel b + floor((a - b) * w / 256), modulo 256, with
// w = Round(Percent * 2.55) (an exact half to even) except for the fixed weights 50 -> 128 and
// 75 -> 191. Both colours go through ColorToRGB first.
QV_EXPORT TColor MixColors(TColor A, TColor B, int Percent);

// Box blur of radius ARadius, APasses passes across and APasses + 1 passes down (edge pixels
// repeated, sums divided with truncation by 2 * ARadius + 1), then every pixel becomes grey
// (B + G + R) div 3. ARadius 0 leaves the bitmap exactly as it is. A negative radius, a radius
// whose running sums would not fit in 32 bits, a bitmap without pixels or a monochrome bitmap is
// left alone; a bitmap of one row is blurred along that row.
QV_EXPORT void BlurBitmap(TBitmap* ABitmap, int ARadius, int APasses);

// TintRect of the glass button: moves the pixels of columns Left .. Right - 1 and rows
// Top .. Bottom - 1 toward AColor by ALevel / 256. With AGlossy the first (Bottom - Top) div 2
// rows form the gloss band instead, whose weight starts at 176 and steps linearly toward ALevel.
// The rectangle is clipped to the bitmap; the band keeps the rows the whole rectangle gives it.
QV_EXPORT void TintRectGlossy(TBitmap* ABitmap, const TRect& ARect, TColor AColor, std::uint8_t ALevel, bool AGlossy);

// Pulls the bitmap toward AColor, least along the top row and the side columns and most at the
// bottom of the middle column; the left half (rounded up) is blended and mirrored onto the right.
// The weights of the last size and amount a thread glowed are kept for its next glow (at most
// 64 KiB of them).
QV_EXPORT void FocusGlow(TBitmap* ABitmap, std::uint8_t AAmount, TColor AColor);

// Every pixel of a 24-bit bitmap white, a shadow mask about to be drawn: one run of bytes over
// all its rows, the padding between them included. Other bitmaps are left alone.
QV_EXPORT void WhiteMask(TBitmap* AMask);

// Whether a 24-bit bitmap with pixels has every pixel grey (its three bytes one value), as a
// blurred shadow mask has.
QV_EXPORT bool GreyBitmap(TBitmap* ABitmap);

// The shadow blend: mask pixel (mx, my), grey level w = its red byte, pulls ADest pixel
// (ADestX + mx, ADestY + my) to keep(p, AColor channel, w) per channel. Mask pixels that land
// outside ADest are skipped. AGrey says the mask is grey (GreyBitmap), so that each byte of a
// mask pixel is its red byte: the blend then takes the weights as the mask's bytes lie.
QV_EXPORT void BlendMask(TBitmap* ADest, TBitmap* AMask, int ADestX, int ADestY, TRGB24 AColor, bool AGrey = false);

// BlendMask of a mask that covers ADest's rectangle AArea and is white there but for the part
// AMask holds, placed at (ADestX, ADestY) inside AArea: AMask's pixels blend as in BlendMask,
// every other pixel of AArea as under a white mask pixel, keep(p, c, 255). Pixels outside ADest
// are skipped.
QV_EXPORT void BlendMaskIn(TBitmap* ADest, TBitmap* AMask, int ADestX, int ADestY, const TRect& AArea,
                           TRGB24 AColor, bool AGrey = false);

// An image drawn with its coverage: 32-bit premultiplied pixels (bytes blue, green, red, alpha,
// each colour at most its alpha), rows Stride bytes apart.
struct TCoverageImage {
  int Width = 0, Height = 0;
  std::ptrdiff_t Stride = 0;
  const std::uint8_t* Pixels = nullptr;
  std::uint64_t Key = 0;  // differs for different pixels (what is drawn from them may be kept)
};

// x / 255 rounded to nearest, for 0 <= x <= 255 * 255: (x + 128 + ((x + 128) >> 8)) >> 8.
constexpr std::int32_t Div255(std::int32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The image over ADest with its pixel (0, 0) at (AX, AY): each channel becomes
// s + Div255(p * (255 - a)) (premultiplied "over"). Pixels outside ADest are skipped.
QV_EXPORT void BlendCoverage(TBitmap* ADest, const TCoverageImage& AImage, int AX, int AY);

// The image's silhouette into a shadow mask (black where the image covers, white where not),
// its pixel (0, 0) at (AX, AY): each channel m becomes Div255(m * (255 - a)), so a mask pixel
// darkens with the image's coverage as the image itself would. Pixels outside AMask are skipped.
QV_EXPORT void MaskCoverage(TBitmap* AMask, const TCoverageImage& AImage, int AX, int AY);

}  // namespace qv
