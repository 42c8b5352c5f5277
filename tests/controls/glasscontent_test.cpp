// The glass button's content over its shadow: the arrow glyph's pixels, what the content and
// each shadow style change on an idle face, the pressed shift of content and shadow, the arrow
// strip at the right edge, the arrow's colour, an image index without an image, and faces too
// small for a shadow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glass_fixture.h"
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

using glasstest::Grey;
using glasstest::Hex;
using glasstest::kGrey240;
using glasstest::PixelsOf;
using glasstest::TGlassFixture;

using TPixelSet = std::set<std::pair<int, int>>;

// The arrow glyph relative to its origin: a bar on row 2 over a solid triangle.
TPixelSet GlyphPixels(int AX, int AY) {
  TPixelSet s;
  for (int x = 2; x <= 8; ++x) s.insert({AX + x, AY + 2});
  for (int x = 3; x <= 7; ++x) s.insert({AX + x, AY + 3});
  for (int x = 4; x <= 6; ++x) s.insert({AX + x, AY + 4});
  s.insert({AX + 5, AY + 5});
  return s;
}

// A face read back: its size and pixels.
struct TFace {
  int W = 0, H = 0;
  std::vector<TColor> Px;
  TFace() = default;
  explicit TFace(const TBitmap& b) : W(b.Width()), H(b.Height()), Px(PixelsOf(b)) {}
  TColor At(int x, int y) const { return Px[static_cast<std::size_t>(y * W + x)]; }
};

// A 16 x 16 image: a two-coloured diamond, transparent around it.
TImageList* DiamondList(TComponent* Owner, int Count = 1) {
  return glasstest::MakeImageList(Owner, 16, 16, Count, [](int x, int y) -> TColor {
    const int d = std::abs(2 * x - 15) + std::abs(2 * y - 15);
    return d > 15 ? clNone : d > 7 ? RGB(30, 90, 200) : RGB(250, 200, 40);
  });
}

// The button with an image, a caption and an arrow in a dark font.
void GiveContent(TGlassFixture& fixture, TColor FontColor = RGB(20, 20, 20)) {
  TqvGlassButton& b = *fixture.Button;
  b.SetImages(DiamondList(fixture.Form));
  b.SetImageIdx(0);
  b.SetCaption("Open");
  b.SetArrow(true);
  b.Font().SetColor(FontColor);
}

// The content alone, drawn by the host layer on the flat background at the places the layout
// gave: the image, the caption and the arrow.
TFace ContentOnBackground(TqvGlassButton& b, TColor Background) {
  TBitmap bmp;
  bmp.SetSize(b.ClientWidth(), b.ClientHeight());
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) bmp.SetPixelRGB(x, y, Background);
  TCanvas& c = bmp.Canvas();
  if (b.Images() && b.ImageIdx() != -1) b.Images()->Draw(c, GlyphPos(b).X, GlyphPos(b).Y, b.ImageIdx(), true);
  c.Font().Assign(b.Font());
  c.Brush().SetStyle(bsClear);
  c.TextOut(TextPos(b).X, TextPos(b).Y, b.Caption());
  if (b.Arrow() || b.DuoStyle()) {
    c.Pen().SetColor(b.Font().Color());
    DrawArrowGlyph(c, ArrowPos(b).X, ArrowPos(b).Y);
  }
  return TFace(bmp);
}

// Where the content paints: the pixels of the content-only face that differ from the
// background, grown by one pixel to take in the faintest edges of the text.
std::vector<bool> ContentArea(const TFace& content, TColor Background) {
  std::vector<bool> area(content.Px.size());
  for (int y = 0; y < content.H; ++y)
    for (int x = 0; x < content.W; ++x) {
      if (content.At(x, y) == Background) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = x + dx, v = y + dy;
          if (u >= 0 && v >= 0 && u < content.W && v < content.H) area[static_cast<std::size_t>(v * content.W + u)] = true;
        }
    }
  return area;
}

TEST(GlassContent, ArrowGlyphIsExactlySixteenPixels) {
  struct TCase {
    int AX, AY;
  };
  for (const TCase c : {TCase{5, 6}, {0, 0}, {-4, -3}, {12, 14}, {-9, 3}}) {
    SCOPED_TRACE(std::to_string(c.AX) + "," + std::to_string(c.AY));
    TBitmap bmp;
    bmp.SetSize(20, 20);
    bmp.Canvas().Brush().SetColor(clWhite);
    bmp.Canvas().FillRect(TRect{0, 0, 20, 20});
    bmp.Canvas().Pen().SetColor(clBlack);
    DrawArrowGlyph(bmp.Canvas(), c.AX, c.AY);
    TPixelSet black, expected;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (bmp.GetPixelRGB(x, y) == clBlack) black.insert({x, y});
    for (auto p : GlyphPixels(c.AX, c.AY))
      if (p.first >= 0 && p.second >= 0 && p.first < 20 && p.second < 20) expected.insert(p);
    EXPECT_EQ(black, expected);
  }
}

// Without a shadow an idle face is the background with exactly the content's own pixels on it,
// whether the arrow comes with the content or, in duo style, on its own.
TEST(GlassContent, NoShadowChangesOnlyTheContentsPixels) {
  struct TCase {
    const char* Name;
    bool Duo;
    const char* Caption;
  };
  for (const TCase c : {TCase{"single with arrow", false, "Open"}, {"duo", true, "Open"}, {"empty caption", false, ""}}) {
    SCOPED_TRACE(c.Name);
    TGlassFixture fixture(80, 27);
    GiveContent(fixture);
    fixture.Button->SetDuoStyle(c.Duo);
    fixture.Button->SetCaption(c.Caption);
    const TFace face(fixture.Paint());
    const TFace expected = ContentOnBackground(*fixture.Button, kGrey240);
    EXPECT_EQ(face.Px, expected.Px);
    EXPECT_NE(face.Px, std::vector<TColor>(face.Px.size(), kGrey240)) << "the content shows";
  }
}

// Away from the mask's edges the drop shadow is the glow moved one pixel right and down.
TEST(GlassContent, DropShadowIsTheGlowMovedByOne) {
  constexpr int W = 90, H = 40, kMargin = 5;
  TFace faces[2];
  std::vector<bool> content;
  for (TShadowStyle style : {ssGlow, ssDrop}) {
    TGlassFixture fixture(W, H);
    GiveContent(fixture);
    fixture.Button->SetShadowStyle(style);
    faces[style == ssDrop] = TFace(fixture.Paint());
    content = ContentArea(ContentOnBackground(*fixture.Button, kGrey240), kGrey240);
  }
  const TFace& glow = faces[0];
  const TFace& drop = faces[1];
  auto isContent = [&](int x, int y) { return content[static_cast<std::size_t>(y * W + x)]; };
  int compared = 0, shadowed = 0;
  // Mask pixel (x, y) lands on face pixel (x, y); the mask is W - 2 by H - 2.
  for (int y = kMargin; y + 1 < H - 2 - kMargin; ++y)
    for (int x = kMargin; x + 1 < W - 2 - kMargin; ++x) {
      if (isContent(x, y) || isContent(x + 1, y + 1)) continue;
      ++compared;
      shadowed += glow.At(x, y) != Grey(239);  // a white mask pixel lowers 240 to 239
      ASSERT_EQ(Hex(drop.At(x + 1, y + 1)), Hex(glow.At(x, y))) << x << "," << y;
    }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(shadowed, 50) << "the shadow shows";
}

// In duo style the arrow's shadow comes from its own strip, the face's rightmost 24 columns; it
// lands where the shadow of an arrow drawn with the content lands, for the glow and the drop
// shadow alike. The content's shadow follows, here a white mask with nothing in it, which
// lowers every channel above 0 by one: once left of the strip, where the single face's one
// mask does the same, and once more inside the strip, the arrow included. The heights put the
// arrow's shadow over the whole strip, against its top and in its middle.
TEST(GlassContent, DuoArrowShadowLandsWhereTheContentsWould) {
  constexpr int W = 70;
  for (int H : {27, 9, 14, 40})
  for (TShadowStyle style : {ssGlow, ssDrop}) {
    SCOPED_TRACE(std::string(style == ssGlow ? "glow" : "drop") + " height " + std::to_string(H));
    TFace faces[2];
    for (bool duo : {false, true}) {
      TGlassFixture fixture(W, H);
      TqvGlassButton& b = *fixture.Button;
      b.SetArrow(true);
      b.SetDuoStyle(duo);
      b.SetShadowStyle(style);
      faces[duo] = TFace(fixture.Paint());
    }
    int shadowed = 0;
    for (int y = 0; y <= H - 3; ++y)
      for (int x = 0; x <= W - 3; ++x) {
        const TColor single = faces[0].At(x, y), duo = faces[1].At(x, y);
        const int d = x >= W - 24 ? 1 : 0;
        ASSERT_EQ(Hex(duo), Hex(RGB(GetRValue(single) - d, GetGValue(single) - d, GetBValue(single) - d)))
            << x << "," << y;
        shadowed += single != Grey(239);
      }
    EXPECT_GT(shadowed, 16) << "the arrow and its shadow are there";
  }
}

// Pressed, the content and its shadow land one pixel right and down of where they are when idle.
TEST(GlassContent, PressedContentAndShadowMoveTogether) {
  constexpr int W = 80, H = 27;
  for (TShadowStyle style : {ssGlow, ssDrop}) {
    SCOPED_TRACE(style == ssGlow ? "glow" : "drop");
    TGlassFixture fixture(W, H);
    GiveContent(fixture);
    TqvGlassButton& b = *fixture.Button;
    b.SetShadowStyle(style);
    b.SetColorDown(kGrey240);  // the pressed tint leaves grey 240 as it is
    const TFace idle(fixture.Paint());
    fixture.Mouse(TMouseAction::Move, 20, 13);
    fixture.Mouse(TMouseAction::Press, 20, 13);
    ASSERT_TRUE(ButtonDown(b));
    const TFace pressed(fixture.Paint());
    fixture.Mouse(TMouseAction::Release, 20, 13);
    int moved = 0;
    // Inside the frame and the bevel: columns and rows 2 .. size - 3 of the pressed face.
    for (int y = 1; y + 1 <= H - 3; ++y)
      for (int x = 1; x + 1 <= W - 3; ++x) {
        ASSERT_EQ(Hex(pressed.At(x + 1, y + 1)), Hex(idle.At(x, y))) << x << "," << y;
        moved += idle.At(x, y) != Grey(239);
      }
    EXPECT_GT(moved, 100) << "content and shadow are there";
  }
}

// The pressed arrow strip reaches one column beyond the face: that column is not blended, and
// nothing lands in the row padding or the next row. The strip's column before it, the face's
// last column, is blended.
TEST(GlassContent, PressedArrowStaysInsideTheFace) {
  constexpr int W = 59, H = 27;  // 177 bytes of pixels and 3 of padding per row
  TGlassFixture fixture(W, H);
  TqvGlassButton& b = *fixture.Button;
  b.SetDuoStyle(true);
  b.SetArrow(true);
  b.SetCaption("Glass");
  auto pressArrow = [&](TShadowStyle style) {
    b.SetShadowStyle(style);
    fixture.Mouse(TMouseAction::Move, W - 5, 13);
    fixture.Mouse(TMouseAction::Press, W - 5, 13);
    EXPECT_EQ(BtnIdx(b), 1);
    TBitmap& bmp = fixture.Paint();
    EXPECT_EQ(&bmp, &FaceBitmap(b));
    EXPECT_EQ(bmp.BytesPerLine(), 180);
    for (int y = 0; y < H; ++y)
      for (int i = 3 * W; i < bmp.BytesPerLine(); ++i) bmp.ScanLine(y)[i] = 0xAA;
    fixture.Paint();  // the pressed face composed again on the same rows
    for (int y = 0; y < H; ++y)
      for (int i = 3 * W; i < bmp.BytesPerLine(); ++i) EXPECT_EQ(bmp.ScanLine(y)[i], 0xAA) << "row " << y;
    TFace face(bmp);
    fixture.Mouse(TMouseAction::Release, W - 5, 13);
    fixture.MoveAway();
    return face;
  };
  const TFace plain = pressArrow(ssNone);
  const TFace shadowed = pressArrow(ssGlow);
  // The strip's rows 0 .. H - 3 land on rows 1 .. H - 2; far from the glyph the mask is white,
  // which lowers every channel above the black shadow's by one.
  for (int y = 2; y <= H - 3; ++y) {
    const TColor p = plain.At(W - 1, y), s = shadowed.At(W - 1, y);
    EXPECT_EQ(GetRValue(s), GetRValue(p) - 1) << y;
    EXPECT_EQ(GetGValue(s), GetGValue(p) - 1) << y;
    EXPECT_EQ(GetBValue(s), GetBValue(p) - 1) << y;
  }
}

// The arrow is drawn in the font's colour, with the content when the button is not in duo style.
// In duo style the arrow is drawn first and the content's shadow is blended over the whole
// face after it: with nothing else to shadow that mask is white, and the black shadow lowers
// each of the arrow's channels above 0 by one.
TEST(GlassContent, ArrowTakesTheFontColour) {
  for (bool duo : {false, true})
    for (TColor font : {RGB(10, 200, 30), RGB(250, 250, 5)}) {
      SCOPED_TRACE(std::string(duo ? "duo " : "single ") + Hex(font));
      TGlassFixture fixture(70, 27);
      GiveContent(fixture, font);
      TqvGlassButton& b = *fixture.Button;
      b.SetDuoStyle(duo);
      b.SetShadowStyle(ssGlow);
      if (duo) {
        b.SetCaption("");
        b.SetImageIdx(-1);
      }
      const TColor arrow = duo ? RGB(GetRValue(font) - 1, GetGValue(font) - 1, GetBValue(font) - 1) : font;
      const TFace face(fixture.Paint());
      const TPoint a = ArrowPos(b);
      const TPixelSet glyph = GlyphPixels(a.X, a.Y);
      for (int y = a.Y; y <= a.Y + 6; ++y)
        for (int x = a.X; x <= a.X + 10; ++x)
          EXPECT_EQ(face.At(x, y) == arrow, glyph.count({x, y}) == 1) << x << "," << y << " " << Hex(face.At(x, y));
    }
}

// With the black shadow every channel above 0 drops by at least one all over the content's
// mask, far from the content too; the two columns and rows beyond the mask keep the background.
TEST(GlassContent, BlackShadowLowersEveryChannelUnderTheMask) {
  constexpr int W = 80, H = 27;
  const TColor back = RGB(200, 1, 90);
  TGlassFixture fixture(W, H, back);
  GiveContent(fixture);
  fixture.Button->SetShadowStyle(ssGlow);
  const TFace face(fixture.Paint());
  const std::vector<bool> content = ContentArea(ContentOnBackground(*fixture.Button, back), back);
  int checked = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      if (content[static_cast<std::size_t>(y * W + x)]) continue;
      const TColor c = face.At(x, y);
      if (x >= W - 2 || y >= H - 2) {
        EXPECT_EQ(Hex(c), Hex(back)) << x << "," << y;
        continue;
      }
      ++checked;
      EXPECT_LE(GetRValue(c), 199) << x << "," << y;
      EXPECT_EQ(GetGValue(c), 0) << x << "," << y;
      EXPECT_LE(GetBValue(c), 89) << x << "," << y;
    }
  EXPECT_GT(checked, 1000);
}

// An index that names no image draws neither the image nor its shadow; the caption keeps the
// place the layout gives it: the face is that of a button without an image whose caption
// starts at the same column. The button with the list shows an image first, so nothing of that
// image's silhouette may stay for the next paint.
TEST(GlassContent, IndexWithoutImageDrawsNoImageAndNoImageShadow) {
  for (TShadowStyle style : {ssGlow, ssDrop}) {
    SCOPED_TRACE(style == ssGlow ? "glow" : "drop");
    std::vector<TColor> faces[2];
    for (bool withList : {true, false}) {
      TGlassFixture fixture(90, 27);
      GiveContent(fixture);
      TqvGlassButton& b = *fixture.Button;
      b.SetShadowStyle(style);
      if (withList) {
        b.SetImages(DiamondList(fixture.Form, 3));
        b.SetImageIdx(1);
        (void)fixture.Paint();
        b.SetImageIdx(7);
      } else {
        b.SetImageIdx(-1);
        b.SetImageOffset(4 + 16 + 4);
      }
      faces[withList] = PixelsOf(fixture.Paint());
      EXPECT_EQ(TextPos(b).X, 24);
    }
    EXPECT_EQ(faces[0], faces[1]);
  }
}

// A mask needs two rows and, for the content, one column: below that the shadow is left out and
// the rest is drawn; from that size on the shadow is there.
TEST(GlassContent, SmallFacesSkipTheShadow) {
  struct TCase {
    int W, H;
    bool Duo, Shadow;
  };
  const TCase cases[] = {
      {57, 3, false, false}, {57, 4, false, true}, {2, 27, false, false}, {3, 27, false, true},
      {30, 3, true, false},  {30, 4, true, true},  {1, 1, false, false},  {0, 0, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + (c.Duo ? " duo" : ""));
    std::vector<TColor> faces[2];
    for (TShadowStyle style : {ssNone, ssGlow}) {
      TGlassFixture fixture(c.W, c.H);
      GiveContent(fixture);
      fixture.Button->SetDuoStyle(c.Duo);
      fixture.Button->SetShadowStyle(style);
      faces[style == ssGlow] = PixelsOf(fixture.Paint());
    }
    EXPECT_EQ(faces[0] != faces[1], c.Shadow);
  }
}

}  // namespace

// The shadow masks are kept from one paint to the next: a face is the same whether it is the
// first painted or comes after faces of other sizes, shadows and contents.
TEST(GlassContent, AFaceDoesNotDependOnTheFacesPaintedBefore) {
  auto paintOne = [](int W, int H, TShadowStyle Shadow, bool Content, const std::string& Caption) {
    TGlassFixture fixture(W, H);
    if (Content) GiveContent(fixture);
    fixture.Button->SetCaption(Caption);
    fixture.Button->SetShadowStyle(Shadow);
    return TFace(fixture.Paint()).Px;
  };
  const auto first = paintOne(90, 26, ssGlow, true, "Open");
  ASSERT_NE(paintOne(90, 26, ssNone, true, "Open"), first) << "the shadow shows";
  // Others before it: larger and smaller, a bold caption on a drop shadow, an arrow alone.
  (void)paintOne(150, 40, ssDrop, true, "A much longer caption");
  (void)paintOne(60, 20, ssGlow, false, "Mm");
  EXPECT_EQ(paintOne(90, 26, ssGlow, true, "Open"), first);
  (void)paintOne(90, 26, ssDrop, false, "");
  EXPECT_EQ(paintOne(90, 26, ssGlow, true, "Open"), first);
}
