// The glass button's face state, taken once per paint, the composition of a face from it, and
// the views of the button's state that only the controls' own code, the Qt classes and tests use
// (not installed).
#pragma once

#include <cstdint>
#include <string>

#include <QvControls/qvGlassButton.h>

namespace qv {

// A button's shadow masks, blurred, kept between paints with what they were drawn from: a
// paint whose content (caption, font, image, places, size, shadow style) is the same takes them
// as they are instead of drawing and blurring them again. Each thread keeps the masks in at most
// kMaxKeptShadows slots, one for each of the buttons it painted last; a button that paints takes
// back its own slot when no other button took it since, else the slot painted longest ago, whose
// masks are drawn again in the memory they already have. So the memory does not grow with the
// number of buttons, and a frame of many more buttons than slots draws its masks in the few
// slots' memory, which stays in the cache, rather than in memory of each button's own.
constexpr int kMaxKeptShadows = 64;

struct TGlassShadowSlot {
  TBitmap Content, Arrow;
  std::string ContentKey, ArrowKey;  // empty: not made
  bool ContentGrey = false, ArrowGrey = false;  // the made mask is grey (GreyBitmap)

 private:
  friend struct TKeptShadows;
  friend class TGlassShadows;
  // The slot is no button's, and no mask in it is made; its bitmaps keep their memory.
  void Disown() {
    FOwner = nullptr;
    ContentKey.clear();
    ArrowKey.clear();
  }
  TGlassShadowSlot* FPrev = nullptr;
  TGlassShadowSlot* FNext = nullptr;
  TGlassShadows* FOwner = nullptr;  // the button whose masks it holds, or nullptr
  TKeptShadows* FList = nullptr;    // the thread's slots it is one of
};

// Everything one paint of the face is composed from, taken once at the start of the paint (as
// Qt's initStyleOption fills a QStyleOption): the size, which sections show pressed, the colours,
// the shadow, and where the arrow, the image and the caption go. The core control fills it from
// its fields (InitFaceState), the Qt button from its own state; both finish it with
// FinishGlassFaceState and compose with ComposeGlassFace, so the two faces cannot drift apart.
struct TGlassFaceState {
  int Width = 0, Height = 0;
  bool HasParent = false;
  bool Designing = false;
  bool Focused = false;
  bool Frame = false;    // room for the rings' corner steps (kMinFrameSize)
  bool Duo = false;      // DuoStyle with room for two sections (kMinDuoWidth)
  bool Pressed = false;  // held down, or latched by Down without an arrow
  bool Arrow = false;    // Arrow or DuoStyle: a face drawn in one piece shows the arrow
  int BtnIdx = 0;        // the section under the mouse: -1 none, 0 main, 1 arrow
  bool ButtonDown = false;
  bool PopupOpen = false;
  bool SingleBorder = false;
  bool DefaultFrame = false;  // the rings show when idle too (the Qt class's default button)
  bool Glossy = false;     // the tint has the gloss band
  std::uint8_t Gloss = 0;  // the tint level, GlossyLevel * 64 / 100 (GlossOf)
  TColor Color = 0, ColorDown = 0, ColorFrame = 0, ColorFocused = 0;
  TRGB24 GlowColor{0, 0, 0};
  TShadowStyle ShadowStyle = ssNone;
  int BlurLevel = 0;
  TCustomImageList* Images = nullptr;  // nullptr when the face shows no image
  int ImageIndex = 0;
  // Instead of Images, an image drawn with its coverage (the Qt class's icon); nullptr for none.
  const TCoverageImage* Coverage = nullptr;
  std::string Caption;
  const TFont* Font = nullptr;  // the caption's font; its colour is the ink of caption and arrow
  // A line under the caption's mnemonic letter, relative to TextPos (the Qt class's, where the
  // style underlines shortcuts); empty for none. It is part of the caption's ink and shadow.
  TRect Underline{0, 0, 0, 0};
  // Where the shadow masks are kept between paints; nullptr: made for this paint only.
  TGlassShadows* Shadows = nullptr;
  // Device pixels to a logical one where the content is drawn at device resolution (the Qt
  // class at whole ratios from 2, with the places, the font and the blur scaled to match): the
  // press and drop-shadow offsets and the shadow mask's margins are that many pixels.
  int Scale = 1;
  TPoint ArrowPos, GlyphPos, TextPos;
};

// The tint level of a GlossyLevel (0 .. 100): MulDiv(level, 64, 100).
inline std::uint8_t GlossOf(std::uint8_t AGlossyLevel) {
  return static_cast<std::uint8_t>(MulDiv(AGlossyLevel, 64, 100));
}

// A face shows pressed while it is held down, or latched by Down on a button without an arrow.
constexpr bool GlassShowsPressed(bool AButtonDown, bool ADown, bool AArrow) { return AButtonDown || (ADown && !AArrow); }

// The parts of a face state that follow from the rest, once Width, Height, ButtonDown and Images
// or Coverage (nullptr when no image shows) are set: Frame and Duo from the size, Pressed (held down, or
// latched by ADown without an arrow), Arrow, and the places of the arrow (a fixed distance from
// the right edge), the image (AImageOffset from the left) and the caption (after the image and
// AImageSpacing), all centred vertically; ATextHeight is the caption's height in its font.
QV_EXPORT void FinishGlassFaceState(TGlassFaceState& AState, bool AArrow, bool ADuoStyle, bool ADown,
                                    int AImageOffset, int AImageSpacing, int ATextHeight);

// Composes the face on AFace, a 24-bit bitmap of the state's size that already holds what lies
// under the button: the focus glow, the tints, the rings, the separator and the bevels, then the
// content with its shadow (qvGlassFace.cpp, qvGlassContent.cpp). The filters and the frame write
// into the bitmap's rows, whatever clip its canvas has; the content draws through the canvas.
QV_EXPORT void ComposeGlassFace(TBitmap& AFace, const TGlassFaceState& AState);

// The content stages of ComposeGlassFace: the arrow section's arrow, and the image, the caption
// and (AWithArrow) the arrow of a face drawn in one piece, each over its shadow; APressed moves
// them one pixel right and down.
void DrawGlassArrow(TBitmap& AFace, const TGlassFaceState& AState, bool APressed);
QV_EXPORT void DrawGlassContent(TBitmap& AFace, const TGlassFaceState& AState, bool APressed, bool AWithArrow);

namespace detail {

struct TGlassButtonAccess {
  static TGlassFaceState FaceState(const TqvGlassButton& b) {
    TGlassFaceState s;
    b.InitFaceState(s);
    return s;
  }
  static TBitmap& FaceBitmap(TqvGlassButton& b) { return b.FFace ? *b.FFace : *b.FBmp; }
};

}  // namespace detail

// The state the next paint would compose the face from, and the face the last paint composed.
inline TGlassFaceState FaceState(const TqvGlassButton& b) { return detail::TGlassButtonAccess::FaceState(b); }
inline TBitmap& FaceBitmap(TqvGlassButton& b) { return detail::TGlassButtonAccess::FaceBitmap(b); }

// Single fields of FaceState, for tests.
inline int BtnIdx(const TqvGlassButton& b) { return FaceState(b).BtnIdx; }
inline bool ButtonDown(const TqvGlassButton& b) { return FaceState(b).ButtonDown; }
inline bool PopupOpen(const TqvGlassButton& b) { return FaceState(b).PopupOpen; }
inline std::uint8_t Gloss(const TqvGlassButton& b) { return FaceState(b).Gloss; }
inline TRGB24 GlowColorRGB(const TqvGlassButton& b) { return FaceState(b).GlowColor; }
inline TPoint ArrowPos(const TqvGlassButton& b) { return FaceState(b).ArrowPos; }
inline TPoint GlyphPos(const TqvGlassButton& b) { return FaceState(b).GlyphPos; }
inline TPoint TextPos(const TqvGlassButton& b) { return FaceState(b).TextPos; }

}  // namespace qv
