// Where the glass button's content goes: the arrow at a fixed distance from the right edge,
// the image ImageOffset from the left, the caption after the image; all centred vertically.
#include <QvControls/qvGlassButton.h>

#include <algorithm>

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

void TqvGlassButton::CalcLayout(TGlassFaceState& AState) const {
  const int cw = ClientWidth();
  const int ch = ClientHeight();
  AState.ArrowPos = TPoint{cw - kArrowFromRight, (ch >> 1) - kArrowAboveMiddle};
  AState.GlyphPos = TPoint{FImageOffset, 0};
  const bool image = HasImage();
  if (image) AState.GlyphPos.Y = CentreOffset(ch, FImages->Height());
  const int textHeight = FBmp->Canvas().TextExtent(Caption()).cy;
  AState.TextPos.X = FImageOffset;
  // The caption follows the image's width (for a square list, its size) and the spacing.
  if (image) AState.TextPos.X = FImageOffset + FImages->Width() + FImageSpacing;
  AState.TextPos.Y = CentreOffset(ch, textHeight);
}

// The state of this paint: taken once, before anything is drawn.
void TqvGlassButton::InitFaceState(TGlassFaceState& AState) const {
  AState.Width = ClientWidth();
  AState.Height = ClientHeight();
  AState.HasParent = Parent() != nullptr;
  AState.Designing = HasState(csDesigning);
  AState.Focused = Focused();
  // Under 5 x 5 pixels the rings' corner steps do not fit; under 22 columns a duo face has no
  // room for two sections.
  AState.Frame = AState.Width >= kMinFrameSize && AState.Height >= kMinFrameSize;
  AState.Duo = FDuoStyle && AState.Width >= kMinDuoWidth;
  AState.Pressed = ShowsPressed();
  AState.Arrow = FArrow || FDuoStyle;
  AState.BtnIdx = FBtnIdx;
  AState.ButtonDown = FButtonDown;
  AState.PopupOpen = FPopup;
  AState.SingleBorder = FSingleBorder;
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
  CalcLayout(AState);
}

}  // namespace qv
