// The QWidget behind every TWinControl: it forwards Qt's paint, geometry, mouse, key, focus and
// enter/leave events into the control, and presents the control's window surface.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

#include <QvControls/controls.h>
#include <QvControls/host.h>

class QPainter;

namespace qv {

class TQvWidget : public QWidget, public TWindow {
  Q_OBJECT

 public:
  explicit TQvWidget(TWinControl* control);
  ~TQvWidget() override;

  TWinControl* Control() const { return FControl; }
  // Cut the link before the control goes away: from then on every event is dropped.
  void Detach() override;

  // The control's window (QvControls/host.h).
  void SetParent(TWinControl* Parent, const TRect& Bounds) override;
  bool HasParent() const override { return parentWidget() != nullptr; }
  void SetBounds(const TRect& Bounds) override;
  void SetClientSize(int Width, int Height) override;
  TSize ClientSize() const override { return TSize{width(), height()}; }
  bool IsTopLevel() const override { return isWindow(); }
  TSize FrameExtra() const override;
  void SetVisible(bool Visible) override { setVisible(Visible); }
  void SetEnabled(bool Enabled) override { setEnabled(Enabled); }
  void SetTabStop(bool TabStop) override;
  // Asks Qt for a paint of the whole widget at the next pass of the event loop; see qvwidget.cpp.
  void Update() override;
  void SetFocus() override { setFocus(Qt::OtherFocusReason); }
  bool HasFocus() const override { return hasFocus(); }
  TPoint ClientToScreen(TPoint P) const override;
  TPoint ScreenToClient(TPoint P) const override;
  void Show() override;
  void Hide() override { hide(); }
  void Close() override { close(); }
  void SetTitle(const std::string& Title) override { setWindowTitle(QString::fromStdString(Title)); }
  void SetCursorAndToolTip(TCursor Cursor, const std::string& ToolTip) override;

  // Set while the control itself moves or resizes the widget, so that the geometry events this
  // causes are not taken for a move by someone else (a Qt layout, the window system).
  bool FSettingGeometry = false;
  // Set while a geometry that Qt gave the widget is passed on to the control's bounds.
  bool FFollowingQt = false;

  // The control's bounds changed to w x h (TWinControl::ApplyBounds). The preferred size, what
  // the widget asks Qt layouts for, is the size the control gave itself (its own SetBounds, a
  // form description, its parent's Align), dimension by dimension: a size a layout hands out
  // does not change it (so a window that grew can shrink back), nor does SetHeight change the
  // preferred width of a control that a layout made wider.
  void ControlResized(int w, int h);

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  // Both are the preferred size: a layout may give the widget more room (the size policy is
  // Minimum horizontally, Fixed vertically, as for QPushButton), never less.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 private:
  void Press(QMouseEvent* e, bool doubleClick);
  void GeometryChanged();
  void PaintParts(const QRegion& ARegion);  // paints a control that keeps no surface
  void PaintChildrenSoon();
  // Presents APart, its pixel (0, 0) at the widget's AAt, where ARegion (the part's coordinates)
  // needs it; APainter is the paint's painter once one was needed.
  void PresentPart(const TBitmap& APart, QPoint AAt, const QRegion& ARegion, std::unique_ptr<QPainter>& APainter);
  void MarkOpaque();  // decides WA_OpaquePaintEvent under the widget's parent
  QWidget* QueuedAncestor() const;
  bool PaintedWith(const QWidget* ancestor);
  static void FlushUpdates();

  TWinControl* FControl;
  // Children of one widget that may be marked opaque (MarkOpaque).
  static constexpr qsizetype kMaxOpaqueChildren = 32;
  bool FChildrenTranslucent = false;  // this widget's children are no longer marked opaque
  bool FClickArmed = false;  // a left press armed a click (csClickEvents)
  bool FPointerInside = false;  // the last notice was an entry: Qt's entries and exits, paired
  std::ptrdiff_t FUpdateQueued = -1;  // the widget's place in the queue of updates, or -1
  bool FOpaqueWanted = true;  // what MarkOpaque decided for WA_OpaquePaintEvent
  bool FOpaqueSuspended = false;  // translucent until its next paint (PaintedWith)
  QSize FPreferredSize{0, 0};
  QSize FControlSize{0, 0};  // the control's size as last passed on
};

// A message posted with PostMessage, waiting in Qt's queue for its target widget.
class TPostedMessageEvent : public QEvent {
 public:
  TPostedMessageEvent(TQvWidget* target, std::uint32_t msg, std::intptr_t wparam, std::intptr_t lparam);
  static QEvent::Type EventType();

  QPointer<TQvWidget> Target;
  std::uint32_t Msg;
  std::intptr_t WParam, LParam;
};

// Tells Qt's accessibility how to describe the controls' widgets (accessible.cpp); the
// widget constructor calls it, only the first call does anything.
void InstallAccessibleFactory();

// Puts the tab stops of one tree of controls (in tab order) one after another into Qt's focus
// chain, so that Qt's own Tab handling (a tree in a Qt program's layout, with no form to handle
// Tab) walks them in tab order.
void SetQtTabChain(const std::vector<TWinControl*>& tabOrder);

}  // namespace qv
