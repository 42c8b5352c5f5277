// Tests of the pixel filters: the move and keep steps, MixColors, BlurBitmap, the tint with its
// gloss band, FocusGlow and the shadow blend, including bitmaps and rectangles below their limits.
#include <QvControls/qvGlassFilters.h>

#include <gtest/gtest.h>

#include "qvGlassBlur_p.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qv;

namespace {

// floor(n / 256) computed in floating point, independent of any shift.
int FloorDiv256(int n) { return static_cast<int>(std::floor(n / 256.0)); }
int DirectMove(int p, int c, int w) { return p + FloorDiv256(w * (c - p)); }
int DirectKeep(int p, int c, int w) { return c + FloorDiv256(w * (p - c)); }

TColor Grey(int v) { return RGB(v, v, v); }

std::unique_ptr<TBitmap> MakeBitmap(int w, int h, const std::vector<TColor>& pixels) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bmp->SetPixelRGB(x, y, pixels[static_cast<size_t>(y * w + x)]);
  return bmp;
}

std::unique_ptr<TBitmap> MakeFilled(int w, int h, TColor c) {
  return MakeBitmap(w, h, std::vector<TColor>(static_cast<size_t>(w) * static_cast<size_t>(h), c));
}

std::vector<TColor> RandomPixels(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<TColor> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (TColor& c : px) c = RGB(byte(rng), byte(rng), byte(rng));
  return px;
}

std::vector<TColor> Pixels(const TBitmap& bmp) {
  std::vector<TColor> px;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) px.push_back(bmp.GetPixelRGB(x, y));
  return px;
}

// A row pattern repeated on every row.
std::vector<TColor> Rows(int h, const std::vector<TColor>& row) {
  std::vector<TColor> px;
  for (int y = 0; y < h; ++y) px.insert(px.end(), row.begin(), row.end());
  return px;
}

// Pixels of a bitmap as channels blue, green, red, for the reference blur.
struct TImage {
  int W = 0, H = 0;
  std::vector<std::array<int, 3>> Px;
  std::array<int, 3>& At(int x, int y) { return Px[static_cast<size_t>(y * W + x)]; }
};

TImage ToImage(int w, int h, const std::vector<TColor>& px) {
  TImage img{w, h, {}};
  for (TColor c : px) img.Px.push_back({GetBValue(c), GetGValue(c), GetRValue(c)});
  return img;
}

// One box-blur pass straight from its definition: each pixel becomes the truncated mean of the
// 2r + 1 samples centred on it along the line, samples beyond the ends taken from the end pixels.
void DirectPass(TImage& img, int r, bool across) {
  const TImage src = img;
  const int len = across ? img.W : img.H;
  for (int y = 0; y < img.H; ++y)
    for (int x = 0; x < img.W; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int k = -r; k <= r; ++k) {
          const int pos = std::min(std::max((across ? x : y) + k, 0), len - 1);
          sum += across ? src.Px[static_cast<size_t>(y * img.W + pos)][ch]
                        : src.Px[static_cast<size_t>(pos * img.W + x)][ch];
        }
        img.At(x, y)[ch] = sum / (2 * r + 1);
      }
}

std::vector<TColor> ReferenceBlur(TImage img, int r, int passes) {
  for (int p = 0; p < passes; ++p) DirectPass(img, r, true);
  for (int p = 0; p < passes + 1; ++p) DirectPass(img, r, false);
  std::vector<TColor> out;
  for (const auto& c : img.Px) out.push_back(Grey((c[0] + c[1] + c[2]) / 3));
  return out;
}

std::unique_ptr<TBitmap> MakeMonochrome(int w, int h) {
  auto bmp = MakeBitmap(w, h, Rows(h, std::vector<TColor>(static_cast<size_t>(w), clWhite)));
  bmp->SetPixelRGB(0, 0, clBlack);
  bmp->SetMonochrome(true);
  return bmp;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Channel steps and colour mix

TEST(ChannelSteps, MatchDirectFloorFormulaForEveryInput) {
  static_assert(MoveStep(0, 255, 255) == 254 && KeepStep(255, 0, 255) == 254);
  std::string firstMismatch;
  for (int p = 0; p < 256 && firstMismatch.empty(); ++p)
    for (int c = 0; c < 256; ++c)
      for (int w = 0; w < 256; ++w) {
        const int move = MoveStep(p, c, w), keep = KeepStep(p, c, w);
        const bool between = std::min(p, c) <= move && move <= std::max(p, c) && std::min(p, c) <= keep &&
                             keep <= std::max(p, c);
        if (move != DirectMove(p, c, w) || keep != DirectKeep(p, c, w) || !between) {
          firstMismatch = "p=" + std::to_string(p) + " c=" + std::to_string(c) + " w=" + std::to_string(w) +
                          " move=" + std::to_string(move) + " keep=" + std::to_string(keep);
          break;
        }
      }
  EXPECT_EQ(firstMismatch, "");
}

TEST(MixColors, Examples) {
  struct Case {
    TColor A, B;
    int Percent;
    TColor Expected;
  };
  const Case cases[] = {
      {clBlack, clWhite, 50, Grey(127)},
      {clWhite, clBlack, 50, Grey(127)},
      {Grey(1), Grey(2), 50, Grey(1)},
      {Grey(2), Grey(1), 50, Grey(1)},
      // one channel per example, so a channel mix-up shows
      {RGB(216, 0, 255), clWhite, 50, RGB(235, 127, 255)},
      {RGB(255, 216, 128), clBlack, 75, RGB(190, 161, 95)},
      {RGB(216, 0, 255), clWhite, 75, RGB(225, 64, 255)},
      // weights from Round(Percent * 2.55): 0 -> 0, 25 -> 64, 100 -> 255
      {clWhite, RGB(1, 2, 3), 0, RGB(1, 2, 3)},
      {clWhite, clBlack, 25, Grey(63)},
      {clWhite, clBlack, 100, Grey(254)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MixColors(c.A, c.B, c.Percent), c.Expected)
        << std::hex << "A=" << c.A << " B=" << c.B << std::dec << " Percent=" << c.Percent;
}

TEST(MixColors, ResolvesSystemColours) {
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(MixColors(clBtnFace, clBtnFace, 50), face);
  EXPECT_EQ(MixColors(clWhite, clBtnFace, 0), face);
}

// ---------------------------------------------------------------------------------------------
// BlurBitmap

TEST(BlurBitmap, DocumentedValues) {
  const TColor W = clWhite, K = clBlack;
  struct Case {
    const char* Name;
    int Width, Height, Radius, Passes;
    std::vector<TColor> Input, Expected;
  };
  const std::vector<Case> cases = {
      {"black pixel in a white row: it and both neighbours become 510 div 3", 7, 2, 1, 1,
       Rows(2, {W, W, W, K, W, W, W}), Rows(2, {W, W, Grey(170), Grey(170), Grey(170), W, W})},
      {"black first pixel: the edge repeats it", 4, 2, 1, 1, Rows(2, {K, W, W, W}),
       Rows(2, {Grey(85), Grey(170), W, W})},
      {"APasses 0: one pass down, none across", 3, 3, 1, 0, {W, W, W, W, K, W, W, W, W},
       Rows(3, {W, Grey(170), W})},
      {"APasses -1: grey only", 2, 2, 1, -1, {RGB(10, 200, 77), RGB(255, 0, 1), RGB(0, 0, 2), RGB(3, 4, 5)},
       {Grey(95), Grey(85), Grey(0), Grey(4)}},
      {"one pixel wide, APasses 0", 1, 3, 1, 0, {K, W, W}, {Grey(85), Grey(170), W}},
      {"one pixel wide: passes across change nothing", 1, 3, 1, 1, {K, W, W}, {Grey(113), Grey(170), Grey(226)}},
      {"one colour stays one colour, then grey", 9, 5, 2, 3, Rows(5, std::vector<TColor>(9, RGB(10, 200, 77))),
       Rows(5, std::vector<TColor>(9, Grey(95)))},
      {"all white stays white", 6, 4, 1, 3, Rows(4, std::vector<TColor>(6, W)), Rows(4, std::vector<TColor>(6, W))},
      {"all black stays black", 6, 4, 1, 3, Rows(4, std::vector<TColor>(6, K)), Rows(4, std::vector<TColor>(6, K))},
      {"ARadius 0 leaves every colour", 2, 2, 0, 3, {RGB(10, 200, 77), RGB(255, 0, 1), K, W},
       {RGB(10, 200, 77), RGB(255, 0, 1), K, W}},
  };
  for (const Case& c : cases) {
    auto bmp = MakeBitmap(c.Width, c.Height, c.Input);
    BlurBitmap(bmp.get(), c.Radius, c.Passes);
    EXPECT_EQ(Pixels(*bmp), c.Expected) << c.Name;
  }
}

TEST(BlurBitmap, MatchesDirectBoxBlur) {
  struct Case {
    int Width, Height, Radius, Passes;
  };
  // Radii wider than the bitmap, odd sizes, a single row and a single column included.
  const Case cases[] = {{89, 26, 1, 3}, {17, 9, 2, 2},  {5, 3, 4, 1}, {3, 2, 7, 3}, {2, 2, 1, 0},
                        {1, 6, 2, 3},   {6, 1, 1, 2},   {1, 1, 3, 1}, {30, 4, 3, -1}, {4, 30, 3, 0},
                        {3, 2, 20000, 3}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    const auto input = RandomPixels(c.Width, c.Height, seed++);
    auto bmp = MakeBitmap(c.Width, c.Height, input);
    BlurBitmap(bmp.get(), c.Radius, c.Passes);
    EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(c.Width, c.Height, input), c.Radius, c.Passes))
        << c.Width << "x" << c.Height << " radius " << c.Radius << " passes " << c.Passes;
  }
}

// Masks whose pixels are all grey, as the button's shadow masks are: random levels, and black
// marks on white that leave most of the mask white, at widths around the 16-pixel blocks.
// One mask is grey but for its last pixel, and one but for a pixel in the middle of a block.
TEST(BlurBitmap, GreyMasksMatchDirectBoxBlur) {
  struct Case {
    int Width, Height, Passes;
    bool Sparse;
  };
  const Case cases[] = {{89, 26, 3, false}, {87, 24, 3, true}, {24, 24, 3, true}, {16, 3, 3, false},
                        {17, 2, 2, false},  {15, 5, 3, true},  {1, 6, 3, false},  {40, 1, 3, false},
                        {33, 9, 0, true},   {31, 7, 6, false}};
  std::mt19937 rng(77);
  for (const Case& c : cases) {
    std::vector<TColor> input(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height), clWhite);
    for (TColor& px : input)
      if (!c.Sparse || rng() % 9 == 0) px = Grey(static_cast<int>(rng() % 256));
    for (int variant = 0; variant < 3; ++variant) {
      std::vector<TColor> mask = input;
      if (variant == 1) mask.back() = RGB(10, 11, 10);
      if (variant == 2) mask[mask.size() / 2] = RGB(200, 200, 201);
      auto bmp = MakeBitmap(c.Width, c.Height, mask);
      BlurBitmap(bmp.get(), 1, c.Passes);
      EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(c.Width, c.Height, mask), 1, c.Passes))
          << c.Width << "x" << c.Height << " passes " << c.Passes << " variant " << variant;
    }
  }
}

// A grey mask is blurred one sample per pixel until a row shows a pixel that is not grey; the
// colour blur takes over from there on the rows not yet written. One such pixel in a mask of grey
// levels, or in black marks on white: in the first rows, in rows the grey blur reads far ahead of
// those it writes, at the ends of rows, in the last row; widths around the 16-pixel blocks and the
// 32-sample chunks; every number of passes down from 1 to 8.
TEST(BlurBitmap, GreyMaskWithOneColourPixelMatchesDirectBoxBlur) {
  struct Case {
    int Width, Height, Passes;
    bool Sparse;
    int X, Y;
  };
  const Case cases[] = {
      {17, 60, 3, false, 0, 0},   {17, 60, 3, false, 16, 1},  {33, 60, 3, false, 5, 21},
      {33, 60, 3, true, 32, 38},  {15, 61, 3, false, 14, 59}, {89, 26, 3, false, 44, 13},
      {89, 26, 3, true, 88, 25},  {130, 45, 3, false, 64, 30}, {47, 50, 0, false, 20, 33},
      {47, 50, 1, true, 46, 41},  {16, 70, 6, false, 3, 52},  {31, 70, 7, false, 30, 40},
      {31, 70, 7, true, 0, 69},   {1, 40, 3, false, 0, 25},   {200, 9, 2, false, 199, 4},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    std::vector<TColor> mask(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height), clWhite);
    for (TColor& px : mask)
      if (!c.Sparse || rng() % 7 == 0) px = Grey(static_cast<int>(rng() % 256));
    TColor& odd = mask[static_cast<size_t>(c.Y * c.Width + c.X)];
    odd = RGB(GetRValue(odd) ^ 0x5A, GetGValue(odd), GetBValue(odd));
    auto bmp = MakeBitmap(c.Width, c.Height, mask);
    BlurBitmap(bmp.get(), 1, c.Passes);
    EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(c.Width, c.Height, mask), 1, c.Passes))
        << c.Width << "x" << c.Height << " passes " << c.Passes << (c.Sparse ? " sparse" : "") << " colour pixel at "
        << c.X << "," << c.Y;
  }
}

// Random sizes up to wider than a 1920-pixel screen, random numbers of passes, masks dense and
// sparse, grey and with a few colour pixels: whatever build of the sweep the processor runs (one
// per instruction set), its bytes are the running sums'.
TEST(BlurBitmap, RandomMasksOfAnySizeMatchDirectBoxBlur) {
  std::mt19937 rng(2027);
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + static_cast<int>(rng() % (round < 6 ? 2100 : 400));
    const int h = 1 + static_cast<int>(rng() % (round < 6 ? 6 : 40));
    const int passes = static_cast<int>(rng() % 8);
    const bool sparse = rng() % 2 == 0;
    const int colour = static_cast<int>(rng() % 3);  // pixels that are not grey
    std::vector<TColor> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), clWhite);
    for (TColor& px : mask)
      if (!sparse || rng() % 9 == 0) px = Grey(static_cast<int>(rng() % 256));
    for (int i = 0; i < colour; ++i)
      mask[rng() % mask.size()] = RGB(static_cast<int>(rng() % 256), static_cast<int>(rng() % 256), 7);
    auto bmp = MakeBitmap(w, h, mask);
    BlurBitmap(bmp.get(), 1, passes);
    EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(w, h, mask), 1, passes))
        << w << "x" << h << " passes " << passes << (sparse ? " sparse" : " dense") << " colour pixels " << colour;
  }
}

// The sweep of radius 1 in each width of vectors its builds use (8, 16 and 32 samples), whatever
// the processor, and in the processor's own build (0): full-colour noise and grey levels, some
// grey with one colour pixel, at sizes around each width (in pixels, and in samples for three per
// pixel), a 1 x 1 and a one-column bitmap, the button's face, a row wider than a 4096-sample
// block, bitmaps tall enough for several steps of the passes down, short and tall (a part of 64
// rows or more takes longer steps). Each against the direct box blur.
TEST(BlurBitmap, EveryVectorWidthMatchesDirectBoxBlur) {
  struct Case {
    int Width, Height, Passes;
  };
  const Case cases[] = {{1, 1, 3},   {1, 9, 3},   {2, 3, 3},    {5, 7, 0},   {7, 8, 3},     {8, 5, 3},
                        {9, 13, 1},  {10, 6, 3},  {11, 14, 2},  {15, 9, 3},  {16, 10, 3},   {17, 11, 4},
                        {21, 5, 3},  {31, 17, 3}, {32, 12, 7},  {33, 9, 3},  {43, 20, 3},   {63, 7, 5},
                        {64, 8, 3},  {65, 15, 3}, {89, 26, 3},  {97, 4, 6},  {130, 23, 3},  {4096, 5, 3},
                        {1366, 3, 3}, {200, 45, 3}, {45, 60, 2}, {150, 80, 3}, {47, 100, 5}, {1000, 66, 3}};
  std::mt19937 rng(4242);
  for (const int lanes : {8, 16, 32, 0})
    for (const Case& c : cases)
      for (int kind = 0; kind < 3; ++kind) {
        std::vector<TColor> input = RandomPixels(c.Width, c.Height, static_cast<unsigned>(rng()));
        if (kind > 0)
          for (TColor& px : input) px = Grey(GetRValue(px));
        if (kind == 2) input[rng() % input.size()] = RGB(3, 200, 90);
        auto bmp = MakeBitmap(c.Width, c.Height, input);
        detail::TRows rows;
        ASSERT_TRUE(detail::GetRows(bmp.get(), rows));
        detail::BlurRadius1(rows, c.Passes, lanes);
        EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(c.Width, c.Height, input), 1, c.Passes))
            << c.Width << "x" << c.Height << " passes " << c.Passes << " lanes " << lanes
            << (kind == 0 ? " colour" : kind == 1 ? " grey" : " grey with a colour pixel");
      }
}

// Small marks on white, as the arrow's and the caption's shadows are: only the part around the
// marks is blurred, widened to a block of 16 pixels where it is narrower. Marks at each edge, a
// part that a wider mark lower down widens to either side, two marks with white rows between
// them, a mark narrower than a block in a mask under a block wide and in one just a block wide.
TEST(BlurBitmap, MarksOnWhiteMatchDirectBoxBlur) {
  struct TMark {
    int X, Y, W, H;
  };
  struct Case {
    int Width, Height;
    std::vector<TMark> Marks;
  };
  const Case cases[] = {
      {24, 24, {{11, 11, 8, 4}}},  {24, 24, {{0, 0, 2, 2}}},   {24, 24, {{22, 20, 2, 4}}},
      {16, 12, {{7, 5, 2, 2}}},    {10, 12, {{4, 5, 2, 2}}},   {87, 24, {{4, 5, 16, 16}, {24, 7, 40, 11}}},
      {87, 24, {{40, 3, 2, 2}, {30, 10, 3, 2}, {50, 16, 2, 3}}}, {87, 24, {{80, 2, 7, 2}, {1, 20, 3, 1}}},
      {40, 30, {{10, 2, 4, 3}, {20, 25, 3, 4}}},
  };
  std::mt19937 rng(9);
  for (const Case& c : cases) {
    std::vector<TColor> mask(static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height), clWhite);
    for (const TMark& m : c.Marks)
      for (int y = m.Y; y < m.Y + m.H; ++y)
        for (int x = m.X; x < m.X + m.W; ++x) mask[static_cast<size_t>(y * c.Width + x)] = Grey(static_cast<int>(rng() % 200));
    auto bmp = MakeBitmap(c.Width, c.Height, mask);
    BlurBitmap(bmp.get(), 1, 3);
    EXPECT_EQ(Pixels(*bmp), ReferenceBlur(ToImage(c.Width, c.Height, mask), 1, 3))
        << c.Width << "x" << c.Height << ", first mark at " << c.Marks[0].X << "," << c.Marks[0].Y;
  }
}

TEST(BlurBitmap, BelowLimitsLeavesBitmapAlone) {
  struct Case {
    const char* Name;
    int Width, Height, Radius;
    bool Monochrome;
  };
  const Case cases[] = {
      {"negative radius", 5, 4, -1, false},       {"most negative radius", 5, 4, INT_MIN, false},
      {"radius too large for 32-bit sums", 5, 4, INT_MAX, false},
      {"0 x 0 bitmap", 0, 0, 1, false},           {"no columns", 0, 3, 1, false},
      {"no rows", 3, 0, 1, false},                {"monochrome bitmap", 9, 3, 1, true},
  };
  for (const Case& c : cases) {
    auto bmp = c.Monochrome ? MakeMonochrome(c.Width, c.Height)
                            : MakeBitmap(c.Width, c.Height, RandomPixels(c.Width, c.Height, 7));
    const auto before = Pixels(*bmp);
    BlurBitmap(bmp.get(), c.Radius, 3);
    EXPECT_EQ(Pixels(*bmp), before) << c.Name;
    EXPECT_EQ(bmp->Width(), c.Width) << c.Name;
    EXPECT_EQ(bmp->Height(), c.Height) << c.Name;
  }
  BlurBitmap(nullptr, 1, 3);  // must simply return
}

// ---------------------------------------------------------------------------------------------
// TintRectGlossy

TEST(TintRect, GlossBandWeightsThenTables) {
  struct Case {
    int RectHeight;
    std::uint8_t Level;
    std::vector<int> BandWeights;  // then RectHeight - band rows at the level
  };
  const Case cases[] = {
      {28, 13, {176, 165, 154, 143, 132, 121, 110, 99, 88, 77, 66, 55, 44, 33}},
      {6, 13, {176, 122, 68}},              // Step 163 div 3 = 54
      {7, 13, {176, 122, 68}},              // 7 div 2 = 3 band rows, 4 rows of tables
      {10, 200, {176, 180, 184, 188, 192}},  // Step -24 div 5 = -4, truncated toward zero
      {3, 176, {176}},                      // Step 0
      {1, 13, {}},                          // under two rows: no band, no division by zero
  };
  // Green pixels pulled toward magenta: red and blue show move(0, 255, w), green move(255, 0, w).
  const TColor pixel = RGB(0, 255, 0), colour = RGB(255, 0, 255);
  for (const Case& c : cases) {
    const int width = 5, height = c.RectHeight + 2;
    const TRect rect = Rect(1, 1, 4, 1 + c.RectHeight);
    auto bmp = MakeFilled(width, height, pixel);
    TintRectGlossy(bmp.get(), rect, colour, c.Level, true);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        TColor expected = pixel;
        if (x >= rect.Left && x < rect.Right && y >= rect.Top && y < rect.Bottom) {
          const size_t row = static_cast<size_t>(y - rect.Top);
          const int w = row < c.BandWeights.size() ? c.BandWeights[row] : c.Level;
          const int rb = DirectMove(0, 255, w);
          expected = RGB(rb, DirectMove(255, 0, w), rb);
        }
        EXPECT_EQ(bmp->GetPixelRGB(x, y), expected)
            << "rect height " << c.RectHeight << " level " << int(c.Level) << " at " << x << "," << y;
      }
  }
}

// Rows of 1 to 89 pixels, with and without the band, against move(p, c, w) per channel: short
// rows, whole blocks of 16 pixels and a last block that overlaps the one before, and rows in
// chunks of 64 bytes that end inside a chunk (21, 22, 89) or with a whole one (64).
TEST(TintRect, MatchesDirectFormulaOnEveryRowLength) {
  const TColor colour = RGB(250, 20, 130);
  unsigned seed = 41;
  for (const int width : {1, 15, 16, 17, 21, 22, 31, 32, 40, 64, 89}) {
    for (const bool glossy : {false, true}) {
      const int height = 6;
      const auto input = RandomPixels(width + 2, height, seed++);
      auto bmp = MakeBitmap(width + 2, height, input);
      TintRectGlossy(bmp.get(), Rect(1, 0, width + 1, height), colour, 100, glossy);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width + 2; ++x) {
          const TColor p = input[static_cast<size_t>(y * (width + 2) + x)];
          // Band of 3 rows: 176, then 176 - 25 and 176 - 50 (Step (176 - 100) div 3 = 25).
          const int w = glossy && y < 3 ? 176 - 25 * y : 100;
          const TColor expected = x == 0 || x == width + 1
                                      ? p
                                      : RGB(DirectMove(GetRValue(p), 250, w), DirectMove(GetGValue(p), 20, w),
                                            DirectMove(GetBValue(p), 130, w));
          ASSERT_EQ(bmp->GetPixelRGB(x, y), expected) << width << " wide, glossy " << glossy << " at " << x << "," << y;
        }
    }
  }
}

TEST(TintRect, WholeRectangleValues) {
  struct Case {
    const char* Name;
    TColor Pixel, Colour;
    std::uint8_t Level;
    bool Glossy;
    TColor Expected;
  };
  const TColor sample = RGB(12, 34, 56);
  const Case cases[] = {
      {"level 0 without gloss changes nothing", sample, clWhite, 0, false, sample},
      {"level 255 toward black: 255 becomes 0", clWhite, clBlack, 255, false, clBlack},
      {"level 255 toward white: 0 becomes 254", clBlack, clWhite, 255, false, Grey(254)},
      {"level 255 per channel", RGB(255, 0, 0), RGB(0, 255, 128), 255, false, RGB(0, 254, 127)},
      {"a pixel equal to the colour never changes", sample, sample, 255, false, sample},
      {"... nor in the gloss band", sample, sample, 100, true, sample},
      {"system colours are resolved", ColorToRGB(clBtnFace), clBtnFace, 255, true, ColorToRGB(clBtnFace)},
  };
  for (const Case& c : cases) {
    auto bmp = MakeFilled(3, 4, c.Pixel);
    TintRectGlossy(bmp.get(), Rect(0, 0, 3, 4), c.Colour, c.Level, c.Glossy);
    EXPECT_EQ(Pixels(*bmp), std::vector<TColor>(12, c.Expected)) << c.Name;
  }
}

// A rectangle that reaches beyond the bitmap tints the part inside it exactly as the whole
// rectangle would on a bitmap large enough to hold it: the band keeps its rows.
TEST(TintRect, ClippedRectangleMatchesUnclipped) {
  struct Case {
    int Width, Height;
    TRect R;
    bool Glossy;
  };
  const Case cases[] = {
      {5, 12, {-3, -5, 2, 20}, true},  {5, 12, {2, -10, 10, 3}, true}, {5, 12, {-1, 6, 5, 40}, true},
      {5, 12, {-5, -5, 20, 30}, false}, {6, 1, {0, 0, 6, 1}, true},   {6, 1, {-2, -3, 3, 9}, true},
      {1, 7, {0, 2, 1, 7}, true},
  };
  const int off = 50;  // how far the larger bitmap reaches beyond the small one on each side
  unsigned seed = 11;
  for (const Case& c : cases) {
    const auto input = RandomPixels(c.Width, c.Height, seed++);
    auto small = MakeBitmap(c.Width, c.Height, input);
    auto large = MakeFilled(c.Width + 2 * off, c.Height + 2 * off, clGray);
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) large->SetPixelRGB(x + off, y + off, input[static_cast<size_t>(y * c.Width + x)]);
    TintRectGlossy(small.get(), c.R, RGB(250, 20, 130), 40, c.Glossy);
    TintRectGlossy(large.get(), Rect(c.R.Left + off, c.R.Top + off, c.R.Right + off, c.R.Bottom + off),
                   RGB(250, 20, 130), 40, c.Glossy);
    bool anyChanged = false;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        EXPECT_EQ(small->GetPixelRGB(x, y), large->GetPixelRGB(x + off, y + off))
            << "rect " << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom << " at " << x << "," << y;
        anyChanged |= small->GetPixelRGB(x, y) != input[static_cast<size_t>(y * c.Width + x)];
      }
    EXPECT_TRUE(anyChanged) << "the rectangle overlaps the bitmap";
  }
}

TEST(TintRect, RectangleCoveringNothingLeavesBitmapAlone) {
  struct Case {
    const char* Name;
    int Width, Height;
    TRect R;
  };
  const Case cases[] = {
      {"right of the bitmap", 6, 5, {6, 0, 9, 5}},     {"below the bitmap", 6, 5, {0, 5, 6, 9}},
      {"left of and above", 6, 5, {-4, -4, 0, 0}},      {"upside down", 6, 5, {0, 4, 6, 1}},
      {"right before left", 6, 5, {5, 0, 1, 5}},        {"no rows", 6, 5, {0, 2, 6, 2}},
      {"0 x 0 bitmap", 0, 0, {0, 0, 4, 4}},             {"far outside", 6, 5, {INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 9}},
  };
  for (const Case& c : cases) {
    auto bmp = MakeBitmap(c.Width, c.Height, RandomPixels(c.Width, c.Height, 3));
    const auto before = Pixels(*bmp);
    TintRectGlossy(bmp.get(), c.R, clWhite, 64, true);
    EXPECT_EQ(Pixels(*bmp), before) << c.Name;
  }
  auto mono = MakeMonochrome(8, 4);
  const auto before = Pixels(*mono);
  TintRectGlossy(mono.get(), Rect(0, 0, 8, 4), clBlack, 64, true);
  EXPECT_EQ(Pixels(*mono), before) << "monochrome bitmap";
  TintRectGlossy(nullptr, Rect(0, 0, 8, 4), clBlack, 64, true);
}

TEST(TintRect, HugeRectangleTintsWholeBitmap) {
  // Bottom - Top does not fit in 32 bits; the band ends above row 0 here, so tables cover all.
  auto glossy = MakeBitmap(7, 5, RandomPixels(7, 5, 5));
  auto plain = MakeBitmap(7, 5, RandomPixels(7, 5, 5));
  TintRectGlossy(glossy.get(), Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), RGB(1, 2, 3), 90, true);
  TintRectGlossy(plain.get(), Rect(0, 0, 7, 5), RGB(1, 2, 3), 90, false);
  EXPECT_EQ(Pixels(*glossy), Pixels(*plain));
  EXPECT_NE(Pixels(*plain), Pixels(*MakeBitmap(7, 5, RandomPixels(7, 5, 5))));
}

// ---------------------------------------------------------------------------------------------
// FocusGlow

TEST(FocusGlow, WidthFiveBlendsThreeColumnsAndMirrorsTwo) {
  // Half 3; Wx = MulDiv(100, x, 3) = 0, 33, 67 (rounded, not truncated: 66 would give 73 in the
  // blue channel at the bottom of column 2); the right half starts out different.
  const TColor L = RGB(200, 100, 30), R = RGB(7, 7, 7);
  auto bmp = MakeBitmap(5, 4, Rows(4, {L, L, L, R, R}));
  FocusGlow(bmp.get(), 100, RGB(0, 60, 255));
  const TColor e0 = RGB(199, 99, 30);
  const std::vector<TColor> expected = {
      e0, e0,                 e0,                 e0,                 e0,
      e0, RGB(192, 98, 37),   RGB(186, 97, 44),   RGB(192, 98, 37),   e0,
      e0, RGB(186, 97, 44),   RGB(173, 94, 59),   RGB(186, 97, 44),   e0,
      e0, RGB(180, 96, 51),   RGB(160, 92, 74),   RGB(180, 96, 51),   e0,
  };
  EXPECT_EQ(Pixels(*bmp), expected);
}

TEST(FocusGlow, MatchesDirectFormula) {
  // Per pixel: Wx = a * x / Half rounded half up, q = Wx * y div Height, channel = keep(p, c, 255 - q);
  // the right half mirrors the left. A size glowed again, with the same amount or another, takes
  // the weights kept from the glow before or makes them anew; a size whose weights are too many
  // to keep (1200 x 120, 5 x 33000) makes them row by row.
  struct Case {
    int Width, Height;
    std::uint8_t Amount;
  };
  const Case cases[] = {{89, 26, 255}, {89, 26, 255}, {89, 26, 200}, {90, 26, 200}, {89, 27, 200}, {89, 26, 255},
                        {7, 13, 200}, {2, 255, 255}, {3, 300, 131}, {1, 5, 255}, {10, 2, 66},
                        {31, 4, 255}, {32, 4, 200}, {33, 3, 255}, {64, 3, 90}, {65, 3, 255},
                        {1200, 120, 255}, {1200, 120, 255}, {5, 33000, 200}};
  const TColor colour = RGB(30, 140, 250);
  unsigned seed = 31;
  for (const Case& c : cases) {
    const auto input = RandomPixels(c.Width, c.Height, seed++);
    auto bmp = MakeBitmap(c.Width, c.Height, input);
    FocusGlow(bmp.get(), c.Amount, colour);
    const int half = (c.Width + 1) / 2;
    for (int y = 0; y < c.Height; ++y)
      for (int x = 0; x < c.Width; ++x) {
        const int source = x < half ? x : c.Width - 1 - x;
        const int wx = (2 * c.Amount * source + half) / (2 * half);
        const int d = 255 - wx * y / c.Height;
        const TColor p = input[static_cast<size_t>(y * c.Width + source)];
        const TColor expected = RGB(DirectKeep(GetRValue(p), 30, d), DirectKeep(GetGValue(p), 140, d),
                                    DirectKeep(GetBValue(p), 250, d));
        ASSERT_EQ(bmp->GetPixelRGB(x, y), expected) << c.Width << "x" << c.Height << " at " << x << "," << y;
      }
  }
}

TEST(FocusGlow, AmountZeroDropsChannelsAboveColourByOne) {
  // With d = 255 everywhere a channel above the colour's drops by one and the others stay; the
  // right half still becomes the mirror of the left. One row is below the limits but has row 0.
  const TColor colour = RGB(50, 50, 200);
  auto lowered = [&](TColor p) {
    auto f = [](int v, int c) { return v > c ? v - 1 : v; };
    return RGB(f(GetRValue(p), 50), f(GetGValue(p), 50), f(GetBValue(p), 200));
  };
  for (const int width : {6, 5, 2, 1}) {
    for (const int height : {3, 1}) {
      const auto input = RandomPixels(width, height, static_cast<unsigned>(width * 10 + height));
      auto bmp = MakeBitmap(width, height, input);
      FocusGlow(bmp.get(), 0, colour);
      const int half = (width + 1) / 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int source = x < half ? x : width - 1 - x;
          EXPECT_EQ(bmp->GetPixelRGB(x, y), lowered(input[static_cast<size_t>(y * width + source)]))
              << width << "x" << height << " at " << x << "," << y;
        }
    }
  }
}

TEST(FocusGlow, BelowLimitsLeavesBitmapAlone) {
  auto empty = std::make_unique<TBitmap>();
  FocusGlow(empty.get(), 255, clWhite);
  EXPECT_EQ(empty->Width(), 0);
  auto mono = MakeMonochrome(8, 4);
  const auto before = Pixels(*mono);
  FocusGlow(mono.get(), 255, clBlack);
  EXPECT_EQ(Pixels(*mono), before);
  FocusGlow(nullptr, 255, clBlack);
}

// ---------------------------------------------------------------------------------------------
// BlendMask

TEST(BlendMask, BlackAndWhiteMaskPixels) {
  // A black mask pixel gives the shadow colour; a white one leaves the pixel except that each
  // channel above the colour's drops by one. Only the mask's red byte is the weight.
  auto dest = MakeBitmap(3, 1, {RGB(200, 10, 77), RGB(200, 10, 77), RGB(200, 10, 77)});
  auto mask = MakeBitmap(3, 1, {RGB(0, 255, 255), RGB(255, 0, 0), RGB(128, 0, 0)});
  BlendMask(dest.get(), mask.get(), 0, 0, TRGB24{77, 20, 100});
  EXPECT_EQ(Pixels(*dest), (std::vector<TColor>{RGB(100, 20, 77), RGB(199, 10, 77), RGB(150, 15, 77)}));
}

TEST(BlendMask, OnlyPixelsUnderTheMaskChange) {
  struct Case {
    int DestW, DestH, MaskW, MaskH, X, Y;
  };
  const Case cases[] = {
      {6, 5, 3, 2, 1, 1},   {6, 5, 3, 2, -1, -1},  {6, 5, 3, 2, 4, 4},   {6, 5, 24, 3, -20, 1},
      {6, 5, 8, 7, -1, -1}, {6, 5, 3, 2, 6, 0},    {6, 5, 3, 2, 0, 5},   {6, 5, 3, 2, -3, 0},
      {6, 5, 3, 2, 0, -2},  {6, 5, 3, 2, INT_MAX, INT_MAX}, {6, 5, 3, 2, INT_MIN, INT_MIN},
      {6, 1, 3, 1, 4, 0},   {6, 5, 3, 1, 2, 4},
      // masks of one block and more, the last block overlapping the one before
      {50, 3, 16, 2, 1, 1}, {50, 3, 17, 3, 0, 0},  {50, 3, 45, 2, 3, 1}, {50, 3, 60, 2, -7, 0},
      // rows in chunks of 64 bytes: a pixel cut by a chunk's end (22), rows of whole chunks (64)
      // and a last chunk of two bytes (86), which takes the red byte of the chunk before
      {100, 3, 22, 2, 0, 0}, {100, 3, 64, 2, 1, 1}, {100, 3, 86, 3, 2, 0},
  };
  // Each case with a mask of other green and blue bytes, and with a grey one blended as grey;
  // the weights run through every value, white among them, so blocks of white mask pixels
  // (from 16 columns on) and blocks with some white pixels both occur.
  const TRGB24 colour{10, 128, 250};
  unsigned seed = 21;
  for (const Case& c : cases)
    for (bool grey : {false, true}) {
      std::vector<TColor> maskPx;
      for (int my = 0; my < c.MaskH; ++my)
        for (int mx = 0; mx < c.MaskW; ++mx) {
          const int w = my == 0 && mx < 16 ? 255 : (mx * 37 + my * 91 + 5) % 256;
          maskPx.push_back(grey || w == 255 ? Grey(w) : RGB(w, 255 - w, 17));
        }
      const auto input = RandomPixels(c.DestW, c.DestH, seed++);
      auto dest = MakeBitmap(c.DestW, c.DestH, input);
      auto mask = MakeBitmap(c.MaskW, c.MaskH, maskPx);
      BlendMask(dest.get(), mask.get(), c.X, c.Y, colour, grey);
      for (int y = 0; y < c.DestH; ++y)
        for (int x = 0; x < c.DestW; ++x) {
          const TColor p = input[static_cast<size_t>(y * c.DestW + x)];
          TColor expected = p;
          const long long mx = static_cast<long long>(x) - c.X, my = static_cast<long long>(y) - c.Y;
          if (mx >= 0 && mx < c.MaskW && my >= 0 && my < c.MaskH) {
            const int w = GetRValue(maskPx[static_cast<size_t>(my * c.MaskW + mx)]);
            expected = RGB(DirectKeep(GetRValue(p), colour.R, w), DirectKeep(GetGValue(p), colour.G, w),
                           DirectKeep(GetBValue(p), colour.B, w));
          }
          EXPECT_EQ(dest->GetPixelRGB(x, y), expected)
              << "mask at " << c.X << "," << c.Y << (grey ? " grey" : "") << ": " << x << "," << y;
        }
    }
}

// GreyBitmap: a grey bitmap of any width is grey; one byte off anywhere, in a whole block, in
// the last block that overlaps the one before or in a row shorter than a block, makes it not.
TEST(BlendMask, GreyBitmapFindsEveryPixelOffGrey) {
  struct Case {
    int W, H, OffX, OffY;  // OffX -1: all grey
  };
  const Case cases[] = {{1, 1, -1, 0}, {5, 3, -1, 0}, {16, 2, -1, 0}, {87, 24, -1, 0}, {1, 1, 0, 0},
                        {5, 3, 4, 2},  {16, 2, 15, 1}, {17, 2, 16, 0}, {87, 24, 0, 0},  {87, 24, 40, 11},
                        {87, 24, 86, 23}, {87, 24, 71, 5}};
  for (const Case& c : cases) {
    std::vector<TColor> px;
    for (int i = 0; i < c.W * c.H; ++i) px.push_back(Grey((i * 53) % 256));
    if (c.OffX >= 0) {
      TColor& p = px[static_cast<size_t>(c.OffY * c.W + c.OffX)];
      p = RGB(GetRValue(p), GetGValue(p) ^ 1, GetBValue(p));
    }
    auto bmp = MakeBitmap(c.W, c.H, px);
    EXPECT_EQ(GreyBitmap(bmp.get()), c.OffX < 0) << c.W << "x" << c.H << " off at " << c.OffX << "," << c.OffY;
  }
  TBitmap empty;
  auto mono = MakeMonochrome(8, 4);
  EXPECT_FALSE(GreyBitmap(&empty));
  EXPECT_FALSE(GreyBitmap(mono.get()));
  EXPECT_FALSE(GreyBitmap(nullptr));
}

// BlendMaskIn: the mask's pixels as in BlendMask, the rest of the area as white mask pixels
// (each channel above the colour's drops by one), nothing outside the area; the area and the
// mask are clipped to the bitmap. The colour's channels lie inside the pixels' range, so both
// outcomes of the white step show on every row.
TEST(BlendMask, InAnAreaTheRestBlendsAsWhite) {
  struct Case {
    int DestW, DestH, MaskW, MaskH, X, Y;
    TRect Area;
  };
  const Case cases[] = {
      {40, 12, 24, 4, 10, 5, {10, 1, 34, 11}},     // rows above and below, the mask's width
      {40, 12, 16, 3, 14, 2, {10, 1, 34, 11}},     // columns left and right as well
      {40, 12, 24, 10, 10, 1, {10, 1, 34, 11}},    // the mask is the whole area
      {40, 12, 24, 4, 30, 5, {30, 1, 54, 11}},     // area and mask beyond the right edge
      {40, 12, 24, 4, -5, -2, {-5, -4, 19, 6}},    // and beyond the top-left corner
      {40, 12, 24, 4, 10, 20, {10, 1, 34, 11}},    // the mask below the bitmap: all white
      {40, 12, 20, 2, 3, 0, {0, 0, 40, 12}},       // the whole bitmap
      {40, 12, 24, 4, 10, 5, {10, 5, 10, 11}},     // an empty area: only the mask
      {40, 12, 0, 0, 10, 5, {10, 1, 34, 11}},      // no mask: all of the area white
  };
  const TRGB24 colour{90, 128, 170};
  unsigned seed = 57;
  for (const Case& c : cases) {
    std::vector<TColor> maskPx;
    for (int my = 0; my < c.MaskH; ++my)
      for (int mx = 0; mx < c.MaskW; ++mx) maskPx.push_back(Grey((mx * 41 + my * 13 + 3) % 256));
    const auto input = RandomPixels(c.DestW, c.DestH, seed++);
    auto dest = MakeBitmap(c.DestW, c.DestH, input);
    auto mask = c.MaskW > 0 ? MakeBitmap(c.MaskW, c.MaskH, maskPx) : std::make_unique<TBitmap>();
    BlendMaskIn(dest.get(), mask.get(), c.X, c.Y, c.Area, colour);
    for (int y = 0; y < c.DestH; ++y)
      for (int x = 0; x < c.DestW; ++x) {
        const TColor p = input[static_cast<size_t>(y * c.DestW + x)];
        const int mx = x - c.X, my = y - c.Y;
        const bool inMask = mx >= 0 && mx < c.MaskW && my >= 0 && my < c.MaskH;
        const bool inArea = x >= c.Area.Left && x < c.Area.Right && y >= c.Area.Top && y < c.Area.Bottom;
        TColor expected = p;
        if (inMask || inArea) {
          const int w = inMask ? GetRValue(maskPx[static_cast<size_t>(my * c.MaskW + mx)]) : 255;
          expected = RGB(DirectKeep(GetRValue(p), colour.R, w), DirectKeep(GetGValue(p), colour.G, w),
                         DirectKeep(GetBValue(p), colour.B, w));
        }
        EXPECT_EQ(dest->GetPixelRGB(x, y), expected) << "mask at " << c.X << "," << c.Y << ": " << x << "," << y;
      }
  }
}

// WhiteMask: every pixel white, with and without padding after each row and in one row;
// monochrome and empty bitmaps are left alone.
TEST(WhiteMask, EveryPixelTurnsWhite) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{87, 24}, {24, 12}, {5, 1}, {1, 3}}) {
    auto bmp = MakeBitmap(w, h, RandomPixels(w, h, static_cast<unsigned>(w * 31 + h)));
    WhiteMask(bmp.get());
    EXPECT_EQ(Pixels(*bmp), std::vector<TColor>(static_cast<size_t>(w * h), clWhite)) << w << " x " << h;
  }
  auto mono = MakeFilled(9, 2, clBlack);
  mono->SetMonochrome(true);
  WhiteMask(mono.get());
  EXPECT_EQ(Pixels(*mono), std::vector<TColor>(18, clBlack));
  TBitmap empty;
  WhiteMask(&empty);
  WhiteMask(nullptr);
  EXPECT_EQ(empty.Width(), 0);
}

TEST(BlendMask, UnusableBitmapsAreSkipped) {
  auto dest = MakeBitmap(4, 3, RandomPixels(4, 3, 9));
  const auto before = Pixels(*dest);
  auto empty = std::make_unique<TBitmap>();
  auto mono = MakeMonochrome(4, 3);
  const auto monoBefore = Pixels(*mono);
  auto black = MakeFilled(4, 3, clBlack);
  BlendMask(dest.get(), empty.get(), 0, 0, TRGB24{1, 2, 3});
  BlendMask(dest.get(), mono.get(), 0, 0, TRGB24{1, 2, 3});
  BlendMask(dest.get(), nullptr, 0, 0, TRGB24{1, 2, 3});
  EXPECT_EQ(Pixels(*dest), before);
  BlendMask(empty.get(), black.get(), 0, 0, TRGB24{1, 2, 3});
  BlendMask(mono.get(), black.get(), 0, 0, TRGB24{1, 2, 3});
  BlendMask(nullptr, black.get(), 0, 0, TRGB24{1, 2, 3});
  EXPECT_EQ(Pixels(*mono), monoBefore);
  EXPECT_EQ(empty->Width(), 0);
}
