// A control shown by a QWidget that a Qt class supplies (the Qt widgets in widgets/) instead of
// by its own widget. The Qt class keeps Qt's input handling and decides the interaction state;
// the control keeps its face:
//   - the control sits at (0, 0) in a backdrop parent of the host widget's size: a stand-in
//     control whose painting is what the host's Qt window shows under the host, rendered by Qt
//     with the host itself left out. So the control's own step that draws its parent's
//     background composes the face over any Qt parent, one of ours or not;
//   - the control's widget never shows; its focus proxy is the host, so the control is focused
//     exactly when the host is;
//   - the pointer state reaches the control through its own pointer handling.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>

#include <QvControls/controls.h>
#include <QvControls/export.h>

class QPainter;

namespace qv {

class TQtBackdrop;

// Exported from a shared host library for the Qt classes' library (widgets/), never installed.
class QV_EXPORT TWidgetHost {
 public:
  // The control (created without owner or parent) becomes the backdrop's child and goes away
  // with the TWidgetHost; the host widget is not owned and must outlive it.
  TWidgetHost(TWinControl* control, QWidget* host);
  ~TWidgetHost();
  TWidgetHost(const TWidgetHost&) = delete;
  TWidgetHost& operator=(const TWidgetHost&) = delete;

  // The pointer over the control at (x, y), with the left button held or not; or away from it.
  void PointerAt(int x, int y, bool held);
  void PointerAway();

  // Composes the control's face at the host's size and returns it: always again (a face that
  // shows its surroundings), or only when the control has asked to be repainted.
  enum class TCompose { Always, WhenStale };
  const TBitmap& Compose(TCompose when = TCompose::Always);
  // True while the host's window is being rendered for the backdrop: the host paints nothing
  // then (what it would paint is what is being composed).
  bool RenderingBackdrop() const { return FRenderingBackdrop; }

  // Draws a face composed at logical size onto the host's painter where region (a paint
  // event's) needs it, covering every device pixel there. At a whole device pixel ratio each
  // pixel becomes an exact square of device pixels. At a fractional ratio each device pixel is
  // the area-weighted mean of the logical pixels under it (what composing at the next whole
  // ratio and averaging down gives): a one-pixel stroke weighs 1.5 device pixels at 1.5 wherever
  // it lies, where repeating pixels would make it one device pixel or two.
  static void Present(QPainter& painter, const TBitmap& face, const QRegion& region);

 private:
  friend class TQtBackdrop;
  void Fit();
  // What the host's window shows under the host, without the host, into picture.
  void RenderUnderHost(TBitmap& picture);

  TWinControl* FControl;
  QPointer<QWidget> FHost;
  std::unique_ptr<TQtBackdrop> FBackdrop;
  bool FRenderingBackdrop = false;
};

}  // namespace qv
