// qv::GlassButton's input: QPushButton's handling (press, release, click, toggle, auto-repeat,
// shortcuts, default and auto-default buttons) with the glass button's sections on top.
//
//   input                       held section     then
//   left press                  section under it the press; with a menu, a press anywhere (duo:
//                                                in the arrow section only) opens it at once
//   left release inside         -                a click, unless the menu took the press
//   Space                       main             the press (the menu, as above), the click on
//                                                the release
//   Return / Enter              -                on a default or auto-default button a click at
//                                                the press; otherwise left to the dialog
//   Up / Down with an arrow     arrow (duo) or   the menu at the press; without an arrow Qt's
//                               main             focus moves
//   other keys                  -                ignored, for the dialog or window
//
// Nothing here touches the button after a signal whose handlers may have freed it: each such
// step is guarded by a QPointer.
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

#include "glassbutton_p.h"

namespace qv {

namespace {

bool IsUpDown(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }

}  // namespace

// A press (the mouse's, Space's, or click()'s) opens the menu as QPushButton's does, except in
// the main section of a split button; the button is let go when the menu closes, so the release
// clicks nothing, and moves of the mouse still held do not press it again. A press that reaches
// the button while its menu is open (queued before it opened) is the menu's too: it opens no
// second menu, and its release clicks nothing.
void GlassButtonPrivate::onPressed() {
  if (!q->menu()) return;
  if (duoStyle && heldSection != 1) return;
  menuTookPress = true;
  if (!menuOpen) q->showMenu();
}

namespace {

// The release of a press the menu took, reaching the button while the menu is still open: the
// menu grabs the pointer and the keyboard, so only a release queued before it opened does.
bool ReleaseOfTheMenusPress(GlassButtonPrivate& d) { return std::exchange(d.menuTookPress, false) && d.menuOpen; }

}  // namespace

bool GlassButton::event(QEvent* e) {
  // QPushButton::setMenu adds the menu's action and connects its own popup to pressed(); the
  // glass button opens the menu itself (its sections and alignment), so that connection goes.
  if (e->type() == QEvent::ActionAdded && menu())
    disconnect(this, SIGNAL(pressed()), this, SLOT(_q_popupPressed()));
  return QPushButton::event(e);
}

bool GlassButton::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void GlassButton::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) d->heldSection = 0;
  if (IsUpDown(key) && arrow()) {
    e->accept();
    if (e->isAutoRepeat()) return;
    d->arrowKeyHeld = true;
    d->heldSection = duoStyle() ? 1 : 0;
    update();
    if (menu()) showMenu();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void GlassButton::keyReleaseEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && ReleaseOfTheMenusPress(*d)) {
    e->accept();
    return;
  }
  if (IsUpDown(e->key()) && d->arrowKeyHeld) {
    if (!e->isAutoRepeat()) {
      d->arrowKeyHeld = false;
      update();
    }
    e->accept();
    return;
  }
  QPushButton::keyReleaseEvent(e);
}

void GlassButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    d->heldSection = d->sectionAt(e->position().toPoint().x());
    d->menuTookPress = false;
  }
  QPushButton::mousePressEvent(e);
}

void GlassButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && ReleaseOfTheMenusPress(*d)) {
    e->accept();
    return;
  }
  QPushButton::mouseReleaseEvent(e);
}

void GlassButton::mouseMoveEvent(QMouseEvent* e) {
  const int x = e->position().toPoint().x();
  if (d->sectionAt(x) != d->sectionAt(d->hoverX) || !d->hovered) update();
  d->hoverX = x;
  d->hovered = rect().contains(e->position().toPoint());
  if (d->menuTookPress) {
    e->accept();
    return;
  }
  QPushButton::mouseMoveEvent(e);
}

void GlassButton::enterEvent(QEnterEvent* e) {
  d->hovered = true;
  d->hoverX = e->position().toPoint().x();
  update();
  QPointer<GlassButton> alive(this);
  emit mouseEntered();
  if (alive) QPushButton::enterEvent(e);
}

// While the menu is open the section it came from stays lit.
void GlassButton::leaveEvent(QEvent* e) {
  if (!d->menuOpen) d->hovered = false;
  update();
  QPointer<GlassButton> alive(this);
  emit mouseLeft();
  if (alive) QPushButton::leaveEvent(e);
}

void GlassButton::focusInEvent(QFocusEvent* e) {
  update();
  QPushButton::focusInEvent(e);
}

void GlassButton::focusOutEvent(QFocusEvent* e) {
  d->arrowKeyHeld = false;
  update();
  QPushButton::focusOutEvent(e);
}

void GlassButton::changeEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::EnabledChange:
      if (!isEnabled()) d->hovered = d->arrowKeyHeld = false;
      update();
      break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
      updateGeometry();
      update();
      break;
    case QEvent::PaletteChange: update(); break;
    default: break;
  }
  QPushButton::changeEvent(e);
}

// The menu opens under the button; a slot of aboutToShowMenu, or the menu's own loop, may
// delete the menu or the button. A request while the menu is open (a second queued press, or a
// request of another button with the same menu) is dropped, so no loop of a menu runs inside
// another of the same menu.
void GlassButton::showMenu() {
  if (!menu() || d->menuOpen || menu()->isVisible()) return;
  QPointer<GlassButton> alive(this);
  d->menuOpen = true;
  update();
  emit aboutToShowMenu();
  if (!alive) return;
  if (QMenu* m = menu()) {
    const Qt::Alignment a = d->dropDownAlignment;
    const TPopupAlignment alignment = a == Qt::AlignRight ? paRight : a == Qt::AlignHCenter ? paCenter : paLeft;
    const TPoint anchor = DropDownAnchor(alignment, width(), height());
    m->exec(mapToGlobal(QPoint(PopupMenuLeft(alignment, anchor.X, m->sizeHint().width()), anchor.Y)));
    if (!alive) return;
  }
  d->menuOpen = false;
  setDown(false);
  d->arrowKeyHeld = false;
  d->hovered = rect().contains(mapFromGlobal(QCursor::pos()));
  update();
}

}  // namespace qv
