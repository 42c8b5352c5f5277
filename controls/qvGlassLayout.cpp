// Where the glass button's content goes: the arrow at a fixed distance from the right edge,
// the image ImageOffset from the left, the caption after the image; all centred vertically.
#include "qvGlassButton.h"

namespace {

// Centres an item of height h in a client area of height ch. For an item no taller than the
// area this is (ch - h) div 2 with the odd pixel below; a taller item gets a negative offset
// (an arithmetic shift, so it overhangs by the same amount above and below, the odd pixel below).
int CentreOffset(int ch, int h) { return (ch - h) >> 1; }

}  // namespace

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
