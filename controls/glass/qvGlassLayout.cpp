// Where the glass button's content goes: the arrow at a fixed distance from the right edge,
// the image ImageOffset from the left, the caption after the image; all centred vertically.
#include <QvControls/qvGlassButton.h>

#include <algorithm>
#include <memory>

#include "qvGlassButton_p.h"

namespace qv {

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

void FinishGlassFaceState(TGlassFaceState& AState, bool AArrow, bool ADuoStyle, bool ADown, int AImageOffset,
                          int AImageSpacing, int ATextHeight) {
  const int cw = AState.Width, ch = AState.Height;
  // Under 5 x 5 pixels the rings' corner steps do not fit; under 22 columns a duo face has no
  // room for two sections.
  AState.Frame = cw >= kMinFrameSize && ch >= kMinFrameSize;
  AState.Duo = ADuoStyle && cw >= kMinDuoWidth;
  AState.Pressed = GlassShowsPressed(AState.ButtonDown, ADown, AArrow);
  AState.Arrow = AArrow || ADuoStyle;
  AState.ArrowPos = TPoint{cw - kArrowFromRight, (ch >> 1) - kArrowAboveMiddle};
  AState.GlyphPos = TPoint{AImageOffset, 0};
  const TCustomImageList* images = AState.Images;
  const TCoverageImage* coverage = images ? nullptr : AState.Coverage;
  const bool image = images || coverage;
  const int imageW = images ? images->Width() : coverage ? coverage->Width : 0;
  const int imageH = images ? images->Height() : coverage ? coverage->Height : 0;
  if (image) AState.GlyphPos.Y = CentreOffset(ch, imageH);
  AState.TextPos.X = AImageOffset;
  // The caption follows the image's width (for a square list, its size) and the spacing.
  if (image) AState.TextPos.X = AImageOffset + imageW + AImageSpacing;
  AState.TextPos.Y = CentreOffset(ch, ATextHeight);
}

void TqvGlassButton::CalcLayout(TGlassFaceState& AState) const {
  const int textHeight = FBmp->Canvas().TextExtent(Caption()).cy;
  FinishGlassFaceState(AState, FArrow, FDuoStyle, FDown, FImageOffset, FImageSpacing, textHeight);
}

// The state of this paint: taken once, before anything is drawn.
void TqvGlassButton::InitFaceState(TGlassFaceState& AState) const {
  AState.Width = ClientWidth();
  AState.Height = ClientHeight();
  AState.HasParent = Parent() != nullptr;
  AState.Designing = HasState(csDesigning);
  AState.Focused = Focused();
  AState.BtnIdx = FBtnIdx;
  AState.ButtonDown = FButtonDown;
  AState.PopupOpen = FPopup;
  AState.SingleBorder = FSingleBorder;
  AState.Glossy = FGlossy;
  AState.Gloss = FGloss;
  AState.Color = FColor;
  AState.ColorDown = FColorDown;
  AState.ColorFrame = FColorFrame;
  AState.ColorFocused = FColorFocused;
  AState.GlowColor = GlowColor;
  AState.ShadowStyle = FShadowStyle;
  AState.BlurLevel = FBlurLevel;
  AState.Images = HasImage() ? FImages : nullptr;
  AState.ImageIndex = FImageIndex;
  AState.Caption = Caption();
  AState.Font = FFont;
  if (FShadowStyle != ssNone) AState.Shadows = &FShadows;
  CalcLayout(AState);
}

}  // namespace qv
