// The resampling between a face's logical pixels and device pixels, byte for byte against a
// straightforward evaluation of its area-weighted means, pixel by pixel, on random images: at
// fractional and whole ratios, at odd device origins (the face partly off the image too), for
// odd sizes, with parts of the face not fresh, with a clip of several rectangles and with
// changed pixels scattered and in runs.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "resample_p.h"

namespace {

using qv::TBitmap;
using Taps = std::vector<std::pair<int, std::uint32_t>>;  // (pixel, weight in 1/256)

// Logical pixel i reads [o + i r, o + (i + 1) r) cut to [0, devices): each device pixel weighted
// by the length it meets over the length met, rounded down, the last taking what is left.
Taps ReadTaps(double o, double r, int i, int devices) {
  const double a = o + i * r, b = a + r;
  std::vector<std::pair<int, double>> met;
  double sum = 0;
  for (int d = std::max(0, static_cast<int>(std::floor(a))); d < std::min(devices, static_cast<int>(std::ceil(b))); ++d) {
    met.emplace_back(d, std::min(b, d + 1.0) - std::max(a, static_cast<double>(d)));
    sum += met.back().second;
  }
  Taps taps;
  std::uint32_t given = 0;
  for (std::size_t k = 0; k < met.size(); ++k) {
    const auto w = k + 1 < met.size() ? static_cast<std::uint32_t>(256.0 * met[k].second / sum) : 256 - given;
    given += w;
    taps.emplace_back(met[k].first, w);
  }
  return taps;
}

// Device pixel d covers [(d - o) / r, (d + 1 - o) / r) cut to [0, logical): the first logical pixel
// it meets weighted by the length met there over the length covered, rounded to nearest, the next
// one by the rest (a pixel at an edge or in the last column takes its one logical pixel whole).
Taps DeviceTaps(double o, double r, int d, int logical) {
  const double a = std::max(0.0, (d - o) / r), b = std::min(static_cast<double>(logical), (d + 1 - o) / r);
  const int first = std::clamp(static_cast<int>(std::floor(a)), 0, logical - 1);
  if (b <= a || first + 1 >= logical) return {{first, 256}};
  const auto w = static_cast<std::uint32_t>(std::lround(256.0 * (std::min(b, first + 1.0) - a) / (b - a)));
  return {{first, w}, {first + 1, 256 - w}};
}

int Channel(QRgb p, int c) { return c == 0 ? qBlue(p) : c == 1 ? qGreen(p) : qRed(p); }

QImage RandomImage(QSize size, QImage::Format format, std::mt19937& rng) {
  QImage image(size, format);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) row[x] = 0xff000000u | (rng() & 0xffffffu);
  }
  return image;
}

void RandomBitmap(TBitmap& b, int w, int h, std::mt19937& rng) {
  b.SetPixelFormat(qv::pf24bit);
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < 3 * w; ++i) b.ScanLine(y)[i] = static_cast<std::uint8_t>(rng());
}

std::string Where(const char* what, qreal ratio, QPointF o, int w, int h, int x, int y) {
  return std::string(what) + " at ratio " + std::to_string(ratio) + ", origin " + std::to_string(o.x()) + "," +
         std::to_string(o.y()) + ", face " + std::to_string(w) + "x" + std::to_string(h) + ": pixel " +
         std::to_string(x) + "," + std::to_string(y);
}

struct Case {
  qreal ratio;
  QPointF origin;  // the face's logical (0, 0) on the device
  int w, h;
};

// Fractional and whole ratios; origins on a device pixel, between them, off the image's top-left
// and reaching out of its bottom-right (the image is 160 x 100), and just past one, where every
// fifth device pixel at 1.25 gives the logical pixel it starts in a weight of 0; odd sizes from
// one pixel.
const Case kCases[] = {
    {1.25, {0, 0}, 33, 17},     {1.25, {3.75, 1.5}, 91, 27}, {1.25, {-2.5, -4.75}, 7, 9},
    {1.25, {0.001, 0.001}, 41, 23},
    {1.5, {13.5, 7.5}, 63, 27}, {1.5, {1.3, 0.9}, 1, 1},     {1.5, {130.2, 81.7}, 31, 19},
    {1.75, {5, 3}, 45, 21},     {1.75, {0.6, 2.2}, 3, 41},   {1.75, {-9.1, 60.4}, 17, 29},
    {3, {2, 1}, 21, 11},        {3, {4.5, 7.25}, 13, 7},     {3, {140.7, -5.5}, 11, 23},
};

}  // namespace

// Each logical pixel that meets the image and is fresh takes the mean of the device pixels under
// it; the others keep what the face held.
TEST(Resample, ReadGivesEachLogicalPixelTheMeanOfTheDevicePixelsUnderIt) {
  std::mt19937 rng(7);
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
    for (const Case& c : kCases)
      for (const bool allFresh : {true, false}) {
        const QImage image = RandomImage(QSize(160, 100), format, rng);
        TBitmap face, before;
        RandomBitmap(face, c.w, c.h, rng);
        before.Assign(face);
        std::vector<std::uint8_t> fresh(static_cast<std::size_t>(c.w * c.h));
        for (auto& f : fresh) f = allFresh || rng() % 3 != 0;
        ASSERT_TRUE(qv::detail::readLogical(image, c.origin, c.ratio, face, allFresh ? nullptr : fresh.data()));
        for (int y = 0; y < c.h; ++y) {
          const Taps ys = ReadTaps(c.origin.y(), c.ratio, y, image.height());
          for (int x = 0; x < c.w; ++x) {
            const Taps xs = ReadTaps(c.origin.x(), c.ratio, x, image.width());
            const bool taken = !ys.empty() && !xs.empty() && fresh[static_cast<std::size_t>(y * c.w + x)];
            for (int ch = 0; ch < 3; ++ch) {
              std::uint32_t sum = 1u << 15;
              for (const auto& [dy, wy] : ys)
                for (const auto& [dx, wx] : xs) sum += wy * wx * static_cast<std::uint32_t>(Channel(image.pixel(dx, dy), ch));
              const int want = taken ? static_cast<int>(sum >> 16) : before.ScanLine(y)[3 * x + ch];
              ASSERT_EQ(face.ScanLine(y)[3 * x + ch], want) << Where("read", c.ratio, c.origin, c.w, c.h, x, y);
            }
          }
        }
      }
}

// A device pixel read that is not opaque (nothing painted there) fails the read before anything
// is written; one beside what is read does not.
TEST(Resample, ReadFailsOnANonOpaquePixelItReads) {
  std::mt19937 rng(11);
  QImage image = RandomImage(QSize(60, 40), QImage::Format_ARGB32_Premultiplied, rng);
  TBitmap face, before;
  RandomBitmap(face, 11, 7, rng);
  before.Assign(face);
  const QPointF origin(10.5, 5.5);  // at 1.5 the face reads device columns 10 .. 26, rows 5 .. 15
  image.setPixel(9, 9, 0x00000000u);
  image.setPixel(20, 16, 0x00000000u);
  EXPECT_TRUE(qv::detail::readLogical(image, origin, 1.5, face, nullptr));
  face.Assign(before);
  image.setPixel(26, 15, 0x80402010u);
  EXPECT_FALSE(qv::detail::readLogical(image, origin, 1.5, face, nullptr));
  for (int y = 0; y < face.Height(); ++y)
    EXPECT_TRUE(std::equal(face.ScanLine(y), face.ScanLine(y) + 3 * face.Width(), before.ScanLine(y))) << "row " << y;
}

// Within the clip, each device pixel whose mean takes a changed logical pixel (with a weight)
// becomes that mean; every other device pixel stays as it was. Without under, every device pixel
// of the clip is written, into an image placed at the cover's corner.
TEST(Resample, WriteGivesChangedDevicePixelsTheMeanOfTheLogicalPixelsTheyCover) {
  std::mt19937 rng(3);
  for (const Case& c : kCases)
    for (const int kind : {0, 1, 2}) {  // changes scattered and in runs, one whole, no under
      const QImage start = RandomImage(QSize(160, 100), QImage::Format_RGB32, rng);
      TBitmap face, under;
      RandomBitmap(face, c.w, c.h, rng);
      under.Assign(face);
      if (kind == 0) {
        for (int y = 0; y < c.h; ++y) {
          std::uint8_t* row = under.ScanLine(y);
          if (rng() % 2) row[3 * (rng() % c.w) + rng() % 3] ^= 1;
          if (rng() % 3 == 0) {
            const int a = static_cast<int>(rng() % c.w), b = std::min(c.w, a + 1 + static_cast<int>(rng() % 9));
            for (int x = a; x < b; ++x) row[3 * x + 1] ^= 0x80;
          }
        }
      } else if (kind == 1) {
        under.ScanLine(c.h / 2)[3 * (c.w / 2)] ^= 0x10;
      }
      const QRectF logical(c.origin, QSizeF(c.w * c.ratio, c.h * c.ratio));
      const QRect cover =
          QRect(QPoint(qRound(logical.left()), qRound(logical.top())), QPoint(qRound(logical.right()) - 1, qRound(logical.bottom()) - 1)) &
          start.rect();
      if (cover.isEmpty()) continue;
      QRegion clip(cover);
      if (kind == 0) clip -= QRect(cover.left() + cover.width() / 3, cover.top() + cover.height() / 2, cover.width() / 3 + 1, cover.height());
      const bool whole = kind == 2;
      QImage out = whole ? QImage(cover.size(), QImage::Format_RGB32) : start.copy();
      if (whole) out.fill(0u);
      const QPoint at = whole ? cover.topLeft() : QPoint(0, 0);
      qv::detail::writeDevice(face, whole ? nullptr : &under, c.origin, c.ratio, cover, clip, out, at);
      for (int y = cover.top(); y <= cover.bottom(); ++y) {
        const Taps ys = DeviceTaps(c.origin.y(), c.ratio, y, c.h);
        for (int x = cover.left(); x <= cover.right(); ++x) {
          const Taps xs = DeviceTaps(c.origin.x(), c.ratio, x, c.w);
          bool changed = whole;
          std::uint32_t sum[3] = {1u << 15, 1u << 15, 1u << 15};
          for (const auto& [ly, wy] : ys)
            for (const auto& [lx, wx] : xs) {
              const std::uint8_t* p = face.ScanLine(ly) + 3 * lx;
              if (wy > 0 && wx > 0 && !std::equal(p, p + 3, under.ScanLine(ly) + 3 * lx)) changed = true;
              for (int ch = 0; ch < 3; ++ch) sum[ch] += wy * wx * p[ch];
            }
          const QRgb was = whole ? 0u : start.pixel(x, y);
          const QRgb want = clip.contains(QPoint(x, y)) && changed
                                ? qRgb(static_cast<int>(sum[2] >> 16), static_cast<int>(sum[1] >> 16), static_cast<int>(sum[0] >> 16))
                                : was;
          ASSERT_EQ(out.pixel(x - at.x(), y - at.y()), want) << Where("write", c.ratio, c.origin, c.w, c.h, x, y);
        }
      }
    }
}
