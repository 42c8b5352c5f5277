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

#include "present_p.h"

namespace qv::detail {

namespace {

// Read at logical size, a logical pixel is the mean of at most ceil(ratio) + 1 device pixels
// along each axis; above this ratio the face goes through a painter.
constexpr qreal kMaxReadRatio = 8;
constexpr int kMaxReadTaps = 10;

// The face that every widget of the thread composes, one at a time, and a copy of what lay under
// it (where only the changed pixels are written).
TBitmap& ScratchBitmap(int AWidth, int AHeight, bool AUnder) {
  thread_local TBitmap face, under;
  TBitmap& b = AUnder ? under : face;
  b.SetPixelFormat(pf24bit);
  b.SetSize(AWidth, AHeight);
  return b;
}

// The 32-bit formats whose opaque pixels are 0xffRRGGBB.
bool TakesXrgb(QImage::Format AFormat) {
  return AFormat == QImage::Format_RGB32 || AFormat == QImage::Format_ARGB32_Premultiplied ||
         AFormat == QImage::Format_ARGB32;
}

// The device pixels a logical rectangle takes under a transform that scales and translates: its
// corners mapped and rounded to the nearest pixel, as Qt maps a paint's region to its clip.
QRect RoundedRect(const QTransform& AToDevice, const QRectF& ALogical) {
  const QPointF a = AToDevice.map(ALogical.topLeft()), b = AToDevice.map(ALogical.bottomRight());
  return QRect(QPoint(qRound(a.x()), qRound(a.y())), QPoint(qRound(b.x()) - 1, qRound(b.y()) - 1));
}

QTransform ToDevice(const TPaintTarget& T) { return QTransform(T.Ratio, 0, 0, T.Ratio, T.Origin.x(), T.Origin.y()); }

// The device pixels under logical pixel i along one axis: [o + i r, o + (i + 1) r) met by the
// pixels First .. First + Count - 1 inside the image, each weighted by the length it meets over
// the length met inside the image.
struct TReadTaps {
  int First = 0, Count = 0;
  std::uint32_t Weight[kMaxReadTaps] = {};  // in 1/256, summing to 256 where Count > 0
};

std::vector<TReadTaps> ReadAxis(double AOrigin, double ARatio, int ALogical, int ADevices) {
  std::vector<TReadTaps> taps(static_cast<std::size_t>(ALogical));
  for (int i = 0; i < ALogical; ++i) {
    const double a = AOrigin + i * ARatio, b = a + ARatio;
    const int first = std::max(static_cast<int>(std::floor(a)), 0);
    const int end = std::min(static_cast<int>(std::ceil(b)), ADevices);
    TReadTaps& t = taps[static_cast<std::size_t>(i)];
    t.First = first;
    t.Count = std::clamp(end - first, 0, kMaxReadTaps);
    double length[kMaxReadTaps] = {}, sum = 0;
    for (int k = 0; k < t.Count; ++k) {
      length[k] = std::max(std::min(b, first + k + 1.0) - std::max(a, static_cast<double>(first + k)), 0.0);
      sum += length[k];
    }
    if (sum <= 0) {
      t.Count = 0;
      continue;
    }
    // Each weight rounded down, the last tap takes what is left, so that they sum to 256.
    std::uint32_t given = 0;
    for (int k = 0; k + 1 < t.Count; ++k) given += t.Weight[k] = static_cast<std::uint32_t>(256.0 * length[k] / sum);
    t.Weight[t.Count - 1] = 256 - given;
  }
  return taps;
}

// One device pixel's share of the logical pixels along one axis: device pixel d covers the
// logical interval [(d - o) / r, (d + 1 - o) / r) for the face's device origin o and ratio r, cut
// to the face [0, n). A device pixel is at most one logical pixel wide (r >= 1), so it meets two
// logical pixels at most; their weights are the lengths met over the length covered.
struct TTaps {
  int First = 0;
  std::uint32_t Weight[2] = {0, 0};  // in 1/256, summing to 256
};

std::vector<TTaps> DeviceAxis(double AOrigin, int AFirstDevice, int ADevices, double ARatio, int ALogical) {
  std::vector<TTaps> taps(static_cast<std::size_t>(ADevices));
  for (int d = 0; d < ADevices; ++d) {
    const double a = std::max(0.0, (AFirstDevice + d - AOrigin) / ARatio);
    const double b = std::min(static_cast<double>(ALogical), (AFirstDevice + d + 1 - AOrigin) / ARatio);
    TTaps& t = taps[static_cast<std::size_t>(d)];
    t.First = std::clamp(static_cast<int>(std::floor(a)), 0, ALogical - 1);
    if (b <= a || t.First + 1 >= ALogical) {  // an edge pixel the face only touches, or the last column
      t.Weight[0] = 256;
      continue;
    }
    const double split = std::min(b, t.First + 1.0);
    t.Weight[0] = static_cast<std::uint32_t>(std::lround(256.0 * (split - a) / (b - a)));
    t.Weight[1] = 256 - t.Weight[0];
  }
  return taps;
}

// The device pixel under logical pixels (tx, ty) of rows AFaceRows: the sum of each pixel's
// channel times the product of its weights, (sum + 2^15) >> 16, the mean rounded to nearest.
QRgb MeanOf(const std::uint8_t* const* AFaceRows, const TTaps& tx, const TTaps& ty) {
  std::uint32_t b = 1u << 15, g = 1u << 15, r = 1u << 15;
  for (int j = 0; j < 2; ++j) {
    if (ty.Weight[j] == 0) continue;
    const std::uint8_t* row = AFaceRows[ty.First + j];
    for (int i = 0; i < 2; ++i) {
      if (tx.Weight[i] == 0) continue;  // the pixel beyond the last column is not read
      const std::uint32_t w = ty.Weight[j] * tx.Weight[i];
      const std::uint8_t* p = row + 3 * (tx.First + i);
      b += w * p[0];
      g += w * p[1];
      r += w * p[2];
    }
  }
  return qRgb(static_cast<int>(r >> 16), static_cast<int>(g >> 16), static_cast<int>(b >> 16));
}

// The logical pixels whose rounded device footprint the paint redraws: only those hold what Qt
// painted under the widget in this paint. Empty when the face's whole footprint is redrawn.
struct TFreshness {
  bool All = true;
  std::vector<std::uint8_t> Fresh;  // per logical pixel, when not All
};

TFreshness FreshPixels(const TPaintTarget& T, int W, int H) {
  TFreshness f;
  const QTransform toDevice = ToDevice(T);
  const QRect whole = RoundedRect(toDevice, QRectF(0, 0, W, H));
  if (QRegion(whole & T.Image->rect()).subtracted(T.Clip).isEmpty()) return f;
  // A device pixel holds what lies under the widget unless it is the widget's own and this
  // paint does not redraw it (it still shows the last face there).
  const QRegion readable = (T.Clip | QRegion(T.Image->rect()).subtracted(whole)) & T.Image->rect();
  f.All = false;
  f.Fresh.assign(static_cast<std::size_t>(W) * static_cast<std::size_t>(H), 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The device pixels the logical pixel's mean reads.
      const QRectF area = toDevice.mapRect(QRectF(x, y, 1, 1));
      const QRect footprint(QPoint(static_cast<int>(std::floor(area.left())), static_cast<int>(std::floor(area.top()))),
                            QPoint(static_cast<int>(std::ceil(area.right())) - 1,
                                   static_cast<int>(std::ceil(area.bottom())) - 1));
      // (QRegion::contains(QRect) asks only whether the two meet.)
      f.Fresh[static_cast<std::size_t>(y) * W + x] = QRegion(footprint).subtracted(readable).isEmpty() ? 1 : 0;
    }
  return f;
}

// The face takes the device pixels under its fresh logical pixels, each the area-weighted mean of
// the device pixels it covers; false when one of them is not opaque (nothing was painted there).
bool ReadUnder(const TPaintTarget& T, TBitmap& AFace, const TFreshness& AFresh) {
  const QImage& image = *T.Image;
  const int W = AFace.Width(), H = AFace.Height();
  const bool checkAlpha = image.format() != QImage::Format_RGB32;
  const auto fresh = [&](int x, int y) { return AFresh.All || AFresh.Fresh[static_cast<std::size_t>(y) * W + x] != 0; };
  const bool oneToOne = T.Ratio == 1.0 && T.Origin.x() == std::floor(T.Origin.x()) && T.Origin.y() == std::floor(T.Origin.y());
  if (oneToOne) {
    const int ox = static_cast<int>(T.Origin.x()), oy = static_cast<int>(T.Origin.y());
    const int x0 = std::max(0, -ox), x1 = std::min(W, image.width() - ox);
    const int y0 = std::max(0, -oy), y1 = std::min(H, image.height() - oy);
    for (int y = y0; y < y1; ++y) {
      const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(oy + y)) + ox;
      std::uint8_t* dst = AFace.ScanLine(y);
      QRgb opaque = 0xff000000u;
      for (int x = x0; x < x1; ++x) {
        if (!AFresh.All && !AFresh.Fresh[static_cast<std::size_t>(y) * W + x]) continue;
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
  // Separably: each device row the face meets averaged across into logical columns (sums of
  // channel * weight, at most 255 * 256, in 16 bits), then those rows averaged down into logical
  // rows: (sum of across * weight + 2^15) >> 16, the mean rounded to nearest.
  const std::vector<TReadTaps> xs = ReadAxis(T.Origin.x(), T.Ratio, W, image.width());
  const std::vector<TReadTaps> ys = ReadAxis(T.Origin.y(), T.Ratio, H, image.height());
  int rowFirst = image.height(), rowEnd = 0;
  for (const TReadTaps& t : ys)
    if (t.Count > 0) rowFirst = std::min(rowFirst, t.First), rowEnd = std::max(rowEnd, t.First + t.Count);
  if (rowEnd <= rowFirst) return true;
  thread_local std::vector<std::uint16_t> acrossRows;
  acrossRows.assign(static_cast<std::size_t>(rowEnd - rowFirst) * 3 * static_cast<std::size_t>(W), 0);
  std::uint16_t* const across = acrossRows.data();
  for (int r = rowFirst; r < rowEnd; ++r) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(r));
    std::uint16_t* out = across + static_cast<std::size_t>(r - rowFirst) * 3 * W;
    QRgb opaque = 0xff000000u;
    for (int x = 0; x < W; ++x) {
      const TReadTaps& tx = xs[static_cast<std::size_t>(x)];
      std::uint32_t b = 0, g = 0, rd = 0;
      for (int i = 0; i < tx.Count; ++i) {
        const QRgb p = row[tx.First + i];
        const std::uint32_t w = tx.Weight[i];
        opaque &= p;
        b += w * (p & 0xff);
        g += w * ((p >> 8) & 0xff);
        rd += w * ((p >> 16) & 0xff);
      }
      out[3 * x] = static_cast<std::uint16_t>(b);
      out[3 * x + 1] = static_cast<std::uint16_t>(g);
      out[3 * x + 2] = static_cast<std::uint16_t>(rd);
    }
    if (checkAlpha && opaque != 0xff000000u) return false;
  }
  for (int y = 0; y < H; ++y) {
    const TReadTaps& ty = ys[static_cast<std::size_t>(y)];
    if (ty.Count == 0) continue;
    std::uint8_t* dst = AFace.ScanLine(y);
    const std::uint16_t* column = across + static_cast<std::size_t>(ty.First - rowFirst) * 3 * W;
    for (int x = 0; x < W; ++x) {
      if (!fresh(x, y) || xs[static_cast<std::size_t>(x)].Count == 0) continue;
      std::uint32_t b = 1u << 15, g = 1u << 15, rd = 1u << 15;
      const std::uint16_t* p = column + 3 * x;
      for (int j = 0; j < ty.Count; ++j, p += 3 * W) {
        const std::uint32_t w = ty.Weight[j];
        b += w * p[0];
        g += w * p[1];
        rd += w * p[2];
      }
      dst[3 * x] = static_cast<std::uint8_t>(b >> 16);
      dst[3 * x + 1] = static_cast<std::uint8_t>(g >> 16);
      dst[3 * x + 2] = static_cast<std::uint8_t>(rd >> 16);
    }
  }
  return true;
}

// Writes the face into the target's device pixels within its clip. One to one every pixel is
// written; otherwise only the device pixels under logical pixels where the face differs from
// AUnder, each the area-weighted mean of the logical pixels it covers, so that detail Qt drew at
// device resolution under logical pixels the face leaves alone survives.
void WriteFace(const TPaintTarget& T, const TBitmap& AFace, const TBitmap& AUnder, bool AOneToOne) {
  QImage& image = *T.Image;
  const int W = AFace.Width(), H = AFace.Height();
  const QTransform toDevice = ToDevice(T);
  const QRect cover = RoundedRect(toDevice, QRectF(0, 0, W, H)) & image.rect();
  if (cover.isEmpty()) return;
  if (AOneToOne) {
    const QPoint origin(static_cast<int>(T.Origin.x()), static_cast<int>(T.Origin.y()));
    PresentToImage(image, origin, AFace, (T.Clip & cover).translated(-origin));
    return;
  }
  std::vector<std::uint8_t> changed(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
  for (int y = 0; y < H; ++y) {
    const std::uint8_t* a = AFace.ScanLine(y);
    const std::uint8_t* b = AUnder.ScanLine(y);
    for (int x = 0; x < W; ++x) changed[static_cast<std::size_t>(y) * W + x] = std::memcmp(a + 3 * x, b + 3 * x, 3) != 0;
  }
  const std::vector<TTaps> xs = DeviceAxis(T.Origin.x(), cover.left(), cover.width(), T.Ratio, W);
  const std::vector<TTaps> ys = DeviceAxis(T.Origin.y(), cover.top(), cover.height(), T.Ratio, H);
  const auto isChanged = [&](const TTaps& tx, const TTaps& ty) {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        if (ty.Weight[j] > 0 && tx.Weight[i] > 0 &&
            changed[static_cast<std::size_t>(ty.First + j) * W + static_cast<std::size_t>(tx.First + i)])
          return true;
    return false;
  };
  std::vector<const std::uint8_t*> faceRows(static_cast<std::size_t>(H));
  for (int y = 0; y < H; ++y) faceRows[static_cast<std::size_t>(y)] = AFace.ScanLine(y);
  uchar* const bits = image.bits();
  const std::ptrdiff_t bytesPerLine = image.bytesPerLine();
  for (const QRect& r : T.Clip & cover) {
    for (int dy = r.top(); dy <= r.bottom(); ++dy) {
      const TTaps& ty = ys[static_cast<std::size_t>(dy - cover.top())];
      auto* out = reinterpret_cast<QRgb*>(bits + dy * bytesPerLine);
      for (int dx = r.left(); dx <= r.right(); ++dx) {
        const TTaps& tx = xs[static_cast<std::size_t>(dx - cover.left())];
        if (!isChanged(tx, ty)) continue;
        out[dx] = MeanOf(faceRows.data(), tx, ty);
      }
    }
  }
}

// The image that a paint without a painter of its own writes into (the window's backing store,
// the image QWidget::render was given), the widget's place on it and the device pixels it may
// write: the paint's region at the widget's place, scaled to the image's ratio.
bool RedirectedTarget(QPaintDevice* ADevice, QPoint AOffset, const QRegion& ARegion, TPaintTarget& T) {
  if (!ADevice || ADevice->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(ADevice);
  T.Image = image;
  T.Ratio = image->devicePixelRatio();
  T.Origin = QPointF(-AOffset) * T.Ratio;
  T.Clip = QTransform::fromScale(T.Ratio, T.Ratio).map(ARegion.translated(-AOffset));
  return true;
}

// The image an active painter draws on, when its device transform is a translation times one
// scale for both axes; the device pixels it may write are the paint's region under its transform
// and the painter's clip.
bool PainterTarget(QPainter& APainter, const QRegion& ARegion, TPaintTarget& T) {
  QPaintEngine* engine = APainter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return false;
  const QTransform m = APainter.deviceTransform();
  if (m.type() > QTransform::TxScale || m.m11() != m.m22() || m.m11() <= 0) return false;
  T.Image = static_cast<QImage*>(device);
  T.Ratio = m.m11();
  T.Origin = QPointF(m.dx(), m.dy());
  const QTransform toDevice = ToDevice(T);
  QRegion clip;
  for (const QRect& r : ARegion) clip += RoundedRect(toDevice, QRectF(r));
  if (APainter.hasClipping()) {
    QRegion painterClip;
    for (const QRect& r : APainter.clipRegion()) painterClip += RoundedRect(toDevice, QRectF(r));
    clip &= painterClip;
  }
  T.Clip = clip;
  return true;
}

// Over the target's pixels: false, with nothing written, when they hold nothing opaque under the
// widget or the target is one this cannot read.
bool ComposeOverTarget(QWidget& AWidget, const TPaintTarget& T, const TFaceComposer& AComposer) {
  if (!TakesXrgb(T.Image->format()) || T.Ratio < 1 || T.Ratio > kMaxReadRatio) return false;
  const int W = AWidget.width(), H = AWidget.height();
  TBitmap& face = ScratchBitmap(W, H, false);
  if (face.Width() != W || face.Height() != H) return false;  // no memory for it
  const TFreshness fresh = FreshPixels(T, W, H);
  // Pixels the paint does not redraw (a partly exposed widget, one reaching out of the image)
  // are what the ancestors render there.
  if (!fresh.All) RenderUnder(AWidget, face);
  if (!ReadUnder(T, face, fresh)) return false;
  const bool oneToOne = T.Ratio == 1.0 && T.Origin == QPointF(T.Origin.toPoint());
  TBitmap& under = ScratchBitmap(oneToOne ? 0 : W, oneToOne ? 0 : H, true);
  if (!oneToOne) {
    if (under.Width() != W || under.Height() != H) return false;
    for (int y = 0; y < H; ++y) std::memcpy(under.ScanLine(y), face.ScanLine(y), 3 * static_cast<std::size_t>(W));
  }
  AComposer.Compose(face);
  WriteFace(T, face, under, oneToOne);
  return true;
}

bool FitsSurface(const QWidget& AWidget) {
  const std::int64_t pixels = std::int64_t{AWidget.width()} * AWidget.height();
  return AWidget.width() > 0 && AWidget.height() > 0 && pixels <= kMaxSurfacePixels;
}

}  // namespace

void PaintFaceOver(QWidget& AWidget, QPaintDevice* ARedirected, QPoint AOffset, bool AShared,
                   const QRegion& ARegion, const TFaceComposer& AComposer) {
  if (!FitsSurface(AWidget) || ARegion.isEmpty()) return;
  TPaintTarget target;
  if (!AShared && RedirectedTarget(ARedirected, AOffset, ARegion, target) &&
      ComposeOverTarget(AWidget, target, AComposer))
    return;
  QPainter painter(&AWidget);
  if (PainterTarget(painter, ARegion, target) && ComposeOverTarget(AWidget, target, AComposer)) return;
  TBitmap& face = ScratchBitmap(AWidget.width(), AWidget.height(), false);
  if (face.Width() != AWidget.width() || face.Height() != AWidget.height()) return;
  RenderUnder(AWidget, face);
  AComposer.Compose(face);
  PresentFace(painter, face, ARegion);
}

void PresentOpaqueFace(QWidget& AWidget, QPaintDevice* ARedirected, QPoint AOffset, bool AShared,
                       const TBitmap& AFace, const QRegion& ARegion) {
  if (AFace.Width() <= 0 || AFace.Height() <= 0) return;
  if (!AShared && ARedirected && ARedirected->devType() == QInternal::Image &&
      PresentToImage(*static_cast<QImage*>(ARedirected), -AOffset, AFace, ARegion))
    return;
  QPainter painter(&AWidget);
  PresentFace(painter, AFace, ARegion);
}

void PresentFace(QPainter& APainter, const TBitmap& AFace, const QRegion& ARegion) {
  const int w = AFace.Width(), h = AFace.Height();
  if (w <= 0 || h <= 0) return;
  const qreal ratio = APainter.device() ? APainter.device()->devicePixelRatioF() : 1.0;
  APainter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (ratio == std::floor(ratio)) {
    PresentSurface(APainter, AFace, ARegion, 0);
    return;
  }
  // Every device pixel the face touches, a partly covered one at an edge included, drawn one to
  // one as the area-weighted mean of the logical pixels under it.
  const QTransform toDevice = APainter.deviceTransform();
  const QRect cover =
      toDevice.mapRect(QRectF(ARegion.boundingRect().adjusted(-1, -1, 1, 1) & QRect(0, 0, w, h))).toAlignedRect();
  if (cover.isEmpty()) return;
  QImage fine(cover.size(), QImage::Format_RGB32);
  if (fine.isNull()) return;
  const QPointF origin = toDevice.map(QPointF(0, 0));
  const std::vector<TTaps> xs = DeviceAxis(origin.x(), cover.left(), cover.width(), ratio, w);
  const std::vector<TTaps> ys = DeviceAxis(origin.y(), cover.top(), cover.height(), ratio, h);
  std::vector<const std::uint8_t*> faceRows(static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) faceRows[static_cast<std::size_t>(y)] = AFace.ScanLine(y);
  for (int dy = 0; dy < cover.height(); ++dy) {
    const TTaps& ty = ys[static_cast<std::size_t>(dy)];
    auto* dst = reinterpret_cast<QRgb*>(fine.scanLine(dy));
    for (int dx = 0; dx < cover.width(); ++dx) {
      const TTaps& tx = xs[static_cast<std::size_t>(dx)];
      dst[dx] = MeanOf(faceRows.data(), tx, ty);
    }
  }
  fine.setDevicePixelRatio(ratio);
  APainter.drawImage(toDevice.inverted().map(QPointF(cover.topLeft())), fine);
}

void RenderUnder(QWidget& AWidget, TBitmap& APicture) {
  const int w = APicture.Width(), h = APicture.Height();
  if (w <= 0 || h <= 0) return;
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return;  // no memory for it: the picture stays as it is
  image.fill(AWidget.palette().color(QPalette::Window));
  std::vector<QWidget*> ancestors;
  for (QWidget* a = AWidget.isWindow() ? nullptr : AWidget.parentWidget(); a;
       a = a->isWindow() ? nullptr : a->parentWidget())
    ancestors.push_back(a);
  for (auto a = ancestors.rbegin(); a != ancestors.rend(); ++a) {
    const QRect under(AWidget.mapTo(*a, QPoint(0, 0)), AWidget.size());
    (*a)->render(&image, QPoint(0, 0), QRegion(under),
                 (*a)->isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
  }
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* dst = APicture.ScanLine(y);
    for (int x = 0; x < w; ++x, dst += 3) {
      dst[0] = static_cast<std::uint8_t>(qBlue(src[x]));
      dst[1] = static_cast<std::uint8_t>(qGreen(src[x]));
      dst[2] = static_cast<std::uint8_t>(qRed(src[x]));
    }
  }
}

}  // namespace qv::detail
