// ColorToRGB with system colours from the host (classic Windows values without one, or for
// the colours it has no value for), and the names of the colour constants.
#include <array>
#include <cctype>
#include <string_view>

#include <QvControls/classes.h>
#include <QvControls/graphics.h>
#include <QvControls/host.h>

#include "graphics_p.h"

namespace qv {

namespace {

// GetSysColor's default values on Windows 10, by system colour index.
constexpr std::array<TColor, 31> kClassic = {
    RGB(200, 200, 200),  // 0 scroll bar
    RGB(0, 0, 0),        // 1 desktop background
    RGB(153, 180, 209),  // 2 active caption
    RGB(191, 205, 219),  // 3 inactive caption
    RGB(240, 240, 240),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(100, 100, 100),  // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(0, 0, 0),        // 9 caption text
    RGB(180, 180, 180),  // 10 active border
    RGB(244, 247, 252),  // 11 inactive border
    RGB(171, 171, 171),  // 12 application workspace
    RGB(0, 120, 215),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(240, 240, 240),  // 15 button face
    RGB(160, 160, 160),  // 16 button shadow
    RGB(109, 109, 109),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(0, 0, 0),        // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(105, 105, 105),  // 21 3-D dark shadow
    RGB(227, 227, 227),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 unused
    RGB(0, 102, 204),    // 26 hot-tracked item
    RGB(185, 209, 234),  // 27 active caption gradient
    RGB(215, 228, 242),  // 28 inactive caption gradient
    RGB(51, 153, 255),   // 29 menu highlight
    RGB(240, 240, 240),  // 30 menu bar
};

struct TColorName {
  TColor Color;
  std::string_view Name;
};

constexpr TColorName kNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"}, {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"}, {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"}, {clCaptionText, "clCaptionText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
};

}  // namespace

TColor ClassicSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(kClassic.size())) return 0;
  return kClassic[static_cast<std::size_t>(index)];
}

// A system colour (high byte 0xFF) is looked up; any other value keeps its low 24 bits, so
// clNone (0x1FFFFFFF) gives white and clDefault (0x20000000) black. Callers that give clNone or
// clDefault a meaning of their own test for them before converting.
TColor ColorToRGB(TColor color) {
  const auto u = static_cast<std::uint32_t>(color);
  if ((u & 0xFF000000u) != 0xFF000000u) return static_cast<TColor>(u & 0x00FFFFFFu);
  const int index = static_cast<int>(u & 0xFFu);
  TColor c;
  if (THost* host = Host(); host && host->SystemColor(index, c)) return c;
  return ClassicSysColor(index);
}

std::string ColorToIdent(TColor color) {
  for (const auto& n : kNames)
    if (n.Color == color) return std::string(n.Name);
  return {};
}

// Names match without regard to case, as identifiers do in form descriptions.
bool IdentToColor(const std::string& ident, TColor& color) {
  for (const auto& n : kNames)
    if (SameText(n.Name, ident)) {
      color = n.Color;
      return true;
    }
  return false;
}

}  // namespace qv
