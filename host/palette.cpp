// System colours from the Qt application's palette.
#include <QGuiApplication>
#include <QPalette>

#include "qthost_p.h"

namespace qv {

namespace {

TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The palette's colour for a system colour, false when the palette has no matching role.
bool PaletteColor(const QPalette& pal, int index, TColor& out) {
  QPalette::ColorGroup group = QPalette::Active;
  QPalette::ColorRole role;
  switch (index) {
    case 4: role = QPalette::Window; break;            // clMenu
    case 5: role = QPalette::Base; break;              // clWindow
    case 7: role = QPalette::WindowText; break;        // clMenuText
    case 8: role = QPalette::WindowText; break;        // clWindowText
    case 13: role = QPalette::Highlight; break;        // clHighlight
    case 14: role = QPalette::HighlightedText; break;  // clHighlightText
    case 15: role = QPalette::Button; break;           // clBtnFace
    case 16: role = QPalette::Dark; break;             // clBtnShadow
    case 17: role = QPalette::Text; group = QPalette::Disabled; break;  // clGrayText
    case 18: role = QPalette::ButtonText; break;       // clBtnText
    case 20: role = QPalette::Light; break;            // clBtnHighlight
    case 21: role = QPalette::Shadow; break;           // cl3DDkShadow
    case 22: role = QPalette::Midlight; break;         // cl3DLight
    case 23: role = QPalette::ToolTipText; break;      // clInfoText
    case 24: role = QPalette::ToolTipBase; break;      // clInfoBk
    default: return false;
  }
  out = FromQColor(pal.color(group, role));
  return true;
}

}  // namespace

bool PaletteSystemColor(int index, TColor& rgb) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return PaletteColor(QGuiApplication::palette(), index, rgb);
}

}  // namespace qv
