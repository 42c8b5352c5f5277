// Image lists: the stream reader on every layout it takes and on malformed streams, writing
// back, the demo's committed stream against its pictures, silhouettes, and drawing through a
// context's origin and clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "../../demo/icons/icon_text.h"
#include <QvControls/imglist.h>

using namespace qv;
using namespace qvdemo;

namespace {

// The reference pictures: image i, pixel (x, y).
TColor PatternColor(int i, int x, int y) { return RGB(10 * i + x, 20 + y, 200 - i); }
// Transparent pixels lie on every third diagonal, and the diagonals shift with i: image 0 is clear
// at (0, 0) and (2, 1), image 1 at (2, 0) and (1, 1). A reader that takes the neighbouring slot
// therefore gets a different mask, not just other colours.
bool PatternClear(int i, int x, int y) { return (x + y + i) % 3 == 0; }

// Low byte first, and bits above the sixteenth are dropped: 0x4C49 goes in as 49 4C, the letters
// 'I' and 'L'.
void Put16(std::vector<std::uint8_t>& d, unsigned v) {
  d.push_back(static_cast<std::uint8_t>(v));
  d.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so 0xFFFFFF becomes FF FF FF 00. A negative height arrives already cast, with
// its two's complement bits intact.
void Put32(std::vector<std::uint8_t>& d, std::uint32_t v) {
  Put16(d, v & 0xFFFF);
  Put16(d, v >> 16);
}
// Overwrites four bytes in place, lowest first, and leaves the length alone so that the offsets of
// everything behind them stay valid. The caller has to see to it that at + 3 lies inside d.
void Set32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) d[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A stream written here independently of the list's own writer.
struct TLayout {
  // With four slots to a row these defaults give two rows of slots, a strip of 12 x 4 pixels in
  // which slots 5 to 7 stay unused.
  int Count = 5, Capacity = 8, W = 3, H = 2;
  // The ILC_MASK bit also decides whether MakeStream appends a mask strip.
  std::uint16_t Flags = ILC_MASK | ILC_COLORDDB;
  // Applies to the colour strip; the mask is written with 1 bit per pixel whatever stands here.
  int Bpp = 32;
  bool TopDown = false;
  int ExtraColumns = 0;  // strip wider than four slots
};

// Appends one complete bitmap file: file header, info header, a colour table at 1 bit per pixel,
// then the rows. At 1 bit per pixel the function calls bit and otherwise colour, so a caller may
// pass nullptr for the one that is not used; calling an empty std::function would throw.
void PutBmp(std::vector<std::uint8_t>& d, int w, int h, int bpp, bool topDown, const std::function<bool(int, int)>& bit,
            const std::function<TColor(int, int)>& colour) {
  // Rows are padded to whole units of 4 bytes: 12 pixels of 1 bit take (12 + 31) / 32 * 4 = 4
  // bytes, and 17 pixels of 24 bits take 439 / 32 * 4 = 52 rather than 51.
  const int stride = (w * bpp + 31) / 32 * 4;
  const int colours = bpp == 1 ? 2 : 0;
  // The two headers take 14 + 40 bytes and a colour table entry 4, so the pixels start at 54 in a
  // colour strip and at 62 in a mask.
  const std::uint32_t off = 54 + 4 * colours;
  d.push_back('B');
  d.push_back('M');
  // For the default layout this is 54 + 48 * 4 = 246, the size quoted by the "strip cut short" row
  // further down.
  Put32(d, off + static_cast<std::uint32_t>(stride * h));
  Put32(d, 0);
  Put32(d, off);
  Put32(d, 40);
  Put32(d, static_cast<std::uint32_t>(w));
  // A negative height is how the format marks rows stored from the top down.
  Put32(d, static_cast<std::uint32_t>(topDown ? -h : h));
  Put16(d, 1);
  Put16(d, static_cast<unsigned>(bpp));
  Put32(d, 0);
  Put32(d, static_cast<std::uint32_t>(stride * h));
  Put32(d, 0);
  Put32(d, 0);
  Put32(d, static_cast<std::uint32_t>(colours));
  Put32(d, 0);
  // Entry 0 is black and entry 1 white, so a set bit in the mask means white, which stands for
  // transparent.
  if (bpp == 1) {
    Put32(d, 0);
    Put32(d, 0xFFFFFF);
  }
  // r counts the rows as they lie in the file, y is the picture row stored there: bottom-up with h
  // = 4, the first row written is y = 3.
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    // The row starts zeroed, so padding bytes and the mask bits of opaque pixels need no step of
    // their own.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (int x = 0; x < w; ++x) {
      if (bpp == 1) {
        // The leftmost pixel sits in the highest bit: x = 9 sets 0x40 in byte 1.
        if (bit(x, y)) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        continue;
      }
      const TColor c = colour(x, y);
      std::uint8_t* p = row.data() + static_cast<std::size_t>(x * bpp / 8);
      // The format stores blue first, then green, then red.
      p[0] = static_cast<std::uint8_t>(GetBValue(c));
      p[1] = static_cast<std::uint8_t>(GetGValue(c));
      p[2] = static_cast<std::uint8_t>(GetRValue(c));
      if (bpp == 32) p[3] = 0x55;  // ignored by the reader
    }
    d.insert(d.end(), row.begin(), row.end());
  }
}

// The stream is a header of 28 bytes, the colour strip and, with ILC_MASK, the mask strip. The
// malformed-stream test patches bytes by their offset, so a change to the order or width of the
// fields here has to be carried over there.
std::vector<std::uint8_t> MakeStream(const TLayout& s) {
  std::vector<std::uint8_t> d;
  Put16(d, 0x4C49);
  Put16(d, 0x0101);
  Put16(d, static_cast<unsigned>(s.Count));
  Put16(d, static_cast<unsigned>(s.Capacity));
  Put16(d, 4);
  Put16(d, static_cast<unsigned>(s.W));
  Put16(d, static_cast<unsigned>(s.H));
  Put32(d, 0xFFFFFFFF);
  Put16(d, s.Flags);
  // These four words bring the header to 28 bytes, where the colour strip has to begin.
  for (int i = 0; i < 4; ++i) Put16(d, 0xFFFF);
  const int stripW = 4 * s.W + s.ExtraColumns;
  // Rounds up to whole rows of slots: capacity 8 gives two rows, 9 would give three, and capacity
  // 1 still gets one row that is four slots wide.
  const int stripH = (s.Capacity + 3) / 4 * s.H;
  // Maps a strip pixel to image i and the pixel (sx, sy) in it, and tells whether a picture is
  // there. With 3 x 2 slots, (1, 3) is image 4, pixel (1, 1). The test on x is needed beside the
  // one on i: in a wider strip, (12, 0) also computes to i = 4, though it lies in the extra
  // columns.
  auto slot = [&](int x, int y, int& i, int& sx, int& sy) {
    i = (y / s.H) * 4 + x / s.W;
    sx = x % s.W;
    sy = y % s.H;
    return x < 4 * s.W && i < s.Count;
  };
  // Transparent pixels, unused slots and extra columns are black in the colour strip. slot must
  // stay the first operand, as it fills i, sx and sy for the two pattern calls.
  PutBmp(d, stripW, stripH, s.Bpp, s.TopDown, nullptr, [&](int x, int y) {
    int i, sx, sy;
    return slot(x, y, i, sx, sy) && !PatternClear(i, sx, sy) ? PatternColor(i, sx, sy) : clBlack;
  });
  if (s.Flags & ILC_MASK)
    PutBmp(d, stripW, stripH, 1, s.TopDown, [&](int x, int y) {
      int i, sx, sy;
      // Unused slots and extra columns count as transparent, like the clear pixels of a picture.
      return !slot(x, y, i, sx, sy) || PatternClear(i, sx, sy);
    }, nullptr);
  return d;
}

// A failed ASSERT here leaves this helper but not the calling test. With a count of 0 just the
// three size checks run.
void ExpectPattern(const TCustomImageList& list, const TLayout& s) {
  ASSERT_EQ(list.Count(), s.Count);
  ASSERT_EQ(list.Width(), s.W);
  ASSERT_EQ(list.Height(), s.H);
  for (int i = 0; i < s.Count; ++i) {
    for (int y = 0; y < s.H; ++y) {
      for (int x = 0; x < s.W; ++x) {
        TColor c;
        bool clear;
        ASSERT_TRUE(list.GetPixel(i, x, y, c, clear));
        // Without a mask strip no pixel may be reported as clear, although the pattern still marks
        // some.
        const bool wantClear = (s.Flags & ILC_MASK) && PatternClear(i, x, y);
        EXPECT_EQ(clear, wantClear) << i << " " << x << "," << y;
        // The strip holds black at the pattern's clear pixels, even in a stream without a mask, so
        // PatternColor cannot be expected there.
        if (!PatternClear(i, x, y)) {
          EXPECT_EQ(c, PatternColor(i, x, y)) << i << " " << x << "," << y;
        }
      }
    }
  }
}

// The rows vary one or a few fields of the default layout. The second half of the loop takes the
// list's own output as input, so reader and writer are checked against the pattern and then
// against each other.
TEST(ImageListStream, EveryLayoutReadsAndWritesBack) {
  struct TRow {
    const char* Name;
    TLayout Layout;
  };
  const std::vector<TRow> rows = {
      {"32 bits, bottom-up", {}},
      {"24 bits", {.Bpp = 24}},
      {"top-down", {.TopDown = true}},
      {"24 bits, top-down", {.Bpp = 24, .TopDown = true}},
      {"no mask", {.Flags = ILC_COLORDDB}},
      {"three rows of slots, the last partly used", {.Count = 9, .Capacity = 12}},
      {"one image", {.Count = 1, .Capacity = 1, .W = 16, .H = 16}},
      {"empty", {.Count = 0, .Capacity = 4}},
      {"strip wider than four slots", {.ExtraColumns = 5}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TImageList list(nullptr);
    list.ReadStream(MakeStream(row.Layout));
    ExpectPattern(list, row.Layout);
    // Capacity and flags do not show in the pictures, so they are compared on their own.
    EXPECT_EQ(list.StreamHeader().Capacity, row.Layout.Capacity);
    EXPECT_EQ(list.StreamHeader().Flags, row.Layout.Flags);

    const std::vector<std::uint8_t> written = list.WriteStream();
    TImageList back(nullptr);
    back.ReadStream(written);
    ExpectPattern(back, row.Layout);
    // The output is compared with a second output, not with the input, because the rows include
    // layouts, such as top-down or 24 bits, that the writer is not asked to repeat.
    EXPECT_EQ(back.WriteStream(), written);
  }
}

// A list that a failed read must leave as it was.
void FillWithOneImage(TImageList& list) {
  list.SetSize(3, 3);
  TBitmap bmp;
  bmp.SetSize(3, 3);
  // This is the pixel the malformed-stream test looks at after the failed read.
  bmp.SetPixelRGB(1, 1, clRed);
  // Nine false entries make all 3 x 3 pixels opaque.
  list.Add(bmp, std::vector<bool>(9, false));
}

// Each row damages a copy of one good stream in one respect, reads it into a list that already
// holds an image, and expects both a fitting message and the old image still in place.
TEST(ImageListStream, MalformedStreamsAreRejectedAndChangeNothing) {
  const std::vector<std::uint8_t> good = MakeStream({});
  const std::size_t bmp = 28;                                    // the colour strip's file header
  const std::size_t info = bmp + 14;                             // its info header
  const std::size_t mask = bmp + 54 + std::size_t{12} * 4 * 4;  // 12 x 4 pixels of 4 bytes
  struct TRow {
    const char* Name;
    // Works on the row's own copy, so the damage does not carry over to the next row.
    std::function<void(std::vector<std::uint8_t>&)> Break;
    const char* Message;
  };
  // Small header fields are changed through their low byte alone; 300 needs both, 0x2C + 256. The
  // numbers in the messages follow from the layout: cut to 100 bytes, 100 - 28 = 72 are left for
  // the strip; a file size of 100 leaves 100 - 54 = 46 for pixels that need 12 * 4 * 4 = 192; nine
  // slots need three rows of height 2, but the strip is 4 high.
  const std::vector<TRow> rows = {
      {"nothing", [](auto& d) { d.clear(); }, "truncated: the header needs 28 bytes, 0 are there"},
      {"header cut", [](auto& d) { d.resize(27); }, "truncated: the header needs 28 bytes"},
      {"magic", [](auto& d) { d[0] = 'X'; }, "'IL' missing"},
      {"version", [](auto& d) { d[2] = 2; }, "unsupported version"},
      {"width 0", [](auto& d) { d[10] = 0; }, "image size 0 x 2 out of range"},
      {"height 300", [](auto& d) { d[12] = 0x2C; d[13] = 1; }, "image size 3 x 300 out of range"},
      {"count above the capacity", [](auto& d) { d[4] = 9; }, "image count 9 exceeds the capacity 8"},
      {"capacity the strip cannot hold", [](auto& d) { d[6] = 9; }, "image strip (12 x 4) cannot hold 9 slots of 3 x 2"},
      {"count the strip cannot hold", [](auto& d) { d[4] = 20; d[6] = 20; }, "cannot hold 20 slots"},
      {"slots wider than the strip", [](auto& d) { d[10] = 4; }, "cannot hold 8 slots of 4 x 2"},
      {"strip cut short", [](auto& d) { d.resize(100); }, "image strip: the file size field says 246 bytes, 72 are there"},
      {"strip headers cut", [](auto& d) { d.resize(60); }, "image strip truncated: the bitmap headers need 54 bytes, 32 left"},
      {"no 'BM'", [=](auto& d) { d[bmp] = 'X'; }, "image strip is not a bitmap file"},
      {"file size below the pixels", [=](auto& d) { Set32(d, bmp + 2, 100); }, "the pixels need 192 bytes, the file holds 46"},
      {"file size beyond the data", [=](auto& d) { Set32(d, bmp + 2, 0x7FFFFFFF); }, "the file size field says 2147483647"},
      {"pixel offset beyond the file", [=](auto& d) { Set32(d, bmp + 10, 5000); }, "pixel data offset 5000 outside the file"},
      {"pixel offset inside the headers", [=](auto& d) { Set32(d, bmp + 10, 20); }, "pixel data offset 20 outside the file"},
      {"info header size", [=](auto& d) { Set32(d, info, 12); }, "unsupported bitmap info header size 12"},
      {"image size field too small", [=](auto& d) { Set32(d, info + 20, 10); }, "the image size field says 10 bytes"},
      {"bitmap width negative", [=](auto& d) { Set32(d, info + 4, 0xFFFFFFF4); }, "bitmap size -12 x 4 out of range"},
      {"bitmap height the most negative", [=](auto& d) { Set32(d, info + 8, 0x80000000); }, "out of range"},
      {"bitmap taller than its bytes", [=](auto& d) { Set32(d, info + 8, 4000); Set32(d, info + 20, 0); }, "the pixels need"},
      {"8 bits per pixel", [=](auto& d) { d[info + 14] = 8; }, "8 bits per pixel (expected 24 or 32)"},
      {"two planes", [=](auto& d) { d[info + 12] = 2; }, "2 planes"},
      {"compressed", [=](auto& d) { d[info + 16] = 1; }, "compressed bitmaps are not supported"},
      {"mask missing", [=](auto& d) { d.resize(mask); }, "mask strip truncated"},
      {"mask of 4 bits per pixel", [=](auto& d) { d[mask + 28] = 4; }, "mask strip: 4 bits per pixel (expected 1)"},
      {"mask colour table of 16", [=](auto& d) { Set32(d, mask + 46, 16); }, "a mask needs a colour table of 2 entries"},
      {"mask narrower than the slots", [=](auto& d) { Set32(d, mask + 18, 8); }, "mask strip (8 x 4) cannot hold 8 slots"},
      {"mask pixels cut", [](auto& d) { d.resize(d.size() - 3); }, "mask strip: the file size field says"},
  };
  // Pins the offsets used above: behind the mask's start come 54 bytes of headers, 8 of colour
  // table and four rows of 4 bytes. If MakeStream's layout moves, this fails before the rows patch
  // the wrong bytes.
  ASSERT_EQ(good.size(), mask + 54 + 8 + 4 * 4u);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    std::vector<std::uint8_t> data = good;
    row.Break(data);
    TImageList list(nullptr);
    FillWithOneImage(list);
    // An exception of another type is not caught here and fails the test, so the type is checked
    // along with the text.
    try {
      list.ReadStream(data);
      ADD_FAILURE() << "no error";
    } catch (const EImageListError& e) {
      EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
    }
    // The list must not take over part of the stream before the whole of it has been accepted.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Width(), 3);
    TColor c;
    bool clear;
    ASSERT_TRUE(list.GetPixel(0, 1, 1, c, clear));
    EXPECT_EQ(c, clRed);
  }
}

std::filesystem::path SourceDir() {
  // The environment variable takes precedence, for a test binary that runs away from its sources.
  if (const char* dir = std::getenv("QV_SOURCE_DIR")) return dir;
  return std::filesystem::path(__FILE__).parent_path().parent_path();
}

// Binary mode keeps line ends as they are, which the exact comparison with the generated text
// depends on. A file that cannot be opened yields an empty string, and the comparison then fails.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Collects digits in pairs, high one first. Other characters, line ends and lower-case letters
// among them, are skipped, and a last digit without a partner is dropped.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  int high = -1;
  for (char c : hex) {
    const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    // high is left alone here, so a pair may be split by a line end.
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  return out;
}

// demo/il1.hex is what the generator makes of the pictures in demo/icons, and reading it gives
// back the five pictures: their silhouettes and their colours.
TEST(DemoImageList, CommittedStreamMatchesThePictures) {
  // Picture i of the folder is compared with image i below, so the order in which the loader
  // returns them matters.
  const auto icons = LoadIconFolder(SourceDir() / "demo" / "icons");
  ASSERT_EQ(icons.size(), 5u);
  const std::string committed = ReadFile(SourceDir() / "demo" / "il1.hex");
  EXPECT_EQ(HexLines(BuildImageListStream(icons)), committed)
      << "regenerate with: make_imagelist demo/icons demo/il1.hex";

  const std::vector<std::uint8_t> stream = FromHex(committed);
  ASSERT_EQ(stream.size(), 8614u);
  TImageList list(nullptr);
  list.ReadStream(stream);
  ASSERT_EQ(list.Count(), 5);
  ASSERT_EQ(list.Width(), 16);
  ASSERT_EQ(list.Height(), 16);
  EXPECT_EQ(list.StreamHeader().Capacity, 8);
  EXPECT_EQ(list.StreamHeader().Grow, 32);
  EXPECT_EQ(list.StreamHeader().Flags, 0x10FF);
  // Here the output must equal the input byte for byte, unlike in the layout test.
  EXPECT_EQ(list.WriteStream(), stream);

  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const TIconText& icon = icons[static_cast<std::size_t>(i)];
    // The bitmap passed in selects the form: monochrome gets the silhouette, colour gets the image
    // over black.
    TBitmap silhouette;
    silhouette.SetMonochrome(true);
    list.GetBitmap(i, silhouette);
    TBitmap colour;
    list.GetBitmap(i, colour);
    int painted = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // The pictures are stored row by row, 16 pixels each: (3, 2) is entry 35.
        const std::size_t k = static_cast<std::size_t>(y * 16 + x);
        EXPECT_EQ(silhouette.GetPixelRGB(x, y), icon.Transparent[k] ? clWhite : clBlack) << x << "," << y;
        EXPECT_EQ(colour.GetPixelRGB(x, y), icon.Transparent[k] ? clBlack : icon.Pixels[k]) << x << "," << y;
        painted += icon.Transparent[k] ? 0 : 1;
      }
    }
    // Guards against a picture that is blank or nearly so, for which the comparisons above would
    // prove little.
    EXPECT_GT(painted, 40);
  }
}

TEST(DemoImageList, PictureTextErrorsNameTheLine) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"a = #FF0000\n..a\n.b.\n", "x:3: character 'b' is not in the legend"},
      {"a = #FF00\n", "x:1: bad colour, expected #RRGGBB"},
      {"a = #FF0000\n..a\n.a\n", "x:3: row of 2 pixels, expected 3"},
      {"# nothing\n", "x: no picture"},
  };
  for (const auto& [text, message] : rows) {
    try {
      ParseIconText(text, "x");
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

// A 4 x 2 image: a red and a green pixel on the top row, a blue one below, the rest clear.
void MakeSmallList(TImageList& list) {
  list.SetSize(4, 2);
  TBitmap bmp;
  bmp.SetSize(4, 2);
  bmp.SetPixelRGB(0, 0, clRed);
  bmp.SetPixelRGB(1, 0, clLime);
  bmp.SetPixelRGB(3, 1, clBlue);
  bmp.SetPixelRGB(2, 0, clYellow);  // under a transparent pixel
  // Row by row, false is opaque: entries 0 and 1 are the red and green pixels, entry 1 * 4 + 3 = 7
  // the blue one.
  list.Add(bmp, {false, false, true, true, true, true, true, false});
}

TEST(ImageListRender, GetBitmapGivesSilhouetteOrImageOverBlack) {
  TImageList list(nullptr);
  MakeSmallList(list);

  TBitmap mono;
  mono.SetMonochrome(true);
  // mono has no size yet; GetBitmap has to give it the image's.
  list.GetBitmap(0, mono);
  ASSERT_EQ(mono.Width(), 4);
  ASSERT_EQ(mono.Height(), 2);
  EXPECT_TRUE(mono.Monochrome());
  const TColor silhouette[2][4] = {{clBlack, clBlack, clWhite, clWhite}, {clWhite, clWhite, clWhite, clBlack}};
  // The yellow under the transparent pixel (2, 0) must not show through: black is expected there.
  const TColor image[2][4] = {{clRed, clLime, clBlack, clBlack}, {clBlack, clBlack, clBlack, clBlue}};
  TBitmap rgb;
  // Starts with a wrong size and a white pixel, so leftovers of the old content would be noticed.
  rgb.SetSize(1, 1);
  rgb.SetPixelRGB(0, 0, clWhite);
  list.GetBitmap(0, rgb);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(mono.GetPixelRGB(x, y), silhouette[y][x]) << x << "," << y;
      EXPECT_EQ(rgb.GetPixelRGB(x, y), image[y][x]) << x << "," << y;
    }
  }

  // An index without an image leaves the bitmap exactly as it was.
  for (int index : {-1, 1, 99}) {
    for (bool monochrome : {false, true}) {
      TBitmap untouched;
      untouched.SetMonochrome(monochrome);
      // The size differs from the image's 4 x 2 and one corner is white, so both a resize and a
      // wipe would show.
      untouched.SetSize(5, 3);
      untouched.SetPixelRGB(4, 2, clWhite);
      list.GetBitmap(index, untouched);
      EXPECT_EQ(untouched.Width(), 5);
      EXPECT_EQ(untouched.Height(), 3);
      EXPECT_EQ(untouched.GetPixelRGB(4, 2), clWhite);
      EXPECT_EQ(untouched.GetPixelRGB(0, 0), clBlack);
    }
  }
}

TEST(ImageListRender, DrawKeepsTransparencyOriginAndClip) {
  TImageList list(nullptr);
  MakeSmallList(list);
  TBitmap target;
  target.SetSize(20, 10);
  // A colour that the image does not contain, so a pixel painted by mistake stands out.
  const TColor ground = RGB(1, 2, 3);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) target.SetPixelRGB(x, y, ground);
  HDC dc = target.Canvas().Handle();
  const int saved = SaveDC(dc);
  // With this origin, logical (0, 1) is device (10, 6), where the image's red pixel lands.
  SetViewportOrgEx(dc, 10, 5, nullptr);
  IntersectClipRect(dc, 0, 0, 1, 100);  // logical columns 0 only: device column 10
  list.Draw(target.Canvas(), 0, 1, 0);
  // Origin and clip have to go before the next call; with them, (2, 2) would be device (12, 7),
  // outside the clip.
  RestoreDC(dc, saved);
  list.Draw(target.Canvas(), 2, 2, 0);
  list.Draw(target.Canvas(), 0, 0, 7);  // no such image: nothing

  // All 200 pixels are checked, so the yellow pixel, which would fall on (4, 2), must leave the
  // ground as it is.
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      TColor want = ground;
      if (x == 10 && y == 6) want = clRed;  // through the origin; its green neighbour is clipped
      if (y == 2 && x == 2) want = clRed;
      if (y == 2 && x == 3) want = clLime;
      if (y == 3 && x == 5) want = clBlue;
      EXPECT_EQ(target.GetPixelRGB(x, y), want) << x << "," << y;
    }
  }

  // Disabled drawing turns colours into light greys. By the formula in the next test red gives (76
  // + 255) / 2 = 165, above 127, while the transparent pixel keeps the new bitmap's black.
  TBitmap grey;
  grey.SetSize(4, 2);
  list.Draw(grey.Canvas(), 0, 0, 0, false);
  const TColor c = grey.GetPixelRGB(0, 0);
  EXPECT_EQ(GetRValue(c), GetGValue(c));
  EXPECT_EQ(GetGValue(c), GetBValue(c));
  EXPECT_GT(GetRValue(c), 127);
  EXPECT_EQ(grey.GetPixelRGB(2, 0), clBlack);
}

// Draw walks the mask in words of 64 pixels and copies runs of opaque pixels; GetBitmap packs
// it eight pixels a byte. A 70-pixel-wide image (a row all opaque, a scattered one, a sparse one)
// drawn with the clip's edges at every column and row, enabled and disabled, and its silhouette
// must follow the pixel-by-pixel rule.
TEST(ImageListRender, WideImageFollowsThePixelRuleAtEveryClipEdge) {
  // The width of 70 takes the mask past one word of 64. The target leaves three columns at each
  // side and one row above and below, so that clip edges also fall outside the image.
  constexpr int W = 70, H = 3, X = 3, Y = 1, TW = W + 6, TH = H + 2;
  // Row 1 is clear where x % 7 is 2 or 5. Row 2 is opaque at columns 4, 13 and so on up to 67,
  // which gives long clear runs and one opaque pixel in the second word.
  auto clearAt = [](int x, int y) { return y == 0 ? false : y == 1 ? (x * x + 3) % 7 < 3 : x % 9 != 4; };
  // Blue falls by 3 a column, from 255 to 48, so a run copied from the wrong column shows.
  auto colourAt = [](int x, int y) { return RGB(x * 37 % 256, (y * 90 + x) % 256, 255 - 3 * x); };
  TImageList list(nullptr);
  list.SetSize(W, H);
  TBitmap bmp;
  bmp.SetSize(W, H);
  std::vector<bool> clear;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bmp.SetPixelRGB(x, y, colourAt(x, y));
      clear.push_back(clearAt(x, y));
    }
  list.Add(bmp, clear);

  TBitmap silhouette;
  silhouette.SetMonochrome(true);
  list.GetBitmap(0, silhouette);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) EXPECT_EQ(silhouette.GetPixelRGB(x, y), clearAt(x, y) ? clWhite : clBlack) << x << "," << y;

  const TColor ground = RGB(9, 8, 7);
  // Takes a new target for each clip, since IntersectClipRect can only shrink a region and the
  // clips would add up on a shared one.
  auto check = [&](TRect clip, bool enabled) {
    TBitmap target;
    target.SetSize(TW, TH);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) target.SetPixelRGB(x, y, ground);
    IntersectClipRect(target.Canvas().Handle(), clip.Left, clip.Top, clip.Right, clip.Bottom);
    list.Draw(target.Canvas(), X, Y, 0, enabled);
    for (int y = 0; y < TH; ++y)
      for (int x = 0; x < TW; ++x) {
        const int ix = x - X, iy = y - Y;
        TColor want = ground;
        // The clip is half-open: the columns and rows Right and Bottom no longer belong to it.
        if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom && ix >= 0 && ix < W && iy >= 0 &&
            iy < H && !clearAt(ix, iy)) {
          want = colourAt(ix, iy);
          if (!enabled) {
            // The weights sum to 256, so the brightness stays within 0 to 255, and averaging with
            // 255 lifts it to 127 or more. Pixel (0, 0) is pure blue: 255 * 29 >> 8 = 28, then (28
            // + 255) / 2 = 141.
            const int light = (((GetRValue(want) * 77 + GetGValue(want) * 150 + GetBValue(want) * 29) >> 8) + 255) / 2;
            want = RGB(light, light, light);
          }
        }
        if (target.GetPixelRGB(x, y) != want) {
          ADD_FAILURE() << "clip " << clip.Left << "," << clip.Top << "," << clip.Right << "," << clip.Bottom
                        << (enabled ? "" : " disabled") << " pixel " << x << "," << y;
          // One report a clip is enough; the remaining clips still run.
          return;
        }
      }
  };
  for (bool enabled : {true, false}) {
    // Both ends are included, so the clip is empty once from each side, and then nothing may be
    // drawn.
    for (int x = 0; x <= TW; ++x) {
      check(TRect{0, 0, x, TH}, enabled);
      check(TRect{x, 0, TW, TH}, enabled);
    }
    // One-row clips isolate every row; the last lies below the bitmap.
    for (int y = 0; y <= TH; ++y) check(TRect{0, y, TW, y + 1}, enabled);
  }
}

// GetBitmap packs a row's mask eight pixels a byte and clears the image 16 pixels at a time. For
// widths around those steps, into bitmaps of that size whose bytes are all set beforehand, each
// row must come out as the pixel rule gives it: the pixels' bits and bytes, and the rest of the
// row (the bits after the last pixel, the padding) as it was.
TEST(ImageListRender, GetBitmapKeepsTheRestOfEveryRow) {
  constexpr int H = 3;
  auto clearAt = [](int x, int y) { return (x * 5 + y * 3) % 7 < 3; };
  auto colourAt = [](int x, int y) { return RGB(x * 29 % 256, 40 + y, 250 - x % 200); };
  for (int w : {1, 5, 8, 9, 15, 16, 17, 31, 33, 70}) {
    SCOPED_TRACE(w);
    TImageList list(nullptr);
    list.SetSize(w, H);
    TBitmap bmp;
    bmp.SetSize(w, H);
    std::vector<bool> clear;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < w; ++x) {
        bmp.SetPixelRGB(x, y, colourAt(x, y));
        clear.push_back(clearAt(x, y));
      }
    list.Add(bmp, clear);
    for (bool monochrome : {true, false}) {
      TBitmap out;
      out.SetMonochrome(monochrome);
      out.SetSize(w, H);
      // Has to follow SetSize, which determines the rows and their length.
      for (int y = 0; y < H; ++y) std::fill_n(out.ScanLine(y), out.BytesPerLine(), std::uint8_t{0xFF});
      list.GetBitmap(0, out);
      for (int y = 0; y < H; ++y) {
        // The expected row starts as the same 0xFF bytes, and just what GetBitmap may touch is
        // changed in it.
        std::vector<std::uint8_t> want(static_cast<std::size_t>(out.BytesPerLine()), 0xFF);
        for (int x = 0; x < w; ++x) {
          if (monochrome) {
            // White is a set bit, so transparent pixels leave the 0xFF alone and opaque ones clear
            // theirs. At width 5 the low three bits of the byte must stay set.
            if (!clearAt(x, y)) want[static_cast<std::size_t>(x / 8)] &= static_cast<std::uint8_t>(~(0x80u >> (x % 8)));
            continue;
          }
          const TColor c = clearAt(x, y) ? clBlack : colourAt(x, y);
          want[3 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(GetBValue(c));
          want[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(GetGValue(c));
          want[3 * static_cast<std::size_t>(x) + 2] = static_cast<std::uint8_t>(GetRValue(c));
        }
        // Compares the full line, including what lies behind the last pixel.
        EXPECT_EQ(std::vector<std::uint8_t>(out.ScanLine(y), out.ScanLine(y) + out.BytesPerLine()), want)
            << (monochrome ? "silhouette" : "colour") << " row " << y;
      }
    }
  }
}

TEST(ImageListRender, AddChecksSizes) {
  TImageList list(nullptr);
  TBitmap bmp;
  bmp.SetSize(15, 16);
  // The list has its initial size here, 16 x 16. The mask has the right length for the bitmap, so
  // it is the width of 15 that is refused.
  EXPECT_THROW(list.Add(bmp, std::vector<bool>(15 * 16)), EImageListError);
  bmp.SetSize(16, 16);
  EXPECT_THROW(list.Add(bmp, std::vector<bool>(3)), EImageListError);
  // Index 0 shows that the two refused calls left no image behind.
  EXPECT_EQ(list.Add(bmp, std::vector<bool>(256)), 0);
  EXPECT_THROW(list.SetSize(0, 16), EImageListError);
  // One above the upper limit of 256; the 0 before it is one below the lower limit.
  EXPECT_THROW(list.SetSize(16, 257), EImageListError);
  EXPECT_EQ(list.Count(), 1);
}

}  // namespace
