// The glass button's face on its parent's background: the frame's colours and pixel sets, the
// corner colour, what each interaction state draws (focus glow, tints, frame, separator, bevel,
// content shift), design mode, very small faces and a button without a parent.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glass_fixture.h"
#include <QvControls/qvVistaPanel.h>
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

using glasstest::CornerTree;
using glasstest::Grey;
using glasstest::Hex;
using glasstest::kGrey240;
using glasstest::PixelsOf;
using glasstest::TGlassFixture;

using TPixelSet = std::set<std::pair<int, int>>;

void AddRow(TPixelSet& s, int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x) s.insert({x, y});
}
void AddColumn(TPixelSet& s, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) s.insert({x, y});
}

// The pixels each line of the frame paints on a W x H face.
TPixelSet OuterRing(int W, int H) {
  TPixelSet s;
  AddRow(s, 0, 2, W - 3);
  AddRow(s, H - 1, 2, W - 3);
  AddColumn(s, 0, 2, H - 3);
  AddColumn(s, W - 1, 2, H - 3);
  s.insert({{1, 1}, {W - 2, 1}, {1, H - 2}, {W - 2, H - 2}});
  return s;
}
TPixelSet InnerRing(int W, int H) {
  TPixelSet s;
  AddRow(s, 1, 2, W - 3);
  AddRow(s, H - 2, 2, W - 3);
  AddColumn(s, 1, 2, H - 3);
  AddColumn(s, W - 2, 2, H - 3);
  return s;
}
TPixelSet FullBevelDark(int W, int H) {
  TPixelSet s{{2, H - 2}};
  AddColumn(s, 1, 2, H - 3);
  AddRow(s, 1, 2, W - 3);
  return s;
}
TPixelSet FullBevelLight(int W, int H) {
  TPixelSet s;
  AddColumn(s, W - 2, 2, H - 3);
  AddRow(s, H - 2, 3, W - 3);
  return s;
}
TPixelSet Smoothed(int W, int H) {
  return {{0, 1}, {1, 0}, {W - 1, 1}, {W - 2, 0}, {0, H - 2}, {1, H - 1}, {W - 1, H - 2}, {W - 2, H - 1}};
}

// The pixels of S whose colour is not C, as text.
std::string Mismatches(const TBitmap& face, const TPixelSet& S, TColor C) {
  std::string out;
  for (auto [x, y] : S)
    if (face.GetPixelRGB(x, y) != C) out += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" + Hex(face.GetPixelRGB(x, y));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Frame colours on a uniform grey 240 with ColorFrame silver

TEST(GlassFace, FrameColoursOnGrey240WithSilverFrame) {
  constexpr int W = 57, H = 27;
  TGlassFixture fixture(W, H);
  TqvGlassButton& b = *fixture.Button;
  b.SetColorFrame(clSilver);
  // ring: mix(240, 192) = 216; inner ring: mix(216, white) = 235; beside the corner steps:
  // mix(240, 216) = 228; bevels: 216 * 191 / 256 = 161 and 255 - 39 * 191 / 256 = 225.
  fixture.Mouse(TMouseAction::Move, 10, 13);
  ASSERT_EQ(BtnIdx(b), 0);
  {
    SCOPED_TRACE("pointer over the button");
    const TBitmap& face = fixture.Paint();
    EXPECT_EQ(Mismatches(face, OuterRing(W, H), Grey(216)), "");
    EXPECT_EQ(Mismatches(face, InnerRing(W, H), Grey(235)), "");
    EXPECT_EQ(Mismatches(face, Smoothed(W, H), Grey(228)), "");
  }
  fixture.MoveAway();
  b.SetDown(true);
  {
    SCOPED_TRACE("Down, pointer elsewhere");
    const TBitmap& face = fixture.Paint();
    EXPECT_EQ(Mismatches(face, OuterRing(W, H), Grey(216)), "");
    EXPECT_EQ(Mismatches(face, FullBevelDark(W, H), Grey(161)), "");
    EXPECT_EQ(Mismatches(face, FullBevelLight(W, H), Grey(225)), "");
  }
  b.SetSingleBorder(true);
  b.SetDown(false);
  fixture.Mouse(TMouseAction::Move, 10, 13);
  {
    SCOPED_TRACE("single border: no inner ring");
    const TBitmap& face = fixture.Paint();
    EXPECT_EQ(Mismatches(face, OuterRing(W, H), Grey(216)), "");
    for (auto [x, y] : InnerRing(W, H)) ASSERT_NE(face.GetPixelRGB(x, y), Grey(235)) << x << "," << y;
  }
}

// The corner colour follows the tree of floor averages over the four pixels under the corners,
// in the frame stage and in the focus stage alike.
TEST(GlassFace, CornerColourTree) {
  struct TCase {
    int TL, TR, BL, BR;
    TColor Frame;
    int Expected;
  };
  const TCase cases[] = {
      {200, 100, 50, 0, clSilver, 139},
      // Here a plain average or another pairing would give 176: the tree's shape matters.
      {176, 118, 112, 235, clSilver, 175},
  };
  constexpr int W = 40, H = 20, L = 10, T = 6;
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.TL) + " " + std::to_string(c.TR) + " " + std::to_string(c.BL) + " " +
                 std::to_string(c.BR));
    TGlassFixture fixture(W, H, kGrey240, L, T);
    // A second parent with the corner pixels, over the flat panel.
    auto* parent = new glasstest::TSpotParent(fixture.Form);
    parent->SetParent(fixture.Panel);
    parent->SetBounds(0, 0, 200, 60);
    parent->Spots = {{{L, T}, Grey(c.TL)},
                     {{L + W - 1, T}, Grey(c.TR)},
                     {{L, T + H - 1}, Grey(c.BL)},
                     {{L + W - 1, T + H - 1}, Grey(c.BR)}};
    TqvGlassButton& b = *fixture.Button;
    b.SetParent(parent);
    b.SetBounds(L, T, W, H);
    b.SetColorFrame(c.Frame);
    b.SetTabStop(true);
    fixture.Mouse(TMouseAction::Move, 5, 10);
    ASSERT_EQ(BtnIdx(b), 0);
    EXPECT_EQ(fixture.Paint().GetPixelRGB(W / 2, 0), Grey(c.Expected)) << "frame stage";
    EXPECT_EQ(fixture.Paint().GetPixelRGB(0, 0), Grey(c.TL)) << "the corner itself";
    fixture.MoveAway();
    b.SetFocus();
    ProcessEvents();
    ASSERT_TRUE(b.Focused());
    ASSERT_EQ(BtnIdx(b), -1);
    EXPECT_EQ(fixture.Paint().GetPixelRGB(W / 2, 0), Grey(c.Expected)) << "focus stage";
  }
}

// ---------------------------------------------------------------------------------------------
// What each situation draws
//
// Each stage leaves its own mark: the parent is grey 240; Color (240, 240, 0) pulls blue down,
// ColorDown (240, 0, 240) green, ColorFocused (0, 240, 240) red (the glow). What a section shows
// low in its middle, away from frame and content, is the grey 240 put through the section's
// stages in their order; a 4 x 4 green image and the red arrow show whether the content moved.

enum class TAction { None, HoverMain, HoverArrow, PressMain, PressArrow };
enum class TBevelSeen { None, Full, Main, Arrow };
enum class TRing { None, K1, K };

struct TSituation {
  const char* Name;
  // state in
  bool Focused;
  TAction Action;
  bool Down, Arrow, Duo, Design;
  // stages seen, in order, on each section: C tint with Color, D tint with ColorDown, g glow
  const char* MainStages;
  const char* ArrowStages;
  TRing Ring;
  bool Separator;
  TBevelSeen Bevel;
  bool ImageShifted;
  int ArrowShifted;  // -1: no arrow drawn
};

constexpr TColor kBodyColor = RGB(240, 240, 0), kDownColor = RGB(240, 0, 240), kFocusColor = RGB(0, 240, 240);
constexpr TColor kImageColor = RGB(0, 255, 0), kFontColor = RGB(255, 0, 0);
constexpr int kW = 80, kH = 27;
constexpr std::uint8_t kLevel = 64;  // the tint level of GlossyLevel 100

// Grey 240 after the stages, at pixel (X, Y) of a kW x kH face: each stage run by its filter on
// a uniform bitmap, where a pixel's result depends on its position and its value only.
TColor AfterStages(const std::string& stages, int X, int Y) {
  TBitmap bmp;
  bmp.SetSize(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) bmp.SetPixelRGB(x, y, kGrey240);
  for (char st : stages) {
    if (st == 'g') FocusGlow(&bmp, 255, kFocusColor);
    else TintRectGlossy(&bmp, TRect{0, 0, kW, kH}, st == 'C' ? kBodyColor : kDownColor, kLevel, false);
  }
  return bmp.GetPixelRGB(X, Y);
}

class GlassSituations : public ::testing::TestWithParam<TSituation> {};

TEST_P(GlassSituations, StagesSeenOnPixels) {
  const TSituation& s = GetParam();
  TGlassFixture fixture(kW, kH);
  TqvGlassButton& b = *fixture.Button;
  b.SetColor(kBodyColor);
  b.SetColorDown(kDownColor);
  b.SetColorFocused(kFocusColor);
  b.SetColorFrame(clBlack);
  b.SetGlossyLevel(100);  // tint level 64
  b.Font().SetColor(kFontColor);
  b.SetImages(glasstest::MakeSolidList(fixture.Form, 4, 4, 1, kImageColor));
  b.SetImageIdx(0);
  b.SetDown(s.Down);
  b.SetArrow(s.Arrow);
  b.SetDuoStyle(s.Duo);
  b.SetTabStop(s.Focused);  // a press takes the focus only with a tab stop
  if (s.Design) b.SetComponentState(csDesigning, true);
  if (s.Focused) {
    b.SetFocus();
    ProcessEvents();
  }
  const int mainX = 20, arrowX = kW - 5, y = 13;
  switch (s.Action) {
    case TAction::None: break;
    case TAction::HoverMain: fixture.Mouse(TMouseAction::Move, mainX, y); break;
    case TAction::HoverArrow: fixture.Mouse(TMouseAction::Move, arrowX, y); break;
    case TAction::PressMain:
      fixture.Mouse(TMouseAction::Move, mainX, y);
      fixture.Mouse(TMouseAction::Press, mainX, y);
      break;
    case TAction::PressArrow:
      fixture.Mouse(TMouseAction::Move, arrowX, y);
      fixture.Mouse(TMouseAction::Press, arrowX, y);
      break;
  }
  const bool pressing = s.Action == TAction::PressMain || s.Action == TAction::PressArrow;
  const int zone = s.Action == TAction::None ? -1
                   : (s.Action == TAction::HoverMain || s.Action == TAction::PressMain) ? 0 : 1;
  ASSERT_EQ(b.Focused(), s.Focused);
  ASSERT_EQ(BtnIdx(b), zone);
  ASSERT_EQ(ButtonDown(b), pressing);

  const TBitmap& face = fixture.Paint();
  const TColor K = CornerTree(face, clBlack);
  const TColor K1 = MixColors(kGrey240, clBlack, 50);
  const TColor inner = MixColors(K, clWhite, 50), dark = MixColors(K, clBlack, 75), light = MixColors(K, clWhite, 75);

  // Tints and glow at a probe low in each section, away from frame and content.
  const int mainProbeX = 30, arrowProbeX = kW - 6, probeY = kH - 4;
  EXPECT_EQ(Hex(face.GetPixelRGB(mainProbeX, probeY)), Hex(AfterStages(s.MainStages, mainProbeX, probeY)))
      << "main section: " << s.MainStages;
  EXPECT_EQ(Hex(face.GetPixelRGB(arrowProbeX, probeY)), Hex(AfterStages(s.ArrowStages, arrowProbeX, probeY)))
      << "arrow section: " << s.ArrowStages;

  // The outer ring, on the top row.
  const TColor top = face.GetPixelRGB(40, 0);
  switch (s.Ring) {
    case TRing::None: EXPECT_EQ(Hex(top), Hex(kGrey240)); break;
    case TRing::K1: EXPECT_EQ(Hex(top), Hex(K1)); break;
    case TRing::K: EXPECT_EQ(Hex(top), Hex(K)); break;
  }
  // Row 1 in each section and the right-hand columns of the main and the arrow section carry
  // the inner ring, the separator or the bevel when the frame stage ran.
  const TColor mainRow1 = face.GetPixelRGB(20, 1), arrowRow1 = face.GetPixelRGB(kW - 10, 1);
  const TColor mainRight = face.GetPixelRGB(kW - 20, 8), separator = face.GetPixelRGB(kW - 19, 8),
               arrowRight = face.GetPixelRGB(kW - 2, 8);
  if (s.Ring == TRing::K) {
    const bool mainDark = s.Bevel == TBevelSeen::Full || s.Bevel == TBevelSeen::Main;
    const bool arrowDark = s.Bevel == TBevelSeen::Full || s.Bevel == TBevelSeen::Arrow;
    EXPECT_EQ(Hex(mainRow1), Hex(mainDark ? dark : inner)) << "main section, row 1";
    EXPECT_EQ(Hex(arrowRow1), Hex(arrowDark ? dark : inner)) << "arrow section, row 1";
    EXPECT_EQ(Hex(arrowRight), Hex(arrowDark ? light : inner)) << "column W - 2";
    if (s.Separator) {
      EXPECT_EQ(Hex(separator), Hex(inner)) << "column W - 19";
    }
    if (s.Bevel == TBevelSeen::Main) {
      EXPECT_EQ(Hex(mainRight), Hex(light)) << "column W - 20";
    }
  } else {
    for (TColor c : {mainRow1, arrowRow1, arrowRight}) {
      EXPECT_NE(Hex(c), Hex(inner));
      EXPECT_NE(Hex(c), Hex(dark));
    }
  }
  // Without a separator column W - 19 carries the same tint as its neighbour (the glow, in red,
  // differs from column to column).
  if (!s.Separator) {
    EXPECT_EQ(Hex(separator & 0xFFFF00), Hex(face.GetPixelRGB(kW - 21, 8) & 0xFFFF00)) << "no separator";
  }

  // The content: the image's first pixel at (4, 11) or (5, 12); the arrow's bar at row 11 or 12.
  EXPECT_EQ(face.GetPixelRGB(4, 11) == kImageColor, !s.ImageShifted) << "image at its place";
  EXPECT_EQ(face.GetPixelRGB(8, 15) == kImageColor, s.ImageShifted) << "image moved by one";
  const TPoint a = ArrowPos(b);
  EXPECT_EQ(face.GetPixelRGB(a.X + 2, a.Y + 2) == kFontColor, s.ArrowShifted == 0) << "arrow at its place";
  EXPECT_EQ(face.GetPixelRGB(a.X + 9, a.Y + 3) == kFontColor, s.ArrowShifted == 1) << "arrow moved by one";

  // The corners: no tint (blue, green) and no frame ever; only the focus glow (red) reaches them.
  for (auto [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) {
    const TColor c = face.GetPixelRGB(x, y);
    EXPECT_EQ(GetGValue(c), 240) << x << "," << y;
    EXPECT_EQ(GetBValue(c), 240) << x << "," << y;
    if (!s.Focused) {
      EXPECT_EQ(GetRValue(c), 240) << x << "," << y;
    }
  }
  // What reached the window is the face bitmap.
  EXPECT_EQ(PixelsOf(face), PixelsOf(FaceBitmap(b)));

  if (pressing) fixture.Mouse(TMouseAction::Release, s.Action == TAction::PressMain ? mainX : arrowX, y);
}

using A = TAction;
using B = TBevelSeen;
using R = TRing;
// clang-format off
const TSituation kSituations[] = {
  // name                             foc    action        down   arrow  duo    design main   arrow  ring     sep    bevel      img    arrow
  {"IdleNoArrow",                     false, A::None,       false, false, false, false, "",    "",    R::None, false, B::None,  false, -1},
  {"IdleDownWithArrowIsNotPressed",   false, A::None,       true,  true,  false, false, "",    "",    R::None, false, B::None,  false,  0},
  {"IdleDuo",                         false, A::None,       false, true,  true,  false, "",    "",    R::None, false, B::None,  false,  0},
  {"HoverMain",                       false, A::HoverMain,  false, true,  false, false, "C",   "C",   R::K,    false, B::None,  false,  0},
  {"HoverDuoArrow",                   false, A::HoverArrow, false, true,  true,  false, "C",   "C",   R::K,    true,  B::None,  false,  0},
  {"HoverDownWithArrow",              false, A::HoverMain,  true,  true,  false, false, "C",   "C",   R::K,    false, B::None,  false,  0},
  {"PressedMain",                     false, A::PressMain,  false, false, false, false, "D",   "D",   R::K,    false, B::Full,  true,  -1},
  {"PressedArrowZoneNoDuo",           false, A::PressArrow, false, true,  false, false, "D",   "D",   R::K,    false, B::Full,  true,   1},
  {"DownWithoutArrowIsPressed",       false, A::None,       true,  false, false, false, "D",   "D",   R::K,    false, B::Full,  true,  -1},
  {"DuoPressedMain",                  false, A::PressMain,  false, true,  true,  false, "D",   "C",   R::K,    true,  B::Main,  true,   0},
  {"DuoPressedArrow",                 false, A::PressArrow, false, true,  true,  false, "C",   "D",   R::K,    true,  B::Arrow, false,  1},
  {"DuoDownLatched",                  false, A::None,       true,  false, true,  false, "C",   "D",   R::K,    true,  B::Arrow, false,  0},
  {"DuoDownLatchedHoverMain",         false, A::HoverMain,  true,  false, true,  false, "D",   "C",   R::K,    true,  B::Main,  true,   0},
  {"FocusedIdle",                     true,  A::None,       false, true,  false, false, "Cg",  "Cg",  R::K1,   false, B::None,  false,  0},
  {"FocusedHover",                    true,  A::HoverMain,  false, true,  false, false, "gC",  "gC",  R::K,    false, B::None,  false,  0},
  {"FocusedPressed",                  true,  A::PressMain,  false, false, false, false, "gD",  "gD",  R::K,    false, B::Full,  true,  -1},
  {"FocusedDuoPressedArrow",          true,  A::PressArrow, false, true,  true,  false, "gC",  "gD",  R::K,    true,  B::Arrow, false,  1},
  {"FocusedDownLatched",              true,  A::None,       true,  false, false, false, "CgD", "CgD", R::K,    false, B::Full,  true,  -1},
  {"FocusedDuoDownLatched",           true,  A::None,       true,  false, true,  false, "CgC", "CgD", R::K,    true,  B::Arrow, false,  0},
  {"DesignIdle",                      false, A::None,       false, true,  true,  true,  "",    "",    R::K,    true,  B::None,  false,  0},
  {"DesignHover",                     false, A::HoverMain,  false, true,  false, true,  "",    "",    R::K,    false, B::None,  false,  0},
  {"DesignDownWithoutArrow",          false, A::None,       true,  false, false, true,  "",    "",    R::K,    false, B::Full,  true,  -1},
  {"DesignDuoPressedArrow",           false, A::PressArrow, false, true,  true,  true,  "",    "",    R::K,    true,  B::Arrow, false,  1},
  {"DesignFocusedIdle",               true,  A::None,       false, true,  false, true,  "Cg",  "Cg",  R::K,    false, B::None,  false,  0},
  {"DesignFocusedHoverDuo",           true,  A::HoverMain,  false, true,  true,  true,  "g",   "g",   R::K,    true,  B::None,  false,  0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, GlassSituations, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------

// An idle button lets the parent show through untouched, here a gradient panel; other buttons
// on the same parent, even overlapping ones with their frame showing, do not appear in it.
TEST(GlassFace, IdleShowsExactlyTheParentBackground) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(40);
  auto* panel = new TqvVistaPanel(&form);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 32);
  auto make = [&](int left) {
    auto* b = new TqvGlassButton(&form);
    b->SetParent(panel);
    b->SetBounds(left, 3, 57, 26);
    b->SetCaption("");
    b->SetShadowStyle(ssNone);
    return b;
  };
  TqvGlassButton* idle = make(20);
  TqvGlassButton* other = make(50);
  ShowAndWait(form);
  SendMouse(form, TMouseAction::Move, mbLeft, 85, 15);  // over the other one only
  ASSERT_EQ(BtnIdx(*other), 0);
  ASSERT_EQ(BtnIdx(*idle), -1);
  other->UpdateSurface(true);
  panel->UpdateSurface(true);
  idle->UpdateSurface(true);
  const TBitmap& back = panel->Surface();
  const TBitmap& face = idle->Surface();
  int differing = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 57; ++x) differing += face.GetPixelRGB(x, y) != back.GetPixelRGB(20 + x, 3 + y);
  EXPECT_EQ(differing, 0);
}

// The duo separator takes the ring's colour with a single border, the inner ring's otherwise.
TEST(GlassFace, SeparatorColour) {
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "SingleBorder" : "two rings");
    constexpr int W = 57, H = 27;
    TGlassFixture fixture(W, H);
    TqvGlassButton& b = *fixture.Button;
    b.SetColorFrame(clSilver);
    b.SetDuoStyle(true);
    b.SetSingleBorder(single);
    fixture.Mouse(TMouseAction::Move, 10, 13);
    const TBitmap& face = fixture.Paint();
    TPixelSet column;
    AddColumn(column, W - 19, 1, H - 2);
    EXPECT_EQ(Mismatches(face, column, single ? Grey(216) : Grey(235)), "");
  }
}

// Faces too small for the rings or the two sections: painted in every state without failing,
// the face bitmap at the client size.
TEST(GlassFace, VerySmallFaces) {
  struct TSize2 {
    int W, H;
    bool Duo;
  };
  for (const TSize2 sz : {TSize2{0, 0, false}, {1, 1, false}, {4, 4, false}, {4, 4, true}, {5, 5, false},
                          {21, 27, true}, {22, 27, true}, {57, 3, true}}) {
    SCOPED_TRACE(std::to_string(sz.W) + "x" + std::to_string(sz.H) + (sz.Duo ? " duo" : ""));
    TGlassFixture fixture(sz.W, sz.H);
    TqvGlassButton& b = *fixture.Button;
    b.SetDuoStyle(sz.Duo);
    b.SetArrow(true);
    b.SetCaption("Open...");
    b.SetShadowStyle(ssGlow);
    b.SetImages(glasstest::MakeSolidList(fixture.Form, 16, 16, 1, clRed));
    b.SetImageIdx(0);
    b.SetTabStop(true);
    b.SetFocus();
    ProcessEvents();
    for (bool design : {false, true}) {
      b.SetComponentState(csDesigning, design);
      for (bool down : {false, true}) {
        b.SetDown(down);
        b.SetArrow(!down);
        const TBitmap& face = fixture.Paint();
        EXPECT_EQ(face.Width(), sz.W);
        EXPECT_EQ(face.Height(), sz.H);
        if (sz.W > 0 && sz.H > 0) fixture.Mouse(TMouseAction::Press, sz.W - 1, sz.H - 1);
        b.DrawButton();
        EXPECT_EQ(FaceBitmap(b).Width(), sz.W);
        EXPECT_EQ(FaceBitmap(b).Height(), sz.H);
        if (sz.W > 0 && sz.H > 0) fixture.Mouse(TMouseAction::Release, sz.W - 1, sz.H - 1);
      }
    }
  }
}

// A face beyond the largest composed surface is never composed, neither by a paint nor by a press
// (which composes at once); the button goes on working.
TEST(GlassFace, FacesBeyondTheLargestSurfaceAreNotComposed) {
  TGlassFixture fixture(57, 27);
  TqvGlassButton& b = *fixture.Button;
  b.SetCaption("Open...");
  int clicks = 0;
  b.OnClick = [&](TObject*) { ++clicks; };
  b.SetBounds(0, 0, 32767, 32767);
  fixture.Paint();
  fixture.Mouse(TMouseAction::Click, 10, 10);
  b.DrawButton();
  EXPECT_EQ(FaceBitmap(b).Width(), 0) << "the face goes with the surface";
  EXPECT_EQ(b.Surface().Width(), 0);
  EXPECT_EQ(clicks, 1);
  b.SetBounds(0, 0, 57, 27);
  EXPECT_EQ(fixture.Paint().Width(), 57);
}

// Under 5 x 5 no ring is drawn; a duo face under 22 columns is drawn as one section, exactly
// like a single face with an arrow; from 22 columns it has its separator.
TEST(GlassFace, SmallFacesChosenLook) {
  {
    TGlassFixture fixture(4, 4);
    fixture.Button->SetComponentState(csDesigning, true);  // the frame would always show
    const TBitmap& face = fixture.Paint();
    EXPECT_EQ(PixelsOf(face), std::vector<TColor>(16, kGrey240));
  }
  for (int W : {21, 22}) {
    SCOPED_TRACE(W);
    std::vector<TColor> faces[2];
    for (bool duo : {false, true}) {
      TGlassFixture fixture(W, 27);
      TqvGlassButton& b = *fixture.Button;
      b.SetColorFrame(clSilver);
      b.SetDuoStyle(duo);
      b.SetArrow(true);
      fixture.Mouse(TMouseAction::Move, W - 2, 13);
      fixture.Mouse(TMouseAction::Press, W - 2, 13);
      faces[duo] = PixelsOf(fixture.Paint());
      if (duo && W == 22) {
        EXPECT_EQ(fixture.Paint().GetPixelRGB(W - 19, 13), Grey(235)) << "separator";
      }
      fixture.Mouse(TMouseAction::Release, W - 2, 13);
    }
    EXPECT_EQ(faces[0] == faces[1], W < 22);
  }
}

// Without a parent nothing shows through: the face starts from the button-face colour, whatever
// the bitmap held before.
TEST(GlassFace, WithoutParentStartsFromButtonFace) {
  TqvGlassButton b(nullptr);
  b.SetBounds(0, 0, 30, 12);
  b.SetCaption("");
  b.SetShadowStyle(ssNone);
  FaceBitmap(b).SetSize(30, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 30; ++x) FaceBitmap(b).SetPixelRGB(x, y, clRed);
  b.UpdateSurface(true);
  EXPECT_EQ(PixelsOf(b.Surface()), std::vector<TColor>(30 * 12, ColorToRGB(clBtnFace)));
}

// A paint into another context (WM_PAINT with a context, as a child's background asks of its
// parent) composes the face there, at the context's origin: the same face as the window's own
// paint, which the surface keeps.
// The window's paint composes the face afresh, the one a paint of the surface composes, and the
// button keeps no picture of itself after it.
TEST(GlassFace, TheWindowShowsTheFaceAndTheButtonKeepsNoPictureOfIt) {
  TGlassFixture fixture(60, 24);
  TqvGlassButton& b = *fixture.Button;
  b.SetCaption("Go");
  b.SetShadowStyle(ssGlow);
  fixture.Mouse(TMouseAction::Move, 10, 10);  // hot
  const std::vector<TColor> face = PixelsOf(fixture.Paint());
  b.Widget()->repaint();
  EXPECT_EQ(b.Surface().Width(), 0);
  QWidget* w = fixture.Form->Widget();
  const QImage shown = w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<TColor> onScreen;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x) {
      const QRgb c = shown.pixel(fixture.Left + x, fixture.Top + y);
      onScreen.push_back(static_cast<TColor>(RGB(qRed(c), qGreen(c), qBlue(c))));
    }
  EXPECT_EQ(onScreen, face);
}

TEST(GlassFace, PaintIntoAnotherContextDrawsTheSameFace) {
  TGlassFixture fixture(40, 20);
  TqvGlassButton& b = *fixture.Button;
  b.SetCaption("Go");
  b.SetShadowStyle(ssGlow);
  fixture.Mouse(TMouseAction::Move, 10, 10);
  const std::vector<TColor> face = PixelsOf(fixture.Paint());
  TBitmap other;
  other.SetPixelFormat(pf24bit);
  other.SetSize(50, 26);
  other.Canvas().Brush().SetColor(clRed);
  other.Canvas().FillRect(TRect{0, 0, 50, 26});
  HDC dc = other.Canvas().Handle();
  SetViewportOrgEx(dc, 4, 3, nullptr);
  b.Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(dc), 0);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  std::vector<TColor> drawn;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) drawn.push_back(other.GetPixelRGB(x + 4, y + 3));
  EXPECT_EQ(drawn, face);
  EXPECT_EQ(other.GetPixelRGB(3, 2), clRed) << "nothing beyond the face";
  EXPECT_EQ(PixelsOf(b.Surface()), face) << "the surface keeps the window's face";
  EXPECT_EQ(PixelsOf(fixture.Paint()), face);
}

// The blurred shadow masks are kept between paints: after any change of what they are drawn
// from, a button's face is the face of a new button made with that content at once.
TEST(GlassFace, KeptShadowsFollowEveryChangeOfTheContent) {
  struct Change {
    const char* name;
    std::function<void(TqvGlassButton&, TComponent* owner)> apply;
  };
  const Change changes[]{
      {"caption", [](TqvGlassButton& b, TComponent*) { b.SetCaption("Gone"); }},
      {"font", [](TqvGlassButton& b, TComponent*) { TFont f = b.Font(); f.SetHeight(-14); b.SetFont(f); }},
      {"font style", [](TqvGlassButton& b, TComponent*) { TFont f = b.Font(); f.SetStyle(fsBold); b.SetFont(f); }},
      {"drop shadow", [](TqvGlassButton& b, TComponent*) { b.SetShadowStyle(ssDrop); }},
      {"size", [](TqvGlassButton& b, TComponent*) { b.SetWidth(b.Width() + 7); }},
      {"image offset", [](TqvGlassButton& b, TComponent*) { b.SetImageOffset(9); }},
      {"arrow", [](TqvGlassButton& b, TComponent*) { b.SetArrow(true); }},
      {"duo arrow", [](TqvGlassButton& b, TComponent*) { b.SetArrow(true); b.SetDuoStyle(true); }},
      {"image index",
       [](TqvGlassButton& b, TComponent* owner) {
         b.SetImages(glasstest::MakeImageList(owner, 12, 12, 2, [](int x, int y) { return x + y < 12 ? clRed : clNone; }));
         b.SetImageIdx(1);
       }},
      {"the list's images",
       [](TqvGlassButton& b, TComponent*) {
         auto* list = static_cast<TCustomImageList*>(b.Images());
         list->Clear();
         TBitmap image;
         image.SetSize(12, 12);
         list->Add(image, std::vector<bool>(144, false));
       }},
  };
  // The content every button starts from: a caption, a glow and the first of two images.
  const auto startingContent = [](TGlassFixture& f) {
    TqvGlassButton& b = *f.Button;
    b.SetCaption("Go");
    b.SetShadowStyle(ssGlow);
    b.SetImages(glasstest::MakeImageList(f.Form, 12, 12, 2, [](int x, int) { return x < 6 ? clBlue : clNone; }));
    b.SetImageIdx(0);
  };
  for (const Change& c : changes) {
    TGlassFixture fixture(70, 24);
    startingContent(fixture);
    fixture.Paint();
    c.apply(*fixture.Button, fixture.Form);
    const std::vector<TColor> kept = PixelsOf(fixture.Paint());

    TGlassFixture fresh(70, 24);
    startingContent(fresh);
    c.apply(*fresh.Button, fresh.Form);
    EXPECT_EQ(kept, PixelsOf(fresh.Paint())) << c.name;
  }
}

// Only the masks of the buttons a thread painted last are kept: a button whose masks were let go
// while more others painted draws them again, to the same face.
TEST(GlassFace, ShadowsLetGoAreDrawnAgainTheSame) {
  TGlassFixture fixture(70, 24);
  TqvGlassButton& first = *fixture.Button;
  first.SetCaption("First");
  first.SetShadowStyle(ssGlow);
  const std::vector<TColor> before = PixelsOf(fixture.Paint());
  std::vector<TqvGlassButton*> others;
  for (int i = 0; i < kMaxKeptShadows + 6; ++i) {
    auto* b = new TqvGlassButton(fixture.Form);
    b->SetParent(fixture.Panel);
    b->SetBounds(100, 40, 60, 22);
    b->SetCaption("B" + std::to_string(i));
    b->UpdateSurface(true);
    others.push_back(b);
  }
  EXPECT_EQ(PixelsOf(fixture.Paint()), before);
}

}  // namespace
