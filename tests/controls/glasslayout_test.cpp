// Where the glass button puts its arrow, image and caption: the default 57 x 27 button with and
// without an image, the ways an image can be missing, image lists that are not square, and items
// taller than the client area.
#include <gtest/gtest.h>

#include <string>

#include "glass_fixture.h"
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

using glasstest::MakeSolidList;

struct TLayoutCase {
  const char* Name;
  int W, H;
  int ListW, ListH, ListCount;  // ListCount -1: no image list assigned
  int ImageIdx;
  int Offset, Spacing;
  TPoint Arrow, Glyph;
  int TextX;
};

// The caption is "Open..." in the button's default font; its text row is checked against the
// height the face's canvas measures.
TEST(GlassLayout, Cases) {
  const TLayoutCase cases[] = {
      {"57x27 without image", 57, 27, 16, 16, -1, -1, 4, 4, {42, 9}, {4, 0}, 4},
      {"57x27 with a 16x16 image", 57, 27, 16, 16, 1, 0, 4, 4, {42, 9}, {4, 5}, 24},
      {"index beyond the list", 57, 27, 16, 16, 3, 7, 4, 4, {42, 9}, {4, 5}, 24},
      {"Images without ImageIdx", 57, 27, 16, 16, 1, -1, 4, 4, {42, 9}, {4, 0}, 4},
      {"ImageIdx without Images", 57, 27, 16, 16, -1, 0, 4, 4, {42, 9}, {4, 0}, 4},
      {"own offset and spacing", 57, 27, 16, 16, 1, 0, 7, 2, {42, 9}, {7, 5}, 25},
      // Lists that are not square advance the caption by the image width.
      {"wide list 24x16", 57, 27, 24, 16, 1, 0, 4, 4, {42, 9}, {4, 5}, 32},
      {"tall list 16x24", 57, 27, 16, 24, 1, 0, 4, 4, {42, 9}, {4, 1}, 24},
      {"list 20x10", 57, 27, 20, 10, 1, 0, 4, 4, {42, 9}, {4, 8}, 28},
      // An image taller than the face is centred with a negative offset.
      {"image 32x32 on 27 rows", 57, 27, 32, 32, 1, 0, 4, 4, {42, 9}, {4, -3}, 40},
      {"image 16x30 on 27 rows", 57, 27, 16, 30, 1, 0, 4, 4, {42, 9}, {4, -2}, 24},
      {"narrow and low face", 10, 7, 16, 16, -1, -1, 4, 4, {-5, -1}, {4, 0}, 4},
      {"odd height", 57, 26, 16, 16, 1, 0, 4, 4, {42, 9}, {4, 5}, 24},
      // Offset and spacing are cut to -32767 .. 32767: the caption's column always fits an int.
      {"largest offset and spacing", 57, 27, 16, 16, 1, 0, 32767, 32767, {42, 9}, {32767, 5}, 65550},
      {"beyond the largest", 57, 27, 16, 16, 1, 0, 2147483647, 2147483647, {42, 9}, {32767, 5}, 65550},
      {"beyond the smallest", 57, 27, 16, 16, 1, 0, -2147483647 - 1, -2147483647 - 1, {42, 9}, {-32767, 5}, -65518},
  };
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TComponent owner(nullptr);
    auto* b = new TqvGlassButton(&owner);
    b->SetBounds(0, 0, c.W, c.H);
    b->SetCaption("Open...");
    b->SetImageOffset(c.Offset);
    b->SetImageSpacing(c.Spacing);
    b->SetImageIdx(c.ImageIdx);
    if (c.ListCount >= 0) b->SetImages(MakeSolidList(&owner, c.ListW, c.ListH, c.ListCount, clRed));
    EXPECT_EQ(ArrowPos(*b), c.Arrow);
    EXPECT_EQ(GlyphPos(*b), c.Glyph);
    EXPECT_EQ(TextPos(*b).X, c.TextX);
    const int textHeight = FaceBitmap(*b).Canvas().TextExtent("Open...").cy;
    // Centred, the odd pixel below: the gap below is the gap above or one more.
    const int above = TextPos(*b).Y, below = c.H - textHeight - above;
    EXPECT_TRUE(below == above || below == above + 1) << above << " above, " << below << " below";
    if (c.ListCount >= 0 && c.ImageIdx != -1) {
      const int imageBelow = c.H - c.ListH - GlyphPos(*b).Y;
      EXPECT_TRUE(imageBelow == GlyphPos(*b).Y || imageBelow == GlyphPos(*b).Y + 1);
    }
  }
}

// The default button: its caption cell in the default font is 13 pixels high, so the caption
// row is 7.
TEST(GlassLayout, DefaultCaptionRow) {
  TqvGlassButton b(nullptr);
  b.SetCaption("Open...");
  const int textHeight = FaceBitmap(b).Canvas().TextExtent("Open...").cy;
  if (textHeight != 13) GTEST_SKIP() << "the default font measures " << textHeight << " pixels here, not 13";
  EXPECT_EQ(TextPos(b), (TPoint{4, 7}));
}

// A caption taller than the face, in the font the last paint gave the face: centred with a
// negative row, still overlapping the face, never pushed about 2^31 rows down.
TEST(GlassLayout, CaptionTallerThanFaceIsCentred) {
  for (const char* caption : {"Open...", ""}) {
    SCOPED_TRACE(std::string("caption '") + caption + "'");
    TqvGlassButton b(nullptr);
    b.SetBounds(0, 0, 57, 27);
    b.SetCaption(caption);
    b.Font().SetHeight(-40);
    b.UpdateSurface(true);  // the paint hands the font to the face's canvas
    const int textHeight = FaceBitmap(b).Canvas().TextExtent(caption).cy;
    ASSERT_GT(textHeight, 27);
    const int above = TextPos(b).Y, below = 27 - textHeight - above;
    EXPECT_LT(above, 0);
    EXPECT_GT(above + textHeight, 0);
    EXPECT_TRUE(below == above || below == above + 1) << above << " above, " << below << " below";
  }
}

// The layout follows the size and the settings of the moment it runs.
TEST(GlassLayout, FollowsCurrentSizeAndSettings) {
  TComponent owner(nullptr);
  auto* b = new TqvGlassButton(&owner);
  b->SetImages(MakeSolidList(&owner, 16, 16, 1, clRed));
  b->SetImageIdx(0);
  b->SetBounds(0, 0, 57, 27);
  EXPECT_EQ(GlyphPos(*b), (TPoint{4, 5}));
  b->SetBounds(0, 0, 100, 41);
  b->SetImageOffset(9);
  EXPECT_EQ(ArrowPos(*b), (TPoint{85, 16}));
  EXPECT_EQ(GlyphPos(*b), (TPoint{9, 12}));
  EXPECT_EQ(TextPos(*b).X, 29);
  b->SetImages(nullptr);
  EXPECT_EQ(GlyphPos(*b), (TPoint{9, 0}));
  EXPECT_EQ(TextPos(*b).X, 9);
}

}  // namespace
