// A face composed over the device pixels Qt painted under a widget, written back where it
// differs from them; or, where the device holds nothing under the widget, over the ancestors'
// rendering and drawn through a painter.
#include "facepaint_p.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QvControls/controls.h>

#include "pixel_blocks_p.h"
#include "present_p.h"
#include "resample_p.h"

namespace qv::detail {

namespace {

// Above this ratio the face goes through a painter.
constexpr qreal kMaxReadRatio = 8;
static_assert(kMaxReadRatio + 2 <= kMaxReadTaps, "a logical pixel read covers at most ceil(ratio) + 1 device pixels");

// The face that every widget of the thread composes, one at a time, and a copy of what lay under
// it (where only the changed pixels are written).
TBitmap* scratchBitmap(int width, int height, bool forUnder) {
  thread_local TBitmap face, under;
  TBitmap& b = forUnder ? under : face;
  b.SetPixelFormat(pf24bit);
  b.SetSize(width, height);
  return b.Width() == width && b.Height() == height ? &b : nullptr;  // nullptr: no memory for it
}

// The 32-bit formats whose opaque pixels are 0xffRRGGBB.
bool takesXrgb(QImage::Format format) {
  return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied ||
         format == QImage::Format_ARGB32;
}

// The device pixels a logical rectangle takes under a transform that scales and translates: its
// corners mapped and rounded to the nearest pixel, as Qt maps a paint's region to its clip.
QRect roundedRect(const QTransform& toDevice, const QRectF& logical) {
  const QPointF a = toDevice.map(logical.topLeft()), b = toDevice.map(logical.bottomRight());
  return QRect(QPoint(qRound(a.x()), qRound(a.y())), QPoint(qRound(b.x()) - 1, qRound(b.y()) - 1));
}

QTransform toDeviceOf(const PaintTarget& t) { return QTransform(t.ratio, 0, 0, t.ratio, t.origin.x(), t.origin.y()); }

// The logical pixels whose rounded device footprint the paint redraws: only those hold what Qt
// painted under the widget in this paint. Empty when the face's whole footprint is redrawn.
struct Freshness {
  bool all = true;
  std::vector<std::uint8_t> perPixel;  // per logical pixel, when not All
};

Freshness freshPixels(const PaintTarget& t, int W, int H) {
  Freshness f;
  const QTransform toDevice = toDeviceOf(t);
  const QRect whole = roundedRect(toDevice, QRectF(0, 0, W, H));
  if (t.image->rect().contains(whole) && QRegion(whole).subtracted(t.clip).isEmpty()) return f;
  // A device pixel holds what lies under the widget unless it is the widget's own and this
  // paint does not redraw it (it still shows the last face there), or it is outside the image.
  // The device pixels around the face's place that hold it, one byte each.
  const QRect around = whole.adjusted(-1, -1, 1, 1);
  const QRegion readable = (t.clip | QRegion(t.image->rect()).subtracted(whole)) & t.image->rect() & around;
  std::vector<std::uint8_t> holds(static_cast<std::size_t>(around.width()) * static_cast<std::size_t>(around.height()), 0);
  for (const QRect& r : readable)
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memset(holds.data() + static_cast<std::size_t>(y - around.top()) * around.width() + (r.left() - around.left()), 1,
                  static_cast<std::size_t>(r.width()));
  // The device pixels a logical pixel's mean reads, per axis (the transform is a translation
  // times one scale): columns [first, last] of `around` for each logical column, rows likewise;
  // first > last where the pixel reaches out of `around`.
  struct Span {
    int first, last;
  };
  const auto spans = [](int n, double origin, double ratio, int lo, int count) {
    std::vector<Span> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const int first = static_cast<int>(std::floor(origin + i * ratio)) - lo;
      const int last = static_cast<int>(std::ceil(origin + (i + 1) * ratio)) - 1 - lo;
      out[static_cast<std::size_t>(i)] = first >= 0 && last < count ? Span{first, last} : Span{1, 0};
    }
    return out;
  };
  const QPointF o = toDevice.map(QPointF(0, 0));
  const double rx = toDevice.m11(), ry = toDevice.m22();
  const std::vector<Span> xs = spans(W, o.x(), rx, around.left(), around.width());
  const std::vector<Span> ys = spans(H, o.y(), ry, around.top(), around.height());
  f.all = false;
  f.perPixel.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
  for (int y = 0; y < H; ++y) {
    const Span sy = ys[static_cast<std::size_t>(y)];
    if (sy.first > sy.last) continue;
    if (rx == 1.0 && xs.front().first == xs.front().last && sy.first == sy.last) {
      // One to one: the row of the device pixels is the row of the logical ones.
      std::memcpy(f.perPixel.data() + static_cast<std::size_t>(y) * W,
                  holds.data() + static_cast<std::size_t>(sy.first) * around.width() + xs.front().first,
                  static_cast<std::size_t>(W));
      continue;
    }
    for (int x = 0; x < W; ++x) {
      // Fresh when every device pixel its mean reads holds what lies under the widget.
      const Span sx = xs[static_cast<std::size_t>(x)];
      bool all = sx.first <= sx.last;
      for (int dy = sy.first; all && dy <= sy.last; ++dy)
        for (int dx = sx.first; all && dx <= sx.last; ++dx)
          all = holds[static_cast<std::size_t>(dy) * around.width() + dx] != 0;
      f.perPixel[static_cast<std::size_t>(y) * W + x] = all ? 1 : 0;
    }
  }
  return f;
}

// The face takes the device pixels under its fresh logical pixels, each the area-weighted mean of
// the device pixels it covers; false when one of them is not opaque (nothing was painted there).
// The image's w x h pixels from (ix, iy) into the face's from (fx, fy), 16 pixels at a time; false
// when checkAlpha and one of them is not opaque.
QV_SWEEP_TARGETS bool readOneToOne(const QImage& image, int ix, int iy, TBitmap& face, int fx, int fy, int w, int h,
                                   bool checkAlpha) {
  const TVec16 allSet = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  TVec16 alpha = allSet;
  const std::ptrdiff_t stride = image.bytesPerLine();
  const std::uint8_t* base = image.constBits() + iy * stride + 4 * static_cast<std::ptrdiff_t>(ix);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = base + y * stride;
    std::uint8_t* dst = face.ScanLine(fy + y) + 3 * fx;
    ForEachBlock(
        w, [&](int x) { return LoadXrgb(src + 4 * x, alpha); }, [&](int x, const TBlock& b) { StoreBlock(dst + 3 * x, b); },
        [&](int k) {
          std::uint8_t t[4 * kBlockPixels];
          std::memset(t, 0xFF, sizeof t);
          std::memcpy(t, src, 4 * static_cast<std::size_t>(k));
          StorePartial(dst, 3 * k, LoadXrgb(t, alpha));
        });
  }
  const TVec16 opaque = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  const TVec16 missing = (alpha & opaque) ^ opaque;
  std::uint64_t lanes[2];
  std::memcpy(lanes, &missing, sizeof lanes);
  return !checkAlpha || (lanes[0] | lanes[1]) == 0;
}

bool readUnder(const PaintTarget& t, TBitmap& face, const Freshness& freshness) {
  const QImage& image = *t.image;
  const int W = face.Width(), H = face.Height();
  const bool checkAlpha = image.format() != QImage::Format_RGB32;
  const bool oneToOne = t.ratio == 1.0 && t.origin.x() == std::floor(t.origin.x()) && t.origin.y() == std::floor(t.origin.y());
  if (oneToOne) {
    const int ox = static_cast<int>(t.origin.x()), oy = static_cast<int>(t.origin.y());
    const int x0 = std::max(0, -ox), x1 = std::min(W, image.width() - ox);
    const int y0 = std::max(0, -oy), y1 = std::min(H, image.height() - oy);
    if (freshness.all) return readOneToOne(image, ox + x0, oy + y0, face, x0, y0, x1 - x0, y1 - y0, checkAlpha);
    for (int y = y0; y < y1; ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(oy + y)) + ox;
      std::uint8_t* dst = face.ScanLine(y);
      QRgb opaque = 0xff000000u;
      for (int x = x0; x < x1; ++x) {
        if (!freshness.all && !freshness.perPixel[static_cast<std::size_t>(y) * W + x]) continue;
        const QRgb p = src[x];
        opaque &= p;
        dst[3 * x] = static_cast<std::uint8_t>(p);
        dst[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
        dst[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
      }
      if (checkAlpha && opaque != 0xff000000u) return false;
    }
    return true;
  }
  return readLogical(image, t.origin, t.ratio, face, freshness.all ? nullptr : freshness.perPixel.data());
}

// Writes the face into the target's device pixels within its clip. One to one every pixel is
// written; otherwise only the device pixels under logical pixels where the face differs from
// under, each the area-weighted mean of the logical pixels it covers, so that detail Qt drew at
// device resolution under logical pixels the face leaves alone survives.
void writeFace(const PaintTarget& t, const TBitmap& face, const TBitmap& under, bool oneToOne) {
  QImage& image = *t.image;
  const int W = face.Width(), H = face.Height();
  const QTransform toDevice = toDeviceOf(t);
  const QRect cover = roundedRect(toDevice, QRectF(0, 0, W, H)) & image.rect();
  if (cover.isEmpty()) return;
  if (oneToOne) {
    const QPoint origin(static_cast<int>(t.origin.x()), static_cast<int>(t.origin.y()));
    PresentToImage(image, origin, face, (t.clip & cover).translated(-origin));
    return;
  }
  writeDevice(face, &under, t.origin, t.ratio, cover, t.clip, image, QPoint(0, 0));
}

// The image that a paint without a painter of its own writes into (the window's backing store,
// the image QWidget::render was given), the widget's place on it and the device pixels it may
// write: the paint's region at the widget's place, scaled to the image's ratio.
bool redirectedTarget(QPaintDevice* device, QPoint offset, const QRegion& region, PaintTarget& t) {
  if (!device || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  t.image = image;
  t.ratio = image->devicePixelRatio();
  t.origin = QPointF(-offset) * t.ratio;
  t.clip = QTransform::fromScale(t.ratio, t.ratio).map(region.translated(-offset));
  return true;
}

// The image an active painter draws on, when its device transform is a translation times one
// scale for both axes; the device pixels it may write are the paint's region under its transform
// and the painter's clip.
bool painterTarget(QPainter& painter, const QRegion& region, PaintTarget& t) {
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  const QTransform m = painter.deviceTransform();
  if (m.type() > QTransform::TxScale || m.m11() != m.m22() || m.m11() <= 0) return false;
  t.image = static_cast<QImage*>(device);
  t.ratio = m.m11();
  t.origin = QPointF(m.dx(), m.dy());
  const QTransform toDevice = toDeviceOf(t);
  QRegion clip;
  for (const QRect& r : region) clip += roundedRect(toDevice, QRectF(r));
  if (painter.hasClipping()) {
    QRegion painterClip;
    for (const QRect& r : painter.clipRegion()) painterClip += roundedRect(toDevice, QRectF(r));
    clip &= painterClip;
  }
  t.clip = clip;
  return true;
}

// The face's device pixels (its rectangle at the target's origin, scale pixels a logical one)
// read into a bitmap, the content drawn over them at that resolution, and written back within
// the clip.
void composeContentOnDevice(const PaintTarget& t, int w, int h, int scale, const FaceComposer& composer) {
  QImage& image = *t.image;
  const QPoint origin = t.origin.toPoint();
  const QRect rect = QRect(origin, QSize(w * scale, h * scale)) & image.rect();
  if (rect.isEmpty()) return;
  thread_local TBitmap deviceFace;
  deviceFace.SetPixelFormat(pf24bit);
  deviceFace.SetSize(w * scale, h * scale);
  if (deviceFace.Width() != w * scale || deviceFace.Height() != h * scale) return;  // no memory for it
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* dst = deviceFace.ScanLine(y - origin.y());
    for (int x = rect.left(); x <= rect.right(); ++x) {
      std::uint8_t* p = dst + 3 * (x - origin.x());
      p[0] = static_cast<std::uint8_t>(src[x]), p[1] = static_cast<std::uint8_t>(src[x] >> 8);
      p[2] = static_cast<std::uint8_t>(src[x] >> 16);
    }
  }
  composer.composeContent(deviceFace, scale);
  uchar* const bits = image.bits();
  const std::ptrdiff_t bytesPerLine = image.bytesPerLine();
  for (const QRect& r : t.clip & rect)
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* out = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
      const std::uint8_t* src = deviceFace.ScanLine(y - origin.y());
      for (int x = r.left(); x <= r.right(); ++x) {
        const std::uint8_t* p = src + 3 * (x - origin.x());
        out[x] = qRgb(p[2], p[1], p[0]);
      }
    }
}

// Over the target's pixels: false, with nothing written, when they hold nothing opaque under the
// widget or the target is one this cannot read.
bool composeOverTarget(QWidget& widget, const PaintTarget& t, const FaceComposer& composer) {
  if (!takesXrgb(t.image->format()) || t.ratio < 1 || t.ratio > kMaxReadRatio) return false;
  const int W = widget.width(), H = widget.height();
  TBitmap* facePtr = scratchBitmap(W, H, false);
  if (!facePtr) return false;
  TBitmap& face = *facePtr;
  const Freshness fresh = freshPixels(t, W, H);
  // Pixels the paint does not redraw (a partly exposed widget, one reaching out of the image)
  // are what the ancestors render there.
  if (!fresh.all) renderUnder(widget, face);
  if (!readUnder(t, face, fresh)) return false;
  const bool oneToOne = t.ratio == 1.0 && t.origin == QPointF(t.origin.toPoint());
  TBitmap* underPtr = scratchBitmap(oneToOne ? 0 : W, oneToOne ? 0 : H, true);
  if (!underPtr) return false;
  TBitmap& under = *underPtr;
  if (!oneToOne) {
    for (int y = 0; y < H; ++y) std::memcpy(under.ScanLine(y), face.ScanLine(y), 3 * static_cast<std::size_t>(W));
  }
  // At a whole ratio from 2 (the face on whole device pixels) the content is drawn at device
  // resolution over the face written there.
  const int scale = static_cast<int>(t.ratio);
  const bool fine = scale >= 2 && scale == t.ratio && t.origin == QPointF(t.origin.toPoint()) && composer.hasContent();
  composer.compose(face, !fine);
  writeFace(t, face, under, oneToOne);
  if (fine) composeContentOnDevice(t, W, H, scale, composer);
  return true;
}

bool fitsSurface(const QWidget& widget) {
  const std::int64_t pixels = std::int64_t{widget.width()} * widget.height();
  return widget.width() > 0 && widget.height() > 0 && pixels <= kMaxSurfacePixels;
}

}  // namespace

void paintFaceOver(QWidget& widget, QPaintDevice* redirected, QPoint offset, bool shared,
                   const QRegion& region, const FaceComposer& composer) {
  if (!fitsSurface(widget) || region.isEmpty()) return;
  // A button that is a window of its own has nothing painted under it (no system background):
  // it takes its palette's window colour instead (renderUnder's), through the painter.
  const bool alone = widget.isWindow() && !widget.graphicsProxyWidget();
  PaintTarget target;
  if (!alone && !shared && redirectedTarget(redirected, offset, region, target) &&
      composeOverTarget(widget, target, composer))
    return;
  QPainter painter(&widget);
  if (!alone && painterTarget(painter, region, target) && composeOverTarget(widget, target, composer)) return;
  TBitmap* face = scratchBitmap(widget.width(), widget.height(), false);
  if (!face) return;
  renderUnder(widget, *face);
  composer.compose(*face, true);
  presentFace(painter, *face, region);
}

void presentOpaqueFace(QWidget& widget, QPaintDevice* redirected, QPoint offset, bool shared,
                       const TBitmap& face, const QRegion& region) {
  if (face.Width() <= 0 || face.Height() <= 0) return;
  if (!shared && redirected && redirected->devType() == QInternal::Image &&
      PresentToImage(*static_cast<QImage*>(redirected), -offset, face, region))
    return;
  QPainter painter(&widget);
  presentFace(painter, face, region);
}

void presentFace(QPainter& painter, const TBitmap& face, const QRegion& region) {
  const int w = face.Width(), h = face.Height();
  if (w <= 0 || h <= 0) return;
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (ratio == std::floor(ratio)) {
    PresentSurface(painter, face, region, 0);
    return;
  }
  // Every device pixel the face touches, a partly covered one at an edge included, drawn one to
  // one as the area-weighted mean of the logical pixels under it.
  const QTransform toDevice = painter.deviceTransform();
  const QRect cover =
      toDevice.mapRect(QRectF(region.boundingRect().adjusted(-1, -1, 1, 1) & QRect(0, 0, w, h))).toAlignedRect();
  if (cover.isEmpty()) return;
  QImage fine(cover.size(), QImage::Format_RGB32);
  if (fine.isNull()) return;
  writeDevice(face, nullptr, toDevice.map(QPointF(0, 0)), ratio, cover, QRegion(cover), fine, cover.topLeft());
  fine.setDevicePixelRatio(ratio);
  painter.drawImage(toDevice.inverted().map(QPointF(cover.topLeft())), fine);
}

void renderUnder(QWidget& widget, TBitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;  // no memory for it: the picture stays as it is
  image.fill(widget.palette().color(QPalette::Window));
  // Up to the nearest ancestor that paints every pixel of its own (an opaque paint event): what
  // lies under it does not show.
  std::vector<QWidget*> ancestors;
  for (QWidget* a = widget.isWindow() ? nullptr : widget.parentWidget(); a;
       a = a->isWindow() || a->testAttribute(Qt::WA_OpaquePaintEvent) ? nullptr : a->parentWidget())
    ancestors.push_back(a);
  for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) {
    const QRect under(widget.mapTo(*a, QPoint(0, 0)), widget.size());
    (*a)->render(&image, QPoint(0, 0), QRegion(under),
                 (*a)->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
  }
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

}  // namespace qv::detail
