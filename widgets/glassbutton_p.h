// The state behind qv::GlassButton: the core glass button that composes the face, and what the
// Qt button decides for it (the section under the pointer, the section held, the menu).
#pragma once

#include <QMenu>
#include <QPointer>

#include <memory>

#include "QvControls/glassbutton.h"
#include "coretypes_p.h"
#include <QvControls/qvGlassButton.h>
#include "widget_host_p.h"

namespace qv {

class GlassButtonPrivate {
 public:
  explicit GlassButtonPrivate(GlassButton* owner);

  // The widget's caption, font, icon, palette and checked state, handed to the core control.
  void SyncCore();
  // The interaction state as the core control shows it: the section held (a mouse press, Space,
  // Return, an arrow key), else the section under the pointer, else none; none when disabled.
  void SyncPointer();
  // 0 for the main section, 1 for the arrow zone (the last columns).
  int SectionAt(int x) const;
  // Whether a left press in section pressed, released inside the button in section released,
  // opens the menu: the arrow section held and let go over itself, and on a single button with
  // an arrow the main section too.
  bool OpensMenu(int pressed, int released) const;
  // The room the content needs: the icon, the caption and the arrow zone, with their margins.
  QSize ContentSize();

  GlassButton* q;
  TqvGlassButton* core;  // goes with host
  std::unique_ptr<TWidgetHost> host;
  detail::IconImages icons;
  QPointer<QMenu> menu;
  QColor textColor{Qt::white};
  Qt::Alignment dropDownAlignment{Qt::AlignLeft};
  bool hovered = false;
  int hoverX = 0;
  int heldSection = 0;       // the section a mouse press or a key holds
  bool arrowKeyHeld = false;  // Up or Down is held on a button with an arrow
  bool menuOpen = false;
};

}  // namespace qv
