// qv::GlassButton as a Qt developer uses it: ownership, properties with Qt types, keys, mouse
// sections and the drop-down menu, button groups, mnemonics, size hints, repaints on change,
// accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <functional>
#include <memory>

#include "glass_widgets.h"

using namespace qv;

namespace {

// Counts the signals a button sends.
struct Signals {
  // The slots hold this object's address and stay connected until the button dies, so it must not
  // be copied or moved. Declare it after the button's owner and let the button send nothing once
  // it is gone.
  int clicked = 0, pressed = 0, released = 0, menus = 0, entered = 0, left = 0;
  explicit Signals(qv::GlassButton* b) {
    QObject::connect(b, &QAbstractButton::clicked, [this] { ++clicked; });
    QObject::connect(b, &QAbstractButton::pressed, [this] { ++pressed; });
    QObject::connect(b, &QAbstractButton::released, [this] { ++released; });
    QObject::connect(b, &qv::GlassButton::aboutToShowMenu, [this] { ++menus; });
    QObject::connect(b, &qv::GlassButton::mouseEntered, [this] { ++entered; });
    QObject::connect(b, &qv::GlassButton::mouseLeft, [this] { ++left; });
  }
};

// While it lives, closes every popup menu that opens, once it is up, noting where it was.
class MenuCloser {
 public:
  // A popup can run its own event loop inside the call that opens it, and that call returns only
  // when the menu has closed. A timer still fires within such a loop, so it can close the menu
  // where code after the call could not. Create the closer before the action that opens a menu.
  MenuCloser() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        Shown = menu->geometry();
        menu->close();
      }
    });
    FTimer.start(5);
  }
  // Screen coordinates of the last menu closed; stays null when none opened, which lets a test
  // tell that no menu came up.
  QRect Shown;

 private:
  QTimer FTimer;
};

// Runs the event loop until nothing is queued (a queued menu has opened and closed).
void Settle() {
  // At least 50 ms in all, several periods of MenuCloser's 5 ms timer, so a menu opened by a
  // queued event is also closed before the counts are read.
  for (int i = 0; i < 5; ++i) QTest::qWait(10);
}

// The window owns the button and the menu through Qt's parent links, so both pointers die with it.
// If the window is never exposed or activated, they stay null, and a test must assert on button or
// window before using them.
struct Fixture {
  std::unique_ptr<QWidget> window = ShownWindow(240, 60);
  qv::GlassButton* button = nullptr;
  QMenu* menu = nullptr;
  explicit Fixture(bool withMenu = true) {
    if (!window) return;
    button = new qv::GlassButton(QStringLiteral("&Open"), window.get());
    button->setGeometry(10, 10, 120, 27);
    // Created even when withMenu is false, but then it is not attached, so the button behaves as
    // one without a menu.
    menu = new QMenu(window.get());
    menu->addAction(QStringLiteral("Copy"));
    if (withMenu) button->setMenu(menu);
    button->show();
    button->setFocus();
  }
  // Converts a column of the button to a window position halfway down its 27 rows: At(115) is
  // (125, 23), as the button sits at (10, 10).
  QPoint At(int x) const { return button->mapTo(window.get(), QPoint(x, 13)); }
};

}  // namespace

TEST(GlassButtonWidget, TheParentOwnsItAndDeletingItAloneIsClean) {
  // A QPointer turns null when its object is destroyed, which makes each deletion visible.
  QPointer<qv::GlassButton> owned, alone;
  {
    QWidget parent;
    owned = new qv::GlassButton(QStringLiteral("owned"), &parent);
    alone = new qv::GlassButton(&parent);
    // Deleting a child takes it off its parent's list, so the parent's destructor at the end of
    // the block deletes only the other button.
    delete alone;
    EXPECT_TRUE(alone.isNull());
    EXPECT_FALSE(owned.isNull());
  }
  EXPECT_TRUE(owned.isNull());
}

// Every property through Qt's property system, as uic and Designer set them.
TEST(GlassButtonWidget, PropertiesTakeQtTypes) {
  qv::GlassButton b;
  const QColor blue = QColor::fromRgb(qRgb(48, 112, 192));
  for (const char* name : {"color", "colorDown", "colorFrame", "colorFocused", "colorShadow", "textColor"}) {
    ASSERT_TRUE(b.setProperty(name, blue)) << name;
    EXPECT_EQ(b.property(name).value<QColor>(), blue) << name;
  }
  for (const char* name : {"glossy", "arrow", "duoStyle", "singleBorder"}) {
    ASSERT_TRUE(b.setProperty(name, true)) << name;
    EXPECT_TRUE(b.property(name).toBool()) << name;
  }
  // An out-of-range level is accepted by setProperty but stored clamped to 0..100: 150 reads back
  // as 100 and -5 as 0.
  const struct {
    const char* name;
    int set, get;
  } ints[]{{"glossyLevel", 60, 60}, {"glossyLevel", 150, 100}, {"glossyLevel", -5, 0},
           {"imageOffset", 7, 7},   {"imageSpacing", 9, 9}};
  for (const auto& c : ints) {
    ASSERT_TRUE(b.setProperty(c.name, c.set)) << c.name;
    EXPECT_EQ(b.property(c.name).toInt(), c.get) << c.name << " " << c.set;
  }
  EXPECT_EQ(b.shadowStyle(), qv::GlassButton::Glow);
  // Qt's property system converts the name of an enumerator to its value, so a string is enough
  // here.
  ASSERT_TRUE(b.setProperty("shadowStyle", QStringLiteral("Drop")));
  EXPECT_EQ(b.shadowStyle(), qv::GlassButton::Drop);
  EXPECT_EQ(b.dropDownAlignment(), Qt::AlignLeft);
  // The variant must hold Qt::Alignment itself; a bare Qt::AlignHCenter would make one of the type
  // Qt::AlignmentFlag.
  ASSERT_TRUE(b.setProperty("dropDownAlignment", QVariant::fromValue(Qt::Alignment(Qt::AlignHCenter))));
  EXPECT_EQ(b.dropDownAlignment(), Qt::AlignHCenter);
  EXPECT_EQ(b.iconSize(), QSize(16, 16));
}

// Outside a dialog, as on a QPushButton: Space clicks, or opens the menu of a button that is not
// split; Return and Enter are left to the window; Up and Down open the menu of a button with an
// arrow.
TEST(GlassButtonWidget, KeysActAsOnQtButtons) {
  struct Case {
    const char* name;
    Qt::Key key;
    bool menu, arrow, duo;
    int clicks, menus;
  };
  const Case cases[]{
      {"Space", Qt::Key_Space, false, false, false, 1, 0},
      {"Space with a menu", Qt::Key_Space, true, false, false, 0, 1},
      {"Space on a split button with a menu", Qt::Key_Space, true, true, true, 1, 0},
      {"Return, not a default button", Qt::Key_Return, false, false, false, 0, 0},
      {"Enter, not a default button", Qt::Key_Enter, true, false, false, 0, 0},
      {"Down with an arrow", Qt::Key_Down, true, true, false, 0, 1},
      {"Up with an arrow, split", Qt::Key_Up, true, true, true, 0, 1},
      {"Down without an arrow", Qt::Key_Down, true, false, false, 0, 0},
      {"Down with an arrow, no menu", Qt::Key_Down, false, true, false, 0, 0},
      {"a letter", Qt::Key_X, true, true, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A new window and button for each case, so that no focus, pressed state or open menu carries
    // over.
    Fixture f(c.menu);
    ASSERT_TRUE(f.button);
    f.button->setArrow(c.arrow);
    f.button->setDuoStyle(c.duo);
    Signals s(f.button);
    MenuCloser closer;
    // Sends both the press and the release. Where the key opens a menu, the closer above is what
    // lets the test go on.
    QTest::keyClick(f.button, c.key);
    Settle();
    EXPECT_EQ(s.clicked, c.clicks) << c.name;
    EXPECT_EQ(s.menus, c.menus) << c.name;
    EXPECT_FALSE(f.button->isDown()) << c.name;
  }
}

TEST(GlassButtonWidget, AKeyReleaseWithoutItsPressDoesNothing) {
  Fixture f;
  ASSERT_TRUE(f.button);
  f.button->setArrow(true);
  Signals s(f.button);
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) QTest::keyRelease(f.button, key);
  Settle();
  // Neither counter can be negative, so a sum of 0 proves that both are 0.
  EXPECT_EQ(s.clicked + s.menus, 0);
}

TEST(GlassButtonWidget, EscapeOnAFocusedButtonClosesTheDialog) {
  QDialog dialog;
  auto* b = new qv::GlassButton(QStringLiteral("Cancel"), &dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  b->setFocus();
  // The button has to leave Escape unhandled: only then does the event travel on to its parent,
  // the dialog, which rejects itself.
  QTest::keyClick(b, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(GlassButtonWidget, TheMnemonicClicksLikeAnimateClick) {
  Fixture f(false);
  ASSERT_TRUE(f.button);
  Signals s(f.button);
  // The key goes to the window, not the button: "&Open" registers Alt+O as a shortcut, which needs
  // the window to be active.
  QTest::keyClick(f.window.get(), Qt::Key_O, Qt::AltModifier);
  // animateClick presses the button at once and releases it after a short delay, so the click is
  // awaited for up to about 500 ms.
  for (int i = 0; i < 50 && s.clicked == 0; ++i) QTest::qWait(10);
  EXPECT_EQ(s.clicked, 1);
  EXPECT_EQ(s.pressed, 1);
}

// Left press and release, in the main section (columns 0 .. width - 21) or the arrow zone. With
// a menu, as on a QPushButton, the press opens it and nothing clicks; a split button clicks from
// its main section and opens the menu from its arrow section, as QToolButton's MenuButtonPopup.
TEST(GlassButtonWidget, SectionsClickAndOpenTheMenu) {
  // The button is 120 wide, so its main section covers columns 0 to 99 and the arrow zone 100 to
  // 119; 20 and 115 stand for the two. The section of the press decides: on a split button, 20 to
  // 115 still clicks, and 115 to 20 still opens the menu.
  struct Case {
    const char* name;
    bool menu, arrow, duo;
    int pressX, releaseX;
    int clicks, menus;
  };
  const Case cases[]{
      {"plain", false, false, false, 20, 20, 1, 0},
      {"plain, arrow zone", false, true, false, 115, 115, 1, 0},
      {"with a menu", true, false, false, 20, 20, 0, 1},
      {"with a menu and an arrow, arrow zone", true, true, false, 115, 115, 0, 1},
      {"split, main", true, true, true, 20, 20, 1, 0},
      {"split, arrow", true, true, true, 115, 115, 0, 1},
      {"split, main to arrow", true, true, true, 20, 115, 1, 0},
      {"split, arrow to main", true, true, true, 115, 20, 0, 1},
      {"split without a menu, arrow", false, true, true, 115, 115, 1, 0},
  };
  for (const Case& c : cases) {
    Fixture f(c.menu);
    ASSERT_TRUE(f.button);
    f.button->setArrow(c.arrow);
    f.button->setDuoStyle(c.duo);
    Signals s(f.button);
    MenuCloser closer;
    // Events go to the window rather than the button, so Qt itself works out which widget or popup
    // receives them, as with a real mouse.
    QWindow* w = f.window->windowHandle();
    QTest::mouseMove(w, f.At(c.pressX));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, f.At(c.pressX));
    QTest::mouseMove(w, f.At(c.releaseX));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, f.At(c.releaseX));
    Settle();
    EXPECT_EQ(s.clicked, c.clicks) << c.name;
    EXPECT_EQ(s.menus, c.menus) << c.name;
    // Every release had its press (a press that opened the menu, as on a QPushButton, need not
    // be released by the button).
    EXPECT_LE(s.released, s.pressed) << c.name;
    // Without a menu nothing can take the release away from the button, so the two counts must
    // match exactly.
    if (c.menus == 0) {
      EXPECT_EQ(s.pressed, s.released) << c.name;
    }
    EXPECT_FALSE(f.button->isDown()) << c.name;
  }
}

TEST(GlassButtonWidget, TheMenuOpensWhereTheAlignmentSaysAfterAboutToShowMenu) {
  struct Case {
    Qt::Alignment alignment;
    std::function<int(QRect menu, QRect button)> offset;  // 0 when the menu is in place
  };
  const Case cases[]{
      {Qt::AlignLeft, [](QRect m, QRect b) { return m.left() - b.left(); }},
      {Qt::AlignRight, [](QRect m, QRect b) { return m.right() - b.right(); }},
      {Qt::AlignHCenter, [](QRect m, QRect b) { return (m.left() + m.width() / 2) - (b.left() + b.width() / 2); }},
  };
  for (const Case& c : cases) {
    Fixture f;
    ASSERT_TRUE(f.button);
    f.button->setArrow(true);
    // The slot decides the alignment at the last moment.
    QObject::connect(f.button, &qv::GlassButton::aboutToShowMenu, [&] { f.button->setDropDownAlignment(c.alignment); });
    MenuCloser closer;
    // Returns only after the menu has closed, so the closer has already noted its place when the
    // next line reads it.
    f.button->showMenu();
    const QRect shown = closer.Shown;
    // A popup's geometry is in screen coordinates, so the button's rectangle is converted to them
    // as well.
    const QRect b(f.button->mapToGlobal(QPoint(0, 0)), f.button->size());
    ASSERT_FALSE(shown.isNull());
    // One pixel of tolerance covers the halves lost by integer division when centring: a menu 75
    // wide has its middle at 37, not 37.5.
    EXPECT_LE(std::abs(c.offset(shown, b)), 1) << c.alignment;
    // QRect::bottom() is the last row inside the rectangle. A button with its top at 10 and 27
    // rows has bottom 36, and the menu starts at 37, touching it without overlap.
    EXPECT_EQ(shown.top(), b.bottom() + 1);
  }
}

TEST(GlassButtonWidget, PointerEntryAndExitAreSignalled) {
  Fixture f;
  ASSERT_TRUE(f.button);
  Signals s(f.button);
  QWindow* w = f.window->windowHandle();
  // The button spans columns 10 to 129, so (200, 50) is outside it. Starting there makes the next
  // move a true entry and the last one a true exit.
  QTest::mouseMove(w, QPoint(200, 50));
  QTest::mouseMove(w, f.At(30));
  QTest::mouseMove(w, QPoint(200, 50));
  EXPECT_EQ(s.entered, 1);
  EXPECT_EQ(s.left, 1);
}

TEST(GlassButtonWidget, CheckableButtonsInAGroupAreExclusive) {
  // Only the window is used here; the two buttons below are its children, while the group merely
  // refers to them. They are never shown, which click() does not require.
  Fixture f;
  ASSERT_TRUE(f.window);
  auto* a = new qv::GlassButton(QStringLiteral("A"), f.window.get());
  auto* b = new qv::GlassButton(QStringLiteral("B"), f.window.get());
  // A QButtonGroup is exclusive by default, so checking one button unchecks the other.
  QButtonGroup group;
  for (auto* x : {a, b}) {
    x->setCheckable(true);
    group.addButton(x);
  }
  a->click();
  EXPECT_TRUE(a->isChecked());
  b->click();
  EXPECT_TRUE(b->isChecked());
  EXPECT_FALSE(a->isChecked());
  EXPECT_EQ(group.checkedButton(), b);
}

TEST(GlassButtonWidget, SizeHintsFollowTheContent) {
  qv::GlassButton shortOne(QStringLiteral("OK"));
  EXPECT_EQ(shortOne.sizeHint(), QSize(57, 27)) << "a short caption keeps the core control's size";
  const QString caption = QStringLiteral("A much longer caption than fits in 57 columns");
  qv::GlassButton b(caption);
  const int text = b.fontMetrics().horizontalAdvance(caption);
  // Strictly greater, as the caption needs some margin around it.
  EXPECT_GT(b.minimumSizeHint().width(), text);
  const QSize plain = b.sizeHint();
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  b.setIcon(QIcon(pixmap));
  // An icon adds its own 16 columns and the gap between image and text; the arrow then adds the 20
  // columns of its zone. Both are measured from the width of the plain caption.
  EXPECT_EQ(b.sizeHint().width(), plain.width() + 16 + b.imageSpacing());
  b.setArrow(true);
  EXPECT_EQ(b.sizeHint().width(), plain.width() + 16 + b.imageSpacing() + 20);
  QFont big = b.font();
  big.setPixelSize(30);
  b.setFont(big);
  EXPECT_GT(b.sizeHint().height(), 30);
  // In a layout too narrow for it, the button keeps its whole caption.
  auto window = ShownWindow(50, 40);
  ASSERT_TRUE(window);
  auto* layout = new QHBoxLayout(window.get());
  auto* inLayout = new qv::GlassButton(caption);
  // Adding to a window already on screen shows the button through a queued call, so the short wait
  // below is needed before its width is final.
  layout->addWidget(inLayout);
  window->adjustSize();
  QTest::qWait(1);
  EXPECT_GE(inLayout->width(), inLayout->minimumSizeHint().width());
}

TEST(GlassButtonWidget, PaletteFontAndEnabledChangesRepaintAtOnce) {
  Fixture f;
  ASSERT_TRUE(f.button);
  struct Counter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      // Only counts; returning false lets the event go on to the button, which still paints.
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  f.button->installEventFilter(&counter);
  const std::function<void()> changes[]{
      [&] {
        QPalette p = f.button->palette();
        // The colour belongs to the disabled state while the button is enabled, so a repaint is
        // expected even though nothing looks different yet.
        p.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::red);
        f.button->setPalette(p);
      },
      [&] {
        QFont font = f.button->font();
        font.setPixelSize(15);
        f.button->setFont(font);
      },
      [&] { f.button->setEnabled(false); },
  };
  for (const auto& change : changes) {
    // Lets paints still pending from showing the button or from the previous change finish first,
    // so that those counted afterwards come from this change.
    Settle();
    const int before = counter.paints;
    change();
    Settle();
    // Qt may merge or split updates, so the test asks for at least one more paint, not an exact
    // number.
    EXPECT_GT(counter.paints, before);
  }
}

TEST(GlassButtonWidget, AccessibilityDescribesAPushButtonNamedByItsText) {
  qv::GlassButton b(QStringLiteral("&Open"));
  // Qt caches the interface and owns it, so it is not deleted here. The same one is asked again
  // after each change below, which shows that role and state are read from the button as it is
  // now.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&b);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::Button);
  // The ampersand that marks the mnemonic is not part of the name.
  EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Open");
  EXPECT_FALSE(iface->state().hasPopup);
  EXPECT_FALSE(iface->state().defaultButton);
  QMenu menu;
  b.setMenu(&menu);
  EXPECT_EQ(iface->role(), QAccessible::ButtonMenu);
  EXPECT_TRUE(iface->state().hasPopup);
  b.setDefault(true);
  EXPECT_TRUE(iface->state().defaultButton);
}

// Return and Enter in a dialog, also from a line edit, click the default button: one made so,
// or the first auto-default one (every push button in a dialog), also in a button box.
TEST(GlassButtonWidget, ReturnInADialogClicksTheDefaultButton) {
  struct Case {
    const char* name;
    bool buttonBox, explicitDefault;
    Qt::Key key;
  };
  const Case cases[]{
      {"auto-default, Return", false, false, Qt::Key_Return},
      {"made default, Enter", false, true, Qt::Key_Enter},
      {"in a button box, Return", true, false, Qt::Key_Return},
  };
  for (const Case& c : cases) {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    layout->addWidget(edit);
    auto* ok = new qv::GlassButton(QStringLiteral("OK"));
    auto* other = new qv::GlassButton(QStringLiteral("Other"));
    if (c.buttonBox) {
      auto* box = new QDialogButtonBox(&dialog);
      // The box takes over the button and turns its click into accepted(), which closes the
      // dialog; outside a box the click is connected to accept() directly.
      box->addButton(ok, QDialogButtonBox::AcceptRole);
      QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
      layout->addWidget(box);
    } else {
      layout->addWidget(ok);
      QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    }
    layout->addWidget(other);
    if (c.explicitDefault) ok->setDefault(true);
    // The second button is in the same dialog too, so this shows that Return picks the first one
    // alone.
    int otherClicks = 0;
    QObject::connect(other, &QAbstractButton::clicked, [&] { ++otherClicks; });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The focus must be on the line edit, since a focused auto-default button would become the
    // default itself.
    edit->setFocus();
    // Nothing in the test turns this on for the button; it follows from being inside a dialog.
    EXPECT_TRUE(ok->autoDefault()) << c.name;
    // The line edit does not consume the key, so it reaches the dialog. That clicks its default
    // button, whose click accepts the dialog and hides it.
    QTest::keyClick(edit, c.key);
    EXPECT_FALSE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
    EXPECT_EQ(otherClicks, 0) << c.name;
  }
}

// Every property declared here is designable and has a signal, sent once on a real change only.
TEST(GlassButtonWidget, EveryPropertySignalsItsChanges) {
  qRegisterMetaType<Qt::Alignment>("Qt::Alignment");  // for the spy of its signal
  qv::GlassButton b;
  const QMetaObject* mo = b.metaObject();
  // Without a property of its own the loop would run zero times and the test would pass without
  // checking anything.
  ASSERT_GT(mo->propertyCount(), mo->propertyOffset());
  // Starting at propertyOffset() skips what QAbstractButton and its bases declare, so a property
  // added to the button is tested without any change here.
  for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
    const QMetaProperty p = mo->property(i);
    ASSERT_TRUE(p.hasNotifySignal()) << p.name();
    EXPECT_TRUE(p.isDesignable()) << p.name();
    QSignalSpy spy(&b, p.notifySignal());
    const QVariant before = p.read(&b);
    QVariant changed;
    // Each type needs a value that surely differs from the current one, or no signal would be due.
    // The XOR inverts a colour, 3070C0 becoming CF8F3F. An int grows by 3, so its default must lie
    // below the property's upper limit.
    switch (p.userType()) {
      case QMetaType::QColor: changed = QColor(before.value<QColor>().rgb() ^ 0x00ffffffu); break;
      case QMetaType::Bool: changed = !before.toBool(); break;
      case QMetaType::Int: changed = before.toInt() + 3; break;
      default:
        // Flags come first because Qt also reports a flag type as an enum type. The alignment
        // starts as AlignLeft, so AlignRight is a change.
        if (p.isFlagType())  // the alignment
          changed = QVariant::fromValue(Qt::Alignment(Qt::AlignRight));
        else if (p.isEnumType())
          changed = before.toInt() == 0 ? 1 : 0;
    }
    // A property of a type the switch does not handle stops the test here; give such a type its
    // own case above.
    ASSERT_TRUE(changed.isValid()) << p.name();
    ASSERT_TRUE(p.write(&b, changed)) << p.name();
    EXPECT_EQ(spy.count(), 1) << p.name();
    // Writing back the value just read must succeed yet send nothing, so the count stays at 1.
    ASSERT_TRUE(p.write(&b, p.read(&b))) << p.name();
    EXPECT_EQ(spy.count(), 1) << p.name() << ": written again unchanged";
  }
}
