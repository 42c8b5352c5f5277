// TWidgetHost: a control composed for a QWidget that a Qt class supplies, over what that
// widget's window shows under it.
#include "widget_host_p.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <vector>

// The stand-in parent: its painting is the picture under the host, taken when the control asks
// for its parent's background (a control that never asks costs no rendering).
class TQtBackdrop : public TWinControl {
 public:
  explicit TQtBackdrop(TWidgetHost& host) : TWinControl(nullptr), FHost(host) {
    SetControlStyle(ControlStyle() | csOpaque);  // the picture covers the client area
  }
  const char* ClassName() const override { return "TQtBackdrop"; }

 protected:
  void PaintWindow(HDC DC) override {
    FHost.RenderUnderHost(FPicture);
    BitBlt(DC, 0, 0, FPicture.Width(), FPicture.Height(), FPicture.Canvas().Handle(), 0, 0, SRCCOPY);
  }

 private:
  TWidgetHost& FHost;
  TBitmap FPicture;
};

TWidgetHost::TWidgetHost(TWinControl* control, QWidget* host)
    : FControl(control), FHost(host), FBackdrop(std::make_unique<TQtBackdrop>(*this)) {
  FControl->SetParent(FBackdrop.get());
  if (QWidget* w = FControl->Widget()) w->setFocusProxy(host);
}

// The backdrop frees the control with itself.
TWidgetHost::~TWidgetHost() {
  if (QWidget* w = FControl->Widget()) w->setFocusProxy(nullptr);
  FBackdrop.reset();
}

// The control's own reset on the pointer's entry, then a move to (x, y): the section under the
// pointer, held while the left button is down.
void TWidgetHost::PointerAt(int x, int y, bool held) {
  Fit();
  FControl->Perform(CM_MOUSEENTER, 0, 0);
  QWidget* w = FControl->Widget();
  if (!w) return;
  const QPointF p(x, y);
  QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

void TWidgetHost::PointerAway() { FControl->Perform(CM_MOUSELEAVE, 0, 0); }

// The backdrop and the control take the host's size, the control at the backdrop's origin.
void TWidgetHost::Fit() {
  const int w = FHost ? FHost->width() : 0, h = FHost ? FHost->height() : 0;
  if (FBackdrop->Width() != w || FBackdrop->Height() != h) FBackdrop->SetBounds(0, 0, w, h);
  if (FControl->Left() != 0 || FControl->Top() != 0 || FControl->Width() != w || FControl->Height() != h)
    FControl->SetBounds(0, 0, w, h);
}

const TBitmap& TWidgetHost::Compose() {
  Fit();
  FControl->UpdateSurface(true);
  return FControl->Surface();
}

// Each of the host's ancestors, from its window down to its parent, renders its own painting
// (with its background where it fills one) over the rectangle under the host; none of them
// draws its children, so neither the host nor a sibling is painted again into the picture. A
// host that is a window itself has only its palette's window colour under it.
void TWidgetHost::RenderUnderHost(TBitmap& picture) {
  const int w = FControl->ClientWidth(), h = FControl->ClientHeight();
  picture.SetSize(w, h);
  if (!FHost || w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;  // no memory for it: the picture stays black
  image.fill(FHost->palette().color(QPalette::Window));
  std::vector<QWidget*> ancestors;
  for (QWidget* a = FHost->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget()) ancestors.push_back(a);
  FRenderingBackdrop = true;
  for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) {
    const QRect under(FHost->mapTo(*a, QPoint(0, 0)), FHost->size());
    (*a)->render(&image, QPoint(0, 0), QRegion(under),
                 (*a)->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
  }
  FRenderingBackdrop = false;
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* dst = picture.ScanLine(y);
    for (int x = 0; x < w; ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
      dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
      dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
    }
  }
}

void TWidgetHost::Present(QPainter& painter, const TBitmap& face) {
  const int w = face.Width(), h = face.Height();
  if (w <= 0 || h <= 0) return;
  // The 24-bit rows are blue, green, red: read in place.
  const QImage image(face.ScanLine(0), w, h, face.BytesPerLine(), QImage::Format_BGR888);
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  const int whole = static_cast<int>(std::ceil(ratio));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (ratio == whole) {
    painter.drawImage(QRect(0, 0, w, h), image);
    return;
  }
  // The device pixels the host touches, a partly covered one included, get the face averaged
  // from its repetition at the whole ratio above; the result is drawn one to one.
  const QTransform toDevice = painter.deviceTransform();
  const QRect cover = toDevice.mapRect(QRectF(0, 0, w, h)).toAlignedRect();
  if (cover.isEmpty()) return;
  QImage fine = image.scaled(w * whole, h * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                    .scaled(cover.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (fine.isNull()) return;
  fine.setDevicePixelRatio(ratio);
  painter.drawImage(toDevice.inverted().map(QPointF(cover.topLeft())), fine);
}
