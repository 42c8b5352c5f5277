// Tests of the graphics part of the host layer: colours, helpers, bitmaps, device contexts,
// lines and shapes, BitBlt and text.
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dc_p.h"
#include <QvControls/graphics.h>
#include "graphics_p.h"
#include "qthost_p.h"

using namespace qv;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Goes pixel by pixel through SetPixelRGB, so it serves both formats. On a monochrome bitmap any
// colour but white ends as a 0 bit, and an empty bitmap is left alone because neither loop runs.
void Fill(TBitmap& bmp, TColor c) {
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) bmp.SetPixelRGB(x, y, c);
}

// A 24-bit bitmap of the given size filled with one colour.
std::unique_ptr<TBitmap> Make(int w, int h, TColor c = clWhite) {
  // No format is set here: the tests rely on a new bitmap starting as pf24bit, which the Bitmap
  // tests below check on an empty one.
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(w, h);
  Fill(*bmp, c);
  return bmp;
}

// Compares stored values exactly, so the background must be a plain RGB value. A system colour
// would never match, since SetPixelRGB resolves it before storing.
PixelSet Differing(const TBitmap& bmp, TColor background) {
  PixelSet s;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      if (bmp.GetPixelRGB(x, y) != background) s.insert({x, y});
  return s;
}

// Nothing is cut to a bitmap here, so a caller must pick offsets that keep the whole set visible,
// or the comparison with painted pixels fails.
PixelSet Shifted(const PixelSet& s, int dx, int dy) {
  PixelSet r;
  for (auto [x, y] : s) r.insert({x + dx, y + dy});
  return r;
}

// One character per pixel, rows separated by '|': '.' white, 'R' red, 'B' blue, 'K' black, '?' other.
std::string Grid(const TBitmap& bmp) {
  std::string s;
  for (int y = 0; y < bmp.Height(); ++y) {
    if (y) s += '|';
    for (int x = 0; x < bmp.Width(); ++x) {
      const TColor c = bmp.GetPixelRGB(x, y);
      s += c == clWhite ? '.' : c == clRed ? 'R' : c == clBlue ? 'B' : c == clBlack ? 'K' : '?';
    }
  }
  return s;
}

// ------------------------------------------------------------------------------------------------
TEST(Colors, NonSystemColoursKeepTheirLow24Bits) {
  // Red is the lowest byte, so RGB(1, 2, 3) is 0x030201. The top byte is simply dropped:
  // 0x02ABCDEF gives 0xABCDEF, and clNone and clDefault go through the same rule, ending as white
  // and black.
  const std::pair<TColor, TColor> cases[] = {
      {clRed, 0x0000FF},       {RGB(1, 2, 3), 0x030201}, {0x00123456, 0x123456},
      {clNone, 0xFFFFFF},      {clDefault, 0x000000},    {0x02ABCDEF, 0xABCDEF},
  };
  for (auto [in, out] : cases) EXPECT_EQ(ColorToRGB(in), out) << std::hex << in;
}

TEST(Colors, SystemColoursFollowTheApplicationPalette) {
  // The palette belongs to the whole application, so it is put back at the end, or later tests
  // that resolve system colours would see the test's values. The checks in between are EXPECT,
  // which carry on after a failure, so the restore is still reached.
  const QPalette saved = QGuiApplication::palette();
  QPalette pal = saved;
  const struct {
    TColor Color;
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
  } cases[] = {
      {clBtnFace, QPalette::Active, QPalette::Button},
      {clWindow, QPalette::Active, QPalette::Base},
      {clWindowText, QPalette::Active, QPalette::WindowText},
      {clBtnShadow, QPalette::Active, QPalette::Dark},
      {clBtnHighlight, QPalette::Active, QPalette::Light},
      {clHighlight, QPalette::Active, QPalette::Highlight},
      {clHighlightText, QPalette::Active, QPalette::HighlightedText},
      {clBtnText, QPalette::Active, QPalette::ButtonText},
      {clGrayText, QPalette::Disabled, QPalette::Text},
      {clMenu, QPalette::Active, QPalette::Window},
      {clMenuText, QPalette::Active, QPalette::WindowText},
      {clInfoBk, QPalette::Active, QPalette::ToolTipBase},
      {clInfoText, QPalette::Active, QPalette::ToolTipText},
      {cl3DDkShadow, QPalette::Active, QPalette::Shadow},
      {cl3DLight, QPalette::Active, QPalette::Midlight},
  };
  // Distinct colours per case, so a role mixed up with another one shows.
  int n = 0;
  for (const auto& c : cases) {
    // With 15 cases n runs from 0 to 14, giving (10, 100, 250) up to (24, 142, 180). More cases
    // can be added as long as the channels stay within 0 to 255; blue is the first to run out,
    // after n = 50.
    pal.setColor(c.Group, c.Role, QColor(10 + n, 100 + 3 * n, 250 - 5 * n));
    ++n;
  }
  QGuiApplication::setPalette(pal);
  for (const auto& c : cases) {
    // The expected value is read back from the finished palette instead of being computed from n.
    // WindowText, for example, is first set for clWindowText with n = 2 and then again for
    // clMenuText with n = 10, so both must resolve to (20, 130, 200).
    const QColor q = pal.color(c.Group, c.Role);  // roles shared by two colours hold the later value
    EXPECT_EQ(ColorToRGB(c.Color), RGB(q.red(), q.green(), q.blue())) << ColorToIdent(c.Color);
  }
  // Colours without a palette role keep their classic values.
  EXPECT_EQ(ColorToRGB(clScrollBar), ClassicSysColor(0));
  EXPECT_EQ(ColorToRGB(clActiveCaption), ClassicSysColor(2));
  QGuiApplication::setPalette(saved);
}

TEST(Colors, ClassicValuesWithoutAnApplication) {
  // The function takes the bare index of a system colour and needs no palette. An index below 0 or
  // past the known ones gives 0, which a caller cannot tell from a real black such as index 8.
  const std::pair<int, TColor> cases[] = {
      {15, 0xF0F0F0}, {5, 0xFFFFFF}, {8, 0x000000}, {16, 0xA0A0A0}, {20, 0xFFFFFF},
      {13, RGB(0, 120, 215)}, {24, RGB(255, 255, 225)}, {-1, 0}, {31, 0}, {255, 0},
  };
  for (auto [index, rgb] : cases) EXPECT_EQ(ClassicSysColor(index), rgb) << index;
}

TEST(Colors, EveryNamedConstantHasItsIdentifier) {
  const std::pair<TColor, const char*> names[] = {
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clNone, "clNone"}, {clDefault, "clDefault"}, {clScrollBar, "clScrollBar"},
      {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
      {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
      {clCaptionText, "clCaptionText"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
      {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
      {clBtnText, "clBtnText"}, {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"},
      {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
  };
  for (auto [color, name] : names) {
    EXPECT_EQ(ColorToIdent(color), name);
    // Starts from a value that none of the names stands for, so a lookup that reports success
    // without writing its result is caught.
    TColor back = 0x123;
    EXPECT_TRUE(IdentToColor(name, back)) << name;
    EXPECT_EQ(back, color) << name;
  }
  // Lookup ignores case but needs the whole name: one extra letter fails, and so does an empty
  // one. A failed lookup leaves the output as it was, which the unchanged 0x123 shows.
  TColor c = 0x123;
  EXPECT_TRUE(IdentToColor("CLBTNFACE", c));
  EXPECT_EQ(c, clBtnFace);
  c = 0x123;
  EXPECT_FALSE(IdentToColor("clBtnFaces", c));
  EXPECT_FALSE(IdentToColor("", c));
  EXPECT_EQ(c, 0x123);
  // The reverse lookup gives an empty string for a colour without a name, so callers must be ready
  // for that.
  EXPECT_EQ(ColorToIdent(0x123456), "");
}

// ------------------------------------------------------------------------------------------------
TEST(Helpers, MulDivRoundsHalfAwayFromZero) {
  // The result is the exact quotient rounded to nearest: 37 * 64 / 100 is 23.68 and gives 24, -11
  // * 72 / 96 is -8.25 and gives -8. A zero divisor or a result outside int gives -1, which is
  // also the proper answer for -1 * 1 / 2. INT_MAX * INT_MAX / INT_MAX must succeed, so the
  // product has to be held in more than 32 bits.
  const struct {
    int A, B, C, Result;
  } cases[] = {
      {1, 1, 2, 1},     {-1, 1, 2, -1},   {3, 1, 2, 2},     {-3, 1, 2, -2},   {1, -1, 2, -1},
      {1, 1, -2, -1},   {-1, -1, 2, 1},   {37, 64, 100, 24}, {255, 1, 3, 85}, {1, 1, 3, 0},
      {2, 1, 3, 1},     {-2, 1, 3, -1},   {8, 96, 72, 11},  {9, 96, 72, 12},  {-11, 72, 96, -8},
      {100, 1, -3, -33}, {5, 5, 0, -1},   {0, 7, 3, 0},     {INT_MAX, 2, 1, -1}, {INT_MIN, -1, 1, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {INT_MIN, 1, 1, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Result) << c.A << " * " << c.B << " / " << c.C;
}

TEST(Helpers, RoundHalfToEven) {
  // A tie goes to the even neighbour, so 0.5 and 2.5 go down while 1.5 and 127.5 go up. Values too
  // large for 64 bits stop at the limits and NaN gives 0, where a bare cast would be undefined.
  const std::pair<double, std::int64_t> cases[] = {
      {0.5, 0},    {1.5, 2},   {2.5, 2},      {127.5, 128}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
      {0.49999, 0}, {2.51, 3}, {-2.51, -3},  {1e300, INT64_MAX}, {-1e300, INT64_MIN}, {std::nan(""), 0},
  };
  for (auto [v, r] : cases) EXPECT_EQ(Round(v), r) << v;
}

TEST(Helpers, Rectangles) {
  TRect r = Rect(1, 2, 5, 6);
  // Each side moves outward by the amount, and a negative amount moves it inward: x grows from
  // 1..5 to 0..6 while y shrinks from 2..6 to 3..5.
  EXPECT_TRUE(InflateRect(r, 1, -1));
  EXPECT_EQ(r, Rect(0, 3, 6, 5));
  // Moving these sides by 5 would pass the int range, so they must stop at INT_MIN and INT_MAX
  // instead of wrapping round to the other end.
  r = Rect(INT_MIN + 1, 0, INT_MAX - 1, 0);
  InflateRect(r, 5, 0);
  EXPECT_EQ(r, Rect(INT_MIN, 0, INT_MAX, 0));

  // Left and top belong to the rectangle, right and bottom do not: (1, 1) is inside, while (3, 2)
  // and (2, 3) are out.
  const TRect box = Rect(1, 1, 3, 3);
  const std::pair<TPoint, bool> points[] = {
      {Point(1, 1), true}, {Point(2, 2), true}, {Point(3, 2), false}, {Point(2, 3), false}, {Point(0, 1), false}};
  for (auto [p, in] : points) EXPECT_EQ(PtInRect(box, p), in) << p.X << "," << p.Y;

  // Starts with values that no case yields, so that a result left unwritten shows. Rectangles that
  // only touch, here at x = 2, have no common area: the call returns false and still sets the
  // output to all zeros.
  TRect out = Rect(9, 9, 9, 9);
  EXPECT_TRUE(IntersectRect(out, Rect(0, 0, 4, 4), Rect(2, 1, 6, 3)));
  EXPECT_EQ(out, Rect(2, 1, 4, 3));
  EXPECT_FALSE(IntersectRect(out, Rect(0, 0, 2, 2), Rect(2, 0, 4, 2)));
  EXPECT_EQ(out, TRect{});
}

TEST(Font, SizeAndHeightAt96PixelsPerInch) {
  // Size is in points and height in pixels with the opposite sign: 8 points is 8 * 96 / 72 =
  // 10.67, rounded to a height of -11. The way back, 11 * 72 / 96 = 8.25, rounds to 8 again, so
  // every size listed survives the round trip.
  const std::pair<int, int> sizeToHeight[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {-10, 13}};
  for (auto [size, height] : sizeToHeight) {
    TFont f;
    f.SetSize(size);
    EXPECT_EQ(f.Height(), height) << size;
    EXPECT_EQ(f.Size(), size) << height;
  }
  TFont f;
  EXPECT_EQ(f.Size(), 8);
  EXPECT_EQ(f.Height(), -11);
}

TEST(Font, AssignAndSameAs) {
  TFont base;
  // Each entry alters one property only, so a property that SameAs forgets fails the first check
  // below and one that Assign forgets fails the second. A new font property needs its own entry
  // here, with a value that differs from the default.
  const std::function<void(TFont&)> changes[] = {
      [](TFont& f) { f.SetName("Arial"); }, [](TFont& f) { f.SetHeight(-20); },
      [](TFont& f) { f.SetColor(clRed); },  [](TFont& f) { f.SetStyle(fsBold | fsItalic); },
      [](TFont& f) { f.SetCharset(ANSI_CHARSET); },
  };
  for (const auto& change : changes) {
    TFont f;
    change(f);
    EXPECT_FALSE(f.SameAs(base));
    TFont copy;
    copy.Assign(f);
    EXPECT_TRUE(copy.SameAs(f));
  }
}

// ------------------------------------------------------------------------------------------------
TEST(Bitmap, RowsAreFourByteAlignedAndTopDown) {
  // A row is rounded up to a multiple of 4 bytes: 5 colour pixels take 15 bytes and get 16, 33
  // monochrome pixels take 5 bytes and get 8.
  const struct {
    bool Mono;
    int Width, Stride;
  } cases[] = {{false, 1, 4}, {false, 2, 8}, {false, 3, 12}, {false, 4, 12}, {false, 5, 16},
               {true, 1, 4},  {true, 32, 4}, {true, 33, 8},  {true, 64, 8}};
  for (const auto& c : cases) {
    TBitmap b;
    b.SetMonochrome(c.Mono);
    b.SetSize(c.Width, 3);
    EXPECT_EQ(b.BytesPerLine(), c.Stride) << c.Width;
    // The difference is positive because row 1 lies after row 0 in memory. Code that walks the
    // rows with one pointer depends on that sign.
    EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), c.Stride) << c.Width;
    EXPECT_EQ(b.ScanLine(-1), nullptr);
    EXPECT_EQ(b.ScanLine(3), nullptr);
  }
  TBitmap empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.PixelFormat(), pf24bit);
  EXPECT_EQ(empty.ScanLine(0), nullptr);
  // Negative sizes count as 0 instead of failing.
  empty.SetSize(-5, -7);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
  // A row too long for int offsets is an allocation failure that leaves the bitmap as it was.
  empty.SetSize(2, 1);
  EXPECT_THROW(empty.SetSize(INT_MAX, 1), std::bad_alloc);
  EXPECT_EQ(empty.Width(), 2);
  EXPECT_EQ(empty.BytesPerLine(), 8);
}

TEST(Bitmap, PixelBytesAreBlueGreenRed) {
  auto b = Make(3, 2, clBlack);
  b->SetPixelRGB(1, 1, RGB(0x11, 0x22, 0x33));
  // A pixel takes 3 bytes, so byte 3 of the row is where x = 1 begins.
  const std::uint8_t* p = b->ScanLine(1) + 3;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(b->GetPixelRGB(1, 1), RGB(0x11, 0x22, 0x33));
  // Reading outside the bitmap is allowed and gives CLR_INVALID, on the first column past the
  // right edge as well as on a negative row.
  EXPECT_EQ(b->GetPixelRGB(3, 0), CLR_INVALID);
  EXPECT_EQ(b->GetPixelRGB(0, -1), CLR_INVALID);
  b->SetPixelRGB(0, 0, clBtnFace);  // system colours are resolved
  EXPECT_EQ(b->GetPixelRGB(0, 0), ColorToRGB(clBtnFace));
}

TEST(Bitmap, MonochromeBitsAreMostSignificantFirstWithOneForWhite) {
  TBitmap b;
  b.SetMonochrome(true);
  b.SetSize(12, 2);
  // Pixel x is bit 0x80 >> (x % 8) of byte x / 8: x = 0 is 0x80 of byte 0, and x = 9 is 0x40 of
  // byte 1. The silver pixel at x = 10 would add 0x20 to that byte if it counted as white.
  b.SetPixelRGB(0, 0, clWhite);
  b.SetPixelRGB(9, 1, clWhite);
  b.SetPixelRGB(10, 1, clSilver);  // only white sets a bit
  EXPECT_EQ(b.ScanLine(0)[0], 0x80);
  EXPECT_EQ(b.ScanLine(1)[1], 0x40);
  EXPECT_EQ(b.GetPixelRGB(9, 1), clWhite);
  EXPECT_EQ(b.GetPixelRGB(10, 1), clBlack);
  b.SetPixelRGB(0, 0, clBlack);
  EXPECT_EQ(b.ScanLine(0)[0], 0x00);
}

TEST(Bitmap, ResizeKeepsTheTopLeftAndClearsNewPixels) {
  for (bool mono : {false, true}) {
    TBitmap b;
    b.SetMonochrome(mono);
    b.SetSize(5, 3);
    Fill(b, clWhite);
    // Shrinking first and then growing shows that dropped pixels do not come back: (3, 0) was
    // white at 5 x 3, is cut off at 3 x 2, and must be black at 6 x 4. The monochrome rows are 4
    // bytes long all the way through, so there the old bits must be cleared inside a row that
    // keeps its length.
    b.SetSize(3, 2);
    b.SetSize(6, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x)
        EXPECT_EQ(b.GetPixelRGB(x, y), x < 3 && y < 2 ? clWhite : clBlack) << mono << " " << x << "," << y;
  }
}

// After a resize every byte of a row is 0 but those of the kept pixels, which keep their value,
// even where the old rows had other bytes set past their pixels (the padding, the rest of a
// partial monochrome byte); with rows of the same length or not, growing or shrinking.
TEST(Bitmap, ResizeClearsEverythingButTheKeptPixelsBytes) {
  const struct {
    bool Mono;
    int W0, H0, W1, H1;
  } cases[] = {{false, 4, 2, 4, 5}, {false, 4, 2, 3, 3}, {false, 5, 3, 4, 2}, {false, 2, 2, 7, 3},
               {true, 12, 2, 10, 4}, {true, 16, 3, 9, 3}, {true, 30, 2, 33, 2}, {true, 9, 3, 9, 1}};
  for (const auto& c : cases) {
    TBitmap b;
    b.SetMonochrome(c.Mono);
    b.SetSize(c.W0, c.H0);
    // Writes the whole stride and not just the pixels, so the padding and the unused bits are set
    // too. These are the bytes a resize could wrongly turn into visible pixels.
    for (int y = 0; y < c.H0; ++y) std::memset(b.ScanLine(y), 0xFF, static_cast<std::size_t>(b.BytesPerLine()));
    b.SetSize(c.W1, c.H1);
    const int keepW = std::min(c.W0, c.W1), keepH = std::min(c.H0, c.H1);
    for (int y = 0; y < c.H1; ++y)
      for (int k = 0; k < b.BytesPerLine(); ++k) {
        // the byte's share of kept pixels: whole bytes, or the top bits of a partial one
        int expect = 0;
        // Three bytes for each kept pixel stay 0xFF and the padding after them must be 0, even
        // when the row length has not changed, as in 4 to 3 pixels, where both rows take 12 bytes.
        if (y < keepH && !c.Mono) expect = k < 3 * keepW ? 0xFF : 0;
        // For 12 to 10 pixels keepW is 10: byte 0 stays 0xFF, and byte 1 keeps its top two bits,
        // (0xFF00 >> 2) & 0xFF = 0xC0. When keepW is a multiple of 8 the shift is 0 and the mask
        // gives 0, so no extra byte is kept.
        if (y < keepH && c.Mono) expect = k < keepW / 8 ? 0xFF : k == keepW / 8 ? (0xFF00 >> (keepW % 8)) & 0xFF : 0;
        ASSERT_EQ(b.ScanLine(y)[k], expect) << c.Mono << " " << c.W0 << "x" << c.H0 << " -> " << c.W1 << "x" << c.H1
                                            << " row " << y << " byte " << k;
      }
  }
}

// A reshaped bitmap holds memory from a larger shape: its rows must still be rows of the new
// shape, and a resize after it must clear what it adds as a resize always does.
TEST(Bitmap, ReshapeGivesTheNewShapeItsOwnRowsAndAResizeAfterItClearsNewPixels) {
  for (bool mono : {false, true}) {
    TBitmap b;
    b.SetMonochrome(mono);
    // The large shape is filled with 0xFF first, so anything left over from it shows up as white
    // pixels in the checks that follow.
    b.Reshape(40, 9);
    for (int y = 0; y < 9; ++y) std::memset(b.ScanLine(y), 0xFF, static_cast<std::size_t>(b.BytesPerLine()));
    b.Reshape(5, 3);
    ASSERT_EQ(b.Width(), 5);
    ASSERT_EQ(b.Height(), 3);
    EXPECT_EQ(b.BytesPerLine(), mono ? 4 : 16);
    // Every pixel is written before it is read, because the test takes nothing for granted about
    // what a bitmap holds just after Reshape. The checkerboard also shows rows that overlap or are
    // spaced with the wrong stride.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) b.SetPixelRGB(x, y, (x + y) % 2 ? clWhite : clBlack);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(b.GetPixelRGB(x, y), (x + y) % 2 ? clWhite : clBlack) << mono << " " << x << "," << y;
    // Only the height grows and the row length stays the same, so the kept rows need no moving.
    // Rows 3 to 6 may fall on memory that still holds the 0xFF bytes, and must nevertheless read
    // as black.
    b.SetSize(5, 7);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(b.GetPixelRGB(x, y), y < 3 && (x + y) % 2 ? clWhite : clBlack) << mono << " " << x << "," << y;
  }
  TBitmap huge;
  EXPECT_THROW(huge.Reshape(INT_MAX, 1), std::bad_alloc);
}

TEST(Bitmap, MonochromeConversionKeepsOnlyWhite) {
  const std::pair<TColor, TColor> cases[] = {
      {clWhite, clWhite}, {RGB(255, 255, 254), clBlack}, {clSilver, clBlack}, {clBlack, clBlack}, {clRed, clBlack}};
  auto b = Make(5, 1);
  // The width of 5 matches the number of cases, so case i lives in pixel i. One step away from
  // white, RGB(255, 255, 254), already counts as not white.
  for (int i = 0; i < 5; ++i) b->SetPixelRGB(i, 0, cases[i].first);
  b->SetMonochrome(true);
  EXPECT_EQ(b->PixelFormat(), pf1bit);
  EXPECT_EQ(b->BytesPerLine(), 4);
  // Going back to 24 bits cannot restore what was lost: each pixel comes back as pure white or
  // pure black, and the rows grow from 4 to 16 bytes again.
  b->SetPixelFormat(pf24bit);
  EXPECT_EQ(b->BytesPerLine(), 16);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b->GetPixelRGB(i, 0), cases[i].second) << i;
}

TEST(Bitmap, AssignCopiesSizeFormatAndPixels) {
  TBitmap src;
  src.SetMonochrome(true);
  src.SetSize(9, 2);
  src.SetPixelRGB(8, 1, clWhite);
  // The target differs from the source in size, format and colour, so anything that Assign fails
  // to replace shows.
  auto dst = Make(3, 3, clRed);
  dst->Assign(src);
  // The source is changed after the copy. The white pixel must survive in the target, which proves
  // that the two do not share pixels once one of them is written. Its x = 8 lies in the second
  // byte of the row, so that a copy of the first byte alone would fail as well.
  src.SetPixelRGB(8, 1, clBlack);
  EXPECT_TRUE(dst->Monochrome());
  EXPECT_EQ(dst->Width(), 9);
  EXPECT_EQ(dst->Height(), 2);
  EXPECT_EQ(Differing(*dst, clBlack), (PixelSet{{8, 1}}));
}

TEST(Bitmap, CanvasDrawsOnItsOwnContext) {
  auto b = Make(2, 2);
  // The context leads back to this very bitmap, so pixels drawn through the canvas and pixels read
  // from the bitmap are the same memory, with no step needed to bring one up to date with the
  // other.
  HDC dc = b->Canvas().Handle();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(DCBitmap(dc), b.get());
  b->Canvas().SetPixel(1, 0, clRed);
  EXPECT_EQ(b->GetPixelRGB(1, 0), clRed);
  EXPECT_EQ(b->Canvas().Pixel(1, 0), clRed);
}

// ------------------------------------------------------------------------------------------------
PixelSet DrawLine(TPoint from, TPoint to, int size = 16) {
  auto b = Make(size, size);
  b->Canvas().Pen().SetColor(clBlack);
  b->Canvas().MoveTo(from.X, from.Y);
  b->Canvas().LineTo(to.X, to.Y);
  // The pen moves to the end point although that pixel is not painted. The next LineTo starts
  // there and paints it, which is what joins lines without a gap.
  EXPECT_EQ(b->Canvas().PenPos(), to);
  return Differing(*b, clWhite);
}

TEST(Lines, EndPointIsLeftOut) {
  // The pixel sets follow from rounding the minor offset to nearest, with halves going away from
  // the start. From (3, 3) to (6, 5) the offsets for steps 0, 1 and 2 are 0, 0.67 and 1.33, so y
  // goes 3, 4, 4. A line from a point to itself paints nothing.
  const struct {
    TPoint From, To;
    PixelSet Pixels;
  } cases[] = {
      {{0, 0}, {4, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
      {{4, 0}, {0, 0}, {{4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {{2, 5}, {2, 2}, {{2, 5}, {2, 4}, {2, 3}}},
      {{1, 1}, {4, 4}, {{1, 1}, {2, 2}, {3, 3}}},
      {{7, 3}, {5, 5}, {{7, 3}, {6, 4}}},
      {{3, 3}, {6, 5}, {{3, 3}, {4, 4}, {5, 4}}},
      {{6, 5}, {3, 3}, {{6, 5}, {5, 4}, {4, 4}}},
      {{0, 0}, {1, 5}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
      {{5, 5}, {5, 5}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrawLine(c.From, c.To), c.Pixels) << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y;
}

TEST(Lines, ArrowGlyphIsSixteenPixels) {
  PixelSet glyph;
  // The expected shape is a triangle with rows of 7, 5, 3 and 1 pixels, narrowing by one on each
  // side.
  for (int x = 2; x <= 8; ++x) glyph.insert({x, 2});
  for (int x = 3; x <= 7; ++x) glyph.insert({x, 3});
  for (int x = 4; x <= 6; ++x) glyph.insert({x, 4});
  glyph.insert({5, 5});
  ASSERT_EQ(glyph.size(), 16u);
  // The last offset moves the glyph up against the left edge: its columns 2 to 8 become 0 to 6 and
  // its rows 2 to 5 become 1 to 4, so it is still wholly visible and can be compared pixel for
  // pixel.
  for (TPoint a : {Point(0, 0), Point(3, 7), Point(-2, -1)}) {
    auto b = Make(16, 16);
    TCanvas& c = b->Canvas();
    c.Pen().SetColor(clBlack);
    c.MoveTo(a.X + 3, a.Y + 3);
    c.LineTo(a.X + 7, a.Y + 3);
    c.LineTo(a.X + 5, a.Y + 5);
    c.LineTo(a.X + 3, a.Y + 3);
    // The three lines before this one draw the border of the lower triangle but leave its middle
    // pixel (5, 4) open. This line starts on the corner left out by the previous one and passes
    // through (4, 4) and (5, 4), closing the hole.
    c.LineTo(a.X + 6, a.Y + 5);
    c.MoveTo(a.X + 2, a.Y + 2);
    c.LineTo(a.X + 9, a.Y + 2);
    EXPECT_EQ(Differing(*b, clWhite), Shifted(glyph, a.X, a.Y)) << a.X << "," << a.Y;
  }
}

TEST(Lines, FarOutsideLinesPaintOnlyTheirVisiblePart) {
  PixelSet diagonal, column6, row5;
  for (int i = 0; i < 10; ++i) diagonal.insert({i, i}), column6.insert({6, i}), row5.insert({i, 5});
  // Spans here reach 2^32 - 1, more than int holds, and for the diagonals 2 * i * m is already
  // about 2^64 at the middle of the line. The position of the visible part can therefore neither
  // be computed in 32 bits nor by multiplying plainly in 64, and stepping through all the pixels
  // from the start would take billions of steps.
  const struct {
    TPoint From, To;
    PixelSet Pixels;
  } cases[] = {
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, diagonal},
      {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, diagonal},
      {{-1000000000, 5}, {1000000000, 5}, row5},
      // x steps from 5 to 6 at the middle of the line, which is row 0.
      {{5, -1000000000}, {6, 1000000000}, column6},
      {{INT_MIN, -5}, {INT_MAX, -5}, {}},
      {{INT_MIN, INT_MAX}, {INT_MAX, INT_MAX}, {}},
      {{-3, 20}, {20, -3}, {{8, 9}, {9, 8}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DrawLine(c.From, c.To, 10), c.Pixels) << c.From.X << "," << c.From.Y << " -> " << c.To.X << "," << c.To.Y;
}

// Clipping must not change which pixels a line paints: a small bitmap shows exactly the part of
// the same line drawn on a large one.
TEST(Lines, ClippedLinesMatchUnclippedOnes) {
  std::mt19937 rng(7);
  // Coordinates from -40 to 50 become 5 to 95 after the shift by 45, so the line on the 100 x 100
  // bitmap is never cut. Columns and rows 45 to 54 of it correspond to the 10 x 10 bitmap.
  // Widening the range means enlarging the big bitmap too.
  std::uniform_int_distribution<int> coord(-40, 50);
  for (int k = 0; k < 300; ++k) {
    const TPoint from{coord(rng), coord(rng)}, to{coord(rng), coord(rng)};
    auto big = Make(100, 100);
    big->Canvas().MoveTo(from.X + 45, from.Y + 45);
    big->Canvas().LineTo(to.X + 45, to.Y + 45);
    PixelSet expected;
    for (auto [x, y] : Differing(*big, clWhite))
      if (x >= 45 && x < 55 && y >= 45 && y < 55) expected.insert({x - 45, y - 45});
    ASSERT_EQ(DrawLine(from, to, 10), expected) << from.X << "," << from.Y << " -> " << to.X << "," << to.Y;
  }
}

// Lines on a colour and on a monochrome bitmap, shifted by an origin and cut by a clip at every
// edge, paint exactly the formula's pixels inside the clip: pixel i (0 <= i < n, n the longer
// span) steps i along the longer span and floor((2 i m + n) / 2n) along the other, m its length.
TEST(Lines, PixelsFollowTheRoundingFormulaUpToTheClipEdges) {
  const TPoint org{2, -1};
  const TRect clip = Rect(3, 2, 29, 13);  // device coordinates, inside the 32 x 16 bitmap
  // The fixed seed repeats the same lines on each run. With the range -14 to 46 and the small
  // origin, end points fall on all four sides of the clip as well as within it.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-14, 46);
  for (int k = 0; k < 400; ++k) {
    TPoint from{coord(rng), coord(rng)}, to{coord(rng), coord(rng)};
    if (k % 4 == 1) to.Y = from.Y;  // rows and columns as well as slopes
    if (k % 4 == 2) to.X = from.X;
    PixelSet expected;
    const int dx = to.X - from.X, dy = to.Y - from.Y, adx = std::abs(dx), ady = std::abs(dy);
    const int n = std::max(adx, ady), m = std::min(adx, ady);
    // For a line of no length n is 0 and the loop does not run, which also keeps the division by 2
    // * n below from dividing by zero.
    for (int i = 0; i < n; ++i) {
      // For spans 3 and 2, step 1 gives (2 * 1 * 2 + 3) / 6 = 1 and step 2 gives (8 + 3) / 6 = 1.
      // Adding n before dividing by 2n is what rounds to nearest, and off is a distance, its sign
      // being applied below.
      const int off = (2 * i * m + n) / (2 * n);
      // When both spans are equal x counts as the longer one, here and in the line for y. The two
      // conditions must stay the same, or a diagonal would step along neither axis or along both.
      const int x = from.X + org.X + (adx >= ady ? (dx < 0 ? -i : i) : (dx < 0 ? -off : off));
      const int y = from.Y + org.Y + (adx >= ady ? (dy < 0 ? -off : off) : (dy < 0 ? -i : i));
      if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom) expected.insert({x, y});
    }
    for (bool mono : {false, true}) {
      // On monochrome only white sets a bit, so the pen has to be white on black there. The colour
      // pen has three different channels, so a channel stored in the wrong place fails the pixel
      // check at the end.
      const TColor background = mono ? clBlack : clWhite, pen = mono ? clWhite : RGB(10, 200, 77);
      TBitmap b;
      b.SetMonochrome(mono);
      b.SetSize(32, 16);
      Fill(b, background);
      HDC dc = b.Canvas().Handle();
      SetViewportOrgEx(dc, org.X, org.Y, nullptr);
      // The clip is passed in logical coordinates and shifted by the origin in force, so the
      // origin must be set first and is subtracted here: device column 3 is passed as 3 - 2 = 1,
      // device row 2 as 2 + 1 = 3.
      IntersectClipRect(dc, clip.Left - org.X, clip.Top - org.Y, clip.Right - org.X, clip.Bottom - org.Y);
      b.Canvas().Pen().SetColor(pen);
      b.Canvas().MoveTo(from.X, from.Y);
      b.Canvas().LineTo(to.X, to.Y);
      ASSERT_EQ(Differing(b, background), expected) << mono << " " << from.X << "," << from.Y << " -> " << to.X << "," << to.Y;
      for (auto [x, y] : expected) ASSERT_EQ(b.GetPixelRGB(x, y), pen);
    }
  }
}

// A line whose minor span is exactly half its major one ends on an offset of the full minor span:
// (0,8) -> (8,12) paints its last pixel (7,12), one row past a clip or a bitmap that ends at row
// 12, so it is not wholly inside either and must be cut there.
TEST(Lines, ExactHalfSlopeEndsOnTheFullMinorSpan) {
  // The spans are 8 and 4. At step 6 the offset is (2 * 6 * 4 + 8) / 16 = 3, row 11, but at step 7
  // it is 64 / 16 = 4, row 12. The offset reaches the row of the end point although the end point
  // itself is not painted.
  const PixelSet inside{{0, 8}, {1, 9}, {2, 9}, {3, 10}, {4, 10}, {5, 11}, {6, 11}};
  PixelSet whole = inside, swapped;
  whole.insert({7, 12});
  // Swapping x and y gives the same line with y as the longer span, which checks the other branch
  // of the drawing against the same numbers.
  for (auto [x, y] : inside) swapped.insert({y, x});
  const struct {
    const char* Name;
    int W, H;
    TRect Clip;
    TPoint From, To;
    PixelSet Pixels;
  } cases[] = {
      {"clip ends at row 12", 10, 16, Rect(0, 0, 10, 12), {0, 8}, {8, 12}, inside},
      {"bitmap ends at row 12", 10, 12, Rect(0, 0, 10, 12), {0, 8}, {8, 12}, inside},
      {"y-major, clip ends at column 12", 16, 10, Rect(0, 0, 12, 10), {8, 0}, {12, 8}, swapped},
      {"unclipped", 10, 16, Rect(0, 0, 10, 16), {0, 8}, {8, 12}, whole},
  };
  for (const auto& c : cases) {
    // Adds the case name to any failure message within this pass of the loop, since the pixel sets
    // alone do not tell which case went wrong.
    SCOPED_TRACE(c.Name);
    auto b = Make(c.W, c.H);
    IntersectClipRect(b->Canvas().Handle(), c.Clip.Left, c.Clip.Top, c.Clip.Right, c.Clip.Bottom);
    b->Canvas().Pen().SetColor(clBlack);
    b->Canvas().MoveTo(c.From.X, c.From.Y);
    b->Canvas().LineTo(c.To.X, c.To.Y);
    EXPECT_EQ(Differing(*b, clWhite), c.Pixels);
  }
}

TEST(Lines, ClearPenDrawsNothingAndSystemColoursResolve) {
  auto b = Make(4, 4);
  b->Canvas().Pen().SetStyle(psClear);
  // Starts at the pen's first position, as no MoveTo has been made. A clear pen must leave the
  // pixels alone in lines, polylines and rectangle outlines alike.
  b->Canvas().LineTo(3, 3);
  b->Canvas().Polyline({Point(0, 0), Point(3, 0)});
  b->Canvas().Rectangle(0, 0, 4, 4);
  EXPECT_TRUE(Differing(*b, clWhite).empty());
  b->Canvas().Pen().SetStyle(psSolid);
  b->Canvas().Pen().SetColor(clHighlight);
  b->Canvas().MoveTo(0, 1);
  b->Canvas().LineTo(2, 1);
  EXPECT_EQ(b->GetPixelRGB(1, 1), ColorToRGB(clHighlight));
}

TEST(Lines, PolylinePaintsInnerPointsOnceAndLeavesOutTheLast) {
  // The repeated point (4, 1) adds no pixels and does not break the line. The last point is left
  // out only as an end: (1, 1) is still painted in the first case, because the line also starts
  // there. One point or none paints nothing.
  const struct {
    std::vector<TPoint> Points;
    PixelSet Pixels;
  } cases[] = {
      {{{1, 1}, {4, 1}, {4, 1}, {4, 4}, {1, 1}}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 3}, {2, 2}}},
      {{{0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
      {{{0, 0}, {0, 2}, {2, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}},
      {{{2, 2}}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    auto b = Make(8, 8);
    // The pen is parked where no case draws, to show that Polyline neither starts from it nor
    // moves it.
    b->Canvas().MoveTo(7, 7);
    b->Canvas().Polyline(c.Points);
    EXPECT_EQ(Differing(*b, clWhite), c.Pixels) << c.Points.size();
    EXPECT_EQ(b->Canvas().PenPos(), Point(7, 7));
  }
}

TEST(Shapes, RectangleOutlineAndFill) {
  // Right and bottom are left out, so Rect(1, 1, 6, 4) covers columns 1 to 5 and rows 1 to 3.
  // Without a pen the fill is one column and one row smaller still, columns 1 to 4 and rows 1 to
  // 2. Swapped corners give the same picture as ordered ones, and a rectangle of one pixel is all
  // outline.
  const struct {
    TPenStyle Pen;
    TBrushStyle Brush;
    TRect R;
    const char* Grid;
  } cases[] = {
      {psSolid, bsSolid, Rect(1, 1, 6, 4), ".......|.RRRRR.|.RBBBR.|.RRRRR.|......."},
      {psSolid, bsClear, Rect(1, 1, 6, 4), ".......|.RRRRR.|.R...R.|.RRRRR.|......."},
      {psClear, bsSolid, Rect(1, 1, 6, 4), ".......|.BBBB..|.BBBB..|.......|......."},
      {psClear, bsClear, Rect(1, 1, 6, 4), ".......|.......|.......|.......|......."},
      {psSolid, bsSolid, Rect(6, 4, 1, 1), ".......|.RRRRR.|.RBBBR.|.RRRRR.|......."},
      {psSolid, bsSolid, Rect(-2, -1, 3, 2), "BBR....|RRR....|.......|.......|......."},
      {psSolid, bsSolid, Rect(2, 2, 3, 3), ".......|.......|..R....|.......|......."},
  };
  for (const auto& c : cases) {
    auto b = Make(7, 5);
    b->Canvas().Pen().SetColor(clRed);
    b->Canvas().Pen().SetStyle(c.Pen);
    b->Canvas().Brush().SetColor(clBlue);
    b->Canvas().Brush().SetStyle(c.Brush);
    b->Canvas().Rectangle(c.R);
    EXPECT_EQ(Grid(*b), c.Grid) << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom;
  }
}

TEST(Shapes, FillRect) {
  // Unlike Rectangle, FillRect takes swapped corners as an empty area and paints nothing, and it
  // has no outline that takes part. The case from INT_MIN to INT_MAX has a width that does not fit
  // in int, so the sides must be cut to the bitmap before any width is computed.
  const struct {
    TBrushStyle Brush;
    TRect R;
    const char* Grid;
  } cases[] = {
      {bsSolid, Rect(1, 1, 3, 2), "....|.BB.|...."},
      {bsClear, Rect(1, 1, 3, 2), "....|....|...."},
      {bsSolid, Rect(3, 1, 1, 2), "....|....|...."},
      {bsSolid, Rect(-5, 2, 2, 99), "....|....|BB.."},
      {bsSolid, Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), "BBBB|BBBB|BBBB"},
      {bsSolid, Rect(4, 0, INT_MAX, 3), "....|....|...."},
  };
  for (const auto& c : cases) {
    auto b = Make(4, 3);
    b->Canvas().Brush().SetColor(clBlue);
    b->Canvas().Brush().SetStyle(c.Brush);
    b->Canvas().FillRect(c.R);
    EXPECT_EQ(Grid(*b), c.Grid);
  }
}

// ------------------------------------------------------------------------------------------------
TEST(DeviceContext, OriginAndClip) {
  auto b = Make(8, 6);
  TCanvas& c = b->Canvas();
  HDC dc = c.Handle();
  TPoint old{9, 9};
  // The old origin is handed back through the pointer. Other tests pass null there, so the pointer
  // is optional.
  EXPECT_TRUE(SetViewportOrgEx(dc, 2, 1, &old));
  EXPECT_EQ(old, Point(0, 0));
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 3, 2), SIMPLEREGION);
  // The clip is reported in logical coordinates, so it reads the same as it was given although on
  // the bitmap it covers columns 2 to 4 and rows 1 to 2.
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 3, 2));
  c.SetPixel(0, 0, clRed);
  EXPECT_EQ(b->GetPixelRGB(2, 1), clRed);
  EXPECT_EQ(c.Pixel(0, 0), clRed);
  EXPECT_EQ(c.Pixel(3, 0), CLR_INVALID);   // on the bitmap, outside the clip
  EXPECT_EQ(c.Pixel(-1, 0), CLR_INVALID);
  TPoint org;
  EXPECT_TRUE(GetViewportOrgEx(dc, &org));
  EXPECT_EQ(org, Point(2, 1));
  // A clip outside the bitmap leaves nothing.
  EXPECT_EQ(IntersectClipRect(dc, 5, 0, 9, 2), NULLREGION);
  // Clips add up and can only shrink: logical columns 5 to 9 are device columns 7 to 11, which do
  // not meet the earlier 2 to 5. An empty clip is reported as the all-zero rectangle, without the
  // origin shifted into it.
  EXPECT_EQ(c.ClipRect(), TRect{});
  EXPECT_EQ(IntersectClipRect(nullptr, 0, 0, 1, 1), RGN_ERROR);
}

TEST(DeviceContext, ClipFollowsTheBitmapsCurrentSize) {
  auto b = Make(4, 4);
  HDC dc = b->Canvas().Handle();
  // The clip reaches beyond the 4 x 4 bitmap. That excess must be remembered and cut only on use,
  // or the area could not widen to column 6 after the resize below.
  IntersectClipRect(dc, 1, 1, 10, 10);
  EXPECT_EQ(b->Canvas().ClipRect(), Rect(1, 1, 4, 4));
  b->SetSize(6, 3);
  EXPECT_EQ(b->Canvas().ClipRect(), Rect(1, 1, 6, 3));
  b->Canvas().Brush().SetColor(clBlue);
  b->Canvas().FillRect(Rect(0, 0, 100, 100));
  // The resize added columns 4 and 5 as black. They stay black in row 0, which lies outside the
  // clip, and turn blue in the rows below. Row 3 is gone, and the clip follows that as well.
  EXPECT_EQ(Grid(*b), "....KK|.BBBBB|.BBBBB");
}

// Every drawing call goes through the origin and the clip: each one below covers the whole
// logical plane around the bitmap, and only the clip (device columns 2..4, rows 1..2) may change.
TEST(DeviceContext, EveryCallHonoursOriginAndClip) {
  auto source = Make(30, 30, clBlue);
  TBitmap mono;
  mono.SetMonochrome(true);
  mono.SetSize(30, 30);  // all 0: the text colour
  const std::pair<const char*, std::function<void(TCanvas&)>> ops[] = {
      {"SetPixel", [](TCanvas& c) { for (int y = -5; y < 10; ++y) for (int x = -5; x < 10; ++x) c.SetPixel(x, y, clRed); }},
      {"LineTo", [](TCanvas& c) { for (int y = -5; y < 10; ++y) { c.MoveTo(-10, y); c.LineTo(20, y); } }},
      {"Polyline", [](TCanvas& c) { for (int x = -5; x < 10; ++x) c.Polyline({Point(x, -10), Point(x, 20)}); }},
      {"Rectangle", [](TCanvas& c) { c.Brush().SetColor(clRed); c.Rectangle(-10, -10, 20, 20); }},
      {"RectangleOutline", [](TCanvas& c) { c.Brush().SetStyle(bsClear); for (int i = 0; i < 6; ++i) c.Rectangle(-i, -i, 3 + i, 2 + i); }},
      {"FillRect", [](TCanvas& c) { c.Brush().SetColor(clRed); c.FillRect(Rect(-10, -10, 20, 20)); }},
      {"Draw", [&](TCanvas& c) { c.Draw(-10, -10, source.get()); }},
      {"DrawMono", [&](TCanvas& c) { c.Draw(-10, -10, &mono); }},
      {"BitBlt", [&](TCanvas& c) { BitBlt(c.Handle(), -10, -10, 30, 30, source->Canvas().Handle(), 0, 0, SRCCOPY); }},
      {"TextOutSolid", [](TCanvas& c) { c.Brush().SetColor(clRed); for (int y = -12; y < 8; y += 3) c.TextOut(-4, y, "WWWWWW"); }},
      {"TextOutClear", [](TCanvas& c) { c.Brush().SetStyle(bsClear); c.Font().SetColor(clBlack); for (int y = -12; y < 8; y += 2) for (int x = -6; x < 4; x += 2) c.TextOut(x, y, "W"); }},
  };
  // The permitted pixels are given in device coordinates: the logical clip 0..3 by 0..2 moved by
  // the origin (2, 1).
  PixelSet clip;
  for (int y = 1; y < 3; ++y)
    for (int x = 2; x < 5; ++x) clip.insert({x, y});
  for (const auto& [name, op] : ops) {
    auto b = Make(8, 5);
    HDC dc = b->Canvas().Handle();
    SetViewportOrgEx(dc, 2, 1, nullptr);
    IntersectClipRect(dc, 0, 0, 3, 2);
    op(b->Canvas());
    const PixelSet changed = Differing(*b, clWhite);
    // Without this check an operation that draws nothing at all would pass, since the loop below
    // would have no pixels to look at.
    EXPECT_FALSE(changed.empty()) << name;
    for (const auto& p : changed) EXPECT_TRUE(clip.count(p)) << name << " painted " << p.first << "," << p.second;
  }
}

TEST(DeviceContext, SaveAndRestore) {
  auto b = Make(4, 4);
  HDC dc = b->Canvas().Handle();
  // The colours are read by setting another one, which returns the previous value, and then
  // putting that back, so looking at the state does not change it. Only the x of the origin is
  // kept, so the steps below must differ in x to be told apart.
  auto state = [&] {
    TPoint o;
    GetViewportOrgEx(dc, &o);
    const TColor text = SetTextColor(dc, clBlack);
    SetTextColor(dc, text);
    const TColor bk = SetBkColor(dc, clWhite);
    SetBkColor(dc, bk);
    return std::make_tuple(o.X, text, bk, b->Canvas().ClipRect());
  };
  const auto s0 = state();
  EXPECT_EQ(std::get<1>(s0), clBlack);  // defaults
  EXPECT_EQ(std::get<2>(s0), clWhite);
  // SaveDC returns the number of levels now saved, which is also the number by which RestoreDC can
  // name this one.
  EXPECT_EQ(SaveDC(dc), 1);
  SetViewportOrgEx(dc, 1, 0, nullptr);
  SetTextColor(dc, clRed);
  const auto s1 = state();
  EXPECT_EQ(SaveDC(dc), 2);
  SetBkColor(dc, clBlue);
  IntersectClipRect(dc, 0, 0, 1, 1);
  const auto s2 = state();
  EXPECT_EQ(SaveDC(dc), 3);
  SetViewportOrgEx(dc, 3, 0, nullptr);

  // A negative number counts back from the newest level, so -1 takes level 3. It brings back the
  // state at that save, s2, and removes the level, which is why restoring 3 by number fails next.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(state(), s2);
  EXPECT_FALSE(RestoreDC(dc, 3));  // level 3 is gone
  EXPECT_FALSE(RestoreDC(dc, 0));
  // Two levels are left at this point, so counting back three goes past the first one. A refused
  // restore must leave both the state and the levels as they were, which the calls that follow
  // depend on.
  EXPECT_FALSE(RestoreDC(dc, -3));
  // Restores the state saved as level 2, which is s1, and removes that level too. One level is
  // left, so the next SaveDC returns 2 again.
  EXPECT_TRUE(RestoreDC(dc, 2));
  EXPECT_EQ(state(), s1);
  EXPECT_EQ(SaveDC(dc), 2);
  // Restoring level 1 also drops level 2 above it, so afterwards nothing is left for -1 to find
  // and numbering starts at 1 again.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(state(), s0);
  EXPECT_FALSE(RestoreDC(dc, -1));
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_EQ(SaveDC(nullptr), 0);
  EXPECT_FALSE(RestoreDC(nullptr, 1));
}

TEST(DeviceContext, CanvasHandleSources) {
  // A canvas with neither a handle nor a provider is a valid state: drawing does nothing, reading
  // a pixel gives CLR_INVALID and the clip is empty.
  TCanvas control;
  EXPECT_EQ(control.Handle(), nullptr);
  EXPECT_EQ(control.Pixel(0, 0), CLR_INVALID);
  control.FillRect(Rect(0, 0, 5, 5));
  control.LineTo(5, 5);
  EXPECT_EQ(control.ClipRect(), TRect{});

  auto surface = Make(3, 3);
  // The context refers to the bitmap by plain pointer, so it is declared after it and therefore
  // destroyed before it. The second pair below keeps the same order.
  TDCPtr surfaceDC = CreateBitmapDC(surface.get());
  // The provider is called with the pointer passed next to it. Here that pointer is the context
  // itself, so the function only has to cast it back.
  control.SetHandleProvider([](void* owner) { return static_cast<TDeviceContext*>(owner); }, surfaceDC.get());
  EXPECT_EQ(control.Handle(), surfaceDC.get());
  control.SetPixel(1, 1, clRed);
  EXPECT_EQ(surface->GetPixelRGB(1, 1), clRed);

  auto paint = Make(3, 3);
  TDCPtr paintDC = CreateBitmapDC(paint.get());
  // A handle set directly goes before the provider, so drawing now lands on the other bitmap.
  // Setting it to null does not leave the canvas without a context but brings the provider back
  // into use.
  control.SetHandle(paintDC.get());
  control.SetPixel(0, 0, clBlue);
  EXPECT_EQ(paint->GetPixelRGB(0, 0), clBlue);
  control.SetHandle(nullptr);
  EXPECT_EQ(control.Handle(), surfaceDC.get());
}

// ------------------------------------------------------------------------------------------------
TEST(BitBlt, CopyHonoursBothOriginsAndBothBitmaps) {
  auto src = Make(3, 2, clBlue);
  src->SetPixelRGB(0, 0, clRed);
  auto dst = Make(6, 4);
  SetViewportOrgEx(src->Canvas().Handle(), -1, 0, nullptr);  // source logical (1, 0) is pixel (0, 0)
  SetViewportOrgEx(dst->Canvas().Handle(), 1, 1, nullptr);
  // The size asked for, 10 x 10, is more than either bitmap has. The copy is cut to the 3 x 2
  // pixels of the source, which land at pixel (1, 1) of the target.
  EXPECT_TRUE(BitBlt(dst->Canvas().Handle(), 0, 0, 10, 10, src->Canvas().Handle(), 1, 0, SRCCOPY));
  EXPECT_EQ(Grid(*dst), "......|.RBB..|.BBB..|......");
  // A raster operation that is not supported and a missing context are both refused with false,
  // and no pixel changes.
  EXPECT_FALSE(BitBlt(dst->Canvas().Handle(), 0, 0, 1, 1, src->Canvas().Handle(), 0, 0, 0x00EE0086));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, src->Canvas().Handle(), 0, 0, SRCCOPY));
  // Coordinates at the ends of the int range leave no area to copy. That counts as success, not as
  // an error, and the sums with origin and size must not wrap round into the bitmap.
  EXPECT_TRUE(BitBlt(dst->Canvas().Handle(), INT_MAX, INT_MIN, INT_MAX, INT_MAX, src->Canvas().Handle(), INT_MIN, INT_MAX, SRCCOPY));
  EXPECT_EQ(Grid(*dst), "......|.RBB..|.BBB..|......");
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
  // The directions need different copying orders. For (1, 0), going from left to right would write
  // pixel 1 over the red pixel 2 before that one has been read, while (-1, 0) has the same trouble
  // going the other way. The red centre arriving in its new place shows that the source was read
  // unharmed.
  for (auto [dx, dy] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{1, 0}, std::pair{-1, 0}}) {
    auto b = Make(5, 5);
    b->Canvas().Brush().SetColor(clBlue);
    b->Canvas().FillRect(Rect(1, 1, 4, 4));
    b->SetPixelRGB(2, 2, clRed);
    HDC dc = b->Canvas().Handle();
    BitBlt(dc, 1 + dx, 1 + dy, 3, 3, dc, 1, 1, SRCCOPY);
    EXPECT_EQ(b->GetPixelRGB(2 + dx, 2 + dy), clRed) << dx << "," << dy;
    EXPECT_EQ(b->GetPixelRGB(1 + dx, 1 + dy), clBlue) << dx << "," << dy;
    EXPECT_EQ(b->GetPixelRGB(3 + dx, 3 + dy), clBlue) << dx << "," << dy;
  }
}

TEST(BitBlt, MonochromeSourceMapsToTextAndBackgroundColours) {
  TBitmap mono;
  mono.SetMonochrome(true);
  // The source bits are 0, 1, 0, 1, so the expected colours alternate, the first for a 0 bit and
  // the second for a 1.
  mono.SetSize(4, 1);
  mono.SetPixelRGB(1, 0, clWhite);
  mono.SetPixelRGB(3, 0, clWhite);
  TDCPtr monoDC = CreateBitmapDC(&mono);
  const struct {
    DWORD Rop;
    TColor Text, Bk, Expected0, Expected1;
  } cases[] = {
      // The glass button's silhouette: text black, background white, SRCAND keeps what is under a 1.
      {SRCAND, clBlack, clWhite, clBlack, RGB(0x30, 0x80, 0xF0)},
      {SRCAND, RGB(0xFF, 0x0F, 0x00), RGB(0x0F, 0xFF, 0xFF), RGB(0x30, 0x00, 0x00), RGB(0x00, 0x80, 0xF0)},
      {SRCCOPY, clRed, clBlue, clRed, clBlue},
  };
  for (const auto& c : cases) {
    auto dst = Make(4, 1, RGB(0x30, 0x80, 0xF0));
    HDC dc = dst->Canvas().Handle();
    // The two colours are taken from the target's context, not from the monochrome source. In the
    // second case the text colour FF 0F 00 combined by AND with 30 80 F0 leaves 30 00 00, channel
    // by channel.
    SetTextColor(dc, c.Text);
    SetBkColor(dc, c.Bk);
    EXPECT_TRUE(BitBlt(dc, 0, 0, 4, 1, monoDC.get(), 0, 0, c.Rop));
    const TColor expected[] = {c.Expected0, c.Expected1, c.Expected0, c.Expected1};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dst->GetPixelRGB(x, 0), expected[x]) << std::hex << c.Rop << " " << x;
  }
}

// A monochrome source on a colour target is read in windows of 56 source bits and written four
// pixels at a time: every start bit within a byte and every width up to past two windows, with
// both operations, must give the per-pixel rule (1 the background colour, 0 the text colour).
TEST(BitBlt, MonochromeSourceAtEveryBitOffsetAndWidth) {
  TBitmap mono;
  mono.SetMonochrome(true);
  // The furthest bit read is at start 8 plus width 130, so 138 columns are needed and 140 are
  // enough. Raising the limits of the loops below means widening this as well.
  mono.SetSize(140, 2);
  std::mt19937 rng(5);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 140; ++x)
      if (rng() & 1) mono.SetPixelRGB(x, y, clWhite);
  TDCPtr monoDC = CreateBitmapDC(&mono);
  // The target is 133 wide while the copy covers at most columns 1 to 130. Column 0 and the last
  // two are never to be painted, so writing four pixels at once past the end of a row is noticed.
  auto ground = Make(133, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 133; ++x) ground->SetPixelRGB(x, y, static_cast<TColor>(rng() & 0xFFFFFF));
  const TColor text = RGB(0x12, 0xF0, 0x5A), bk = RGB(0xC3, 0x3C, 0xFF);
  for (DWORD rop : {SRCCOPY, SRCAND})
    for (int sx = 0; sx < 9; ++sx)
      for (int w = 1; w <= 130; ++w) {
        // Each combination starts from a fresh copy of the random ground, since SRCAND depends on
        // what was there before, and its new context needs the two colours set again.
        TBitmap dst;
        dst.Assign(*ground);
        HDC dc = dst.Canvas().Handle();
        SetTextColor(dc, text);
        SetBkColor(dc, bk);
        BitBlt(dc, 1, 0, w, 2, monoDC.get(), sx, 0, rop);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < 133; ++x) {
            TColor want = ground->GetPixelRGB(x, y);
            if (x >= 1 && x <= w) {
              const TColor c = mono.GetPixelRGB(sx + x - 1, y) == clWhite ? bk : text;
              want = rop == SRCCOPY ? c : (c & want);  // AND of 0x00BBGGRR is AND of each channel
            }
            if (dst.GetPixelRGB(x, y) != want) {
              ADD_FAILURE() << std::hex << rop << std::dec << " from " << sx << " width " << w << " pixel " << x << ","
                            << y;
              // Stops at the first wrong pixel. The loops compare over 600,000 pixels, and one
              // broken offset would otherwise flood the output with failures.
              return;
            }
          }
      }
}

TEST(BitBlt, ColourSourceIntoMonochromeGivesOneForTheBackgroundColour) {
  auto src = Make(3, 1, clRed);
  src->SetPixelRGB(1, 0, clBlue);
  // For this direction it is the source's context whose background colour counts: source pixels of
  // exactly that colour become 1, which reads as white, and all others become 0.
  SetBkColor(src->Canvas().Handle(), clBlue);
  TBitmap mono;
  mono.SetMonochrome(true);
  mono.SetSize(3, 1);
  BitBlt(mono.Canvas().Handle(), 0, 0, 3, 1, src->Canvas().Handle(), 0, 0, SRCCOPY);
  EXPECT_EQ(Grid(mono), "K.K");
  // Starts from all ones, so the AND leaves exactly the converted source bits: with red as the
  // background colour these are 1, 0, 1.
  Fill(mono, clWhite);
  SetBkColor(src->Canvas().Handle(), clRed);
  BitBlt(mono.Canvas().Handle(), 0, 0, 3, 1, src->Canvas().Handle(), 0, 0, SRCAND);
  EXPECT_EQ(Grid(mono), ".K.");
}

// ------------------------------------------------------------------------------------------------
TEST(Text, TahomaEightPointFallsBackToAThirteenPixelCell) {
  auto b = Make(1, 1);
  TCanvas& c = b->Canvas();
  // The default height of -11 is the size of the letters without the cell's extra room, so the
  // font is 11 pixels while a line of text takes 13.
  EXPECT_EQ(FontPixelSize(c.Font()), 11);
  const TSize glass = c.TextExtent("Glass");
  EXPECT_EQ(glass.cy, 13);
  EXPECT_GT(glass.cx, 15);
  // Empty text has no width but keeps the full height of the cell, so layout code can measure a
  // line before it has any text.
  EXPECT_EQ(c.TextExtent("").cx, 0);
  EXPECT_EQ(c.TextHeight(""), 13);
  c.Font().SetStyle(fsBold);
  EXPECT_GT(c.TextExtent("Glass").cx, glass.cx);
  // A positive height is a cell height.
  c.Font().SetStyle(0);
  c.Font().SetHeight(26);
  EXPECT_NEAR(c.TextHeight("Glass"), 26, 2);
}

TEST(Text, ClearBrushPaintsOnlyGlyphPixelsAntialiased) {
  // Background and font colour differ by 200 in each channel, from 200, 210, 220 to 0, 10, 20.
  // Grey coverage then moves the three channels by equal amounts, which is what the comparison of
  // cr, cg and cb below relies on. Choose other colours only with equal differences.
  const TColor bg = RGB(200, 210, 220);
  auto b = Make(60, 24, bg);
  TCanvas& c = b->Canvas();
  c.Brush().SetStyle(bsClear);
  c.Font().SetColor(RGB(0, 10, 20));
  c.TextOut(5, 4, "Glass");
  const TSize ext = c.TextExtent("Glass");
  // TextOut moves the pen to the right end of the text and leaves it at the top of the cell, so
  // text drawn next can follow on.
  EXPECT_EQ(c.PenPos(), Point(5 + ext.cx, 4));
  int changed = 0, partial = 0, unchangedInCell = 0;
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) {
      const TColor p = b->GetPixelRGB(x, y);
      const bool inCell = x >= 5 && x < 5 + ext.cx && y >= 4 && y < 4 + ext.cy;
      if (p == bg) {
        unchangedInCell += inCell;
        continue;
      }
      ++changed;
      EXPECT_TRUE(inCell) << x << "," << y;
      // Every glyph pixel lies between the background and the font colour, with grey coverage.
      EXPECT_LE(GetRValue(p), 200);
      EXPECT_GE(GetBValue(p), 20);
      const int cr = 200 - GetRValue(p), cg = 210 - GetGValue(p), cb = 220 - GetBValue(p);
      // A difference of up to 2 allows for rounding in each channel. Antialiasing per colour
      // stripe of the screen would give the channels separate coverage and fail here.
      EXPECT_LE(std::abs(cr - cg), 2) << std::hex << p;
      EXPECT_LE(std::abs(cr - cb), 2) << std::hex << p;
      partial += p != RGB(0, 10, 20);
    }
  EXPECT_GT(changed, 20);
  EXPECT_GT(partial, 0);           // antialiased edges
  EXPECT_GT(unchangedInCell, 50);  // the background shows between the glyphs
}

// The glyphs are blended a row at a time in chunks of 32 pixels, the rest of a row apart: with
// the clip's edges at every column and row of the caption (every length of rest, every start
// in the coverage) each channel must be (c * a + d * (255 - a) + 127) / 255 inside the clip and
// untouched outside. White on black gives the coverage itself: (255 * a + 127) / 255 = a.
TEST(Text, BlendFollowsTheFormulaAtEveryClipEdge) {
  const std::string text = "Chunked WWW blend";
  const int tx = 6, ty = 4;
  // The size of the text depends on the font and not on the bitmap, so a bitmap of one pixel is
  // enough for measuring. It lives until the end of this statement, which is long enough as the
  // extent is copied out.
  const TSize ext = Make(1, 1)->Canvas().TextExtent(text);
  ASSERT_GT(ext.cx, 70);  // rows of two whole chunks and a rest
  const int w = ext.cx + 2 * tx, h = ext.cy + 2 * ty;
  auto coverage = Make(w, h, clBlack);
  coverage->Canvas().Brush().SetStyle(bsClear);
  coverage->Canvas().Font().SetColor(clWhite);
  coverage->Canvas().TextOut(tx, ty, text);
  std::mt19937 rng(11);
  auto background = Make(w, h);
  // A random ground gives each pixel its own expected value, so a blend that reads the background
  // from a neighbouring pixel or row cannot pass by chance.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) background->SetPixelRGB(x, y, static_cast<TColor>(rng() & 0xFFFFFF));
  const TColor colour = RGB(30, 200, 117);
  int partial = 0;
  auto check = [&](const TRect& clip) {
    TBitmap b;
    b.Assign(*background);
    b.Canvas().Brush().SetStyle(bsClear);
    b.Canvas().Font().SetColor(colour);
    IntersectClipRect(b.Canvas().Handle(), clip.Left, clip.Top, clip.Right, clip.Bottom);
    b.Canvas().TextOut(tx, ty, text);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Reading red alone is enough: white on black has the same value in all three channels.
        const int a = GetRValue(coverage->GetPixelRGB(x, y));
        const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
        partial += a > 0 && a < 255;
        const TColor d = background->GetPixelRGB(x, y);
        // Adding 127 rounds the division by 255 to nearest. With c = 200, dc = 100 and a = 128 the
        // sum is 25600 + 12700 + 127 = 38427, which gives 150. At a = 0 the background comes out
        // unchanged and at a = 255 the font colour does.
        auto mix = [&](int c, int dc) { return inside ? (c * a + dc * (255 - a) + 127) / 255 : dc; };
        const TColor expected = RGB(mix(GetRValue(colour), GetRValue(d)), mix(GetGValue(colour), GetGValue(d)),
                                    mix(GetBValue(colour), GetBValue(d)));
        if (b.GetPixelRGB(x, y) != expected) {
          ADD_FAILURE() << "clip " << clip.Left << "," << clip.Top << "," << clip.Right << "," << clip.Bottom
                        << " pixel " << x << "," << y << std::hex << " got " << b.GetPixelRGB(x, y) << " expected "
                        << expected;
          // Ends this clip after its first wrong pixel, while the remaining clips are still tried,
          // so the output shows which edges are affected.
          return;
        }
      }
  };
  // The limits 0 and w are both included: a clip of no width must paint nothing, and the full
  // width must paint the whole caption.
  for (int x = 0; x <= w; ++x) {
    check(Rect(0, 0, x, h));
    check(Rect(x, 0, w, h));
  }
  for (int y = 0; y <= h; ++y) {
    check(Rect(0, y, w, y + 1));
    // Columns 5 and w - 4 lie just outside the text, which begins at 6, so here only the moving
    // bottom edge cuts the glyphs.
    check(Rect(5, 0, w - 4, y));
  }
  EXPECT_GT(partial, 0);  // antialiased coverage, not only 0 and 255
}

TEST(Text, SolidBrushFillsTheCellFirst) {
  auto b = Make(60, 24);
  TCanvas& c = b->Canvas();
  // Blue is the ground and white the text because both have 255 in the blue channel, and so has
  // any mix of them. A pixel in the cell with less blue was therefore never filled.
  c.Brush().SetColor(clBlue);
  c.Font().SetColor(clWhite);
  c.TextOut(5, 4, "Glass");
  const TSize ext = c.TextExtent("Glass");
  int blue = 0;
  for (int y = 0; y < b->Height(); ++y)
    for (int x = 0; x < b->Width(); ++x) {
      const bool inCell = x >= 5 && x < 5 + ext.cx && y >= 4 && y < 4 + ext.cy;
      const TColor p = b->GetPixelRGB(x, y);
      if (!inCell) EXPECT_EQ(p, clWhite) << x << "," << y;
      else EXPECT_EQ(GetBValue(p), 255) << x << "," << y;  // blue or blended toward white
      blue += inCell && p == clBlue;
    }
  // More than half the cell must still be pure blue, and the next check wants fewer than all of
  // it, so that both the fill and the glyphs are known to be there.
  EXPECT_GT(blue, ext.cx * ext.cy / 2);
  EXPECT_LT(blue, ext.cx * ext.cy);
}

TEST(Text, MonochromeTargetGetsGlyphBits) {
  TBitmap mono;
  mono.SetMonochrome(true);
  mono.SetSize(40, 16);
  Fill(mono, clWhite);
  mono.Canvas().Brush().SetStyle(bsClear);
  mono.Canvas().Font().SetColor(clBlack);
  mono.Canvas().TextOut(2, 1, "Glass");
  // Each pixel here can only be black or white, so partial coverage has to be decided one way or
  // the other. The check asks only that some pixels turn black and that these stay in the cell's
  // rows 1 to 13, not which ones they are.
  const PixelSet black = Differing(mono, clWhite);
  EXPECT_GT(black.size(), 10u);
  for (auto [x, y] : black) EXPECT_TRUE(x >= 2 && y >= 1 && y < 14) << x << "," << y;
}

// ------------------------------------------------------------------------------------------------
TEST(BadInput, EmptyBitmapsAndExtremeCoordinates) {
  // A bitmap without pixels still has a working canvas and context. The calls below must return
  // without touching memory, as there are no rows to write to.
  TBitmap empty;
  TCanvas& e = empty.Canvas();
  e.SetPixel(0, 0, clRed);
  EXPECT_EQ(e.Pixel(0, 0), CLR_INVALID);
  e.LineTo(100, 100);
  e.Rectangle(-5, -5, 5, 5);
  e.FillRect(Rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  e.TextOut(0, 0, "Glass");
  EXPECT_EQ(e.ClipRect(), TRect{});
  auto three = Make(3, 3);
  e.Draw(0, 0, three.get());
  three->Canvas().Draw(0, 0, &empty);
  // Copying from an empty source succeeds and copies nothing. Grid below confirms that the target
  // is still white.
  EXPECT_TRUE(BitBlt(three->Canvas().Handle(), 0, 0, 3, 3, e.Handle(), 0, 0, SRCCOPY));
  EXPECT_EQ(IntersectClipRect(e.Handle(), 0, 0, 1, 1), NULLREGION);

  // Origins at the edges of the 32-bit range: logical + origin must not overflow.
  TCanvas& c = three->Canvas();
  HDC dc = c.Handle();
  // With this origin a logical coordinate of 1 or more already gives a device position beyond int.
  // A sum that wrapped round would turn large positions into negative ones, and an area could then
  // seem to start left of the bitmap and cover it.
  SetViewportOrgEx(dc, INT_MAX, INT_MAX, nullptr);
  c.Brush().SetColor(clBlue);
  c.SetPixel(INT_MAX, INT_MAX, clRed);
  EXPECT_EQ(c.Pixel(INT_MAX, INT_MAX), CLR_INVALID);
  c.FillRect(Rect(0, 0, INT_MAX, INT_MAX));
  c.TextOut(INT_MAX, INT_MAX, "Glass");
  c.Draw(INT_MAX, 0, three.get());
  EXPECT_EQ(Grid(*three), "...|...|...");
  // The bitmap seen from this origin: device 0 is logical 0 - INT_MAX = INT_MIN + 1, and device 3
  // is INT_MIN + 4.
  EXPECT_EQ(c.ClipRect(), Rect(INT_MIN + 1, INT_MIN + 1, INT_MIN + 4, INT_MIN + 4));
  c.MoveTo(INT_MIN, INT_MIN);  // device (-1, -1)
  // Ends at device (2, 2), which is left out, and the start (-1, -1) lies off the bitmap, so only
  // (0, 0) and (1, 1) turn black.
  c.LineTo(INT_MIN + 3, INT_MIN + 3);
  EXPECT_EQ(Grid(*three), "K..|.K.|...");
  EXPECT_EQ(IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX), SIMPLEREGION);

  // The largest logical coordinate, INT_MAX, now lands on device -1, one short of the first pixel.
  // None of the calls below may change the picture, and the widest possible clip is empty.
  SetViewportOrgEx(dc, INT_MIN, INT_MIN, nullptr);  // no logical point reaches the bitmap
  c.SetPixel(INT_MAX, INT_MAX, clRed);
  c.MoveTo(INT_MIN, INT_MIN);
  c.LineTo(INT_MAX, INT_MAX);
  c.Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  c.TextOut(INT_MIN, INT_MIN, "Glass");
  EXPECT_EQ(Grid(*three), "K..|.K.|...");
  EXPECT_EQ(IntersectClipRect(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX), NULLREGION);
}

}  // namespace
