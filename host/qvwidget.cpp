// TQvWidget: Qt's events turned into the control's notifications and messages, and the window
// surface presented in one draw.
#include "qvwidget_p.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include <QvControls/application.h>
#include <QvControls/forms.h>

#include "keys_p.h"
#include "qthost_p.h"
#include "present_p.h"

namespace qv {

namespace {

TWinControl* TopParent(TWinControl* c) {
  while (c->Parent()) c = c->Parent();
  return c;
}

bool ToButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

}  // namespace

namespace {
// Read by the text caches of every thread; changed in the GUI thread only.
std::atomic<int> gLiveWidgets{0};
// The widgets whose Update waits for the next pass of the event loop (FlushUpdates), in the
// order they asked; a widget freed meanwhile leaves a null. gFlushPosted: the application the
// flush is posted to (null once it ran, or when that application is gone with it unrun).
std::vector<TQvWidget*> gUpdateQueue;
QPointer<QCoreApplication> gFlushPosted;
}  // namespace

int LiveWindowCount() { return gLiveWidgets.load(std::memory_order_relaxed); }

TQvWidget::TQvWidget(TWinControl* control) : FControl(control) {
  ++gLiveWidgets;
  // The surface covers every pixel, so Qt fills no background (opaque or not: see SetParent).
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  InstallAccessibleFactory();
}

// Someone else (a Qt parent widget of a Qt program) deletes the widget: the control lives on
// without a window.
TQvWidget::~TQvWidget() {
  --gLiveWidgets;
  if (FUpdateQueued >= 0) gUpdateQueue[static_cast<std::size_t>(FUpdateQueued)] = nullptr;
  if (FControl) TWindowEvents::WindowDestroyed(*FControl);
}

// ---------------------------------------------------------------------------------------------
// The control's window

// The widget paints nothing from now on, so it asks for no updates either: Qt would otherwise
// add the place of every child widget freed after this (the control frees its children next,
// while this widget is still shown) to the window's dirty region, one region union per child,
// each costing in proportion to the rectangles already in it.
void TQvWidget::Detach() {
  FControl = nullptr;
  setUpdatesEnabled(false);
}

// Qt keeps the part of a window to paint as one region, and every widget's update is a union
// with it, each costing in proportion to the rectangles already there: updating every control
// of a form one by one costs the square of their number. But a widget Qt paints again has its
// translucent children (and theirs) painted again too; only opaque ones are cut out. So an update
// waits in a queue until the event loop's next pass (FlushUpdates), and then goes to Qt only for
// the widgets with no queued ancestor in their window; one with a queued ancestor is made
// translucent up to that ancestor until its next paint, so the ancestor's paint takes it along.
// A form whose controls were all marked stale is one rectangle, a panel with its buttons one.
void TQvWidget::Update() {
  if (FUpdateQueued >= 0) return;
  if (!QCoreApplication::instance()) {
    update();
    return;
  }
  FUpdateQueued = static_cast<std::ptrdiff_t>(gUpdateQueue.size());
  gUpdateQueue.push_back(this);
  if (!gFlushPosted) {
    gFlushPosted = QCoreApplication::instance();
    QMetaObject::invokeMethod(gFlushPosted, &FlushUpdates, Qt::QueuedConnection);
  }
}

// The nearest queued ancestor in the widget's window that Qt will paint, or null.
QWidget* TQvWidget::QueuedAncestor() const {
  for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    auto* ours = dynamic_cast<TQvWidget*>(w);
    if (ours && ours->FUpdateQueued >= 0 && ours->FControl && ours->updatesEnabled() && ours->isVisible()) return w;
  }
  return nullptr;
}

// Makes the widget and those between it and the ancestor translucent until their next paint, so
// that the ancestor's paint covers it; false (nothing changed) when one of them is a widget of
// someone else's that paints itself opaque.
bool TQvWidget::PaintedWith(const QWidget* ancestor) {
  for (const QWidget* w = this; w != ancestor; w = w->parentWidget())
    if (!dynamic_cast<const TQvWidget*>(w) &&
        (w->testAttribute(Qt::WA_OpaquePaintEvent) || w->autoFillBackground() || w->testAttribute(Qt::WA_PaintOnScreen)))
      return false;
  for (QWidget* w = this; w != ancestor; w = w->parentWidget()) {
    auto* ours = dynamic_cast<TQvWidget*>(w);
    if (!ours || ours->FOpaqueSuspended) continue;
    ours->FOpaqueSuspended = true;
    ours->setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  return true;
}

void TQvWidget::FlushUpdates() {
  // Qt's update posts its own request: nothing here frees a widget or queues another update.
  for (TQvWidget* w : gUpdateQueue) {
    if (!w) continue;
    const QWidget* ancestor = w->QueuedAncestor();
    if (!ancestor || !w->PaintedWith(ancestor)) w->update();
  }
  for (TQvWidget* w : gUpdateQueue)
    if (w) w->FUpdateQueued = -1;
  gUpdateQueue.clear();
  gFlushPosted = nullptr;
}

void TQvWidget::SetParent(TWinControl* Parent, const TRect& Bounds) {
  FSettingGeometry = true;
  setParent(Parent ? Parent->Widget() : nullptr);
  MarkOpaque();
  setGeometry(Bounds.Left, Bounds.Top, Bounds.Width(), Bounds.Height());
  FSettingGeometry = false;
}

// A widget marked opaque (WA_OpaquePaintEvent) has nothing of its parent painted under it. But Qt
// cuts every opaque child out of the region it paints the siblings below with, one subtraction
// per sibling, so a paint over many opaque children costs the square of their number. So the
// children are opaque only while their parent has at most kMaxOpaqueChildren of them; from then
// on none of them is, and the parent presents its whole dirty part under them.
void TQvWidget::MarkOpaque() {
  QWidget* parent = parentWidget();
  auto* ours = dynamic_cast<TQvWidget*>(parent);
  const bool many = parent && parent->children().size() > kMaxOpaqueChildren;
  if (ours && many && !ours->FChildrenTranslucent) {
    ours->FChildrenTranslucent = true;
    for (QObject* o : parent->children())
      if (auto* w = dynamic_cast<TQvWidget*>(o)) {
        w->FOpaqueWanted = false;
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
      }
  }
  FOpaqueWanted = !(ours ? ours->FChildrenTranslucent : many);
  if (!FOpaqueSuspended) setAttribute(Qt::WA_OpaquePaintEvent, FOpaqueWanted);
}

void TQvWidget::SetBounds(const TRect& Bounds) {
  // Bounds the control set itself are what it asks Qt layouts for; bounds that follow a
  // layout's geometry are not.
  ControlResized(Bounds.Width(), Bounds.Height());
  FSettingGeometry = true;
  // Qt keeps geometry within +-QWIDGETSIZE_MAX (2^24 - 1); the control keeps its own values.
  static constexpr int kLimit = (1 << 24) - 1;
  auto limit = [](int v) { return std::clamp(v, -kLimit, kLimit); };
  const int left = limit(Bounds.Left), top = limit(Bounds.Top);
  setGeometry(left, top, std::clamp(Bounds.Width(), 0, kLimit - std::max(left, 0)),
              std::clamp(Bounds.Height(), 0, kLimit - std::max(top, 0)));
  FSettingGeometry = false;
}

void TQvWidget::SetClientSize(int Width, int Height) {
  FSettingGeometry = true;
  resize(Width, Height);
  FSettingGeometry = false;
}

// The window's frame, as far as the window system has told (nothing before the first show).
TSize TQvWidget::FrameExtra() const {
  const QRect frame = frameGeometry(), inner = geometry();
  return TSize{std::max(0, frame.width() - inner.width()), std::max(0, frame.height() - inner.height())};
}

// Qt's own click focus never runs: a control takes the focus itself when a press should give it.
// Tab stops keep TabFocus so that a Qt program's own Tab chain can still reach them.
void TQvWidget::SetTabStop(bool TabStop) { setFocusPolicy(TabStop ? Qt::TabFocus : Qt::NoFocus); }

TPoint TQvWidget::ClientToScreen(TPoint P) const {
  const QPoint g = mapToGlobal(QPoint(P.X, P.Y));
  return TPoint{g.x(), g.y()};
}

TPoint TQvWidget::ScreenToClient(TPoint P) const {
  const QPoint c = mapFromGlobal(QPoint(P.X, P.Y));
  return TPoint{c.x(), c.y()};
}

void TQvWidget::Show() {
  show();
  activateWindow();
}

namespace {

// The cursor's Qt shape; false for crDefault and for numbers without a shape (the parent's cursor).
bool CursorShape(TCursor c, Qt::CursorShape& shape) {
  switch (c) {
    case crNone: shape = Qt::BlankCursor; return true;
    case crArrow: shape = Qt::ArrowCursor; return true;
    case crCross: shape = Qt::CrossCursor; return true;
    case crIBeam: shape = Qt::IBeamCursor; return true;
    case crSizeNESW: shape = Qt::SizeBDiagCursor; return true;
    case crSizeNS: shape = Qt::SizeVerCursor; return true;
    case crSizeNWSE: shape = Qt::SizeFDiagCursor; return true;
    case crSizeWE: shape = Qt::SizeHorCursor; return true;
    case crUpArrow: shape = Qt::UpArrowCursor; return true;
    case crHourGlass:
    case crSQLWait: shape = Qt::WaitCursor; return true;
    case crDrag:
    case crMultiDrag: shape = Qt::DragCopyCursor; return true;
    case crNoDrop:
    case crNo: shape = Qt::ForbiddenCursor; return true;
    case crHSplit: shape = Qt::SplitHCursor; return true;
    case crVSplit: shape = Qt::SplitVCursor; return true;
    case crAppStart: shape = Qt::BusyCursor; return true;
    case crHelp: shape = Qt::WhatsThisCursor; return true;
    case crHandPoint: shape = Qt::PointingHandCursor; return true;
    case crSizeAll: shape = Qt::SizeAllCursor; return true;
    default: return false;
  }
}

}  // namespace

void TQvWidget::SetCursorAndToolTip(TCursor Cursor, const std::string& ToolTip) {
  Qt::CursorShape shape;
  if (CursorShape(Cursor, shape))
    setCursor(shape);
  else
    unsetCursor();
  setToolTip(QString::fromStdString(ToolTip));
}

void SetQtTabChain(const std::vector<TWinControl*>& tabOrder) {
  // QWidget::setTabOrder leaves widgets without a focus policy alone: only tab stops take part.
  QWidget* previous = nullptr;
  for (TWinControl* c : tabOrder) {
    auto* w = dynamic_cast<TQvWidget*>(c->Window());  // controls without windows are left out
    if (!w || w->focusPolicy() == Qt::NoFocus) continue;
    if (previous && previous->window() == w->window()) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

// ---------------------------------------------------------------------------------------------
// Events

bool TQvWidget::event(QEvent* e) {
  if (e->type() == TPostedMessageEvent::EventType()) {
    auto* m = static_cast<TPostedMessageEvent*>(e);
    if (FControl && m->Target == this) FControl->Perform(m->Msg, m->WParam, m->LParam);
    return true;
  }
  // Every key press goes to keyPressEvent, Tab included: Qt's own focus chain never runs.
  if (e->type() == QEvent::KeyPress) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QWidget::event(e);
}

void TQvWidget::paintEvent(QPaintEvent* e) {
  if (FOpaqueSuspended) {
    FOpaqueSuspended = false;
    setAttribute(Qt::WA_OpaquePaintEvent, FOpaqueWanted);
  }
  if (!FControl) return;
  if (!FControl->KeepsSurface()) {
    PaintParts(e->region());
    return;
  }
  FControl->UpdateSurface();
  const TBitmap& s = FControl->Surface();
  if (s.Width() <= 0 || s.Height() <= 0) return;  // a surface left out (too large, no memory)
  std::unique_ptr<QPainter> painter;
  PresentPart(s, QPoint(0, 0), e->region(), painter);
}

// Qt mostly paints a widget into an image at an offset (its window's backing store, or the image
// QWidget::render was given): the rows are written straight into it, with no painter to set up.
// A shared painter (a render through a painter, an effect) has its own transform and clip, and
// any other device its own format: those are drawn through a painter, made at the first part that
// needs it and used for the paint's later parts too. Scaled, an edge of the widget can fall
// inside a device pixel: the widget's clip takes that pixel, but the scaled part does not reach
// its centre. So it is drawn with a margin.
void TQvWidget::PresentPart(const TBitmap& APart, QPoint AAt, const QRegion& ARegion,
                            std::unique_ptr<QPainter>& APainter) {
  if (!APainter && !sharedPainter()) {
    QPoint offset;  // the image's pixel (0, 0) in the widget's coordinates
    QPaintDevice* device = redirected(&offset);
    if (device && device->devType() == QInternal::Image &&
        detail::PresentToImage(*static_cast<QImage*>(device), AAt - offset, APart, ARegion))
      return;
  }
  if (!APainter) APainter = std::make_unique<QPainter>(this);
  APainter->save();
  APainter->translate(AAt);
  detail::PresentSurface(*APainter, APart, ARegion, devicePixelRatioF() != 1.0 ? 1 : 0);
  APainter->restore();
}

namespace {

// The part a control without a surface paints into, shared by every widget of the thread.
TBitmap& PartScratch() {
  thread_local TBitmap part;
  return part;
}

}  // namespace

// A control that keeps no surface paints, into one scratch bitmap that every widget of the thread
// shares: a control without children its whole client area (what it composes does not depend on
// the region), a container the bounding rectangle of the region. One to one a container's part
// goes in bands of at most kPartPixels, each presented before the next is painted. Scaled, the
// part is one pixel larger on every side than the region needs (the device pixels of the clip
// reach up to a pixel beyond it) and drawn with the margin a surface would have. A scratch grown
// beyond a band for a large part is let go after it.
void TQvWidget::PaintParts(const QRegion& ARegion) {
  const QRect client(0, 0, FControl->ClientWidth(), FControl->ClientHeight());
  const bool container = FControl->ControlCount() > 0;
  const QRect bounds = container ? ARegion.boundingRect() & client : client;
  if (bounds.isEmpty()) return;
  const bool oneToOne = devicePixelRatioF() == 1.0;
  TBitmap& part = PartScratch();
  struct TTrim {
    TBitmap& part;
    ~TTrim() {
      if (static_cast<std::int64_t>(part.Width()) * part.Height() > detail::kPartPixels) part.SetSize(0, 0);
    }
  } trim{part};
  const auto paint = [&](const QRect& AAt) {
    // A part is bounded as a surface is (a control without children, or a scaled part, is
    // painted in one piece): beyond kMaxSurfacePixels it is not painted.
    if (std::int64_t{AAt.width()} * AAt.height() > kMaxSurfacePixels) return false;
    try {
      part.Reshape(AAt.width(), AAt.height());
      FControl->PaintPart(part, TPoint{AAt.x(), AAt.y()});
      return true;
    } catch (const std::bad_alloc&) {
      part.SetSize(0, 0);
      return false;
    }
  };
  if (container && ARegion.rectCount() == 1 && bounds == client) PaintChildrenSoon();
  std::unique_ptr<QPainter> painter;
  if (!oneToOne) {
    const QRect at = bounds.adjusted(-1, -1, 1, 1) & client;
    if (paint(at)) PresentPart(part, at.topLeft(), ARegion.translated(-at.topLeft()), painter);
    return;
  }
  const int band = container ? std::max(1, detail::kPartPixels / bounds.width()) : bounds.height();
  for (int top = bounds.top(); top <= bounds.bottom(); top += band) {
    const QRect at(bounds.left(), top, bounds.width(), std::min(band, bounds.bottom() + 1 - top));
    if (!paint(at)) return;
    PresentPart(part, at.topLeft(), (ARegion & at).translated(-at.topLeft()), painter);
  }
}

// A paint of the whole client area of a container is followed by its children's (Qt paints every
// child under the region after the parent): their objects are fetched into the cache meanwhile.
// The first line of each is asked for before any is read, so that the calls that fetch the rest
// (through the class's table, in that line) do not wait for one child after another.
void TQvWidget::PaintChildrenSoon() {
  const int n = FControl->ControlCount();
  for (int i = 0; i < n; ++i) __builtin_prefetch(FControl->Controls(i));
  for (int i = 0; i < n; ++i) FControl->Controls(i)->PaintSoon();
}

// A move or resize that the control did not make itself (a Qt layout, the window system).
void TQvWidget::GeometryChanged() {
  if (!FControl || FSettingGeometry) return;
  if (auto* form = dynamic_cast<TForm*>(FControl); form && isWindow()) {
    TWindowEvents::FormMoved(*form);
    return;
  }
  const QRect g = geometry();
  QPointer<TQvWidget> alive(this);
  FFollowingQt = true;
  FControl->SetBounds(g.x(), g.y(), g.width(), g.height());
  if (alive) FFollowingQt = false;
}

void TQvWidget::ControlResized(int w, int h) {
  // Layouts add sizes up: the hint stays within the sizes Qt can handle.
  w = std::min(w, QWIDGETSIZE_MAX);
  h = std::min(h, QWIDGETSIZE_MAX);
  QSize preferred = FPreferredSize;
  if (!FFollowingQt) {
    if (w != FControlSize.width()) preferred.setWidth(w);
    if (h != FControlSize.height()) preferred.setHeight(h);
  }
  FControlSize = QSize(w, h);
  if (preferred == FPreferredSize) return;
  FPreferredSize = preferred;
  updateGeometry();  // the layout holding the widget asks again
}

void TQvWidget::resizeEvent(QResizeEvent*) { GeometryChanged(); }
void TQvWidget::moveEvent(QMoveEvent*) { GeometryChanged(); }

// Mouse input, in the order the controls rely on:
//   left press       arm a click when csClickEvents; MouseDown(mbLeft). Qt's implicit grab is
//                    the capture: moves and the release come here even outside the widget.
//   left release     Click when a click is armed and the point is inside the client rectangle,
//                    then MouseUp(mbLeft)
//   right / middle   MouseDown / MouseUp with that button, never a click
//   double click     without csDoubleClicks an ordinary press (so two clicks in all); with it
//                    DblClick and MouseDown with ssDouble, no click armed
//   move             MouseMove, ssLeft in Shift while the left button is down
void TQvWidget::Press(QMouseEvent* e, bool doubleClick) {
  TMouseButton button;
  if (!FControl || !ToButton(e->button(), button)) return;
  QPointer<TQvWidget> alive(this);
  const QPoint p = e->position().toPoint();
  TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  const TControlStyle style = FControl->ControlStyle();
  if (doubleClick && (style & csDoubleClicks)) {
    shift |= ssDouble;
    if (button == mbLeft && (style & csClickEvents)) {
      TWindowEvents::DblClick(*FControl);
      if (!alive || !FControl) return;
    }
    TWindowEvents::MouseDown(*FControl, button, shift, p.x(), p.y());
    return;
  }
  if (button == mbLeft) FClickArmed = (style & csClickEvents) != 0;
  TWindowEvents::MouseDown(*FControl, button, shift, p.x(), p.y());
}

void TQvWidget::mousePressEvent(QMouseEvent* e) { Press(e, false); }
void TQvWidget::mouseDoubleClickEvent(QMouseEvent* e) { Press(e, true); }

void TQvWidget::mouseReleaseEvent(QMouseEvent* e) {
  TMouseButton button;
  if (!FControl || !ToButton(e->button(), button)) return;
  QPointer<TQvWidget> alive(this);
  const QPoint p = e->position().toPoint();
  const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
  if (button == mbLeft) {
    const bool armed = FClickArmed;
    FClickArmed = false;
    if (armed && PtInRect(FControl->ClientRect(), TPoint{p.x(), p.y()})) {
      TWindowEvents::Click(*FControl);
      if (!alive || !FControl) return;
    }
  }
  TWindowEvents::MouseUp(*FControl, button, shift, p.x(), p.y());
}

void TQvWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!FControl) return;
  const QPoint p = e->position().toPoint();
  TWindowEvents::MouseMove(*FControl, ShiftFromQt(e->modifiers(), e->buttons()), p.x(), p.y());
}

// Qt may repeat an entry without the exit between (a window shrunk to nothing under the pointer
// and grown back): the control gets each entry once, and an exit only after an entry.
void TQvWidget::enterEvent(QEnterEvent*) {
  if (!FControl || FPointerInside) return;
  FPointerInside = true;
  FControl->Perform(CM_MOUSEENTER, 0, 0);
}

void TQvWidget::leaveEvent(QEvent*) {
  if (!FControl || !FPointerInside) return;
  FPointerInside = false;
  FControl->Perform(CM_MOUSELEAVE, 0, 0);
}

// Keys, as virtual-key codes. A press first asks the control for its dialog code: Tab, Enter and
// Escape that it does not want (DLGC_WANTTAB / DLGC_WANTALLKEYS), and arrows without
// DLGC_WANTARROWS, are offered to the form's DialogKey; only when the form leaves them does the
// control's KeyDown get them. Releases always go to KeyUp. Auto-repeat sends presses only.
void TQvWidget::keyPressEvent(QKeyEvent* e) {
  e->accept();  // never passed up to the parent widget: the focused control has the keys
  if (!FControl) return;
  std::uint16_t key = VirtualKeyFromQt(e->key());
  if (!key) return;
  TShiftState shift = ShiftFromQt(e->modifiers(), QGuiApplication::mouseButtons());
  if (e->key() == Qt::Key_Backtab) shift |= ssShift;
  QPointer<TQvWidget> alive(this);
  const bool arrow = key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
  if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || arrow) {
    const std::intptr_t code = FControl->Perform(WM_GETDLGCODE, key, 0);
    if (!alive || !FControl) return;
    bool wanted = (code & DLGC_WANTALLKEYS) != 0;
    if (key == VK_TAB) wanted = wanted || (code & DLGC_WANTTAB);
    if (arrow) wanted = wanted || (code & DLGC_WANTARROWS);
    if (!wanted) {
      TWinControl* root = TopParent(FControl);
      if (TWindowEvents::DialogKey(*root, key, shift)) return;
      if (!alive || !FControl) return;
      // Not on a form (a control in a Qt program's own layout): Qt's Tab chain moves on.
      if (key == VK_TAB && !dynamic_cast<TForm*>(root) && QWidget::focusNextPrevChild(!(shift & ssShift))) return;
    }
  }
  TWindowEvents::KeyDown(*FControl, key, shift);
}

void TQvWidget::keyReleaseEvent(QKeyEvent* e) {
  e->accept();
  if (!FControl || e->isAutoRepeat()) return;
  std::uint16_t key = VirtualKeyFromQt(e->key());
  if (!key) return;
  TShiftState shift = ShiftFromQt(e->modifiers(), QGuiApplication::mouseButtons());
  if (e->key() == Qt::Key_Backtab) shift |= ssShift;
  TWindowEvents::KeyUp(*FControl, key, shift);
}

// Focus notices. An open popup menu does not take the focus away from the control (as on the
// platform the controls were made for), so Qt's popup focus changes are not passed on.
void TQvWidget::focusInEvent(QFocusEvent* e) {
  if (!FControl || e->reason() == Qt::PopupFocusReason) return;
  if (TForm* form = GetParentForm(FControl); form && form != FControl) TWindowEvents::Activated(*form, *FControl);
  FControl->Perform(WM_SETFOCUS, 0, 0);
  if (FControl && FControl->OnEnter) FControl->OnEnter(FControl);
}

void TQvWidget::focusOutEvent(QFocusEvent* e) {
  if (!FControl || e->reason() == Qt::PopupFocusReason) return;
  FControl->Perform(WM_KILLFOCUS, 0, 0);
  if (FControl && FControl->OnExit) FControl->OnExit(FControl);
}

void TQvWidget::closeEvent(QCloseEvent* e) {
  e->accept();
  auto* form = dynamic_cast<TForm*>(FControl);
  if (!form) return;
  TWindowEvents::Closed(*form);
  if (Application && Application->MainForm() == form) QCoreApplication::quit();
}

// Qt asks for the next widget in its chain (Tab, or a focused widget being hidden or disabled):
// the form's tab order decides instead.
bool TQvWidget::focusNextPrevChild(bool next) {
  if (!FControl) return true;
  TForm* form = GetParentForm(FControl);
  if (!form) return QWidget::focusNextPrevChild(next);
  form->SelectNext(form->ActiveControl(), next, true);
  return true;
}

QSize TQvWidget::sizeHint() const { return FControl ? FPreferredSize : QWidget::sizeHint(); }
QSize TQvWidget::minimumSizeHint() const { return FControl ? FPreferredSize : QWidget::minimumSizeHint(); }

}  // namespace qv
