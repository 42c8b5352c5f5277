// TqvGlassButton: a push button that composes a glass-look face over its parent's background:
// tinted body with an optional gloss band, a frame whose colour follows the background, a focus
// glow, a bevel when pressed, an optional split arrow section, and image, caption and arrow
// with a blurred glow or drop shadow.
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <memory>
#include <string>

#include <QvControls/controls.h>
#include <QvControls/imglist.h>
#include <QvControls/menus.h>
#include <QvControls/qvGlassFilters.h>

namespace qv {

enum TShadowStyle : std::uint8_t { ssNone, ssGlow, ssDrop };

struct TGlassFaceState;   // what one paint composes the face from (private)
struct TGlassShadowSlot;  // one of a thread's slots of shadow masks kept between paints (private)
struct TKeptShadows;      // a thread's slots (private)

// A button's hold on a slot of the shadow masks its thread keeps between paints
// (qvGlassButton_p.h): held in the button itself, so that a paint reads no memory of its own
// for it.
class QV_EXPORT TGlassShadows {
 public:
  TGlassShadows() = default;
  ~TGlassShadows();  // the slot's masks are let go
  TGlassShadows(const TGlassShadows&) = delete;
  TGlassShadows& operator=(const TGlassShadows&) = delete;

  // This button's slot in the calling thread, from now on the one painted last: its own when no
  // other button took it since, else another, with no mask made.
  TGlassShadowSlot& Touch();

 private:
  friend struct TKeptShadows;
  TGlassShadowSlot* FSlot = nullptr;
};

namespace detail {
struct TGlassButtonAccess;
}

// The button posts this to itself to open its drop-down menu after the current input handler.
constexpr std::uint32_t WM_DROPDOWNMENU = 0x0914;

// Geometry of the face, in pixels.
constexpr int kArrowZone = 20;         // a point with X > ClientWidth - 20 is in the arrow zone
constexpr int kArrowFromRight = 15;    // the arrow glyph's origin is 15 columns left of the right edge
constexpr int kArrowAboveMiddle = 4;   // ... and 4 rows above the middle row
constexpr int kArrowMaskWidth = 24;    // the arrow's shadow mask is the rightmost 24 columns
constexpr int kArrowMaskGlyphX = 9;    // where the glyph sits in that mask (column ArrowX)
constexpr int kArrowGlyphTop = 2;      // the glyph's pixels lie in rows AY + 2 .. AY + 5 of its origin AY
constexpr int kArrowGlyphRows = 4;
constexpr int kShadowBlurPasses = 3;   // the shadow masks' blur: 3 passes across, 4 down
constexpr int kShadowBlurRadius = 1;   // ... each of radius 1
constexpr int kSeparatorFromRight = 19;  // the duo separator is column W - 19
constexpr int kArrowSectionFromRight = 18;  // the arrow section starts at column W - 18
constexpr int kMinFrameSize = 5;       // the rings' corner steps need 5 x 5 pixels
constexpr int kMinDuoWidth = 22;       // the two sections need 22 columns
constexpr int kDefaultButtonWidth = 57;   // a new button's size
constexpr int kDefaultButtonHeight = 27;
// ImageOffset and ImageSpacing lie in -32767 .. 32767 (larger values are cut to it), so that
// offset + image width + spacing, and every position drawn from it, fits an int.
constexpr int kMaxImageMargin = 32767;

// The section of a face AClientWidth wide under column AX: 1, the arrow zone (the last
// kArrowZone columns), or 0, the main section.
constexpr int GlassSectionAt(int AX, int AClientWidth) { return AX > AClientWidth - kArrowZone ? 1 : 0; }

// Where the drop-down menu of a face AClientWidth x AClientHeight opens, in its client
// coordinates: under the bottom edge at the left corner, the right corner or the middle.
constexpr TPoint DropDownAnchor(TPopupAlignment AAlignment, int AClientWidth, int AClientHeight) {
  return TPoint{AAlignment == paRight ? AClientWidth : AAlignment == paCenter ? AClientWidth / 2 : 0, AClientHeight};
}

class QV_EXPORT TqvGlassButton : public TCustomControl {
 public:
  explicit TqvGlassButton(TComponent* AOwner);
  ~TqvGlassButton() override;
  const char* ClassName() const override { return "TqvGlassButton"; }

  bool Arrow() const { return FArrow; }
  void SetArrow(bool v) { FArrow = v; Invalidate(); }
  // Color and SetColor hide TControl's (which are not virtual): the button's body colour is its
  // own FColor, kept as RGB. The base's Color, which TControl::SetColor sets, is not drawn.
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = ColorToRGB(v); Invalidate(); }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor v) { FColorDown = v; Invalidate(); }
  TColor ColorFrame() const { return FColorFrame; }
  void SetColorFrame(TColor v) { FColorFrame = ColorToRGB(v); Invalidate(); }
  TColor ColorShadow() const { return FColorGlow; }
  void SetColorShadow(TColor v);
  bool Down() const { return FDown; }
  void SetDown(bool v) { FDown = v; Invalidate(); }
  bool DuoStyle() const { return FDuoStyle; }
  void SetDuoStyle(bool v) { FDuoStyle = v; Invalidate(); }
  TColor ColorFocused() const { return FColorFocused; }
  void SetColorFocused(TColor v) { FColorFocused = v; Invalidate(); }
  bool Glossy() const { return FGlossy; }
  void SetGlossy(bool v) { FGlossy = v; Invalidate(); }
  std::uint8_t GlossyLevel() const { return FGlossyLevel; }
  void SetGlossyLevel(std::uint8_t v);
  int ImageIdx() const { return FImageIndex; }
  void SetImageIdx(int v) { FImageIndex = v; Invalidate(); }
  int ImageOffset() const { return FImageOffset; }
  void SetImageOffset(int v);
  int ImageSpacing() const { return FImageSpacing; }
  void SetImageSpacing(int v);
  TPopupAlignment DropDownAlignment() const { return FPopupAlignment; }
  void SetDropDownAlignment(TPopupAlignment v) { FPopupAlignment = v; }
  TPopupMenu* DropDownMenu() const { return FPopupMenu; }
  void SetDropDownMenu(TPopupMenu* v);
  // Font and SetFont hide TControl's (which are not virtual): the button draws with its own
  // font (*FFont). The base's Font (what TControl::SetFont and ParentFont set) is not drawn.
  TFont& Font() { return *FFont; }
  void SetFont(const TFont& v) { FFont->Assign(v); Invalidate(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* v);
  TShadowStyle ShadowStyle() const { return FShadowStyle; }
  void SetShadowStyle(TShadowStyle v) { FShadowStyle = v; Invalidate(); }
  bool SingleBorder() const { return FSingleBorder; }
  void SetSingleBorder(bool v) { FSingleBorder = v; Invalidate(); }

  // The button's own events; they hide the base's OnMouseEnter/OnMouseLeave, which stay unused.
  TNotifyEvent OnPopup;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

  // Composes the face from the button's present state and copies it to the window (a paint
  // without the window system: benchmarks compose faces directly). A face beyond
  // kMaxSurfacePixels is not composed, and one that runs out of memory is dropped.
  void DrawButton();

  // Tints ARect of ABitmap toward AColor by ALevel/256, with the gloss band when Glossy is set.
  void TintRect(TBitmap* ABitmap, const TRect& ARect, TColor AColor, std::uint8_t ALevel);

  // Assistive technology (qvGlassAccessible.cpp): a push button named by its caption, pressed
  // as the face shows it, with a popup when it has a drop-down menu; pressing it is Enter.
  TAccessibleInfo AccessibleInfo() const override;
  void AccessiblePress() override;
  // The face is composed on every paint (it shows what lies under it), so the button keeps no
  // picture of itself between paints.
  bool KeepsSurface() const override { return false; }
  void PaintSoon() const override;

 protected:
  void SurfaceDropped() override;  // the face goes with it
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;

  void Click() override;
  void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
  void KeyUp(std::uint16_t& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void Resize() override;

 private:
  void ComposeFace();
  // message handlers
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void WMDropDownMenu(TMessage& Message);

  friend struct detail::TGlassButtonAccess;
  // The snapshot of one paint (qvGlassButton_p.h), its layout part, and the face drawn from it.
  void InitFaceState(TGlassFaceState& AState) const;
  void CalcLayout(TGlassFaceState& AState) const;
  void DrawParentBackground(TCanvas& ACanvas);
  bool InArrowZone(int X) const;
  bool HasImage() const;
  bool ShowsPressed() const;  // the face is drawn pressed

  // Fields, in declared order.
  // The face is composed on the bitmap the paint's context draws on when that is the face as it
  // is (the window surface, or the part a window's paint gives; FFace points there until the
  // next composition), otherwise on FBmp and copied; FBmp's canvas, with the
  // button's font, is what the layout measures the caption with. The bitmap and the font are
  // held in the button itself, so a button is one allocation; FBmp and FFont point at them.
  TBitmap FOwnBmp;
  TFont FOwnFont;
  TBitmap* FBmp = &FOwnBmp;
  TBitmap* FFace = nullptr;
  bool FArrow = false;
  int FBlurLevel = 0;
  int FBtnIdx = 0;
  bool FButtonDown = false;
  TColor FColor = 0;  // hides TControl::FColor (see Color)
  TColor FColorDown = 0;
  TColor FColorFocused = 0;
  TColor FColorFrame = 0;
  TColor FColorGlow = 0;
  bool FDown = false;
  bool FDuoStyle = false;
  TFont* FFont = &FOwnFont;  // hides TControl::FFont (see Font)
  std::uint8_t FGloss = 0;
  bool FGlossy = false;
  std::uint8_t FGlossyLevel = 0;
  int FImageIndex = 0;
  int FImageOffset = 0;
  TCustomImageList* FImages = nullptr;
  int FImageSpacing = 0;
  bool FNoClick = false;
  bool FPopup = false;
  TPopupAlignment FPopupAlignment = paLeft;
  TPopupMenu* FPopupMenu = nullptr;
  TShadowStyle FShadowStyle = ssNone;
  bool FSingleBorder = false;
  TRGB24 GlowColor{0, 0, 0};
  // Enter's press reached this button and its release has not come yet: only then does the
  // release click (a release whose press went to another control or to a menu does not).
  bool FEnterPressed = false;
  // A key press (Enter, or Up or Down with Arrow) holds the button; losing the focus lets go.
  bool FKeyHeld = false;
  // Expires with the button: a handler that runs a nested loop takes it (Alive(), made the
  // first time one asks) and checks it before going on.
  std::shared_ptr<int> FAlive;
  std::weak_ptr<int> Alive();
  // The hold on the blurred shadow masks of the last paint (a slot of the painting thread's),
  // taken when a face with a shadow is composed; the masks are drawn again only when the content
  // changes or another button took the slot.
  mutable TGlassShadows FShadows;
};

// Draws the 16-pixel drop-down arrow with ACanvas's pen, its origin at (AX, AY).
QV_EXPORT void DrawArrowGlyph(TCanvas& ACanvas, int AX, int AY);

}  // namespace qv
