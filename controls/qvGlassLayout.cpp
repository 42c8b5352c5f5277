// Where the glass button's content goes: the arrow at a fixed distance from the right edge,
// the image ImageOffset from the left, the caption after the image; all centred vertically.
#include "qvGlassButton.h"

#include <algorithm>

namespace {

// Centres an item of height h in a client area of height ch: floor((ch - h) / 2), an arithmetic
// shift. For an item no taller than the area this is (ch - h) div 2, the odd free row below it;
// a taller item gets a negative offset and overhangs both edges, by one row more at the top
// when the difference is odd (never the 2^31 that an unsigned shift would give).
int CentreOffset(int ch, int h) { return (ch - h) >> 1; }

}  // namespace

void TqvGlassButton::SetImageOffset(int v) {
  FImageOffset = std::clamp(v, -kMaxImageMargin, kMaxImageMargin);
  Invalidate();
}

void TqvGlassButton::SetImageSpacing(int v) {
  FImageSpacing = std::clamp(v, -kMaxImageMargin, kMaxImageMargin);
  Invalidate();
}

void TqvGlassButton::CalcLayout() {
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  ArrowX = cw - kArrowFromRight;
  ArrowY = (ch >> 1) - kArrowAboveMiddle;
  GlyphX = FImageOffset;
  GlyphY = 0;
  const bool image = HasImage();
  if (image) GlyphY = CentreOffset(ch, FImages->Height());
  const int textHeight = FBmp->Canvas().TextExtent(Caption()).cy;
  TextX = FImageOffset;
  // The caption follows the image's width (for a square list, its size) and the spacing.
  if (image) TextX = FImageOffset + FImages->Width() + FImageSpacing;
  TextY = CentreOffset(ch, textHeight);
}
