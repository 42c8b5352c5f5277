// qv::GlassButton and qv::GlassPanel freed from their own handlers, as Qt programs do: by the
// button's clicked or released slot, with its parent, from a dialog run in the slot, from
// aboutToShowMenu and from an action of its open menu; a queued call to a freed button; and
// the clean-up over QApplication::topLevelWidgets(). Run under AddressSanitizer in the sanitizer
// build, where any touch of a freed button is a failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <functional>
#include <memory>

#include "glass_widgets.h"
#include "when_menu_opens.h"

namespace {

// A window with a 120 x 27 button, on a glass panel or directly on the window, and a menu
// owned by the window.
struct Scene {
  std::unique_ptr<QWidget> window = ShownWindow(240, 60);
  QPointer<qv::GlassPanel> panel;
  QPointer<qv::GlassButton> button;
  QPointer<QMenu> menu;

  explicit Scene(bool onPanel) {
    if (!window) return;
    QWidget* parent = window.get();
    if (onPanel) {
      panel = new qv::GlassPanel(window.get());
      panel->setGeometry(0, 0, 240, 60);
      panel->show();
      parent = panel;
    }
    button = new qv::GlassButton(QStringLiteral("Free"), parent);
    button->setGeometry(10, 10, 120, 27);
    button->show();
    button->setFocus();
    menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Free the button"));
  }
  QPoint At(int x) const { return button->mapTo(window.get(), QPoint(x, 13)); }
};

// Clicks the first item of the menu once it is up, as a user does.
void ChooseTheFirstItemWhenTheMenuOpens() {
  WhenMenuOpens([](QMenu* m) {
    const QRect item = m->actionGeometry(m->actions().front());
    QTest::mouseClick(m, Qt::LeftButton, Qt::NoModifier, item.center());
  });
}

}  // namespace

// Each way a handler frees the button or its parent while the button is still handling the
// event that sent the signal: afterwards the button is gone and nothing touched it (under ASan).
TEST(GlassButtonLifetime, AHandlerMayFreeTheButtonOrItsParent) {
  struct Case {
    const char* name;
    bool onPanel, arrow, duo, withMenu;
    // The input: a left press and release at column x, or (x < 0) a click of this key.
    int x;
    Qt::Key key;
    std::function<void(Scene&)> arm;  // connects the handler that frees
  };
  const auto deleteOn = [](auto signal) {
    return [signal](Scene& s) { QObject::connect(s.button, signal, [&s] { delete s.button; }); };
  };
  const auto deleteButtonOnClicked = deleteOn(&QAbstractButton::clicked);
  // The press opens the menu first; a later slot of pressed frees the button once it closed.
  const auto deleteOnPressedAfterMenu = [deleteOn](Scene& s) {
    deleteOn(&QAbstractButton::pressed)(s);
    WhenMenuOpens([](QMenu* m) { m->close(); });
  };
  const auto deletePanelOnClicked = [](Scene& s) {
    QObject::connect(s.button, &QAbstractButton::clicked, [&s] { delete s.panel; });
  };
  // The slot runs a dialog; code the dialog runs frees the button and closes the dialog.
  const auto dialogDeletesOnClicked = [](Scene& s) {
    QObject::connect(s.button, &QAbstractButton::clicked, [&s] {
      QDialog dialog(s.window.get());
      QTimer::singleShot(0, &dialog, [&] {
        delete s.button;
        dialog.accept();
      });
      dialog.exec();
    });
  };
  const auto actionDeletes = [](Scene& s) {
    QObject::connect(s.menu->actions().front(), &QAction::triggered, [&s] { delete s.button; });
    ChooseTheFirstItemWhenTheMenuOpens();
  };
  const Case cases[]{
      {"clicked, click in the last 20 columns", false, false, false, false, 115, {}, deleteButtonOnClicked},
      {"clicked, with an arrow, main section", false, true, false, false, 20, {}, deleteButtonOnClicked},
      {"clicked, with an arrow, arrow zone", false, true, false, false, 115, {}, deleteButtonOnClicked},
      {"clicked, Space", false, true, false, false, -1, Qt::Key_Space, deleteButtonOnClicked},
      {"released, split button, arrow section", false, true, true, false, 115, {},
       deleteOn(&QAbstractButton::released)},
      {"released, split button with a menu, main section", false, true, true, true, 20, {},
       deleteOn(&QAbstractButton::released)},
      {"pressed, after the menu it opened closed", false, true, true, true, 115, {}, deleteOnPressedAfterMenu},
      {"the parent panel in clicked", true, true, false, false, 115, {}, deletePanelOnClicked},
      {"the parent panel in clicked, split button", true, true, true, false, 115, {}, deletePanelOnClicked},
      {"a dialog's code, run from clicked", true, true, false, false, 115, {}, dialogDeletesOnClicked},
      {"aboutToShowMenu, press", false, true, false, true, 20, {}, deleteOn(&qv::GlassButton::aboutToShowMenu)},
      {"aboutToShowMenu, Down", false, true, false, true, -1, Qt::Key_Down,
       deleteOn(&qv::GlassButton::aboutToShowMenu)},
      {"a menu action, menu opened by a press", false, false, false, true, 20, {}, actionDeletes},
      {"a menu action, menu opened by Down", false, true, true, true, -1, Qt::Key_Down, actionDeletes},
      {"a menu action, on a panel, arrow zone", true, true, false, true, 115, {}, actionDeletes},
  };
  for (const Case& c : cases) {
    Scene s(c.onPanel);
    ASSERT_TRUE(s.button) << c.name;
    s.button->setArrow(c.arrow);
    s.button->setDuoStyle(c.duo);
    if (c.withMenu) s.button->setMenu(s.menu);
    c.arm(s);
    if (c.x >= 0) {
      QWindow* w = s.window->windowHandle();
      QTest::mouseMove(w, s.At(c.x));
      QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, s.At(c.x));
      if (s.button) QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, s.At(c.x));
    } else {
      QTest::keyClick(s.window->windowHandle(), c.key);
    }
    for (int i = 0; i < 5; ++i) QTest::qWait(10);
    EXPECT_TRUE(s.button.isNull()) << c.name << ": the handler ran";
    EXPECT_FALSE(QApplication::activePopupWidget()) << c.name;
  }
}

// A queued request to a button freed before the event loop runs opens nothing.
TEST(GlassButtonLifetime, AQueuedMenuRequestToAFreedButtonDoesNothing) {
  Scene s(false);
  ASSERT_TRUE(s.button);
  s.button->setArrow(true);
  s.button->setMenu(s.menu);
  int shown = 0;
  QObject::connect(s.menu, &QMenu::aboutToShow, [&] { ++shown; });
  ASSERT_TRUE(QMetaObject::invokeMethod(s.button, "showMenu", Qt::QueuedConnection));
  delete s.button;
  for (int i = 0; i < 5; ++i) QTest::qWait(10);
  EXPECT_EQ(shown, 0) << "a menu opened for a freed button";
  EXPECT_FALSE(QApplication::activePopupWidget());
}

// The usual clean-up, qDeleteAll over the top-level widgets, finds exactly the windows the
// program made (no hidden widgets of the controls) and frees each of them once.
TEST(GlassButtonLifetime, DeletingAllTopLevelWidgetsIsClean) {
  const QWidgetList before = QApplication::topLevelWidgets();
  ASSERT_TRUE(before.isEmpty()) << "a window left over from an earlier test";
  QList<QPointer<QWidget>> made;
  for (int i = 0; i < 3; ++i) {
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    auto* panel = new qv::GlassPanel;
    auto* inner = new QVBoxLayout(panel);
    for (int j = 0; j < 3; ++j) {
      auto* b = new qv::GlassButton(QStringLiteral("On the panel"));
      inner->addWidget(b);
      made << b;
    }
    layout->addWidget(panel);
    auto* onWindow = new qv::GlassButton(QStringLiteral("On the window"));
    onWindow->setArrow(true);
    layout->addWidget(onWindow);
    made << window << panel << onWindow;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  }
  // A button and a panel as windows of their own, and a button with a menu of no parent (a
  // top-level widget itself).
  auto* alone = new qv::GlassButton(QStringLiteral("Alone"));
  auto* panelAlone = new qv::GlassPanel;
  auto* menu = new QMenu;
  menu->addAction(QStringLiteral("Item"));
  alone->setMenu(menu);
  for (QWidget* w : {static_cast<QWidget*>(alone), static_cast<QWidget*>(panelAlone)}) {
    w->resize(120, 40);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  made << alone << panelAlone << menu;

  QWidgetList tops = QApplication::topLevelWidgets();
  EXPECT_EQ(tops.size(), 6);
  for (QWidget* w : tops)
    EXPECT_TRUE(made.contains(w)) << "a top-level widget the program did not make: " << w->metaObject()->className();
  qDeleteAll(QApplication::topLevelWidgets());
  QCoreApplication::processEvents();
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  EXPECT_TRUE(QApplication::allWidgets().isEmpty());
  for (const QPointer<QWidget>& w : made) EXPECT_TRUE(w.isNull());
}
