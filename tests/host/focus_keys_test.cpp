// Focus and keys through Qt's real event path: a click does not move the focus, the dialog code
// decides who gets a key press, and Tab, Shift+Tab and SelectNext walk the tab order (the demo's
// tree stored while loading included).
#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "control_probe.h"

using namespace qv;
using namespace controltest;

namespace {

// A form that writes down the dialog keys it is offered.
class TProbeForm : public TForm {
 public:
  using TForm::TForm;
  std::vector<std::string> Offered;

 protected:
  bool DialogKey(std::uint16_t Key, TShiftState Shift) override {
    Offered.push_back(std::to_string(Key));
    return TForm::DialogKey(Key, Shift);
  }
};

TEST(Controls, QtDoesNotMoveTheFocusOnClick) {
  TForm form(nullptr);
  TProbe* a = MakeProbe(&form, &form, "a", Rect(0, 0, 50, 30));
  TProbe* b = MakeProbe(&form, &form, "b", Rect(60, 0, 110, 30));
  ShowAndActivate(form);
  ASSERT_TRUE(a->Focused());  // the first tab stop got the focus on Show
  EXPECT_EQ(form.ActiveControl(), a);
  QTest::mouseClick(WindowOf(form), Qt::LeftButton, Qt::NoModifier, QPoint(70, 10));
  QTest::mouseClick(WindowOf(form), Qt::RightButton, Qt::NoModifier, QPoint(70, 10));
  EXPECT_TRUE(a->Focused());
  EXPECT_FALSE(b->Focused());
  EXPECT_TRUE(Without(b->OwnLog, "focus") == b->OwnLog);
  EXPECT_NE(std::find(b->OwnLog.begin(), b->OwnLog.end(), "b:down:R@10,10"), b->OwnLog.end());
  b->SetFocus();  // the control itself may take it
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(form.ActiveControl(), b);
  EXPECT_EQ(a->OwnLog.back(), "a:killfocus");
  EXPECT_EQ(b->OwnLog.back(), "b:setfocus");
}

struct TKeyCase {
  const char* Name;
  Qt::Key QtKey;
  std::intptr_t DlgCode;
  bool OfferedToForm;
  std::uint16_t Code;
};

class KeyRouting : public ::testing::TestWithParam<TKeyCase> {};

// Two probes: b has the focus; a second one is there so that Tab has somewhere to go.
TEST_P(KeyRouting, DialogCodeDecidesWhoGetsThePress) {
  const TKeyCase& c = GetParam();
  TProbeForm form(nullptr);
  std::vector<std::string> log;
  MakeProbe(&form, &form, "a", Rect(0, 0, 50, 30), &log);
  TProbe* b = MakeProbe(&form, &form, "b", Rect(60, 0, 110, 30), &log);
  b->DlgCode = c.DlgCode;
  ShowAndActivate(form);
  b->SetFocus();
  ASSERT_TRUE(b->Focused());
  log.clear();
  QTest::keyClick(WindowOf(form), c.QtKey);
  const std::string code = std::to_string(c.Code);
  std::vector<std::string> expected{"b:keydown:" + code, "b:keyup:" + code};
  // Tab taken by the form moves the focus; the release then reaches the new focus.
  if (c.Code == VK_TAB && c.OfferedToForm) expected = {"b:killfocus", "a:setfocus", "a:keyup:" + code};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(form.Offered, c.OfferedToForm ? std::vector<std::string>{code} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Controls, KeyRouting,
    ::testing::Values(
        TKeyCase{"TabUnwantedMovesTheFocus", Qt::Key_Tab, 0, true, VK_TAB},
        TKeyCase{"TabWantedStaysWithTheControl", Qt::Key_Tab, DLGC_WANTTAB, false, VK_TAB},
        TKeyCase{"TabWithAllKeysStaysWithTheControl", Qt::Key_Tab, DLGC_WANTALLKEYS, false, VK_TAB},
        TKeyCase{"EnterOfferedThenToTheControl", Qt::Key_Return, DLGC_WANTARROWS, true, VK_RETURN},
        TKeyCase{"KeypadEnterIsEnter", Qt::Key_Enter, 0, true, VK_RETURN},
        TKeyCase{"EscapeOfferedThenToTheControl", Qt::Key_Escape, DLGC_WANTARROWS, true, VK_ESCAPE},
        TKeyCase{"ArrowWithoutWantArrowsIsOffered", Qt::Key_Left, 0, true, VK_LEFT},
        TKeyCase{"ArrowWantedGoesStraightToTheControl", Qt::Key_Down, DLGC_WANTARROWS, false, VK_DOWN},
        TKeyCase{"UpWanted", Qt::Key_Up, DLGC_WANTARROWS, false, VK_UP},
        TKeyCase{"RightWanted", Qt::Key_Right, DLGC_WANTARROWS, false, VK_RIGHT},
        TKeyCase{"SpaceIsNoDialogKey", Qt::Key_Space, 0, false, VK_SPACE},
        TKeyCase{"LetterCode", Qt::Key_Q, 0, false, 'Q'},
        TKeyCase{"DigitCode", Qt::Key_7, 0, false, '7'}),
    [](const ::testing::TestParamInfo<TKeyCase>& info) { return std::string(info.param.Name); });

// The demo's tree, built the way a form description builds it: everything owned by the form and
// flagged as loading; pnl1 (created first) stores TabOrder 1, the gradient panels store none, the
// buttons in each panel store theirs.
struct TDemoTree {
  TForm* Form;
  std::vector<std::string> Log;
  std::vector<TComponent*> Created;

  TWinControl* Panel(const std::string& name, TRect r, int tabOrder) {
    auto* p = new TProbe(Form, &Log);
    Created.push_back(p);
    p->SetComponentState(csLoading, true);
    p->SetName(name);
    p->SetParent(Form);
    p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (tabOrder >= 0) p->SetTabOrder(tabOrder);
    return p;
  }
  void Button(TWinControl* parent, const std::string& name, int left, int tabOrder) {
    auto* b = new TProbe(Form, &Log);
    Created.push_back(b);
    b->SetComponentState(csLoading, true);
    b->SetName(name);
    b->SetParent(Form);  // a button's constructor parents it to a windowed owner first
    b->SetParent(parent);
    b->SetBounds(left, 3, 60, 26);
    b->SetTabStop(true);
    b->SetTabOrder(tabOrder);
  }
  explicit TDemoTree(TForm* form) : Form(form) {
    Form->SetComponentState(csLoading, true);
    Form->SetClientWidth(380);
    Form->SetClientHeight(171);
    TWinControl* pnl1 = Panel("pnl1", Rect(235, 120, 372, 163), 1);
    Button(pnl1, "btnGlass4", 23, 0);
    TWinControl* top = Panel("vpnlTop", Rect(0, 0, 380, 32), -1);
    Button(top, "btnGlass1", 3, 0);
    Button(top, "btnGlass2", 298, 3);
    Button(top, "btnGlass3", 98, 1);
    Button(top, "btnGlass5", 166, 2);
    TWinControl* p1 = Panel("qvVistaPanel1", Rect(0, 64, 380, 96), -1);
    Button(p1, "qvGlassButton1", 3, 0);
    Button(p1, "qvGlassButton2", 298, 3);
    Button(p1, "qvGlassButton3", 98, 1);
    Button(p1, "qvGlassButton4", 166, 2);
    TWinControl* p2 = Panel("qvVistaPanel2", Rect(0, 32, 380, 64), -1);
    Button(p2, "qvGlassButton5", 3, 0);
    Button(p2, "qvGlassButton6", 298, 3);
    Button(p2, "qvGlassButton7", 98, 1);
    Button(p2, "qvGlassButton8", 166, 2);
    Form->Loaded();
    for (TComponent* c : Created) c->Loaded();
  }
};

const std::vector<std::string> kDemoTabSequence = {
    "btnGlass1",      "btnGlass3",      "btnGlass5",      "btnGlass2",      "btnGlass4",
    "qvGlassButton1", "qvGlassButton3", "qvGlassButton4", "qvGlassButton2", "qvGlassButton5",
    "qvGlassButton7", "qvGlassButton8", "qvGlassButton6"};

std::vector<std::string> Names(const std::vector<TWinControl*>& list) {
  std::vector<std::string> out;
  for (TWinControl* w : list) out.push_back(w->Name());
  return out;
}

TEST(Controls, TabOrderStoredWhileLoadingGivesTheDemoSequence) {
  TForm form(nullptr);
  TDemoTree tree(&form);
  std::vector<TWinControl*> list;
  form.GetTabOrderList(list);
  std::vector<TWinControl*> tabStops;
  for (TWinControl* w : list)
    if (w->TabStop()) tabStops.push_back(w);
  EXPECT_EQ(Names(tabStops), kDemoTabSequence);
  std::vector<std::string> children;
  for (int i = 0; i < form.ControlCount(); ++i) children.push_back(form.Controls(i)->Name());
  // Creation order is kept for the children list; the tab list is what moved.
  EXPECT_EQ(children, (std::vector<std::string>{"pnl1", "vpnlTop", "qvVistaPanel1", "qvVistaPanel2"}));
  auto* pnl1 = static_cast<TWinControl*>(form.FindComponent("pnl1"));
  auto* top = static_cast<TWinControl*>(form.FindComponent("vpnlTop"));
  EXPECT_EQ(top->TabOrder(), 0);
  EXPECT_EQ(pnl1->TabOrder(), 1);
}

TEST(Controls, TabAndShiftTabWalkTheTabOrderAndWrap) {
  TForm form(nullptr);
  TDemoTree tree(&form);
  ShowAndActivate(form);
  QWindow* win = WindowOf(form);
  auto focusedName = [&]() -> std::string {
    std::vector<TWinControl*> list;
    form.GetTabOrderList(list);
    for (TWinControl* w : list)
      if (w->Focused()) return w->Name();
    return "(none)";
  };
  std::vector<std::string> forward{focusedName()};
  for (std::size_t i = 0; i < kDemoTabSequence.size(); ++i) {
    QTest::keyClick(win, Qt::Key_Tab);
    forward.push_back(focusedName());
  }
  std::vector<std::string> expected = kDemoTabSequence;
  expected.push_back(kDemoTabSequence.front());  // round from the last to the first
  EXPECT_EQ(forward, expected);

  std::vector<std::string> backward;
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(win, Qt::Key_Tab, Qt::ShiftModifier);
    backward.push_back(focusedName());
  }
  EXPECT_EQ(backward, (std::vector<std::string>{"qvGlassButton6", "qvGlassButton8"}));
  QTest::keyClick(win, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focusedName(), "qvGlassButton7");
}

TEST(Controls, SelectNextGoesRoundWithinTheParentAndSkipsWhatCannotTakeTheFocus) {
  TForm form(nullptr);
  TProbe* panel = MakeProbe(&form, &form, "panel", Rect(0, 0, 300, 40), nullptr, false);
  TProbe* a = MakeProbe(&form, panel, "a", Rect(0, 0, 50, 30));
  TProbe* off = MakeProbe(&form, panel, "off", Rect(60, 0, 110, 30), nullptr, false);
  TProbe* b = MakeProbe(&form, panel, "b", Rect(120, 0, 170, 30));
  TProbe* hidden = MakeProbe(&form, panel, "hidden", Rect(180, 0, 230, 30));
  TProbe* disabled = MakeProbe(&form, panel, "disabled", Rect(240, 0, 290, 30));
  hidden->SetVisible(false);
  disabled->SetEnabled(false);
  TProbe* outside = MakeProbe(&form, &form, "outside", Rect(0, 50, 50, 80));
  ShowAndActivate(form);

  EXPECT_EQ(panel->FindNextControl(a, true, true), b);
  EXPECT_EQ(panel->FindNextControl(b, true, true), a);   // round from the last
  EXPECT_EQ(panel->FindNextControl(a, false, true), b);  // round from the first, backwards
  EXPECT_EQ(panel->FindNextControl(a, true, false), off);
  EXPECT_EQ(panel->FindNextControl(nullptr, true, true), a);
  EXPECT_EQ(panel->FindNextControl(nullptr, false, true), b);
  // The form's list holds the panel (a container without TabStop: passed over even when tab
  // stops are not checked) and the control outside it.
  EXPECT_EQ(form.FindNextControl(outside, true, false), a);

  b->SetFocus();
  panel->SelectNext(b, true, true);
  EXPECT_TRUE(a->Focused());
  panel->SelectNext(a, false, true);
  EXPECT_TRUE(b->Focused());

  // Alone in its parent, a control finds itself.
  TProbe* lone = MakeProbe(&form, outside, "lone", Rect(0, 0, 10, 10));
  EXPECT_EQ(outside->FindNextControl(lone, true, true), lone);
}

}  // namespace
