// What assistive technology reads through QAccessible on the offscreen platform: the glass
// button as a push button (name, focus, pressed, disabled, popup states, the press action), the
// gradient panel as a grouping, other controls with Qt's plain description.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "automation.h"
#include <QvControls/extctrls.h>
#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

// The interface stays in Qt's accessibility cache, which owns it, so callers hold the plain
// pointer across changes to the control and must not delete it. A control need not have been shown
// first: the bare TPanel in the first test is queried straight after construction.
QAccessibleInterface* Accessible(TWinControl* c) { return QAccessible::queryAccessibleInterface(c->Widget()); }

// A shown, active panel window with a plain and a duo button on it.
class Accessibility : public ::testing::Test {
 protected:
  // Builds the panel, hooks the handlers that write to log, and shows the window last. The buttons
  // and the menu are owned by the panel, so resetting it frees them. A failed assertion at the end
  // of SetUp makes GoogleTest skip the test body but still run TearDown.
  void SetUp() override {
    panel = std::make_unique<TqvVistaPanel>(nullptr);
    panel->SetBounds(0, 0, 240, 32);
    plain = new TqvGlassButton(panel.get());
    plain->SetBounds(3, 3, 70, 26);
    plain->SetCaption("Open");
    plain->SetTabStop(true);
    duo = new TqvGlassButton(panel.get());
    duo->SetBounds(80, 3, 89, 26);
    duo->SetCaption("Tools");
    duo->SetArrow(true);
    duo->SetDuoStyle(true);
    duo->SetTabStop(true);
    menu = new TPopupMenu(panel.get());
    duo->SetDropDownMenu(menu);
    for (TqvGlassButton* b : {plain, duo}) {
      // The handlers read the caption when they fire, so a log entry starts with the caption of
      // that moment. Each captures its own b by value, because the loop variable is gone by then.
      b->OnClick = [this, b](TObject*) { log.push_back(b->Caption() + ".OnClick"); };
      b->OnPopup = [this, b](TObject*) { log.push_back(b->Caption() + ".OnPopup"); };
      b->OnKeyDown = [this, b](TObject*, std::uint16_t& key, TShiftState) {
        log.push_back(b->Caption() + ".OnKeyDown " + std::to_string(key));
      };
      b->OnKeyUp = [this, b](TObject*, std::uint16_t& key, TShiftState) {
        log.push_back(b->Caption() + ".OnKeyUp " + std::to_string(key));
      };
    }
    // Records an opened menu in the same log as the button events, so a test that compares the
    // whole log also proves that no menu opened.
    TPopupMenu::SetPopupHook([this](TPopupMenu&, TPoint, TPopupAlignment) { log.push_back("popup"); });
    panel->Widget()->show();
    panel->Widget()->activateWindow();
    // Focus states are only meaningful in an active window, so the tests do not start before it is
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel->Widget()));
  }
  // The hook is static and its lambda holds this fixture, so it must be cleared before the fixture
  // is destroyed.
  void TearDown() override { TPopupMenu::SetPopupHook(nullptr); }

  std::unique_ptr<TqvVistaPanel> panel;
  TqvGlassButton* plain = nullptr;
  TqvGlassButton* duo = nullptr;
  TPopupMenu* menu = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(Accessibility, RolesNamesAndTheTreeOfWidgets) {
  QAccessibleInterface* p = Accessible(panel.get());
  QAccessibleInterface* b = Accessible(plain);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(p->role(), QAccessible::Grouping);
  EXPECT_EQ(b->role(), QAccessible::PushButton);
  EXPECT_EQ(Accessible(duo)->role(), QAccessible::PushButton);
  EXPECT_EQ(b->text(QAccessible::Name), "Open");
  EXPECT_EQ(Accessible(duo)->text(QAccessible::Name), "Tools");
  plain->SetCaption("Open file");
  // The interface fetched before the change reports the new caption, so the name is read on
  // request and not stored when the interface is made.
  EXPECT_EQ(b->text(QAccessible::Name), "Open file");
  plain->SetHint("Opens a file");
  EXPECT_EQ(b->text(QAccessible::Description), "Opens a file");
  // A name the Qt program gives the widget itself wins.
  plain->Widget()->setAccessibleName("Open a document");
  EXPECT_EQ(b->text(QAccessible::Name), "Open a document");
  // The buttons are the panel's children, as their widgets are.
  EXPECT_EQ(b->parent(), p);
  // The panel owns three components, but the menu is not among its accessible children. The index
  // of duo is 1 because it was created second.
  EXPECT_EQ(p->childCount(), 2);
  EXPECT_EQ(p->indexOfChild(Accessible(duo)), 1);
  // Other controls keep Qt's plain description.
  TPanel other(nullptr);
  EXPECT_EQ(Accessible(&other)->role(), QAccessible::Client);
}

TEST_F(Accessibility, StatesFollowTheButton) {
  QAccessibleInterface* b = Accessible(plain);
  QAccessibleInterface* d = Accessible(duo);
  // One step: act runs first, then the state of button is compared with the four flags. An empty
  // act only looks at what the earlier rows left behind.
  struct Row {
    const char* when;
    std::function<void()> act;
    TqvGlassButton* button;
    bool focused, pressed, disabled, hasPopup;
  };
  // The rows build on each other, so their order matters. SetDown(true) on plain still shows as
  // pressed in the later "disabled" row, and duo, which loses the focus when its panel is
  // disabled, does not get it back when the panel is enabled. The menu is deleted last because the
  // earlier duo rows expect a popup; its owner drops it then, so it is not freed twice.
  const std::vector<Row> rows{
      // Qt focuses the first tab stop when the window becomes active.
      {"the first tab stop at rest", [] {}, plain, true, false, false, false},
      {"a drop-down menu gives a popup", [] {}, duo, false, false, false, true},
      {"Enter held shows it pressed", [this] { QTest::keyPress(plain->Widget(), Qt::Key_Return); }, plain, true, true,
       false, false},
      {"Enter released", [this] { QTest::keyRelease(plain->Widget(), Qt::Key_Return); }, plain, true, false, false,
       false},
      {"the focus moves away", [this] { duo->SetFocus(); }, plain, false, false, false, false},
      {"and arrives", [] {}, duo, true, false, false, true},
      {"the left button held is pressed",
       [this] { QTest::mousePress(duo->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); }, duo, true, true,
       false, true},
      {"released", [this] { QTest::mouseRelease(duo->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); },
       duo, true, false, false, true},
      {"Down without Arrow is pressed", [this] { plain->SetDown(true); }, plain, false, true, false, false},
      {"Down with Arrow is not", [this] { duo->SetDown(true); }, duo, true, false, false, true},
      {"disabled", [this] { plain->SetEnabled(false); }, plain, false, true, true, false},
      {"inside a disabled panel", [this] { panel->SetEnabled(false); }, duo, false, false, true, true},
      {"enabled again", [this] { panel->SetEnabled(true); }, duo, false, false, false, true},
      {"the menu gone, no popup", [this] { delete menu; }, duo, false, false, false, false},
  };
  for (const Row& r : rows) {
    r.act();
    ProcessEvents();
    const QAccessible::State s = (r.button == plain ? b : d)->state();
    // The state members are one-bit fields of a wide integer; the casts make both sides bool.
    EXPECT_EQ(bool(s.focused), r.focused) << r.when;
    EXPECT_EQ(bool(s.pressed), r.pressed) << r.when;
    EXPECT_EQ(bool(s.disabled), r.disabled) << r.when;
    EXPECT_EQ(bool(s.hasPopup), r.hasPopup) << r.when;
    // Holds in every row, the disabled ones included: being focusable follows the tab stop, not
    // whether the button can take the focus now.
    EXPECT_TRUE(s.focusable) << r.when;
  }
  // plain is still disabled from the table, where it counted as focusable, so the change seen here
  // comes from TabStop alone.
  plain->SetTabStop(false);
  EXPECT_FALSE(b->state().focusable);
  EXPECT_FALSE(Accessible(panel.get())->state().focusable);
}

TEST_F(Accessibility, PressClicksAsEnterDoes) {
  QAccessibleActionInterface* b = Accessible(plain)->actionInterface();
  QAccessibleActionInterface* d = Accessible(duo)->actionInterface();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(b->actionNames().contains(QAccessibleActionInterface::pressAction()));
  const std::string enter = std::to_string(VK_RETURN);

  // The action has run completely when doAction returns: the log is compared without processing
  // events, and the click comes after the key release.
  b->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(log, (std::vector<std::string>{"Open.OnKeyDown " + enter, "Open.OnKeyUp " + enter, "Open.OnClick"}));
  EXPECT_FALSE(ButtonDown(*plain));
  // A duo button's press is its main section: a click, no menu.
  log.clear();
  d->doAction(QAccessibleActionInterface::pressAction());
  // Lets anything still queued run first, so that a menu opened late would also appear in the log.
  ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"Tools.OnKeyDown " + enter, "Tools.OnKeyUp " + enter, "Tools.OnClick"}));
  // Pressed the same way as a key press on the widget.
  log.clear();
  duo->SetFocus();
  QTest::keyClick(duo->Widget(), Qt::Key_Return);
  ProcessEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"Tools.OnKeyDown " + enter, "Tools.OnKeyUp " + enter, "Tools.OnClick"}));

  // Disabled, directly or through its panel: no press action and nothing fires.
  log.clear();
  plain->SetEnabled(false);
  EXPECT_FALSE(b->actionNames().contains(QAccessibleActionInterface::pressAction()));
  // Calls the action although it is no longer listed, since a client may hold on to an old name.
  // The log is checked once, after both disabled cases.
  b->doAction(QAccessibleActionInterface::pressAction());
  // Enabled again so that the next check depends on the disabled panel alone.
  plain->SetEnabled(true);
  panel->SetEnabled(false);
  EXPECT_FALSE(b->actionNames().contains(QAccessibleActionInterface::pressAction()));
  b->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(log.empty());
  // The panel has nothing to press.
  EXPECT_FALSE(Accessible(panel.get())->actionInterface()->actionNames().contains(
      QAccessibleActionInterface::pressAction()));
}
