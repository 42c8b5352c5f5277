// TWidgetHost: a control composed for a QWidget that a Qt class supplies, over what that
// widget's window shows under it.
#include "widget_host_p.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "present_p.h"

namespace qv {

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

const TBitmap& TWidgetHost::Compose(TCompose when) {
  Fit();
  FControl->UpdateSurface(when == TCompose::Always);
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
    for (int x = 0; x < w; ++x, dst += 3) StoreRGB24(dst, ToRGB24(RGB(qRed(src[x]), qGreen(src[x]), qBlue(src[x]))));
  }
}

namespace {

// One device pixel's share of the logical pixels along one axis: device pixel d covers the
// logical interval [(d - o) / r, (d + 1 - o) / r) for the face's device origin o and ratio r,
// cut to the face [0, n). A device pixel is at most one logical pixel wide (r >= 1), so it
// meets two logical pixels at most; their weights are the lengths met over the length covered.
struct TTaps {
  int First = 0;
  float Weight[2] = {0, 0};
};

std::vector<TTaps> AxisTaps(double origin, int firstDevice, int devices, double ratio, int n) {
  std::vector<TTaps> taps(static_cast<std::size_t>(devices));
  for (int d = 0; d < devices; ++d) {
    const double a = std::max(0.0, (firstDevice + d - origin) / ratio);
    const double b = std::min(static_cast<double>(n), (firstDevice + d + 1 - origin) / ratio);
    TTaps& t = taps[static_cast<std::size_t>(d)];
    t.First = std::clamp(static_cast<int>(std::floor(a)), 0, n - 1);
    if (b <= a) {  // an edge pixel that the face only touches: the edge's logical pixel
      t.Weight[0] = 1;
      continue;
    }
    const double split = std::min(b, t.First + 1.0);
    t.Weight[0] = static_cast<float>((split - a) / (b - a));
    t.Weight[1] = t.First + 1 < n ? 1.0f - t.Weight[0] : 0.0f;
    if (t.First + 1 >= n) t.Weight[0] = 1;
  }
  return taps;
}

// The face averaged onto the device pixels of cover: each device pixel the mean of the logical
// pixels under it, weighted by the area they cover; the same as repeating the face to a whole
// ratio above and averaging the repeated pixels under each device pixel.
QImage AverageOntoDevice(const TBitmap& face, QPointF origin, QRect cover, double ratio) {
  const int w = face.Width(), h = face.Height();
  QImage out(cover.size(), QImage::Format_RGB32);
  if (out.isNull()) return out;
  const std::vector<TTaps> xs = AxisTaps(origin.x(), cover.left(), cover.width(), ratio, w);
  const std::vector<TTaps> ys = AxisTaps(origin.y(), cover.top(), cover.height(), ratio, h);
  for (int dy = 0; dy < cover.height(); ++dy) {
    const TTaps& ty = ys[static_cast<std::size_t>(dy)];
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(dy));
    for (int dx = 0; dx < cover.width(); ++dx) {
      const TTaps& tx = xs[static_cast<std::size_t>(dx)];
      float sum[3] = {0, 0, 0};
      for (int j = 0; j < 2; ++j) {
        if (ty.Weight[j] == 0) continue;
        const std::uint8_t* row = face.ScanLine(ty.First + j);
        for (int i = 0; i < 2; ++i) {
          const float wgt = ty.Weight[j] * tx.Weight[i];
          if (wgt == 0) continue;
          const std::uint8_t* p = row + 3 * (tx.First + i);
          for (int c = 0; c < 3; ++c) sum[c] += wgt * p[c];
        }
      }
      const auto channel = [&](int c) { return std::clamp(static_cast<int>(sum[c] + 0.5f), 0, 255); };
      dst[dx] = qRgb(channel(2), channel(1), channel(0));
    }
  }
  return out;
}

}  // namespace

void TWidgetHost::Present(QPainter& painter, const TBitmap& face, const QRegion& region) {
  const int w = face.Width(), h = face.Height();
  if (w <= 0 || h <= 0) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (ratio == std::floor(ratio)) {
    detail::PresentSurface(painter, face, region, 0);
    return;
  }
  // Every device pixel the face touches, a partly covered one at an edge included, drawn one to
  // one.
  const QTransform toDevice = painter.deviceTransform();
  const QRect cover = toDevice.mapRect(QRectF(0, 0, w, h)).toAlignedRect();
  if (cover.isEmpty()) return;
  QImage fine = AverageOntoDevice(face, toDevice.map(QPointF(0, 0)), cover, ratio);
  if (fine.isNull()) return;
  fine.setDevicePixelRatio(ratio);
  painter.drawImage(toDevice.inverted().map(QPointF(cover.topLeft())), fine);
}

}  // namespace qv
