// The host's text cache: the captions on screen keep their coverage however many there are, and
// a caption or font that changes is drawn anew, the same as on a button that had it from the start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glass_fixture.h"
#include "qthost_p.h"

using namespace qv;

namespace {

using glasstest::TGlassFixture;

std::vector<std::uint8_t> Bytes(const TBitmap& b) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < b.Height(); ++y) out.insert(out.end(), b.ScanLine(y), b.ScanLine(y) + b.BytesPerLine());
  return out;
}

struct TTextChange {
  const char* What;
  std::function<void(TqvGlassButton&)> Change;
};

// The button's font with one change made through SetFont, as a program changes it.
void ChangeFont(TqvGlassButton& b, const std::function<void(TFont&)>& change) {
  TFont f = b.Font();
  change(f);
  b.SetFont(f);
}

class TextCacheChange : public ::testing::TestWithParam<TTextChange> {};

}  // namespace

// 300 buttons with captions of their own, each painted twice: the second round draws every
// caption from the coverage the first one rasterised.
TEST(TextCache, ManyDistinctCaptionsDoNotPushEachOtherOut) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 800, 600);
  form.HandleNeeded();  // the cache grows with the windows there are
  std::vector<TqvGlassButton*> buttons;
  for (int i = 0; i < 300; ++i) {
    auto* b = new TqvGlassButton(&form);
    b->SetParent(&form);
    b->SetBounds(4 + (i % 10) * 78, 4 + (i / 10) * 19, 75, 18);
    b->SetCaption(std::string("Caption ").append(std::to_string(i)));
    buttons.push_back(b);
  }
  auto paintAll = [&] {
    for (TqvGlassButton* b : buttons) b->UpdateSurface(true);
  };
  const std::uint64_t before = QtTextRasterisations();
  paintAll();
  const std::uint64_t first = QtTextRasterisations() - before;
  paintAll();
  const std::uint64_t second = QtTextRasterisations() - before - first;
  EXPECT_GE(first, buttons.size());
  EXPECT_EQ(second, 0u);
}

// The button is painted with "Alpha" in the default font first, then changed; its face must be
// byte for byte that of a new button given the final text and font before its first paint.
TEST_P(TextCacheChange, DrawsTheNewTextAsANewButtonWould) {
  TGlassFixture changed(90, 26);
  changed.Button->SetCaption("Alpha");
  const std::vector<std::uint8_t> old = Bytes(changed.Paint());
  GetParam().Change(*changed.Button);
  const std::vector<std::uint8_t> now = Bytes(changed.Paint());

  TGlassFixture fresh(90, 26);
  fresh.Button->SetCaption("Alpha");
  GetParam().Change(*fresh.Button);
  EXPECT_NE(now, old) << "the change shows";
  EXPECT_EQ(now, Bytes(fresh.Paint()));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TextCacheChange,
    ::testing::Values(TTextChange{"Caption", [](TqvGlassButton& b) { b.SetCaption("Alphb"); }},
                      TTextChange{"Height", [](TqvGlassButton& b) { ChangeFont(b, [](TFont& f) { f.SetHeight(-15); }); }},
                      TTextChange{"Bold", [](TqvGlassButton& b) { ChangeFont(b, [](TFont& f) { f.SetStyle(fsBold); }); }},
                      TTextChange{"Name", [](TqvGlassButton& b) { ChangeFont(b, [](TFont& f) { f.SetName("DejaVu Serif"); }); }}),
    [](const ::testing::TestParamInfo<TTextChange>& info) { return std::string(info.param.What); });

// Far more captions than the cache has room for, drawn on a bitmap of no window: the cache lets
// the ones drawn longest ago go again and again. The ones drawn last are still found (drawn
// again, nothing is rasterised), and the first one, let go, is rasterised anew to the same bytes.
TEST(TextCache, CaptionsKeptAfterTrimmingAreFoundAndOnesLetGoComeBackTheSame) {
  constexpr int kCaptions = 400, kLast = 8;
  const auto caption = [](int i) { return std::string("Trimmed ").append(std::to_string(i)); };
  TBitmap bmp;
  bmp.SetSize(120, 24);
  const auto draw = [&](int i) {
    bmp.Canvas().Brush().SetColor(clWhite);
    bmp.Canvas().FillRect(TRect{0, 0, 120, 24});
    bmp.Canvas().TextOut(2, 2, caption(i));
    return Bytes(bmp);
  };
  const std::vector<std::uint8_t> first = draw(0);
  for (int i = 1; i < kCaptions; ++i) draw(i);
  const std::uint64_t before = QtTextRasterisations();
  for (int i = kCaptions - kLast; i < kCaptions; ++i) draw(i);
  EXPECT_EQ(QtTextRasterisations() - before, 0u) << "the captions drawn last are kept";
  EXPECT_EQ(draw(0), first);
  EXPECT_EQ(QtTextRasterisations() - before, 1u) << "the first caption was let go";
}
