// The glass button's model: construction, destruction and the property setters.
#include <QvControls/qvGlassButton.h>

#include "prefetch_p.h"
#include "qvGlassButton_p.h"

namespace qv {

TqvGlassButton::TqvGlassButton(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clWhite);
  SetColorFrame(clGray);
  SetColorDown(clBlack);
  SetColorFocused(0x0000FFFF);
  SetColorShadow(clBlack);
  SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption);
  // An owner that is no TWinControl leaves the button without a parent here.
  if (auto* owner = dynamic_cast<TWinControl*>(AOwner)) SetParent(owner);
  FBmp->SetPixelFormat(pf24bit);
  FArrow = false;
  FBlurLevel = kShadowBlurRadius;
  // -1 means neither section is under the mouse; 0 is the main one, 1 the arrow.
  FBtnIdx = -1;
  FButtonDown = false;
  FDuoStyle = false;
  FFont->SetName("Tahoma");
  FFont->SetColor(clWhite);
  FFont->SetSize(8);
  FGlossy = false;
  // Through the setter, so that FGloss is derived along with the level.
  SetGlossyLevel(37);
  FImageIndex = -1;
  FImageOffset = 4;
  FImageSpacing = 4;
  FNoClick = false;
  FPopup = false;
  FPopupAlignment = paLeft;
  FShadowStyle = ssGlow;
  FSingleBorder = false;
  SetHeight(kDefaultButtonHeight);
  SetParentFont(false);
  SetWidth(kDefaultButtonWidth);
}

// Made on first request. The button holds the owning pointer, so the weak one expires with it;
// AccessiblePress checks it between key down and key up, as a handler may destroy the button.
std::weak_ptr<int> TqvGlassButton::Alive() {
  if (!FAlive) FAlive = std::make_shared<int>(0);
  return FAlive;
}

TqvGlassButton::~TqvGlassButton() = default;

void TqvGlassButton::PaintSoon() const { detail::PrefetchBytes(this, sizeof(TqvGlassButton)); }

// FColorGlow keeps the colour as given, GlowColor its resolved RGB bytes. The kept shadow masks
// have no colour in their keys, so they stay valid.
void TqvGlassButton::SetColorShadow(TColor v) {
  FColorGlow = v;
  const TColor c = ColorToRGB(v);
  GlowColor = ToRGB24(c);
  Invalidate();
}

// Levels above 100 are clamped before the tint level is derived: 250 becomes 100, which gives 64.
void TqvGlassButton::SetGlossyLevel(std::uint8_t v) {
  const std::uint8_t level = v > 100 ? 100 : v;
  FGlossyLevel = level;
  FGloss = GlossOf(level);
  Invalidate();
}

// The image list and the menu are referenced, not owned: ask to be told when either goes away
// so that the button never paints with, or opens, a freed one.
void TqvGlassButton::SetImages(TCustomImageList* v) {
  if (v == FImages) return;
  if (FImages) RemoveFreeNotification(FImages);
  FImages = v;
  if (FImages) FreeNotification(FImages);
}

void TqvGlassButton::SetDropDownMenu(TPopupMenu* v) {
  if (v == FPopupMenu) return;
  if (FPopupMenu) RemoveFreeNotification(FPopupMenu);
  FPopupMenu = v;
  if (FPopupMenu) FreeNotification(FPopupMenu);
}

void TqvGlassButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Clearing the pointer makes HasImage false, whatever the index.
  if (AComponent == FImages) FImages = nullptr;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// Only -1 counts as no image; an index past the list's end passes here, and DrawGlassContent
// checks the range for the shadow.
bool TqvGlassButton::HasImage() const { return FImageIndex != -1 && FImages != nullptr; }

void TqvGlassButton::TintRect(TBitmap* ABitmap, const TRect& ARect, TColor AColor, std::uint8_t ALevel) {
  TintRectGlossy(ABitmap, ARect, AColor, ALevel, FGlossy);
}

}  // namespace qv
