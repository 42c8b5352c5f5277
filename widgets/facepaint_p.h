// A widget's face composed over the pixels Qt painted under it, and written back into the device
// pixels it is being painted into.
//
// A glass button is not opaque: Qt paints its window, its parent and the lower siblings under it
// into the same image before the button's own paint event (the window's backing store, the image
// of an ancestor's grab or render, a graphics view's viewport). The face is composed over those
// pixels, read at logical size, and written back where it differs from them. When the image holds
// nothing opaque under the widget (the widget grabbed alone, a graphics effect's or a proxy's
// cache), or the device is not a plain image under a translation times the ratio, what lies under
// the widget is rendered from its ancestors instead and the face drawn through a painter.
#pragma once

#include <QPointF>
#include <QRegion>

#include <QvControls/graphics.h>

class QImage;
class QPaintDevice;
class QPainter;
class QWidget;

namespace qv::detail {

// Where a paint's pixels land: the image that takes them, the widget's logical (0, 0) on it in
// device pixels, the device pixels per logical pixel, and the device pixels the paint may write.
struct PaintTarget {
  QImage* image = nullptr;
  QPointF origin;
  qreal ratio = 1;
  QRegion clip;
};

// How a widget composes its face: compose is called with a 24-bit bitmap of the widget's size
// that holds what lies under the widget. Where the device has a whole number of pixels from 2 to
// a logical one, the face is composed without its content (withContent false) and
// composeContent then draws the content over the face at device resolution, scale device
// pixels to a logical one; it returns false, with nothing drawn, for a face without content.
class FaceComposer {
 public:
  virtual void compose(TBitmap& face, bool withContent) const = 0;
  virtual bool hasContent() const = 0;
  virtual void composeContent(TBitmap& deviceFace, int scale) const = 0;

 protected:
  ~FaceComposer() = default;
};

// The paint of a face over what lies under widget, where region (the paint event's) needs it.
// redirected and offset are the widget's redirected() device and offset, shared whether it is
// painted through a shared painter (a render through a painter, a graphics view's proxy).
void paintFaceOver(QWidget& widget, QPaintDevice* redirected, QPoint offset, bool shared,
                   const QRegion& region, const FaceComposer& composer);

// An opaque face (the panel's) presented where region needs it: straight into the redirected
// image at ratio 1, else through a painter with presentFace.
void presentOpaqueFace(QWidget& widget, QPaintDevice* redirected, QPoint offset, bool shared,
                       const TBitmap& face, const QRegion& region);

// Draws a face composed at logical size onto the painter where region needs it, covering every
// device pixel there. At a whole device pixel ratio each pixel becomes an exact square of device
// pixels. At a fractional ratio each device pixel is the area-weighted mean of the logical pixels
// under it (what composing at the next whole ratio and averaging down gives): a one-pixel stroke
// weighs 1.5 device pixels at 1.5 wherever it lies.
void presentFace(QPainter& painter, const TBitmap& face, const QRegion& region);

// What the widget's window shows under the widget without the widget, at logical size: each
// ancestor, from the window down to the parent, renders its own painting (its background where it
// fills one) over the widget's rectangle, none of them its children. A widget that is a window
// has its palette's window colour under it.
void renderUnder(QWidget& widget, TBitmap& picture);

}  // namespace qv::detail
