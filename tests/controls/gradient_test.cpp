// The panel's gradient: the vertical table with its boost colour and swap rule, the horizontal
// ramp with and without Center, their average, and the bottom line.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QvControls/qvVistaPanel.h>

using namespace qv;

namespace {

struct RGBc {
  int r, g, b;
  friend bool operator==(const RGBc&, const RGBc&) = default;
};
std::ostream& operator<<(std::ostream& o, const RGBc& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

RGBc At(const TBitmap& bmp, int x, int y) {
  const TColor c = bmp.GetPixelRGB(x, y);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

TBitmap& Gradient(TBitmap& bmp, int w, int h, TColor c1, TColor c2, TColor c3, TColor c4, bool center) {
  bmp.SetSize(w, h);
  PaintGlassGradient(bmp, c1, c2, c3, c4, center);
  return bmp;
}

// With c3 = c4 = white the pixel is (255 + T) div 2, so T = 2 * pixel - 255 (+1 when odd).
// Checking the table through black ramps is simpler: with c3 = c4 = black, pixel = T div 2.
// We therefore recover table rows from a ramp of equal end colours and compare the averages.
struct RowCase {
  const char* name;
  TColor c1, c2;
  int h;
  std::vector<std::pair<int, int>> rowGrey;  // row, grey level of the table row
};

class GradientRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(GradientRows, TableRowsAreExact) {
  const RowCase& c = GetParam();
  // A ramp of white on both ends: pixel = (255 + T) div 2; invert to check T exactly by
  // comparing with the expected average instead.
  TBitmap bmp;
  Gradient(bmp, 3, c.h, c.c1, c.c2, clWhite, clWhite, false);
  for (auto [row, grey] : c.rowGrey) {
    const int expect = (255 + grey) / 2;
    EXPECT_EQ(At(bmp, 1, row), (RGBc{expect, expect, expect})) << c.name << " row " << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, GradientRows,
    ::testing::Values(
        RowCase{"vpnlTop", clWhite, clGray, 32, {{0, 255}, {1, 248}, {15, 136}, {16, 64}, {17, 68}, {31, 124}}},
        RowCase{"qvVistaPanel1", clWhite, clSilver, 32, {{15, 196}, {16, 113}, {31, 187}}},
        RowCase{"qvVistaPanel2", clGray, 5131854, 32, {{0, 128}, {15, 82}, {16, 39}, {31, 75}}},
        RowCase{"odd height", clWhite, clBlack, 5, {{0, 255}, {1, 128}, {2, 0}, {3, 0}, {4, 0}}},
        RowCase{"smallest height", clWhite, clGray, 2, {{0, 255}, {1, 64}}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(Gradient, DemoTopPanelPixels) {
  TBitmap bmp;
  Gradient(bmp, 380, 32, clWhite, clGray, 4227327, 8454143, false);
  EXPECT_EQ(At(bmp, 0, 0), (RGBc{255, 191, 159}));
  EXPECT_EQ(At(bmp, 1, 1), (RGBc{251, 188, 156}));
  EXPECT_EQ(At(bmp, 190, 16), (RGBc{159, 127, 80}));
}

// The swap rule compares only the red channels: a lower half of plain c2, or the boosted one.
TEST(Gradient, SwapRuleOnRed) {
  struct Case {
    TColor c1;
    std::vector<RGBc> rows;
  };
  const TColor c2 = RGB(110, 100, 100);
  const Case cases[] = {
      {RGB(100, 200, 200), {{100, 200, 200}, {105, 150, 150}, {110, 100, 100}, {110, 100, 100}}},
      {RGB(120, 200, 200), {{120, 200, 200}, {115, 150, 150}, {97, 50, 50}, {103, 75, 75}}},
  };
  for (const Case& c : cases) {
    // Black ramp at both ends: pixel = T div 2, so compare against halves.
    TBitmap bmp;
    Gradient(bmp, 1, 4, c.c1, c2, clBlack, clBlack, false);
    for (int y = 0; y < 4; ++y) {
      const RGBc e = c.rows[y];
      EXPECT_EQ(At(bmp, 0, y), (RGBc{e.r / 2, e.g / 2, e.b / 2})) << "row " << y;
    }
  }
}

TEST(Gradient, HorizontalRampWithAndWithoutCenter) {
  struct Case {
    int w;
    bool center;
    std::vector<int> red;  // the pixels' red channel over a black vertical gradient
  };
  const Case cases[] = {
      {5, true, {0, 42, 85, 42, 0}},
      {6, true, {0, 42, 85, 85, 42, 0}},
      {5, false, {0, 25, 51, 76, 102}},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    Gradient(bmp, c.w, 2, clBlack, clBlack, clBlack, clRed, c.center);
    for (int x = 0; x < c.w; ++x) {
      EXPECT_EQ(At(bmp, x, 0).r, c.red[x]) << "w " << c.w << " center " << c.center << " x " << x;
      EXPECT_EQ(At(bmp, x, 1).r, c.red[x]);
    }
  }
}

// The gradient pixel by pixel, straight from its definition: the vertical table row y (c1
// toward c2 over the upper half; the boost colour, or c2 when c1's red is below c2's, toward c2
// over the whole height below), the horizontal ramp c3 toward c4 at column x (mirrored with
// Center), each channel (h + v) div 2.
RGBc Reference(int W, int H, int x, int y, TColor c1, TColor c2, TColor c3, TColor c4, bool center) {
  auto split = [](TColor c) { return RGBc{GetRValue(c), GetGValue(c), GetBValue(c)}; };
  auto lerp = [](int a, int b, int num, int den) { return a + ((b - a) * num) / den; };
  auto boost = [](int a, int b) { return std::clamp(a + (7 * (b - a)) / 2, 0, 255); };
  const RGBc k1 = split(c1), k2 = split(c2), k3 = split(c3), k4 = split(c4);
  RGBc from = k1;
  int num = y, den = H / 2;
  if (y >= H / 2) {
    from = k1.r < k2.r ? k2 : RGBc{boost(k1.r, k2.r), boost(k1.g, k2.g), boost(k1.b, k2.b)};
    den = H;
  }
  const int L = center ? W / 2 + W % 2 : W, col = center ? std::min(x, W - 1 - x) : x;
  auto channel = [&](int RGBc::*c) { return (lerp(from.*c, k2.*c, num, den) + lerp(k3.*c, k4.*c, col, L)) / 2; };
  return {channel(&RGBc::r), channel(&RGBc::g), channel(&RGBc::b)};
}

struct Colours {
  TColor c1, c2, c3, c4;
};
const Colours kColourSets[] = {
    {clWhite, clGray, 4227327, 8454143},                                             // the demo's top panel
    {RGB(20, 240, 100), RGB(200, 10, 255), RGB(250, 3, 128), RGB(0, 255, 7)},        // c1 red below c2's
    {RGB(230, 40, 100), RGB(200, 60, 5), RGB(9, 200, 31), RGB(255, 1, 200)},         // boost clamps
};

// Whole bitmaps at widths around the row loop's block of 32 pixels, and rows narrower than it.
TEST(Gradient, EveryPixelMatchesTheDefinition) {
  for (const Colours& k : kColourSets)
    for (int w : {1, 2, 31, 32, 33, 64, 65, 97, 130})
      for (int h : {2, 3, 7})
        for (bool center : {false, true}) {
          TBitmap bmp;
          Gradient(bmp, w, h, k.c1, k.c2, k.c3, k.c4, center);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(At(bmp, x, y), Reference(w, h, x, y, k.c1, k.c2, k.c3, k.c4, center))
                  << w << "x" << h << " center " << center << " at " << x << "," << y;
        }
}

// A panel's gradient painted through a shifted, clipped canvas builds only the visible part,
// which must be those pixels of the whole, the bottom line row included; nothing else changes.
// The narrow gradient's tables are kept whole between paints (and follow a change of colours);
// the wide one's are too many to keep and are made for each part alone.
TEST(Gradient, ClippedPartsMatchTheDefinition) {
  struct Case {
    int W, H;
    std::vector<TRect> Parts;
  };
  const Case cases[] = {
      {70, 9, {{0, 0, 70, 9}, {5, 2, 40, 8}, {33, 0, 34, 9}, {1, 6, 69, 9}, {36, 7, 70, 8}, {60, 0, 70, 3}}},
      {4200, 9, {{0, 0, 4200, 9}, {4100, 2, 4150, 8}, {2090, 0, 2110, 9}, {1, 6, 4199, 9}}},
  };
  const int ox = 3, oy = 1;
  TqvVistaPanel panel(nullptr);
  panel.SetBottomColor(RGB(1, 2, 3));
  for (const Case& c : cases)
    for (int set : {2, 1, 2})  // set 2 has the boost, so the halves differ
      for (const TRect& part : c.Parts)
        for (bool center : {false, true}) {
          const Colours& k = kColourSets[set];
          const int W = c.W, H = c.H;
          TBitmap target;
          target.SetSize(W + 5, H + 2);
          HDC dc = target.Canvas().Handle();
          SetViewportOrgEx(dc, ox, oy, nullptr);
          IntersectClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
          panel.GlassGradient(target.Canvas(), W, H, k.c1, k.c2, k.c3, k.c4, center);
          for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
              const int gx = x - ox, gy = y - oy;
              RGBc expect{0, 0, 0};
              if (gx >= part.Left && gx < part.Right && gy >= part.Top && gy < part.Bottom)
                expect = gy == H - 2 ? RGBc{1, 2, 3} : Reference(W, H, gx, gy, k.c1, k.c2, k.c3, k.c4, center);
              ASSERT_EQ(At(target, x, y), expect) << W << "x" << H << " set " << set << " part " << part.Left << ","
                                                  << part.Top << " center " << center << " at " << gx << "," << gy;
            }
        }
}

TEST(Gradient, TooSmallBitmapsAreLeftAlone) {
  for (auto [w, h] : {std::pair{0, 0}, {5, 1}, {0, 5}}) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    PaintGlassGradient(bmp, clWhite, clBlack, clRed, clBlue, true);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) EXPECT_EQ(bmp.GetPixelRGB(x, y), 0);
  }
}

}  // namespace
