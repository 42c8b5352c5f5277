// Menu requests that reach qv::GlassButton while its menu is open: two key presses or two
// presses on the arrow section of a split button queued before the event loop runs, a request
// of another button with the same menu, and showMenu() from a slot of aboutToShowMenu. One menu
// is open at a time, the program goes on, the presses the menu took and their releases click
// nothing, and once the menu closed the button shows its idle face again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <QvControls/GlassButton>

#include <functional>
#include <memory>
#include <string>

#include "glass_widgets.h"

namespace {

// Watches one menu: how often it opened and how many of its loops ran at once, closing it each
// time it is up. A menu loop that never returns (one started inside another of the same menu
// outlives it) fails the test after five seconds and every running loop is told to end.
class MenuWatch {
 public:
  explicit MenuWatch(QMenu* menu) {
    QObject::connect(menu, &QMenu::aboutToShow, [this] {
      ++Shown;
      Deepest = std::max(Deepest, ++FOpen);
    });
    QObject::connect(menu, &QMenu::aboutToHide, [this] { --FOpen; });
    FClock.start();
    QObject::connect(&FTimer, &QTimer::timeout, [this, menu] {
      if (menu->isVisible()) menu->close();
      if (FOpen > 0 && FClock.elapsed() > 5000 && !Hung) {
        Hung = true;
        for (QWidget* w : QApplication::topLevelWidgets())
          if (qobject_cast<QMenu*>(w)) w->close();
        QCoreApplication::exit(1);
      }
    });
    FTimer.start(5);
  }
  int Shown = 0, Deepest = 0;
  bool Hung = false;

 private:
  int FOpen = 0;
  QElapsedTimer FClock;
  QTimer FTimer;
};

void Post(QWidget* w, QEvent* e) { QCoreApplication::postEvent(w, e); }

void PostKey(QWidget* w, QEvent::Type type, Qt::Key key) { Post(w, new QKeyEvent(type, key, Qt::NoModifier)); }

void PostMouse(QWidget* w, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  Post(w, new QMouseEvent(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier));
}

}  // namespace

TEST(GlassButtonMenuRequests, ARequestWhileTheMenuIsOpenIsDroppedAndTheFaceReturnsToIdle) {
  struct Case {
    const char* name;
    bool duo;
    std::function<void(qv::GlassButton*)> request;  // queues or makes the requests
  };
  const Case cases[]{
      {"two Down presses and releases queued", false,
       [](qv::GlassButton* b) {
         for (int i = 0; i < 2; ++i) {
           PostKey(b, QEvent::KeyPress, Qt::Key_Down);
           PostKey(b, QEvent::KeyRelease, Qt::Key_Down);
         }
       }},
      {"two Space presses and releases queued", false,
       [](qv::GlassButton* b) {
         for (int i = 0; i < 2; ++i) {
           PostKey(b, QEvent::KeyPress, Qt::Key_Space);
           PostKey(b, QEvent::KeyRelease, Qt::Key_Space);
         }
       }},
      {"two Up presses queued, split button", true,
       [](qv::GlassButton* b) {
         for (int i = 0; i < 2; ++i) PostKey(b, QEvent::KeyPress, Qt::Key_Up);
       }},
      {"two presses on the arrow section queued", true,
       [](qv::GlassButton* b) {
         for (int i = 0; i < 2; ++i) {
           PostMouse(b, QEvent::MouseButtonPress, QPoint(110, 13));
           PostMouse(b, QEvent::MouseButtonRelease, QPoint(110, 13));
         }
       }},
      {"two showMenu calls queued", false,
       [](qv::GlassButton* b) {
         for (int i = 0; i < 2; ++i) QMetaObject::invokeMethod(b, "showMenu", Qt::QueuedConnection);
       }},
      {"a request of another button with the same menu, queued", false,
       [](qv::GlassButton* b) {
         auto* other = new qv::GlassButton(QStringLiteral("Other"), b->parentWidget());
         other->setMenu(b->menu());
         QMetaObject::invokeMethod(b, "showMenu", Qt::QueuedConnection);
         QMetaObject::invokeMethod(other, "showMenu", Qt::QueuedConnection);
       }},
      {"showMenu from aboutToShowMenu", false,
       [](qv::GlassButton* b) {
         // Two calls at most, so that a button that opened a menu for each would not recurse
         // without end.
         auto calls = std::make_shared<int>(0);
         QObject::connect(b, &qv::GlassButton::aboutToShowMenu, b, [b, calls] {
           if ((*calls)++ < 2) b->showMenu();
         });
         b->showMenu();
       }},
  };
  for (const Case& c : cases) {
    auto window = ShownWindow(240, 60);
    ASSERT_TRUE(window);
    QCursor::setPos(window->mapToGlobal(QPoint(230, 55)));  // away from the button
    auto* button = new qv::GlassButton(QStringLiteral("Menu"), window.get());
    button->setGeometry(10, 10, 120, 27);
    button->setArrow(true);
    button->setDuoStyle(c.duo);
    auto* menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Item"));
    button->setMenu(menu);
    // The requests go to the button itself; without focus its face does not depend on whether
    // the window is active again when the menu has closed.
    button->setFocusPolicy(Qt::NoFocus);
    button->show();
    QTest::qWait(10);
    const QImage idle = Shown(*button);

    MenuWatch watch(menu);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    c.request(button);
    for (int i = 0; i < 20 && (watch.Shown == 0 || menu->isVisible()); ++i) QTest::qWait(10);
    for (int i = 0; i < 5; ++i) QTest::qWait(10);

    ASSERT_FALSE(watch.Hung) << c.name << ": a menu loop never returned";
    EXPECT_EQ(watch.Shown, 1) << c.name;
    EXPECT_EQ(watch.Deepest, 1) << c.name << ": a menu opened inside another";
    EXPECT_FALSE(menu->isVisible()) << c.name;
    EXPECT_EQ(clicks, 0) << c.name << ": a press the menu took clicked";
    EXPECT_FALSE(button->isDown()) << c.name;
    EXPECT_TRUE(Shown(*button) == idle) << c.name << ": the face is not the idle one after the menu closed";
    // The button still opens its menu afterwards.
    button->showMenu();
    EXPECT_EQ(watch.Shown, 2) << c.name;
  }
}
