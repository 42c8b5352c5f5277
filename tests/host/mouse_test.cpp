// Mouse input through Qt's real event path: presses, releases, double clicks and moves turned
// into the control's notifications in order, clicks only with csClickEvents, the left button
// carried while held (also outside), and entering and leaving.
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <QvControls/forms.h>
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

// One input event for the table to replay. Button is passed on for presses, releases and double
// clicks; a Move step ignores it.
struct TMouseStep {
  enum TKind { Move, Press, Release, DoubleClick } Kind;
  Qt::MouseButton Button;
  QPoint Pos;  // form client coordinates
};

// One row of the table. ExtraStyle is or-ed onto the base style in the test body, and Name becomes
// part of the gtest name, so it has to be unique and made of letters, digits or underscores.
struct TMouseCase {
  const char* Name;
  TControlStyle ExtraStyle;
  std::vector<TMouseStep> Steps;
  std::vector<std::string> Expected;  // the probe's log without its mouse moves
};

// The probe sits at (10, 10), 50 x 30, on a 200 x 100 form.
class MouseTranslation : public ::testing::TestWithParam<TMouseCase> {};

TEST_P(MouseTranslation, NotificationsComeInOrder) {
  const TMouseCase& c = GetParam();
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(10, 10, 60, 40));
  // csDoubleClicks is left out of the base set, so a row must ask for it through ExtraStyle.
  p->SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | c.ExtraStyle);
  ShowAndActivate(form);
  QWindow* win = WindowOf(form);
  // The pointer is parked outside the probe before the log is cleared, so each row starts from the
  // same place and entries from showing the form do not count.
  QTest::mouseMove(win, QPoint(150, 80));
  p->OwnLog.clear();
  for (const TMouseStep& s : c.Steps) {
    switch (s.Kind) {
      case TMouseStep::Move: QTest::mouseMove(win, s.Pos); break;
      case TMouseStep::Press: QTest::mousePress(win, s.Button, Qt::NoModifier, s.Pos); break;
      case TMouseStep::Release: QTest::mouseRelease(win, s.Button, Qt::NoModifier, s.Pos); break;
      // This single step plays both presses and both releases, so a row needs no Release step
      // after it.
      case TMouseStep::DoubleClick: QTest::mouseDClick(win, s.Button, Qt::NoModifier, s.Pos); break;
    }
  }
  // What remains is compared as a whole and in order, so an additional notification fails the row
  // just as a missing one does.
  EXPECT_EQ(Without(Without(Without(p->OwnLog, "move"), "enter"), "leave"), c.Expected);
}

// Form coordinates; the log holds them relative to the probe's corner at (10, 10). kInside is
// therefore logged as 10,15 and kBelow as 10,80, which is past the probe's height of 30 but still
// on the form.
const QPoint kInside(20, 25), kBelow(20, 90);

// In the expected logs the click comes before the mouse up, and "+left" appears on a left press
// but not on its release. With csDoubleClicks the second press logs dblclick ahead of its down,
// which gains "+dbl", and the second release brings no click.
INSTANTIATE_TEST_SUITE_P(
    Controls, MouseTranslation,
    ::testing::Values(
        TMouseCase{"LeftReleaseInsideClicksBeforeMouseUp", 0,
                   {{TMouseStep::Press, Qt::LeftButton, kInside}, {TMouseStep::Release, Qt::LeftButton, kInside}},
                   {"p:down:L@10,15+left", "p:click", "p:up:L@10,15"}},
        TMouseCase{"LeftReleaseOutsideStillReachesTheControlWithoutClick", 0,
                   {{TMouseStep::Press, Qt::LeftButton, kInside}, {TMouseStep::Release, Qt::LeftButton, kBelow}},
                   {"p:down:L@10,15+left", "p:up:L@10,80"}},
        TMouseCase{"RightButtonNeverClicks", 0,
                   {{TMouseStep::Press, Qt::RightButton, kInside}, {TMouseStep::Release, Qt::RightButton, kInside}},
                   {"p:down:R@10,15", "p:up:R@10,15"}},
        TMouseCase{"MiddleButtonNeverClicks", 0,
                   {{TMouseStep::Press, Qt::MiddleButton, kInside}, {TMouseStep::Release, Qt::MiddleButton, kInside}},
                   {"p:down:M@10,15", "p:up:M@10,15"}},
        TMouseCase{"DoubleClickIsTwoClicksWithoutDoubleClickStyle", 0,
                   {{TMouseStep::DoubleClick, Qt::LeftButton, kInside}},
                   {"p:down:L@10,15+left", "p:click", "p:up:L@10,15", "p:down:L@10,15+left", "p:click",
                    "p:up:L@10,15"}},
        TMouseCase{"DoubleClickStyleGivesDblClickAndNoSecondClick", csDoubleClicks,
                   {{TMouseStep::DoubleClick, Qt::LeftButton, kInside}},
                   {"p:down:L@10,15+left", "p:click", "p:up:L@10,15", "p:dblclick", "p:down:L@10,15+left+dbl",
                    "p:up:L@10,15"}}),
    [](const ::testing::TestParamInfo<TMouseCase>& info) { return std::string(info.param.Name); });

TEST(Controls, ClickNeedsClickEventsStyle) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(10, 10, 60, 40));
  // Same press and release as the table's first row, but without csClickEvents: down and up must
  // still arrive, and only the click drops out.
  p->SetControlStyle(csCaptureMouse);
  ShowAndActivate(form);
  p->OwnLog.clear();
  QTest::mouseClick(WindowOf(form), Qt::LeftButton, Qt::NoModifier, kInside);
  EXPECT_EQ(Without(Without(p->OwnLog, "move"), "enter"), (std::vector<std::string>{"p:down:L@10,15+left", "p:up:L@10,15"}));
}

TEST(Controls, MouseMoveCarriesLeftWhileHeldAlsoOutside) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(10, 10, 60, 40));
  ShowAndActivate(form);
  p->OwnLog.clear();
  QWindow* win = WindowOf(form);
  // This move comes ahead of the press so that the first logged move, 20,10 in probe coordinates,
  // has no button held.
  QTest::mouseMove(win, QPoint(30, 20));
  QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
  QTest::mouseMove(win, QPoint(150, 90));  // far outside the probe: the grab keeps it here
  QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(150, 90));
  // Back over the probe, because once the button is up a move outside would no longer be carried
  // to it.
  QTest::mouseMove(win, QPoint(31, 21));
  // Leave entries are not filtered out, so one at either end of the list would fail the front or
  // back check below.
  const auto moves = Without(Without(Without(p->OwnLog, "down"), "up"), "enter");
  ASSERT_FALSE(moves.empty());
  EXPECT_NE(std::find(moves.begin(), moves.end(), "p:move@140,80+left"), moves.end());
  EXPECT_EQ(moves.front(), "p:move@20,10");  // before the press: no ssLeft
  EXPECT_EQ(moves.back(), "p:move@21,11");   // after the release: none either
}

TEST(Controls, EnterAndLeaveReachTheControlAndThePassOnReachesTheParent) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TProbe* holder = MakeProbe(&form, &form, "holder", Rect(0, 0, 150, 80), nullptr, false);
  TProbe* p = MakeProbe(&form, holder, "p", Rect(10, 10, 60, 40));
  int fired = 0;
  // A wrong sender adds 100, so a final count of 1 proves a single call with the probe itself as
  // sender.
  p->OnMouseEnter = [&](TObject* sender) { fired += sender == p ? 1 : 100; };
  ShowAndActivate(form);
  p->OwnLog.clear();
  QWindow* win = WindowOf(form);
  QTest::mouseMove(win, QPoint(180, 90));
  // (100, 70) lies within the holder's 150 x 80 but right of and below the probe, which ends at
  // (60, 40); the probe must log nothing yet.
  QTest::mouseMove(win, QPoint(100, 70));  // into the holder only
  QTest::mouseMove(win, QPoint(20, 20));   // into the probe
  QTest::mouseMove(win, QPoint(180, 90));  // out of both
  EXPECT_EQ(Without(p->OwnLog, "move"), (std::vector<std::string>{"p:enter", "p:leave"}));
  EXPECT_EQ(fired, 1);
  // The parent is told which child it concerns by the child's address, and exactly one such notice
  // is recorded for the whole trip.
  EXPECT_EQ(holder->ChildNotices, (std::vector<std::intptr_t>{reinterpret_cast<std::intptr_t>(p)}));
}

}  // namespace
