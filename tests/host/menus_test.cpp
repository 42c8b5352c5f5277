// Popup menus: the hook, OnPopup before showing, a real QMenu on the offscreen platform (items,
// separators, sub-menus, where each alignment puts it, the chosen item's click), and a menu
// freed before or while it is open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <QvControls/menus.h>

#include "when_menu_opens.h"

using namespace qv;

namespace {

// Sets a popup hook for one test.
struct THookGuard {
  // The hook is one static setting shared by all popup menus, and the destructor clears it instead
  // of restoring an earlier one, so guards must not be nested. Declare a guard after the locals
  // its hook captures by reference, so that the hook is gone before they are.
  explicit THookGuard(TPopupMenu::TPopupHook hook) { TPopupMenu::SetPopupHook(std::move(hook)); }
  ~THookGuard() { TPopupMenu::SetPopupHook(nullptr); }
};

// The owner and the parent are separate relations: the owner counts the item among its components,
// the parent lists it in the menu tree. The tests pass one owner for items at every depth.
TMenuItem* AddItem(TComponent* owner, TMenuItem* parent, const std::string& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  parent->Add(item);
  return item;
}

TEST(PopupMenu, HookGetsPointAndAlignmentAfterOnPopup) {
  std::vector<std::string> events;
  THookGuard guard([&](TPopupMenu& m, TPoint p, TPopupAlignment a) {
    events.push_back(m.Name() + " at " + std::to_string(p.X) + "," + std::to_string(p.Y) + " " + std::to_string(a));
  });
  TPopupMenu menu(nullptr);
  menu.SetName("pm");
  menu.OnPopup = [&](TObject* sender) { events.push_back(sender == &menu ? "OnPopup" : "OnPopup from a stranger"); };
  for (TPopupAlignment a : {paLeft, paRight, paCenter}) {
    menu.SetAlignment(a);
    menu.Popup(120, -45);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"OnPopup", "pm at 120,-45 0", "OnPopup", "pm at 120,-45 1", "OnPopup",
                                              "pm at 120,-45 2"}));
}

TEST(PopupMenu, MenuFreedInOnPopupIsNotShown) {
  bool shown = false;
  THookGuard guard([&](TPopupMenu&, TPoint, TPopupAlignment) { shown = true; });
  auto* menu = new TPopupMenu(nullptr);
  // The pointer is captured by value and not used after the delete, which also destroys this
  // handler while it runs. Popup then has to return without showing anything.
  menu->OnPopup = [menu](TObject*) { delete menu; };
  menu->Popup(0, 0);
  EXPECT_FALSE(shown);
}

TEST(PopupMenu, RealMenuShowsItemsAtItsAlignmentAndReturns) {
  TComponent owner(nullptr);
  // On the stack but registered with the owner, so it is declared after it: the menu is destroyed
  // first and leaves the owner's list.
  TPopupMenu menu(&owner);
  AddItem(&owner, menu.Items(), "One");
  AddItem(&owner, menu.Items(), "-");
  TMenuItem* more = AddItem(&owner, menu.Items(), "More");
  AddItem(&owner, more, "Two");
  AddItem(&owner, menu.Items(), "Three");

  struct TRow {
    TPopupAlignment Alignment;
    // The x that has to land on the popup point. The right edge is left + width because
    // QRect::right() is one less. For a centred menu 81 wide, 81 / 2 is 40, so its left must be
    // 360 to give 400.
    std::function<int(const QRect&)> EdgeAtX;
  };
  const std::vector<TRow> rows = {
      {paLeft, [](const QRect& r) { return r.left(); }},
      {paRight, [](const QRect& r) { return r.left() + r.width(); }},
      {paCenter, [](const QRect& r) { return r.left() + r.width() / 2; }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Alignment);
    menu.SetAlignment(row.Alignment);
    QRect geometry;
    QStringList texts;
    bool separator = false, submenu = false;
    // Set up before Popup, which returns only once the menu has closed. The callback just records,
    // and the checks follow; had it never run, the empty texts and zero width would fail them.
    WhenMenuOpens([&](QMenu* m) {
      geometry = m->geometry();
      const QList<QAction*> actions = m->actions();
      for (QAction* a : actions) texts << a->text();
      // The size is tested first so that the indexing stays in range. "Two" is not among the four,
      // as it belongs to the sub-menu.
      separator = actions.size() == 4 && actions[1]->isSeparator();
      submenu = actions.size() == 4 && actions[2]->menu() && actions[2]->menu()->actions().size() == 1 &&
                actions[2]->menu()->actions()[0]->text() == "Two";
      m->close();
    });
    menu.Popup(400, 200);
    EXPECT_EQ(texts, (QStringList{"One", "", "More", "Three"}));
    EXPECT_TRUE(separator);
    EXPECT_TRUE(submenu);
    EXPECT_GT(geometry.width(), 0);
    EXPECT_EQ(geometry.top(), 200);
    EXPECT_EQ(row.EdgeAtX(geometry), 400) << geometry.left() << " " << geometry.width();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

TEST(PopupMenu, ChosenItemClicksAfterTheMenuHasClosed) {
  TComponent owner(nullptr);
  TPopupMenu menu(&owner);
  TMenuItem* one = AddItem(&owner, menu.Items(), "One");
  TMenuItem* two = AddItem(&owner, menu.Items(), "Two");
  std::vector<std::string> clicks;
  one->OnClick = [&](TObject* s) {
    // A click delivered too early would be recorded as "One while open" and fail the comparison.
    clicks.push_back(std::string(s == one ? "One" : "?") + (QApplication::activePopupWidget() ? " while open" : ""));
  };
  two->OnClick = [&](TObject*) { clicks.push_back("Two"); };
  WhenMenuOpens([](QMenu* m) {
    // Nothing is highlighted at first, so one Down reaches "One" and Return chooses it.
    QTest::keyClick(m, Qt::Key_Down);
    QTest::keyClick(m, Qt::Key_Return);
  });
  menu.Popup(300, 300);
  EXPECT_EQ(clicks, std::vector<std::string>{"One"});

  // Closed without a choice: no click.
  clicks.clear();
  WhenMenuOpens([](QMenu* m) { QTest::keyClick(m, Qt::Key_Escape); });
  menu.Popup(300, 300);
  EXPECT_TRUE(clicks.empty());
}

TEST(PopupMenu, MenuFreedWhileOpenCloses) {
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  AddItem(&owner, menu->Items(), "One");
  bool freed = false;
  WhenMenuOpens([&](QMenu*) {
    // Popup is still on the call stack here, so it must get back to the test without its menu.
    delete menu;
    freed = true;
  });
  menu->Popup(100, 100);
  EXPECT_TRUE(freed);
  EXPECT_EQ(owner.ComponentCount(), 0);  // the menu and, with it, its item
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(MenuItem, TreeKeepsItselfConsistent) {
  TComponent owner(nullptr);
  TPopupMenu menu(&owner);
  TMenuItem* a = AddItem(&owner, menu.Items(), "a");
  TMenuItem* b = AddItem(&owner, a, "b");
  TMenuItem* c = AddItem(&owner, b, "c");
  EXPECT_EQ(c->Parent(), b);
  // The chain is a, b, c, so putting a under c would close a loop. The refused calls must leave
  // the tree as it was for the checks below.
  EXPECT_THROW(c->Add(a), std::invalid_argument);
  EXPECT_THROW(a->Add(a), std::invalid_argument);

  // Moving an item takes it out of its old parent.
  menu.Items()->Add(c);
  EXPECT_EQ(b->Count(), 0);
  EXPECT_EQ(c->Parent(), menu.Items());
  ASSERT_EQ(menu.Items()->Count(), 2);

  // A freed item leaves its parent; its sub-items go with it.
  delete a;
  EXPECT_EQ(menu.Items()->Count(), 1);
  EXPECT_EQ(menu.Items()->Items(0), c);
  // There were four components: the menu, a, b and c. Deleting a took b along, while c survived
  // because it had been moved out before.
  EXPECT_EQ(owner.ComponentCount(), 2);  // the menu and c
  delete c;
  EXPECT_EQ(menu.Items()->Count(), 0);
}

}  // namespace
