// The glass button's face state, taken once per paint, and the views of the button's state that
// only the controls' own code and tests use (not installed).
#pragma once

#include <cstdint>
#include <string>

#include <QvControls/qvGlassButton.h>

namespace qv {

// Everything one paint of the face is composed from, taken once at the start of the paint (as
// Qt's initStyleOption fills a QStyleOption): the size, which sections show pressed, the colours,
// the shadow, and where the arrow, the image and the caption go.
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
  std::uint8_t Gloss = 0;  // the tint level, GlossyLevel * 64 / 100
  TColor Color = 0, ColorDown = 0, ColorFrame = 0, ColorFocused = 0;
  TRGB24 GlowColor{0, 0, 0};
  TShadowStyle ShadowStyle = ssNone;
  int BlurLevel = 0;
  TCustomImageList* Images = nullptr;  // nullptr when the face shows no image
  int ImageIndex = 0;
  std::string Caption;
  TPoint ArrowPos, GlyphPos, TextPos;
};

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
