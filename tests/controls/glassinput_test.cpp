// The glass button's reaction to input, driven through Qt's own event delivery to the form's
// window: the state each event leaves, which press and release zones click or open the menu in
// each style, the keys, focus moves and the drop-down point.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "automation.h"
#include <QvControls/forms.h>
#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

#include "glass_fixture.h"
#include "qvGlassButton_p.h"
#include "when_menu_opens.h"

using namespace qv;

namespace {

constexpr int kLeft = 10, kTop = 5;  // the button under test, 57 x 27, on a panel at (0, 0)

class GlassInput : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm(nullptr);
    form->SetClientWidth(300);
    form->SetClientHeight(80);
    panel = new TqvVistaPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, 0, 300, 40);
    button = MakeButton("b", kLeft);
    second = MakeButton("second", 100);
    third = MakeButton("third", 200);
    menu = new TPopupMenu(form);
    menu->SetName("menu");
    button->SetDropDownMenu(menu);
    TPopupMenu::SetPopupHook([this](TPopupMenu& m, TPoint p, TPopupAlignment a) {
      log.push_back("popup " + m.Name());
      popupPoint = p;
      popupAlignment = a;
    });
    ShowAndWait(*form);
  }
  void TearDown() override {
    TPopupMenu::SetPopupHook(nullptr);
    delete form;
  }
  TqvGlassButton* MakeButton(const char* name, int left) {
    auto* b = new TqvGlassButton(form);
    b->SetName(name);
    b->SetParent(panel);
    b->SetBounds(left, kTop, 57, 27);
    b->SetTabStop(true);
    b->OnClick = [this, b](TObject*) { log.push_back(b->Name() + ".OnClick"); };
    b->OnPopup = [this, b](TObject*) { log.push_back(b->Name() + ".OnPopup"); };
    b->OnMouseEnter = [this, b](TObject*) { log.push_back(b->Name() + ".OnMouseEnter"); };
    b->OnMouseLeave = [this, b](TObject*) { log.push_back(b->Name() + ".OnMouseLeave"); };
    return b;
  }
  // x in the button's client coordinates, as a form point
  void Mouse(TMouseAction a, int x, TMouseButton mb = mbLeft, int y = 13) {
    SendMouse(*form, a, mb, kLeft + x, kTop + y);
  }
  void Key(TKeyAction a, std::uint16_t vk) { SendKey(*form, a, vk); }
  std::vector<std::string> Clicks() const {
    std::vector<std::string> out;
    for (const std::string& s : log)
      if (s.find("OnMouse") == std::string::npos) out.push_back(s);
    return out;
  }

  TForm* form = nullptr;
  TqvVistaPanel* panel = nullptr;
  TqvGlassButton *button = nullptr, *second = nullptr, *third = nullptr;
  TPopupMenu* menu = nullptr;
  std::vector<std::string> log;
  TPoint popupPoint;
  TPopupAlignment popupAlignment = paLeft;
};

TEST_F(GlassInput, ZoneBoundaryAtWidth57) {
  for (auto [x, zone] : {std::pair{37, 0}, {38, 1}, {0, 0}, {56, 1}}) {
    Mouse(TMouseAction::Press, x);
    EXPECT_EQ(BtnIdx(*button), zone) << x;
    EXPECT_TRUE(ButtonDown(*button));
    Mouse(TMouseAction::Release, x);
    EXPECT_EQ(BtnIdx(*button), -1);
    EXPECT_FALSE(ButtonDown(*button));
  }
}

// Left press in zone p, release in zone r: who clicks, who opens the menu, per style.
TEST_F(GlassInput, PressAndReleaseZonesPerStyle) {
  struct Case {
    bool duo, arrow;
    int pressX, releaseX;
    std::vector<std::string> expect;
  };
  const int main = 10, arrow = 45;
  const std::vector<Case> cases{
      {true, true, main, main, {"b.OnClick"}},
      {true, true, main, arrow, {"b.OnClick"}},
      {true, true, arrow, arrow, {"b.OnPopup", "popup menu"}},
      {true, true, arrow, main, {}},
      {false, true, main, main, {"b.OnClick", "b.OnPopup", "popup menu"}},
      {false, true, arrow, arrow, {"b.OnClick", "b.OnPopup", "popup menu"}},
      {false, true, main, arrow, {"b.OnClick"}},
      {false, true, arrow, main, {"b.OnClick"}},
      {false, false, arrow, arrow, {"b.OnClick", "b.OnPopup", "popup menu"}},
      {false, false, main, main, {"b.OnClick"}},
      {false, false, main, arrow, {"b.OnClick"}},
      {false, false, arrow, main, {"b.OnClick"}},
  };
  for (const Case& c : cases) {
    button->SetDuoStyle(c.duo);
    button->SetArrow(c.arrow);
    Mouse(TMouseAction::Move, c.pressX);
    Mouse(TMouseAction::Press, c.pressX);
    Mouse(TMouseAction::Move, c.releaseX);
    Mouse(TMouseAction::Release, c.releaseX);
    EXPECT_EQ(Clicks(), c.expect) << "duo " << c.duo << " arrow " << c.arrow << " " << c.pressX << "->" << c.releaseX;
    EXPECT_EQ(BtnIdx(*button), -1);
    EXPECT_FALSE(ButtonDown(*button));
    log.clear();
    // The menu has just been opened: the next entry clears the flag before the next case.
    Mouse(TMouseAction::Move, 0, mbLeft, 60);
    Mouse(TMouseAction::Move, 10);
  }
}

// A release below the button (x unchanged) opens the menu by its x alone, without a click.
TEST_F(GlassInput, ReleaseOutsideCountsByXOnly) {
  for (bool duo : {true, false}) {
    button->SetDuoStyle(duo);
    button->SetArrow(true);
    Mouse(TMouseAction::Move, 45);
    Mouse(TMouseAction::Press, 45);
    Mouse(TMouseAction::Move, 45, mbLeft, 50);
    Mouse(TMouseAction::Release, 45, mbLeft, 50);
    EXPECT_EQ(Clicks(), (std::vector<std::string>{"b.OnPopup", "popup menu"})) << duo;
    log.clear();
    Mouse(TMouseAction::Move, 10);
  }
}

TEST_F(GlassInput, DropDownPointAndAlignment) {
  button->SetDuoStyle(true);
  button->SetArrow(true);
  for (auto [align, x] : {std::pair{paLeft, 0}, {paRight, 57}, {paCenter, 28}}) {
    button->SetDropDownAlignment(align);
    Mouse(TMouseAction::Move, 45);
    Mouse(TMouseAction::Press, 45);
    Mouse(TMouseAction::Release, 45);
    EXPECT_EQ(popupPoint, button->ClientToScreen(TPoint{x, 27})) << int(align);
    EXPECT_EQ(popupAlignment, align);
    EXPECT_EQ(menu->Alignment(), align);
    Mouse(TMouseAction::Move, 0, mbLeft, 60);
  }
}

// OnPopup may change the alignment: the point was taken before it, the alignment after it.
TEST_F(GlassInput, OnPopupChangesAlignmentButNotPoint) {
  button->SetDuoStyle(true);
  button->SetArrow(true);
  button->OnPopup = [this](TObject*) { button->SetDropDownAlignment(paRight); };
  Mouse(TMouseAction::Move, 45);
  Mouse(TMouseAction::Press, 45);
  Mouse(TMouseAction::Release, 45);
  EXPECT_EQ(popupPoint, button->ClientToScreen(TPoint{0, 27}));
  EXPECT_EQ(popupAlignment, paRight);
}

// While the menu is open a leave keeps the section; the flag outlives the menu until the next
// entry, and a release while it is set opens no second menu.
TEST_F(GlassInput, MenuFlagKeepsStateOnLeaveUntilTheNextEntry) {
  button->SetDuoStyle(true);
  button->SetArrow(true);
  int idxAfterLeave = -2;
  TPopupMenu::SetPopupHook([&](TPopupMenu&, TPoint, TPopupAlignment) {
    EXPECT_TRUE(PopupOpen(*button));
    button->Perform(CM_MOUSELEAVE, 0, 0);
    idxAfterLeave = BtnIdx(*button);
  });
  button->SetFocus();
  ProcessEvents();
  Key(TKeyAction::Press, VK_DOWN);
  Key(TKeyAction::Release, VK_DOWN);
  EXPECT_EQ(idxAfterLeave, 1);
  EXPECT_TRUE(PopupOpen(*button));
  EXPECT_EQ(BtnIdx(*button), -1);
  button->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_FALSE(PopupOpen(*button));
}

TEST_F(GlassInput, EnterClicksOnceInEitherStyle) {
  for (bool duo : {false, true}) {
    button->SetDuoStyle(duo);
    button->SetFocus();
    ProcessEvents();
    Key(TKeyAction::Press, VK_RETURN);
    EXPECT_TRUE(ButtonDown(*button));
    EXPECT_EQ(BtnIdx(*button), 0);
    Key(TKeyAction::Release, VK_RETURN);
    EXPECT_FALSE(ButtonDown(*button));
    EXPECT_EQ(BtnIdx(*button), -1);
    EXPECT_EQ(Clicks(), std::vector<std::string>{"b.OnClick"}) << duo;
    log.clear();
  }
}

// Enter's release clicks only the button its press reached; a button that loses the focus while
// a key holds it lets go and is painted at rest.
TEST_F(GlassInput, EnterReleaseClicksOnlyWherePressed) {
  struct Case {
    const char* name;
    std::vector<std::pair<TKeyAction, std::uint16_t>> keys;
    std::vector<std::string> expect;
  };
  const Case cases[]{
      {"pressed here, Tab, released on the next", {{TKeyAction::Press, VK_RETURN}, {TKeyAction::Click, VK_TAB},
                                                   {TKeyAction::Release, VK_RETURN}}, {}},
      {"released with no press", {{TKeyAction::Release, VK_RETURN}}, {}},
      {"another key between press and release", {{TKeyAction::Press, VK_RETURN}, {TKeyAction::Click, 'A'},
                                                 {TKeyAction::Release, VK_RETURN}}, {"b.OnClick"}},
      {"Down held, Tab, released on the next", {{TKeyAction::Press, VK_DOWN}, {TKeyAction::Click, VK_TAB},
                                               {TKeyAction::Release, VK_DOWN}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    second->SetFocus();
    ProcessEvents();
    button->UpdateSurface();
    const std::vector<TColor> atRest = glasstest::PixelsOf(button->Surface());
    button->SetFocus();
    ProcessEvents();
    log.clear();
    for (auto [action, vk] : c.keys) Key(action, vk);
    EXPECT_EQ(Clicks(), c.expect);
    EXPECT_FALSE(ButtonDown(*button));
    if (!button->Focused()) {
      EXPECT_EQ(BtnIdx(*button), -1);
      button->UpdateSurface();
      EXPECT_EQ(glasstest::PixelsOf(button->Surface()), atRest);
    }
  }
}

// Return chooses an item of the open drop-down menu; its release then reaches the button, which
// did not get the press.
TEST_F(GlassInput, ReturnInTheMenuDoesNotClickTheButton) {
  TPopupMenu::SetPopupHook(nullptr);
  auto* item = new TMenuItem(form);
  item->SetCaption("One");
  item->OnClick = [this](TObject*) { log.push_back("One.OnClick"); };
  menu->Items()->Add(item);
  button->SetArrow(true);
  button->SetFocus();
  ProcessEvents();
  WhenMenuOpens([](QMenu* m) {
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyPress(m, Qt::Key_Return);
  });
  Key(TKeyAction::Press, VK_DOWN);
  Key(TKeyAction::Release, VK_DOWN);
  Key(TKeyAction::Release, VK_RETURN);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"b.OnPopup", "One.OnClick"}));
}

TEST_F(GlassInput, UpAndDownOpenTheMenuOnlyWithArrow) {
  struct Case {
    bool arrow, duo;
    int idx;
    std::vector<std::string> expect;
  };
  for (const Case& c : {Case{true, true, 1, {"b.OnPopup", "popup menu"}}, Case{true, false, 0, {"b.OnPopup", "popup menu"}},
                        Case{false, false, -1, {}}}) {
    button->SetArrow(c.arrow);
    button->SetDuoStyle(c.duo);
    button->SetFocus();
    ProcessEvents();
    for (std::uint16_t vk : {VK_DOWN, VK_UP}) {
      Key(TKeyAction::Press, vk);
      EXPECT_EQ(ButtonDown(*button), c.arrow);
      Key(TKeyAction::Release, vk);
      EXPECT_FALSE(ButtonDown(*button));
      EXPECT_EQ(Clicks(), c.expect) << c.arrow << c.duo;
      EXPECT_TRUE(button->Focused());  // consumed: the focus does not move
      log.clear();
    }
  }
}

TEST_F(GlassInput, LeftAndRightWalkTheParentsTabOrderAndWrap) {
  button->SetFocus();
  ProcessEvents();
  const std::vector<std::pair<std::uint16_t, TqvGlassButton*>> steps{
      {VK_RIGHT, second}, {VK_RIGHT, third}, {VK_RIGHT, button}, {VK_LEFT, third}, {VK_LEFT, second}};
  for (auto [vk, expect] : steps) {
    Key(TKeyAction::Click, vk);
    EXPECT_TRUE(expect->Focused()) << expect->Name();
  }
}

TEST_F(GlassInput, DoubleClickClicksTwiceRightClickNever) {
  Mouse(TMouseAction::Move, 10);
  Mouse(TMouseAction::DoubleClick, 10);
  EXPECT_EQ(Clicks(), (std::vector<std::string>{"b.OnClick", "b.OnClick"}));
  log.clear();
  second->SetFocus();
  ProcessEvents();
  Mouse(TMouseAction::Click, 10, mbRight);
  EXPECT_EQ(Clicks(), std::vector<std::string>{});
  EXPECT_TRUE(button->Focused());  // a right press takes the focus too
  EXPECT_EQ(BtnIdx(*button), -1);
}

TEST_F(GlassInput, WithoutTabStopAClickKeepsTheFocusWhereItWas) {
  button->SetTabStop(false);
  second->SetFocus();
  ProcessEvents();
  Mouse(TMouseAction::Click, 10);
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(Clicks(), std::vector<std::string>{"b.OnClick"});
}

TEST_F(GlassInput, HoverFollowsTheZoneAndEntryAndExitFire) {
  Mouse(TMouseAction::Move, 0, mbLeft, 60);
  log.clear();
  Mouse(TMouseAction::Move, 10);
  EXPECT_EQ(BtnIdx(*button), 0);
  EXPECT_FALSE(ButtonDown(*button));
  Mouse(TMouseAction::Move, 45);
  EXPECT_EQ(BtnIdx(*button), 1);
  Mouse(TMouseAction::Move, 10, mbLeft, 60);
  EXPECT_EQ(BtnIdx(*button), -1);
  EXPECT_EQ(log, (std::vector<std::string>{"b.OnMouseEnter", "b.OnMouseLeave"}));
}

// While the left button is held, movement keeps the section chosen at the press.
TEST_F(GlassInput, MovingWhileHeldKeepsThePressedSection) {
  Mouse(TMouseAction::Move, 10);
  Mouse(TMouseAction::Press, 10);
  Mouse(TMouseAction::Move, 45);
  EXPECT_EQ(BtnIdx(*button), 0);
  EXPECT_TRUE(ButtonDown(*button));
  Mouse(TMouseAction::Release, 45);
}

TEST_F(GlassInput, MessagesAnswered) {
  struct Case {
    std::uint32_t msg;
    std::intptr_t result;
  };
  for (Case c : {Case{WM_GETDLGCODE, DLGC_WANTARROWS}, Case{CM_B032, 1}, Case{WM_ERASEBKGND, 1}})
    EXPECT_EQ(button->Perform(c.msg, 0, 0), c.result) << c.msg;
}

// A menu freed by OnPopup is not opened, and the button forgets it.
TEST_F(GlassInput, FreedMenuIsNeverOpened) {
  button->SetDuoStyle(true);
  button->SetArrow(true);
  button->OnPopup = [this](TObject*) {
    delete menu;
    menu = nullptr;
  };
  Mouse(TMouseAction::Move, 45);
  Mouse(TMouseAction::Press, 45);
  Mouse(TMouseAction::Release, 45);
  EXPECT_EQ(Clicks(), std::vector<std::string>{});
  EXPECT_EQ(button->DropDownMenu(), nullptr);
}

}  // namespace

namespace {

// The button keeps WM_SETFOCUS and WM_KILLFOCUS to itself; OnEnter and OnExit still come from
// the focus change.
TEST_F(GlassInput, FocusChangesFireEnterAndExit) {
  second->SetFocus();
  ProcessEvents();
  button->OnEnter = [this](TObject*) { log.push_back("b.OnEnter"); };
  button->OnExit = [this](TObject*) { log.push_back("b.OnExit"); };
  button->SetFocus();
  ProcessEvents();
  third->SetFocus();
  ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"b.OnEnter", "b.OnExit"}));
}

}  // namespace
