// The control layer driven through Qt's real event path: mouse and key translation, enter and
// leave, focus and tab order, alignment and anchors, ownership, painting and posted messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QScreen>
#include <QWindow>
#include <QPaintEvent>

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include "automation.h"

using namespace qv;

namespace {

std::string ButtonName(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

// Strings here are built by appending: GCC 12 warns falsely (-Wrestrict, inside
// std::string's insert) on "literal" + std::string in optimised builds.
std::string At(int x, int y) { return std::string("@").append(std::to_string(x)).append(",").append(std::to_string(y)); }

// A custom control that writes down every notification the base gives it.
class TProbe : public TCustomControl {
 public:
  explicit TProbe(TComponent* AOwner, std::vector<std::string>* log = nullptr)
      : TCustomControl(AOwner), FLog(log ? log : &OwnLog) {}

  std::vector<std::string> OwnLog;
  std::intptr_t DlgCode = 0;
  TColor PaintColor = clRed;
  int Paints = 0;
  bool OutOfMemory = false;  // the next Paint throws std::bad_alloc
  std::vector<std::intptr_t> ChildNotices;  // LParam of CM_MOUSEENTER passed up from a child

  void Note(const std::string& s) { FLog->push_back(Name() + ":" + s); }

 protected:
  void Click() override {
    Note("click");
    TCustomControl::Click();
  }
  void DblClick() override { Note("dblclick"); }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Note("down:" + ButtonName(b) + At(x, y) + ((s & ssLeft) ? "+left" : "") + ((s & ssDouble) ? "+dbl" : ""));
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Note("up:" + ButtonName(b) + At(x, y) + ((s & ssLeft) ? "+left" : ""));
  }
  void MouseMove(TShiftState s, int x, int y) override {
    Note("move" + At(x, y) + ((s & ssLeft) ? "+left" : ""));
  }
  void KeyDown(std::uint16_t& Key, TShiftState) override { Note(std::string("keydown:").append(std::to_string(Key))); }
  void KeyUp(std::uint16_t& Key, TShiftState) override { Note(std::string("keyup:").append(std::to_string(Key))); }
  void Dispatch(TMessage& m) override {
    switch (m.Msg) {
      case CM_MOUSEENTER:
        if (m.LParam == 0) Note("enter"); else ChildNotices.push_back(m.LParam);
        break;
      case CM_MOUSELEAVE:
        if (m.LParam == 0) Note("leave");
        break;
      case WM_SETFOCUS: Note("setfocus"); break;
      case WM_KILLFOCUS: Note("killfocus"); break;
      case WM_GETDLGCODE:
        TCustomControl::Dispatch(m);
        m.Result = DlgCode;
        return;
      default: break;
    }
    TCustomControl::Dispatch(m);
  }
  void Paint() override {
    ++Paints;
    if (std::exchange(OutOfMemory, false)) throw std::bad_alloc();
    Canvas().Brush().SetColor(PaintColor);
    Canvas().FillRect(Rect(1, 1, 3, 3));
  }

 private:
  std::vector<std::string>* FLog;
};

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

TProbe* MakeProbe(TComponent* owner, TWinControl* parent, const std::string& name, TRect r,
                  std::vector<std::string>* log = nullptr, bool tabStop = true) {
  auto* p = new TProbe(owner, log);
  p->SetName(name);
  p->SetParent(parent);
  p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  p->SetTabStop(tabStop);
  return p;
}

void ShowAndActivate(TForm& form) {
  form.Show();
  form.Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
}

QWindow* WindowOf(TForm& form) { return form.Widget()->windowHandle(); }

std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& part) {
  std::vector<std::string> out;
  for (const auto& s : log)
    if (s.find(part) == std::string::npos) out.push_back(s);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Mouse

struct TMouseStep {
  enum TKind { Move, Press, Release, DoubleClick } Kind;
  Qt::MouseButton Button;
  QPoint Pos;  // form client coordinates
};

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
  p->SetControlStyle(csCaptureMouse | csClickEvents | csSetCaption | c.ExtraStyle);
  ShowAndActivate(form);
  QWindow* win = WindowOf(form);
  QTest::mouseMove(win, QPoint(150, 80));
  p->OwnLog.clear();
  for (const TMouseStep& s : c.Steps) {
    switch (s.Kind) {
      case TMouseStep::Move: QTest::mouseMove(win, s.Pos); break;
      case TMouseStep::Press: QTest::mousePress(win, s.Button, Qt::NoModifier, s.Pos); break;
      case TMouseStep::Release: QTest::mouseRelease(win, s.Button, Qt::NoModifier, s.Pos); break;
      case TMouseStep::DoubleClick: QTest::mouseDClick(win, s.Button, Qt::NoModifier, s.Pos); break;
    }
  }
  EXPECT_EQ(Without(Without(Without(p->OwnLog, "move"), "enter"), "leave"), c.Expected);
}

const QPoint kInside(20, 25), kBelow(20, 90);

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
  QTest::mouseMove(win, QPoint(30, 20));
  QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
  QTest::mouseMove(win, QPoint(150, 90));  // far outside the probe: the grab keeps it here
  QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(150, 90));
  QTest::mouseMove(win, QPoint(31, 21));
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
  p->OnMouseEnter = [&](TObject* sender) { fired += sender == p ? 1 : 100; };
  ShowAndActivate(form);
  p->OwnLog.clear();
  QWindow* win = WindowOf(form);
  QTest::mouseMove(win, QPoint(180, 90));
  QTest::mouseMove(win, QPoint(100, 70));  // into the holder only
  QTest::mouseMove(win, QPoint(20, 20));   // into the probe
  QTest::mouseMove(win, QPoint(180, 90));  // out of both
  EXPECT_EQ(Without(p->OwnLog, "move"), (std::vector<std::string>{"p:enter", "p:leave"}));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(holder->ChildNotices, (std::vector<std::intptr_t>{reinterpret_cast<std::intptr_t>(p)}));
}

// ---------------------------------------------------------------------------------------------
// Focus and keys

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

// ---------------------------------------------------------------------------------------------
// Alignment and anchors

TEST(Controls, AlTopStacksInTopOrderAcrossTheClientWidth) {
  TForm form(nullptr);
  form.SetClientWidth(380);
  form.SetClientHeight(171);
  std::vector<TProbe*> panels;
  const int tops[] = {0, 64, 32, 32};
  const int heights[] = {32, 32, 32, 10};
  // Loading, as from a description: the stored Tops decide the order once loading ends.
  form.SetComponentState(csLoading, true);
  for (int i = 0; i < 4; ++i) {
    auto* p = new TProbe(&form);
    p->SetComponentState(csLoading, true);
    p->SetParent(&form);
    p->SetBounds(5, tops[i], 100, heights[i]);
    p->SetAlign(alTop);
    panels.push_back(p);
  }
  form.Loaded();
  for (TProbe* p : panels) p->Loaded();
  // p0 at 0; p2 and p3 share Top 32 (creation order decides); p1 stored the largest Top.
  auto placed = [&]() {
    std::vector<std::vector<int>> out;
    for (TProbe* p : panels) out.push_back({p->Left(), p->Top(), p->Width(), p->Height()});
    return out;
  };
  EXPECT_EQ(placed(), (std::vector<std::vector<int>>{{0, 0, 380, 32}, {0, 74, 380, 32}, {0, 32, 380, 32}, {0, 64, 380, 10}}));
  form.SetClientWidth(480);
  EXPECT_EQ(panels[1]->Width(), 480);
  panels[3]->SetHeight(20);  // an aligned sibling grows: the ones below move down
  EXPECT_EQ(panels[1]->Top(), 84);
  panels[0]->SetVisible(false);
  EXPECT_EQ(panels[2]->Top(), 0);
  panels[1]->SetTop(-1);  // at run time too the Top decides: now it goes first
  EXPECT_EQ(panels[1]->Top(), 0);
  EXPECT_EQ(panels[2]->Top(), 32);
}

TEST(Controls, AnchorRightKeepsTheDistanceMeasuredAgainstTheDesignSize) {
  // The description was made at 380 wide; the window is 480 wide by the time loading ends.
  TForm form(nullptr);
  form.SetComponentState(csLoading, true);
  form.SetClientWidth(480);
  auto* panel = new TProbe(&form);
  auto* tool = new TProbe(&form);
  auto* plain = new TProbe(&form);
  for (TComponent* c : std::initializer_list<TComponent*>{panel, tool, plain}) c->SetComponentState(csLoading, true);
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 380, 32);
  panel->SetAlign(alTop);
  panel->SetDesignSize(TSize{380, 32});
  tool->SetParent(panel);
  tool->SetAnchors(akTop | akRight);  // before the bounds, as a description may store it
  tool->SetBounds(298, 3, 73, 26);
  plain->SetParent(panel);
  plain->SetBounds(98, 3, 60, 26);
  form.Loaded();
  panel->Loaded();
  tool->Loaded();
  plain->Loaded();
  EXPECT_EQ(panel->Width(), 480);
  EXPECT_EQ(tool->Left(), 398);  // 480 - 9 - 73, the 9 being 380 - 298 - 73
  EXPECT_EQ(plain->Left(), 98);
  EXPECT_EQ(panel->DesignSize(), (TSize{480, 32}));
  form.SetClientWidth(380);
  EXPECT_EQ(tool->Left(), 298);
  tool->SetLeft(300);  // moved by hand: the new distance is kept from now on
  form.SetClientWidth(480);
  EXPECT_EQ(tool->Left(), 400);
  EXPECT_EQ(plain->Left(), 98);
}

TEST(Controls, AnchorWithoutDesignSizeUsesTheClientSizeAndBothSidesStretch) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  TProbe* right = MakeProbe(&form, &form, "right", Rect(150, 10, 190, 30));
  right->SetAnchors(akRight | akBottom);
  TProbe* both = MakeProbe(&form, &form, "both", Rect(10, 50, 190, 60));
  both->SetAnchors(akLeft | akTop | akRight);
  form.SetClientWidth(300);
  form.SetClientHeight(150);
  EXPECT_EQ(right->BoundsRect(), Rect(250, 60, 290, 80));
  EXPECT_EQ(both->BoundsRect(), Rect(10, 50, 290, 60));
}

// ---------------------------------------------------------------------------------------------
// Bounds, caption, params

TEST(Controls, SizeChangeResizesOnceAndNotWhileLoading) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 50, 30));
  int resized = 0;
  p->OnResize = [&](TObject*) { ++resized; };
  p->SetLeft(5);  // a move only
  EXPECT_EQ(resized, 0);
  p->SetWidth(60);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(p->Widget()->geometry(), QRect(5, 0, 60, 30));
  p->SetComponentState(csLoading, true);
  p->SetWidth(70);
  EXPECT_EQ(resized, 1);
  p->Loaded();
  p->SetLeft(8);
  EXPECT_EQ(resized, 1) << "the size had not changed since loading ended";
}

TEST(Controls, RenamingCarriesOverToTheCaptionOnlyWhileTheyMatch) {
  TForm form(nullptr);
  TProbe p(&form);
  p.SetName("Button1");
  EXPECT_EQ(p.Caption(), "Button1");
  p.SetName("Button2");
  EXPECT_EQ(p.Caption(), "Button2");
  p.SetCaption("Open...");
  p.SetName("Button3");
  EXPECT_EQ(p.Caption(), "Open...");
  TProbe q(&form);
  q.SetComponentState(csLoading, true);
  q.SetName("Loaded1");
  EXPECT_EQ(q.Caption(), "");
  TProbe r(&form);
  r.SetControlStyle(r.ControlStyle() & ~csSetCaption);
  r.SetName("Plain");
  EXPECT_EQ(r.Caption(), "");
  form.SetCaption("title");
  EXPECT_EQ(form.Widget()->windowTitle().toStdString(), "title");
}

class TBordered : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  bool Border = false;

 protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    if (Border) Params.ExStyle |= WS_EX_CLIENTEDGE;
  }
};

TEST(Controls, CreateParamsRunsOnFirstUseAndAgainOnRecreate) {
  TBordered c(nullptr);
  c.Border = true;  // set after construction: the most derived CreateParams sees it
  EXPECT_EQ(c.WindowParams().ExStyle, WS_EX_CLIENTEDGE);
  c.Border = false;
  EXPECT_EQ(c.WindowParams().ExStyle, WS_EX_CLIENTEDGE);
  EXPECT_EQ(c.RecreateCount(), 0);
  c.RecreateWnd();
  EXPECT_EQ(c.WindowParams().ExStyle, 0u);
  EXPECT_EQ(c.RecreateCount(), 1);
}

TEST(Controls, ClientToScreenFollowsTheWidgets) {
  TForm form(nullptr);
  TProbe* panel = MakeProbe(&form, &form, "panel", Rect(20, 30, 220, 130));
  TProbe* p = MakeProbe(&form, panel, "p", Rect(5, 7, 55, 37));
  ShowAndActivate(form);
  const TPoint origin = form.ClientToScreen(Point(0, 0));
  EXPECT_EQ(p->ClientToScreen(Point(1, 2)), Point(origin.X + 26, origin.Y + 39));
  EXPECT_EQ(p->ScreenToClient(Point(origin.X + 26, origin.Y + 39)), Point(1, 2));
  // Reparenting keeps the position inside the new parent.
  p->SetParent(&form);
  EXPECT_EQ(p->ClientToScreen(Point(0, 0)), Point(origin.X + 5, origin.Y + 7));
}

// A tree of controls gets its windows all at once, when its form is shown, each with the state
// its control was given before: bounds, enabled, visible, tab stop, cursor, tooltip, title.
TEST(Controls, WindowsAreMadeWhenTheFormIsShownWithTheStateGivenBefore) {
  TForm form(nullptr);
  form.SetCaption("Later");
  form.SetClientWidth(300);
  form.SetClientHeight(200);
  TProbe* panel = MakeProbe(&form, &form, "panel", Rect(20, 30, 220, 130));
  panel->SetEnabled(false);
  TProbe* tip = MakeProbe(&form, panel, "tip", Rect(5, 7, 55, 37));
  tip->SetTabStop(true);
  tip->SetCursor(crHandPoint);
  tip->SetHint("a tip");
  tip->SetShowHint(true);
  TProbe* hidden = MakeProbe(&form, &form, "hidden", Rect(0, 150, 40, 170));
  hidden->SetVisible(false);
  for (TWinControl* c : std::vector<TWinControl*>{&form, panel, tip, hidden}) EXPECT_FALSE(c->HandleAllocated());

  ShowAndActivate(form);
  EXPECT_EQ(form.Widget()->windowTitle(), QString("Later"));
  EXPECT_EQ(form.Widget()->size(), QSize(300, 200));
  EXPECT_EQ(panel->Widget()->geometry(), QRect(20, 30, 200, 100));
  EXPECT_EQ(panel->Widget()->parentWidget(), form.Widget());
  EXPECT_FALSE(panel->Widget()->isEnabled());
  EXPECT_EQ(tip->Widget()->geometry(), QRect(5, 7, 50, 30));
  EXPECT_EQ(tip->Widget()->parentWidget(), panel->Widget());
  EXPECT_EQ(tip->Widget()->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(tip->Widget()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(tip->Widget()->toolTip(), QString("a tip"));
  EXPECT_TRUE(tip->Widget()->isVisible());
  EXPECT_FALSE(tip->Widget()->isEnabled());  // inside the disabled panel
  EXPECT_TRUE(hidden->Widget()->isHidden());

  // A control that joins a tree with windows gets its own at once.
  TProbe* late = MakeProbe(&form, &form, "late", Rect(250, 10, 290, 30));
  EXPECT_TRUE(late->HandleAllocated());
  EXPECT_TRUE(late->Widget()->isVisible());
}

TEST(Controls, AWidgetInAQtLayoutTakesItsBoundsFromTheLayout) {
  auto* host = new QWidget;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(4, 6, 4, 6);
  auto* stays = new TPanel(nullptr);    // outlives the host widget
  TPanel* goes = new TPanel(nullptr);  // freed while in the layout
  int resized = 0;
  stays->OnResize = [&](TObject*) { ++resized; };
  layout->addWidget(stays->Widget());
  layout->addWidget(goes->Widget());
  host->resize(200, 120);
  host->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
  EXPECT_EQ(stays->Width(), 192);
  EXPECT_EQ(stays->BoundsRect(), Rect(stays->Widget()->x(), stays->Widget()->y(), stays->Widget()->x() + 192,
                                      stays->Widget()->y() + stays->Widget()->height()));
  EXPECT_GE(resized, 1);
  delete goes;
  delete host;  // takes the remaining widget with it; the control lives on without one
  EXPECT_EQ(stays->Window(), nullptr);
  stays->Invalidate();
  stays->SetBounds(0, 0, 30, 20);
  stays->UpdateSurface();
  EXPECT_EQ(stays->Surface().Width(), 30);
  delete stays;
}

// ---------------------------------------------------------------------------------------------
// Ownership

std::vector<std::string>* gFreed = nullptr;

class TTracked : public TComponent {
 public:
  explicit TTracked(TComponent* AOwner, const std::string& name) : TComponent(AOwner) { SetName(name); }
  ~TTracked() override {
    if (gFreed) gFreed->push_back(Name());
  }
  std::vector<std::string> Removed;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Removed.push_back(AComponent->Name());
  }
};

TEST(Components, OwnerFreesLastFirstAndIsTold) {
  std::vector<std::string> freed;
  gFreed = &freed;
  {
    auto* owner = new TTracked(nullptr, "owner");
    auto* a = new TTracked(owner, "a");
    auto* b = new TTracked(owner, "b");
    auto* inner = new TTracked(a, "inner");
    new TTracked(owner, "c");
    a->FreeNotification(b);  // a keeps a pointer to its sibling b
    EXPECT_EQ(owner->FindComponent("B"), b);  // names compare without case
    EXPECT_EQ(owner->FindComponent("inner"), nullptr);  // only the owner's own components
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Removed, std::vector<std::string>{"b"});
    EXPECT_EQ(a->Removed, std::vector<std::string>{"b"});
    EXPECT_TRUE(inner->Removed.empty());  // siblings and their components hear only what they asked for
    delete owner;
  }
  gFreed = nullptr;
  // Each destructor notes its name before its own components go: c before a (last created
  // first), and a before the inner one it owns.
  EXPECT_EQ(freed, (std::vector<std::string>{"b", "owner", "c", "a", "inner"}));
}

TEST(Components, FreeNotificationWorksAcrossOwnersBothWays) {
  auto* ownerA = new TTracked(nullptr, "ownerA");
  auto* ownerB = new TTracked(nullptr, "ownerB");
  auto* watcher = new TTracked(ownerA, "watcher");
  auto* menu = new TTracked(ownerB, "menu");
  watcher->FreeNotification(menu);
  delete menu;
  EXPECT_EQ(watcher->Removed, std::vector<std::string>{"menu"});

  // The watcher goes first: the watched one must not reach it later (ASan would see it).
  auto* list = new TTracked(ownerB, "list");
  auto* watcher2 = new TTracked(ownerA, "watcher2");
  watcher2->FreeNotification(list);
  delete watcher2;
  delete list;

  // Removed again: no notice.
  auto* other = new TTracked(ownerB, "other");
  watcher->FreeNotification(other);
  watcher->RemoveFreeNotification(other);
  watcher->Removed.clear();
  delete other;
  EXPECT_TRUE(watcher->Removed.empty());
  delete ownerA;
  delete ownerB;
}

TEST(Components, DesigningPropagatesAndLoadedEndsLoading) {
  TTracked owner(nullptr, "owner");
  auto* a = new TTracked(&owner, "a");
  owner.SetComponentState(csDesigning, true);
  EXPECT_TRUE(a->HasState(csDesigning));
  auto* b = new TTracked(&owner, "b");  // joins a designing owner
  EXPECT_TRUE(b->HasState(csDesigning));
  owner.SetComponentState(csDesigning, false);
  EXPECT_FALSE(a->HasState(csDesigning) || b->HasState(csDesigning));
  a->SetComponentState(csLoading, true);
  a->Loaded();
  EXPECT_FALSE(a->HasState(csLoading));
}

TEST(Components, FreeingAParentFreesItsAttachedChildrenOnce) {
  auto* form = new TForm(nullptr);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  std::vector<std::string> log;
  TProbe* child = MakeProbe(form, panel, "child", Rect(0, 0, 10, 10), &log);
  TProbe* grandchild = MakeProbe(form, child, "grandchild", Rect(0, 0, 5, 5), &log);
  TProbe* moved = MakeProbe(form, panel, "moved", Rect(0, 0, 10, 10), &log);
  moved->SetParent(form);  // no longer attached to the panel
  ShowAndActivate(*form);
  grandchild->SetFocus();
  EXPECT_EQ(form->ActiveControl(), grandchild);
  EXPECT_EQ(form->ComponentCount(), 4);
  delete panel;
  EXPECT_EQ(form->ComponentCount(), 1);
  EXPECT_EQ(form->Components(0), moved);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->ControlCount(), 1);
  std::vector<TWinControl*> list;
  form->GetTabOrderList(list);
  EXPECT_EQ(list, std::vector<TWinControl*>{moved});
  delete form;  // frees `moved` only
}

TEST(Components, AnOwnerThatIsAlsoTheParentFreesEachChildOnce) {
  auto* panel = new TPanel(nullptr);
  auto* a = new TProbe(panel);
  a->SetParent(panel);
  auto* b = new TProbe(panel);
  b->SetParent(a);
  EXPECT_EQ(panel->ComponentCount(), 2);
  delete panel;
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST(Painting, WmPaintWithAContextPaintsThereAndLeavesTheSurface) {
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 20, 10);
  panel.SetColor(clSilver);
  panel.UpdateSurface();
  const TColor silver = ColorToRGB(clSilver);
  ASSERT_EQ(panel.Surface().GetPixelRGB(10, 5), silver);

  // A child 6 x 4 at (3, 2) asks for the part behind it, as the glass button does.
  TBitmap target;
  target.SetSize(6, 4);
  TDCPtr dc = CreateBitmapDC(&target);
  SetViewportOrgEx(dc.get(), -3, -2, nullptr);
  IntersectClipRect(dc.get(), 0, 0, 20, 10);
  panel.SetColor(clYellow);  // the surface is stale now but must stay as it is
  EXPECT_EQ(panel.Perform(WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(dc.get()), 0), 1);
  panel.Perform(WM_PAINT, reinterpret_cast<std::intptr_t>(dc.get()), 0);
  EXPECT_EQ(target.GetPixelRGB(0, 0), ColorToRGB(clYellow));
  EXPECT_EQ(target.GetPixelRGB(5, 3), ColorToRGB(clYellow));
  EXPECT_EQ(panel.Surface().GetPixelRGB(10, 5), silver);
  EXPECT_TRUE(panel.SurfaceStale());
  EXPECT_EQ(panel.Canvas().LockCount(), 0);
}

TEST(Painting, PanelBevelIsRaisedAndOnePixelWide) {
  TPanel panel(nullptr);
  panel.SetBounds(0, 0, 8, 6);
  panel.SetColor(clSilver);
  panel.UpdateSurface();
  const TBitmap& s = panel.Surface();
  const TColor hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow), face = ColorToRGB(clSilver);
  EXPECT_EQ(s.GetPixelRGB(0, 0), hi);
  EXPECT_EQ(s.GetPixelRGB(6, 0), hi);
  EXPECT_EQ(s.GetPixelRGB(0, 4), hi);
  EXPECT_EQ(s.GetPixelRGB(7, 0), sh);  // top-right corner
  EXPECT_EQ(s.GetPixelRGB(0, 5), sh);  // bottom-left corner
  EXPECT_EQ(s.GetPixelRGB(7, 3), sh);
  EXPECT_EQ(s.GetPixelRGB(4, 5), sh);
  EXPECT_EQ(s.GetPixelRGB(1, 1), face);
  EXPECT_EQ(s.GetPixelRGB(6, 4), face);
}

TEST(Painting, InvalidateRepaintsOnTheNextPaintAndWindowDcDoesNot) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 10, 8));
  p->SetColor(clBlue);
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 1);
  EXPECT_EQ(p->Surface().GetPixelRGB(5, 5), ColorToRGB(clBlue)) << "erased with Color before Paint";
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clRed));
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 1) << "nothing stale, nothing painted";

  // Drawing through the canvas outside a paint lands on the surface and asks for no WM_PAINT.
  p->Canvas().Brush().SetColor(clLime);
  p->Canvas().FillRect(Rect(6, 6, 8, 8));
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clLime));
  EXPECT_FALSE(p->SurfaceStale());

  p->PaintColor = clYellow;
  p->Invalidate();
  EXPECT_TRUE(p->SurfaceStale());
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 2);
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clYellow));
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clBlue));

  p->SetBounds(0, 0, 12, 8);  // a new size repaints too
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 3);
  EXPECT_EQ(p->Surface().Width(), 12);

  // An opaque control is not erased before its paint.
  p->SetControlStyle(p->ControlStyle() | csOpaque);
  p->SetColor(clLime);
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 4);
  EXPECT_EQ(p->Surface().GetPixelRGB(7, 7), ColorToRGB(clBlue));
}

// A surface beyond kMaxSurfacePixels is neither allocated nor painted, also when drawn on outside
// a paint; within it any shape is composed.
TEST(Painting, SurfacesBeyondTheLargestComposedSizeAreLeftOut) {
  const struct {
    int W, H;
    bool Composed;
  } cases[] = {{4096, 4096, true}, {4097, 4096, false}, {32767, 32767, false}, {65535, 256, true},
               {65535, 257, false}, {0, 1000000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    TForm form(nullptr);
    TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, c.W, c.H));
    p->UpdateSurface();
    EXPECT_EQ(p->Paints, c.Composed ? 1 : 0);
    EXPECT_EQ(p->Surface().Width(), c.Composed ? c.W : 0);
    p->Canvas().Brush().SetColor(clLime);
    p->Canvas().FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(p->Surface().GetPixelRGB(1, 0), c.Composed && c.W > 0 && c.H > 0 ? ColorToRGB(clLime) : CLR_INVALID);
  }
}

// All surfaces together hold at most kMaxSurfacePixelsInAll pixels: a control whose surface would
// pass that is left out until others give theirs up.
TEST(Painting, AllSurfacesTogetherAreBounded) {
  constexpr int kSide = 4096, kFitting = static_cast<int>(kMaxSurfacePixelsInAll / (std::int64_t{kSide} * kSide));
  TForm form(nullptr);
  form.SetClientWidth(0);
  std::vector<TProbe*> probes;
  for (int i = 0; i <= kFitting; ++i) probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)), Rect(0, 0, kSide, kSide)));
  for (TProbe* p : probes) p->UpdateSurface();
  for (int i = 0; i < kFitting; ++i) EXPECT_EQ(probes[i]->Surface().Width(), kSide) << i;
  EXPECT_EQ(probes.back()->Surface().Width(), 0);
  EXPECT_EQ(probes.back()->Paints, 0);
  delete probes.front();
  probes.back()->UpdateSurface();
  EXPECT_EQ(probes.back()->Surface().Width(), kSide);
  EXPECT_EQ(probes.back()->Paints, 1);
}

// A paint that runs out of memory is dropped, the surface emptied, and it stays due.
TEST(Painting, APaintWithoutMemoryIsDroppedAndTriedAgain) {
  TForm form(nullptr);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(0, 0, 10, 8));
  p->OutOfMemory = true;
  EXPECT_NO_THROW(p->UpdateSurface());
  EXPECT_EQ(p->Paints, 1);
  EXPECT_EQ(p->Surface().Width(), 0);
  EXPECT_TRUE(p->SurfaceStale());
  p->UpdateSurface();
  EXPECT_EQ(p->Paints, 2);
  EXPECT_EQ(p->Surface().GetPixelRGB(1, 1), ColorToRGB(clRed));
}

// A few children are marked opaque (nothing of the form is painted under them); past 32 none of
// them is, since Qt cuts each opaque child out of the others' region. Either way the window shows
// every child over the form's colour.
TEST(Painting, ManyChildrenAreNotOpaqueAndEveryOneIsShown) {
  for (int n : {3, 32, 33, 60}) {
    SCOPED_TRACE(n);
    TForm form(nullptr);
    form.SetClientWidth(10 * 12 + 2);
    form.SetClientHeight(((n + 9) / 10) * 12 + 2);
    form.SetColor(clGreen);
    std::vector<TProbe*> probes;
    for (int i = 0; i < n; ++i) {
      probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)),
                                 Rect(2 + (i % 10) * 12, 2 + (i / 10) * 12, 12 + (i % 10) * 12, 12 + (i / 10) * 12)));
      probes.back()->SetColor(static_cast<TColor>(RGB(0, 0, 100 + i)));
    }
    ShowAndActivate(form);
    const QImage shot = form.Widget()->grab().toImage();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(probes[static_cast<std::size_t>(i)]->Widget()->testAttribute(Qt::WA_OpaquePaintEvent), n <= 32) << i;
      EXPECT_EQ(shot.pixelColor(7 + (i % 10) * 12, 7 + (i / 10) * 12), QColor(0, 0, 100 + i)) << i;
      EXPECT_EQ(shot.pixelColor(3 + (i % 10) * 12, 3 + (i / 10) * 12), QColor(255, 0, 0)) << i;  // its Paint
    }
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(0, 128, 0));
    // One child painted again alone: its neighbours and the form around it stay as they were.
    probes[1]->SetColor(static_cast<TColor>(RGB(200, 0, 0)));
    probes[1]->Widget()->repaint();
    const QImage again = form.Widget()->grab().toImage();
    EXPECT_EQ(again.pixelColor(7 + 12, 7), QColor(200, 0, 0));
    EXPECT_EQ(again.pixelColor(7, 7), QColor(0, 0, 100));
    EXPECT_EQ(again.pixelColor(13, 7), QColor(0, 128, 0));  // the gap between the two
  }
}

// Records the region of every paint event a widget gets.
class TPaintRegions : public QObject {
 public:
  explicit TPaintRegions(QWidget* w) { w->installEventFilter(this); }
  QRegion Painted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// A child freed from a shown form leaves a place that the form paints again, however many
// siblings it has (a freed control's own widget asks for no more updates, its parent still does).
TEST(Painting, AFreedChildsPlaceIsPaintedAgain) {
  for (int n : {2, 40}) {
    SCOPED_TRACE(n);
    TForm form(nullptr);
    form.SetClientWidth(10 * 12 + 2);
    form.SetClientHeight(((n + 9) / 10) * 12 + 2);
    std::vector<TProbe*> probes;
    for (int i = 0; i < n; ++i)
      probes.push_back(MakeProbe(&form, &form, std::string("p").append(std::to_string(i)),
                                 Rect(2 + (i % 10) * 12, 2 + (i / 10) * 12, 12 + (i % 10) * 12, 12 + (i / 10) * 12)));
    ShowAndActivate(form);
    ProcessEvents();
    TPaintRegions formPaints(form.Widget());
    delete probes[1];
    ProcessEvents();
    EXPECT_TRUE(formPaints.Painted.contains(QRect(14, 2, 10, 10)));
  }
}

TEST(Painting, TheWidgetPresentsTheSurface) {
  TForm form(nullptr);
  form.SetClientWidth(40);
  form.SetClientHeight(30);
  form.SetColor(clGreen);
  TProbe* p = MakeProbe(&form, &form, "p", Rect(10, 10, 20, 20));
  p->SetColor(clBlue);
  ShowAndActivate(form);
  const QImage shot = form.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 128, 0));    // the form's colour
  EXPECT_EQ(shot.pixelColor(15, 15), QColor(0, 0, 255));  // the probe's own colour: blue stays blue
  EXPECT_EQ(shot.pixelColor(12, 12), QColor(255, 0, 0));  // its Paint
  // Drawn outside a paint: shown on the next present.
  p->Canvas().Brush().SetColor(clYellow);
  p->Canvas().FillRect(Rect(0, 0, 10, 10));
  const QImage again = form.Widget()->grab().toImage();
  EXPECT_EQ(again.pixelColor(15, 15), QColor(255, 255, 0));
}

// A paint into the window's backing store, or into an image given to QWidget::render, writes the
// surfaces straight into the image, each at its widget's place in it; a grab draws them through
// a painter. All three show the same pixels, a child inside a child and a lone repaint included.
TEST(Painting, TheBackingStoreAndARenderShowWhatAGrabShows) {
  TForm form(nullptr);
  form.SetClientWidth(60);
  form.SetClientHeight(50);
  form.SetColor(clGreen);
  TProbe* outer = MakeProbe(&form, &form, "outer", Rect(5, 6, 45, 44));
  outer->SetColor(clBlue);
  TProbe* inner = MakeProbe(&form, outer, "inner", Rect(7, 8, 30, 20));
  inner->SetColor(clYellow);
  ShowAndActivate(form);
  QWidget* w = form.Widget();
  auto rgb = [](const QImage& i) { return i.convertToFormat(QImage::Format_RGB32); };
  auto window = [&] { return rgb(w->screen()->grabWindow(w->winId()).toImage()).copy(w->rect()); };
  for (const TColor c : {clYellow, clFuchsia}) {
    SCOPED_TRACE(c);
    inner->SetColor(c);
    inner->Widget()->repaint();  // the backing store takes the inner probe alone
    const QImage grabbed = rgb(w->grab().toImage());
    EXPECT_EQ(grabbed.pixelColor(5 + 7 + 10, 6 + 8 + 6), QColor(ColorToRGB(c) & 0xff, (ColorToRGB(c) >> 8) & 0xff,
                                                                (ColorToRGB(c) >> 16) & 0xff));
    EXPECT_EQ(window(), grabbed);
    QImage rendered(w->size(), QImage::Format_RGB32);
    rendered.fill(Qt::black);
    w->render(&rendered);
    EXPECT_EQ(rendered, grabbed);
  }
}

// ---------------------------------------------------------------------------------------------
// Posted messages

constexpr std::uint32_t WM_TEST = WM_USER + 7;

class TReceiver : public TCustomControl {
 public:
  TReceiver(std::vector<std::string>* log, const std::string& name) : TCustomControl(nullptr), FLog(log) {
    SetName(name);
  }

 protected:
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_TEST) {
      FLog->push_back(Name() + ":" + std::to_string(m.WParam) + "," + std::to_string(m.LParam));
      return;
    }
    TCustomControl::Dispatch(m);
  }

 private:
  std::vector<std::string>* FLog;
};

TEST(PostedMessages, RunLaterInOrderAndADroppedTargetLosesItsOwn) {
  std::vector<std::string> log;
  TReceiver a(&log, "a");
  auto* b = new TReceiver(&log, "b");
  PostMessage(&a, WM_TEST, 1, 10);
  PostMessage(b, WM_TEST, 2, 20);
  PostMessage(&a, WM_TEST, 3, 30);
  EXPECT_TRUE(log.empty()) << "nothing runs at posting time";
  delete b;
  ProcessPostedMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"a:1,10", "a:3,30"}));
  PostMessage(&a, WM_TEST, 4, 40);
  QCoreApplication::processEvents();  // the event loop delivers them as well
  EXPECT_EQ(log.back(), "a:4,40");
}

}  // namespace
