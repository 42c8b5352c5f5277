// Presenting a window surface: what a paint's region needs is drawn from the surface at its
// place, in every target format, whatever part the shared scratch buffer held before, and nothing
// outside the surface is touched; written straight into an image, nothing outside the region.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "present_p.h"

using namespace qv;

namespace {

constexpr QRgb kUntouched = 0xff00ff00;

// A surface whose every pixel differs from its neighbours: (x, y) is red x, green y, blue x ^ y.
void MakeSurface(TBitmap& s, int w, int h) {
  s.SetPixelFormat(pf24bit);
  s.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixelRGB(x, y, RGB(x & 0xff, y & 0xff, (x ^ y) & 0xff));
}

QRgb SurfaceRgb(int x, int y) { return qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff); }

struct TPresent {
  QSize Surface;
  QRegion Region;
};

struct TPresentCase {
  const char* Name;
  QImage::Format Target;
  // Presented one after the other at (3, 2) in a 320 x 260 target, each onto a fresh target.
  std::vector<TPresent> Paints;
};

// A region of many rectangles: the cells of a checkerboard.
QRegion Checkerboard(int cells, int size) {
  QRegion r;
  for (int j = 0; j < cells; ++j)
    for (int i = (j & 1); i < cells; i += 2) r += QRect(i * size, j * size, size, size);
  return r;
}

// Where the target is wrong after presenting: "" or the first wrong pixel. Inside the region
// (and the surface) each pixel is the surface's; elsewhere it is untouched or, with
// ABoundingRect, the surface's own pixel at its place (a region drawn as its bounding rectangle).
std::string FirstWrong(const QImage& target, const QPoint at, const QSize surface, const QRegion& region,
                       bool ABoundingRect = true) {
  const QRect under(at, surface);
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const QRgb p = target.pixel(x, y) | 0xff000000;
      const QPoint local(x - at.x(), y - at.y());
      const bool onSurface = under.contains(x, y);
      const bool ok = onSurface && region.contains(local) ? p == SurfaceRgb(local.x(), local.y())
                      : onSurface ? p == kUntouched || (ABoundingRect && p == SurfaceRgb(local.x(), local.y()))
                                  : p == kUntouched;
      if (!ok) return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

class Present : public ::testing::TestWithParam<TPresentCase> {};

}  // namespace

// Each case through a painter, and written straight into the image, where nothing outside the
// region is touched; only the image that cannot take the rows as they are (24-bit) refuses them
// and is left alone.
TEST_P(Present, DrawsTheRegionFromTheSurface) {
  const QPoint at(3, 2);
  for (const bool direct : {false, true})
    for (const TPresent& paint : GetParam().Paints) {
      SCOPED_TRACE(direct ? "written into the image" : "through a painter");
      TBitmap surface;
      MakeSurface(surface, paint.Surface.width(), paint.Surface.height());
      QImage target(320, 260, GetParam().Target);
      target.fill(kUntouched);
      const QImage before = target.copy();
      if (!direct) {
        QPainter p(&target);
        p.translate(at);
        detail::PresentSurface(p, surface, paint.Region, 0);
      } else if (!detail::PresentToImage(target, at, surface, paint.Region)) {
        EXPECT_EQ(GetParam().Target, QImage::Format_RGB888);
        EXPECT_EQ(target, before);
        continue;
      }
      EXPECT_EQ(FirstWrong(target, at, paint.Surface, paint.Region, !direct), "")
          << paint.Surface.width() << " x " << paint.Surface.height() << ", " << paint.Region.rectCount() << " rects";
    }
}

// An image that holds only part of the surface (the surface's place reaches beyond its edges)
// gets that part, and a scaled image none.
TEST(PresentToImage, WritesOnlyWhatTheImageHolds) {
  TBitmap surface;
  MakeSurface(surface, 50, 40);
  for (const QPoint at : {QPoint(-7, -5), QPoint(20, 25), QPoint(-60, 0)}) {
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(kUntouched);
    ASSERT_TRUE(detail::PresentToImage(target, at, surface, QRegion(0, 0, 50, 40)));
    EXPECT_EQ(FirstWrong(target, at, QSize(50, 40), QRegion(0, 0, 50, 40), false), "") << at.x() << "," << at.y();
  }
  QImage scaled(40, 30, QImage::Format_RGB32);
  scaled.setDevicePixelRatio(2);
  scaled.fill(kUntouched);
  EXPECT_FALSE(detail::PresentToImage(scaled, QPoint(), surface, QRegion(0, 0, 50, 40)));
  EXPECT_EQ(scaled.pixel(0, 0), kUntouched);
}

// The scratch buffer only grows; a later part that needs more than it holds, and a surface that
// shrank after a larger one, both come out right. A band is 65536 pixels: 300 x 240 takes two.
INSTANTIATE_TEST_SUITE_P(
    Cases, Present,
    ::testing::Values(
        TPresentCase{"whole, in two bands", QImage::Format_RGB32, {{{300, 240}, QRegion(0, 0, 300, 240)}}},
        TPresentCase{"premultiplied target", QImage::Format_ARGB32_Premultiplied, {{{50, 40}, QRegion(0, 0, 50, 40)}}},
        TPresentCase{"alpha target", QImage::Format_ARGB32, {{{50, 40}, QRegion(0, 0, 50, 40)}}},
        TPresentCase{"converted by Qt", QImage::Format_RGB888, {{{50, 40}, QRegion(5, 6, 30, 20)}}},
        TPresentCase{"part at the far edges", QImage::Format_RGB32, {{{50, 40}, QRegion(37, 29, 13, 11)}}},
        TPresentCase{"rows of whole blocks of 16 pixels", QImage::Format_RGB32, {{{64, 20}, QRegion(0, 0, 64, 20)}}},
        TPresentCase{"a part from an odd column", QImage::Format_RGB32, {{{90, 20}, QRegion(7, 2, 70, 10)}}},
        TPresentCase{"region beyond the surface", QImage::Format_RGB32, {{{50, 40}, QRegion(-10, -5, 200, 100)}}},
        TPresentCase{"two rectangles", QImage::Format_RGB32,
                     {{{60, 50}, QRegion(2, 3, 10, 8) + QRegion(40, 30, 15, 12)}}},
        TPresentCase{"many rectangles", QImage::Format_RGB32, {{{96, 96}, Checkerboard(12, 8)}}},
        TPresentCase{"a small part, then a larger one", QImage::Format_RGB32,
                     {{{40, 30}, QRegion(1, 1, 3, 2)}, {{130, 100}, QRegion(0, 0, 130, 100)}}},
        TPresentCase{"a large surface, then one that shrank", QImage::Format_RGB32,
                     {{{130, 100}, QRegion(0, 0, 130, 100)}, {{17, 9}, QRegion(0, 0, 17, 9)}}}),
    [](const ::testing::TestParamInfo<TPresentCase>& info) {
      std::string name = info.param.Name;
      for (char& c : name)
        if (c == ' ' || c == ',') c = '_';
      return name;
    });

// Scaled by a fractional ratio with the margin, every device pixel under the surface takes the
// colour of the surface pixel under its centre (either one where the centre lies on the line
// between two), the edge pixels that the surface only partly covers included: the margin repeats
// the edge, it holds nothing left from an earlier part.
TEST(PresentScaled, EveryDevicePixelUnderTheSurfaceTakesItsColour) {
  const int w = 22, h = 12;  // at 1.25 every edge of the surface cuts a device pixel
  TBitmap surface;
  MakeSurface(surface, w, h);
  for (const qreal ratio : {1.25, 1.5}) {
    // A larger part first, so that the scratch holds other pixels where the margin goes.
    TBitmap other;
    MakeSurface(other, 90, 60);
    QImage scrap(200, 120, QImage::Format_RGB32);
    {
      QPainter p(&scrap);
      detail::PresentSurface(p, other, QRegion(0, 0, 90, 60), 1);
    }
    const QPointF at(3, 3);
    const QRect under = QRectF(at * ratio, QSizeF(w, h) * ratio).toAlignedRect();
    QImage target(under.right() + 3, under.bottom() + 3, QImage::Format_RGB32);
    target.fill(kUntouched);
    target.setDevicePixelRatio(ratio);
    {
      QPainter p(&target);
      p.translate(at);
      detail::PresentSurface(p, surface, QRegion(0, 0, w, h), 1);
    }
    auto near = [](double c, int n) {
      return std::pair<int, int>{std::clamp(static_cast<int>(std::floor(c - 1e-9)), 0, n - 1),
                                 std::clamp(static_cast<int>(std::floor(c + 1e-9)), 0, n - 1)};
    };
    int wrong = 0;
    for (int y = under.top(); y <= under.bottom(); ++y)
      for (int x = under.left(); x <= under.right(); ++x) {
        const auto [x0, x1] = near((x + 0.5) / ratio - at.x(), w);
        const auto [y0, y1] = near((y + 0.5) / ratio - at.y(), h);
        const QRgb p = target.pixel(x, y);
        wrong += p == SurfaceRgb(x0, y0) || p == SurfaceRgb(x1, y0) || p == SurfaceRgb(x0, y1) || p == SurfaceRgb(x1, y1)
                     ? 0
                     : 1;
      }
    EXPECT_EQ(wrong, 0) << ratio;
  }
}
