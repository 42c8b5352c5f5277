// The state behind qv::GlassButton: its properties (starting from the core control's defaults),
// what the Qt button decides for the face (the section under the pointer, the section held, the
// menu), and the face state one paint composes from.
#pragma once

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>

#include "QvControls/glassbutton.h"
#include "coretypes_p.h"
#include <QvControls/qvGlassButton.h>
#include "qvGlassButton_p.h"

namespace qv {

class GlassButtonPrivate {
 public:
  explicit GlassButtonPrivate(GlassButton* owner) : q(owner) {}

  // Everything this paint composes the face from: the properties, the caption (mnemonic markers
  // dropped), the font and ink (the palette's disabled colour while disabled), the icon, and the
  // interaction state: the section held (a mouse press, Space, Return, an arrow key), else the
  // section under the pointer, else none; none while disabled. FFont holds the font it points to.
  TGlassFaceState faceState();
  // 0 for the main section, 1 for the arrow zone (the last columns; the first ones right to
  // left).
  int sectionAt(int x) const {
    const int w = q->width();
    return GlassSectionAt(q->layoutDirection() == Qt::RightToLeft ? w - 1 - x : x, w);
  }
  // The room the content needs: the icon, the caption and the arrow zone, with their margins;
  // each side within 0 .. kMaxExtent.
  QSize contentSize();
  // A press: opens the menu unless the button is split and the main section holds it.
  void onPressed();
  // The caption's colour: textColor once set, else the palette's ButtonText; the disabled
  // group's while disabled.
  QColor ink() const;
  // The glow or drop shadow: colorShadow once set, else black under a light ink (relative
  // luminance above one half) and white under a dark one.
  QColor shadowColor() const;

  GlassButton* q;

  // The properties, with the core control's defaults.
  TColor color = clWhite;
  TColor colorDown = clBlack;
  TColor colorFrame = clGray;
  TColor colorFocused = clYellow;
  std::optional<QColor> colorShadow;  // unset: from the ink
  std::optional<QColor> textColor;    // unset: the palette's
  bool glossy = false;
  std::uint8_t glossyLevel = 37;
  bool arrow = false;
  bool duoStyle = false;
  bool singleBorder = false;
  int imageOffset = 4;
  int imageSpacing = 4;
  TShadowStyle shadowStyle = ssGlow;
  Qt::Alignment dropDownAlignment{Qt::AlignLeft};

  // Interaction.
  bool hovered = false;
  int hoverX = 0;
  int heldSection = 0;        // the section a mouse press or a key holds
  bool arrowKeyHeld = false;  // Up or Down is held on a button with an arrow
  bool menuOpen = false;
  bool menuTookPress = false;  // the left press opened the menu

  // What the caption is drawn with, made again only when the text, the font or the ink changed.
  void updateCaption();
  struct {
    QString text;
    QFont qfont;
    QColor ink;
    bool valid = false;
    std::string caption;  // mnemonic markers dropped
    TFont font;           // the font in the ink's colour
    TSize extent{0, 0};
    TRect underline{0, 0, 0, 0};  // the mnemonic letter's line, relative to the caption
  } content;
  detail::IconImage icon;
  TGlassShadows shadows;  // the face's blurred masks, kept while the content stays
  // The same at device resolution, where the content is drawn there (whole ratios from 2).
  detail::IconImage deviceIcon;
  TGlassShadows deviceShadows;
};

}  // namespace qv
