// qv::GlassButton's input: Qt's button handling (press, release, click, toggle, auto-repeat,
// shortcuts) with the glass button's sections on top.
//
//   input                       held section     then
//   left press                  section under it Qt's press
//   left release inside         -                a click, except from the duo arrow section;
//                                                the menu per OpensMenu
//   Space, Return / Enter       main             Qt's click on the release
//   Up / Down with an arrow     arrow (duo) or   the menu on the release; without an arrow
//                               main             Qt's focus moves
//   other keys                  -                ignored, for the dialog or window
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "glassbutton_p.h"

namespace qv {

namespace {

bool IsReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool IsUpDown(int key) { return key == Qt::Key_Up || key == Qt::Key_Down; }

// Return and Enter act as Space does on every Qt button.
QKeyEvent AsSpace(const QKeyEvent& e) {
  return QKeyEvent(e.type(), Qt::Key_Space, e.modifiers(), QStringLiteral(" "), e.isAutoRepeat(), 1);
}

}  // namespace

void GlassButton::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key == Qt::Key_Space || IsReturn(key)) d->heldSection = 0;
  if (IsReturn(key)) {
    QKeyEvent space = AsSpace(*e);
    QAbstractButton::keyPressEvent(&space);
    e->setAccepted(space.isAccepted());
    return;
  }
  if (IsUpDown(key) && arrow()) {
    if (!e->isAutoRepeat()) {
      d->arrowKeyHeld = true;
      d->heldSection = duoStyle() ? 1 : 0;
      update();
    }
    e->accept();
    return;
  }
  QAbstractButton::keyPressEvent(e);
}

void GlassButton::keyReleaseEvent(QKeyEvent* e) {
  const int key = e->key();
  if (IsReturn(key)) {
    QKeyEvent space = AsSpace(*e);
    QAbstractButton::keyReleaseEvent(&space);
    e->setAccepted(space.isAccepted());
    return;
  }
  if (IsUpDown(key) && d->arrowKeyHeld) {
    if (!e->isAutoRepeat()) {
      d->arrowKeyHeld = false;
      update();
      // After this handler, as a click's own slots run first.
      QMetaObject::invokeMethod(this, &GlassButton::showMenu, Qt::QueuedConnection);
    }
    e->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(e);
}

void GlassButton::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) d->heldSection = d->SectionAt(e->position().toPoint().x());
  QAbstractButton::mousePressEvent(e);
}

void GlassButton::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !isDown()) {
    QAbstractButton::mouseReleaseEvent(e);
    return;
  }
  const QPoint p = e->position().toPoint();
  const int pressedIn = d->heldSection, releasedIn = d->SectionAt(p.x());
  const bool menuAfter = hitButton(p) && d->OpensMenu(pressedIn, releasedIn);
  if (duoStyle() && pressedIn == 1) {
    // The duo arrow section only opens the menu.
    setDown(false);
    emit released();
    e->accept();
  } else {
    QAbstractButton::mouseReleaseEvent(e);
  }
  if (menuAfter) QMetaObject::invokeMethod(this, &GlassButton::showMenu, Qt::QueuedConnection);
}

void GlassButton::mouseMoveEvent(QMouseEvent* e) {
  const int x = e->position().toPoint().x();
  if (d->SectionAt(x) != d->SectionAt(d->hoverX) || !d->hovered) update();
  d->hoverX = x;
  d->hovered = rect().contains(e->position().toPoint());
  QAbstractButton::mouseMoveEvent(e);
}

void GlassButton::enterEvent(QEnterEvent* e) {
  d->hovered = true;
  d->hoverX = e->position().toPoint().x();
  update();
  emit mouseEntered();
  QAbstractButton::enterEvent(e);
}

// While the menu is open the section it came from stays lit.
void GlassButton::leaveEvent(QEvent* e) {
  if (!d->menuOpen) d->hovered = false;
  update();
  emit mouseLeft();
  QAbstractButton::leaveEvent(e);
}

void GlassButton::focusInEvent(QFocusEvent* e) {
  update();
  QAbstractButton::focusInEvent(e);
}

void GlassButton::focusOutEvent(QFocusEvent* e) {
  d->arrowKeyHeld = false;
  update();
  QAbstractButton::focusOutEvent(e);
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
  QAbstractButton::changeEvent(e);
}

// The menu opens under the button; a slot of aboutToShowMenu, or the menu's own loop, may
// delete the menu or the button.
void GlassButton::showMenu() {
  if (!d->menu) return;
  QPointer<GlassButton> alive(this);
  d->menuOpen = true;
  update();
  emit aboutToShowMenu();
  if (!alive) return;
  if (QMenu* m = d->menu) {
    const Qt::Alignment a = d->dropDownAlignment;
    const TPopupAlignment alignment = a == Qt::AlignRight ? paRight : a == Qt::AlignHCenter ? paCenter : paLeft;
    const TPoint anchor = DropDownAnchor(alignment, width(), height());
    m->exec(mapToGlobal(QPoint(PopupMenuLeft(alignment, anchor.X, m->sizeHint().width()), anchor.Y)));
    if (!alive) return;
  }
  d->menuOpen = false;
  d->hovered = rect().contains(mapFromGlobal(QCursor::pos()));
  update();
}

}  // namespace qv
