// Fuzzes the Qt classes in use: each input is a sequence of steps on qv::GlassButton and
// qv::GlassPanel widgets in a shown window (property sets through Qt's property system and the
// QPushButton setters, mouse and key input, enter and leave, focus, resizes, repaints, size
// hints, deletions, and slots that delete a widget after the signal being sent). Every step must
// run without a crash, a sanitizer report or a hang; a menu that opens closes itself as soon as
// its loop runs.
#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kMaxInput = 4096;
constexpr int kMaxSteps = 96;
constexpr int kMaxSide = 600;  // resizes go up to this many pixels a side

// The input, read from the front; zeros once it is used up.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
  bool Empty() const { return FAt >= FSize; }
  std::uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
  bool Bool() { return Byte() & 1; }
  // lo .. hi, both included.
  int Range(int lo, int hi) {
    const unsigned span = static_cast<unsigned>(hi - lo) + 1;
    const unsigned v = static_cast<unsigned>(Byte()) << 8 | Byte();
    return lo + static_cast<int>(v % span);
  }
  std::int32_t Int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    std::int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
  }
  // A small value, or now and then one of the extremes.
  int Int() {
    switch (Byte() % 8) {
      case 0: return Int32();
      case 1: return Bool() ? INT32_MAX : INT32_MIN;
      default: return Range(-64, 256);
    }
  }
  QColor Color() { return QColor::fromRgb(Byte(), Byte(), Byte(), Byte()); }
  QString Text() {
    const int n = Byte() % 24;
    QString s;
    for (int i = 0; i < n; ++i) {
      const std::uint8_t c = Byte();
      s += c % 5 == 0 ? QChar(u'&') : QChar(0x20 + c % 0x5f);
    }
    if (Byte() % 16 == 0) s = s.repeated(1 + Byte() * 16);  // a long caption
    return s;
  }

 private:
  const std::uint8_t* FData;
  std::size_t FSize;
  std::size_t FAt = 0;
};

QWidget* Window() {
  static QWidget* window = [] {
    auto* w = new QWidget;  // never destroyed, as the application
    w->resize(420, 160);
    w->show();
    (void)QTest::qWaitForWindowExposed(w);
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w);
    return w;
  }();
  return window;
}

// The widgets of one input: two panels (one with a layout), four buttons and a menu, in a host
// widget of the window.
struct Scene {
  QPointer<QWidget> host;
  std::array<QPointer<qv::GlassPanel>, 2> panels;
  std::array<QPointer<qv::GlassButton>, 4> buttons;
  QPointer<QMenu> menu;

  Scene() {
    host = new QWidget(Window());
    host->setGeometry(0, 0, 420, 160);
    panels[0] = new qv::GlassPanel(host);
    panels[0]->setGeometry(0, 0, 300, 40);
    auto* layout = new QHBoxLayout(panels[0]);
    buttons[0] = new qv::GlassButton(QStringLiteral("&One"));
    buttons[1] = new qv::GlassButton(QStringLiteral("Two"));
    layout->addWidget(buttons[0]);
    layout->addWidget(buttons[1]);
    panels[1] = new qv::GlassPanel(host);
    panels[1]->setGeometry(0, 60, 200, 50);
    buttons[2] = new qv::GlassButton(QStringLiteral("Three"), panels[1]);
    buttons[2]->setGeometry(10, 10, 120, 27);
    buttons[3] = new qv::GlassButton(QStringLiteral("Four"), host);
    buttons[3]->setGeometry(220, 60, 90, 27);
    menu = new QMenu(host);
    menu->addAction(QStringLiteral("Item"));
    menu->addAction(QStringLiteral("Other"));
    // A menu closes itself as soon as its loop runs.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [m = menu] { QTimer::singleShot(0, m, &QMenu::close); });
    host->show();
  }
  ~Scene() { delete host; }

  qv::GlassButton* Button(Reader& in) {
    const int first = in.Byte() % 4;
    for (int i = 0; i < 4; ++i)
      if (qv::GlassButton* b = buttons[(first + i) % 4]) return b;
    return nullptr;
  }
  QWidget* AnyWidget(Reader& in) {
    const int which = in.Byte() % 7;
    if (which < 4) return Button(in);
    if (which < 6 && panels[which - 4]) return panels[which - 4];
    return host;
  }
};

// A value for a property of the given type, from the input.
QVariant ValueFor(const QMetaProperty& p, Reader& in) {
  switch (p.userType()) {
    case QMetaType::QColor: return in.Color();
    case QMetaType::Bool: return in.Bool();
    case QMetaType::Int: return in.Int();
    default:
      if (p.isFlagType()) return QVariant::fromValue(Qt::Alignment(in.Byte() << 8 | in.Byte()));
      return in.Range(-1, 3);
  }
}

void SetOwnProperty(QObject* o, Reader& in) {
  const QMetaObject* mo = o->metaObject();
  const int count = mo->propertyCount() - mo->propertyOffset();
  if (count <= 0) return;
  const QMetaProperty p = mo->property(mo->propertyOffset() + in.Byte() % count);
  if (p.isResettable() && in.Byte() % 8 == 0) {
    p.reset(o);
    return;
  }
  p.write(o, ValueFor(p, in));
}

QIcon Icon(Reader& in) {
  if (in.Byte() % 4 == 0) return {};
  QPixmap pixmap(in.Range(1, 48), in.Range(1, 48));
  pixmap.fill(in.Color());
  return QIcon(pixmap);
}

// What a QPushButton and a QWidget take beyond the glass button's own properties.
void SetButtonState(qv::GlassButton* b, Scene& s, Reader& in) {
  switch (in.Byte() % 12) {
    case 0: b->setText(in.Text()); break;
    case 1: b->setIcon(Icon(in)); break;
    case 2: b->setIconSize(QSize(in.Int(), in.Int())); break;
    case 3: b->setEnabled(in.Bool()); break;
    case 4: b->setCheckable(in.Bool()); break;
    case 5: b->setChecked(in.Bool()); break;
    case 6: b->setDefault(in.Bool()); break;
    case 7: b->setAutoDefault(in.Bool()); break;
    case 8: b->setMenu(in.Bool() ? s.menu.data() : nullptr); break;
    case 9: {
      QFont f = b->font();
      f.setPixelSize(in.Range(1, 120));
      b->setFont(f);
      break;
    }
    case 10: b->setLayoutDirection(in.Bool() ? Qt::RightToLeft : Qt::LeftToRight); break;
    default: {
      QPalette p = b->palette();
      p.setColor(static_cast<QPalette::ColorGroup>(in.Byte() % 3), in.Bool() ? QPalette::ButtonText : QPalette::Window,
                 in.Color());
      b->setPalette(p);
    }
  }
}

void Mouse(qv::GlassButton* b, Reader& in) {
  QWindow* window = Window()->windowHandle();
  QPoint at = b->mapTo(Window(), QPoint(in.Range(-8, b->width() + 8), in.Range(-8, b->height() + 8)));
  at = QPoint(std::clamp(at.x(), 0, Window()->width() - 1), std::clamp(at.y(), 0, Window()->height() - 1));
  const Qt::MouseButton button = in.Byte() % 4 == 0 ? Qt::RightButton : Qt::LeftButton;
  switch (in.Byte() % 5) {
    case 0: QTest::mousePress(window, button, Qt::NoModifier, at); break;
    case 1: QTest::mouseRelease(window, button, Qt::NoModifier, at); break;
    case 2: QTest::mouseClick(window, button, Qt::NoModifier, at); break;
    case 3: QTest::mouseDClick(window, button, Qt::NoModifier, at); break;
    default: QTest::mouseMove(window, at); break;
  }
}

void Key(qv::GlassButton* b, Reader& in) {
  static constexpr Qt::Key kKeys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up,
                                      Qt::Key_Down,  Qt::Key_Left,   Qt::Key_Tab,   Qt::Key_Escape,
                                      Qt::Key_O,     Qt::Key_T};
  const Qt::Key key = kKeys[in.Byte() % std::size(kKeys)];
  const Qt::KeyboardModifiers mods = in.Byte() % 4 == 0 ? Qt::AltModifier : Qt::NoModifier;
  const int how = in.Byte() % 4;
  if (how == 0) {  // through the window, to the focused widget (no mnemonic: see Request)
    QTest::keyClick(Window()->windowHandle(), key, Qt::NoModifier);
    return;
  }
  const QEvent::Type type = how == 1 ? QEvent::KeyRelease : QEvent::KeyPress;
  QKeyEvent e(type, key, mods, QString(), /*autorep=*/how == 3);
  QCoreApplication::sendEvent(b, &e);
}

void EnterOrLeave(qv::GlassButton* b, Reader& in) {
  if (in.Bool()) {
    const QPointF at(in.Range(-4, b->width() + 4), in.Range(-4, b->height() + 4));
    QEnterEvent e(at, b->mapTo(Window(), at), b->mapToGlobal(at));
    QCoreApplication::sendEvent(b, &e);
  } else {
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(b, &e);
  }
}

void Focus(qv::GlassButton* b, Reader& in) {
  switch (in.Byte() % 3) {
    case 0: b->setFocus(); break;
    case 1: b->clearFocus(); break;
    default: b->nextInFocusChain()->setFocus(); break;
  }
}

void Resize(QWidget* w, Reader& in) {
  if (in.Byte() % 8 == 0) {
    w->setVisible(!w->isVisible());
    return;
  }
  w->resize(in.Range(-4, kMaxSide), in.Range(-4, kMaxSide / 4));
}

void Repaint(Scene& s, Reader& in) {
  switch (in.Byte() % 4) {
    case 0:
      if (s.host) (void)s.host->grab();
      break;
    case 1:
      if (qv::GlassButton* b = s.Button(in)) b->repaint();
      break;
    case 2:
      if (qv::GlassButton* b = s.Button(in)) (void)b->grab();
      break;
    default: QCoreApplication::processEvents(); break;
  }
}

// A slot that deletes a widget (the button itself, its parent or another) from one of the
// button's signals, by deleteLater. Deleting at once from a slot is what the lifetime test
// checks, signal by signal; here Qt itself would touch a button deleted at once after some
// signals (setChecked reports the new state to accessibility after the toggled slots have run;
// the mouse event that caused an entry is sent to the widget after its enter event), and a
// QPushButton crashes Qt the same way there.
void ArmDeletion(qv::GlassButton* b, Scene& s, Reader& in) {
  QPointer<QWidget> victim = in.Bool() ? b : s.AnyWidget(in);
  if (victim == s.host) victim = b;
  const auto later = [victim] {
    if (victim) victim->deleteLater();
  };
  switch (in.Byte() % 6) {
    case 0: QObject::connect(b, &QAbstractButton::clicked, later); break;
    case 1: QObject::connect(b, &QAbstractButton::pressed, later); break;
    case 2: QObject::connect(b, &QAbstractButton::released, later); break;
    case 3: QObject::connect(b, &qv::GlassButton::aboutToShowMenu, later); break;
    case 4: QObject::connect(b, &QAbstractButton::toggled, later); break;
    default: QObject::connect(b, &qv::GlassButton::mouseEntered, later); break;
  }
}

// A request for a click, the menu or the size hints. No animateClick, nor a mnemonic (Alt with
// a letter through the window, which animates a click): after its pressed signal, whose slots
// include the menu's loop, Qt restarts a timer on the button whether or not a slot deleted it (a
// QPushButton with a menu deleted by a slot of aboutToShow under animateClick crashes the same).
void Request(qv::GlassButton* b, Reader& in) {
  switch (in.Byte() % 4) {
    case 0: b->click(); break;
    case 1: b->showMenu(); break;
    case 2: QMetaObject::invokeMethod(b, "showMenu", Qt::QueuedConnection); break;
    default: (void)b->sizeHint(), (void)b->minimumSizeHint(); break;
  }
}

void Step(Scene& s, Reader& in) {
  const int op = in.Byte() % 13;
  if (op == 12) {  // a deletion, of a button or a panel
    QWidget* w = s.AnyWidget(in);
    if (w != s.host) delete w;
    return;
  }
  if (op == 11) {
    if (s.host) s.host->adjustSize();
    return;
  }
  if (op == 10) {
    Repaint(s, in);
    return;
  }
  if (op == 9) {
    if (QWidget* w = s.AnyWidget(in)) Resize(w, in);
    return;
  }
  if (op == 8) {
    if (qv::GlassPanel* p = s.panels[in.Byte() % 2]) SetOwnProperty(p, in);
    return;
  }
  qv::GlassButton* b = s.Button(in);
  if (!b) return;
  switch (op) {
    case 0: SetOwnProperty(b, in); break;
    case 1: SetButtonState(b, s, in); break;
    case 2: Mouse(b, in); break;
    case 3: Key(b, in); break;
    case 4: EnterOrLeave(b, in); break;
    case 5: Focus(b, in); break;
    case 6: ArmDeletion(b, s, in); break;
    default: Request(b, in); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "widgets_fuzz";
  static char* argv[] = {name, nullptr};
  // Never destroyed: at exit Qt's own statics (the input devices QtTest's events made) may be
  // gone before a static application object would be.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  (void)Window();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  Reader in(data, size);
  {
    Scene s;
    for (int i = 0; i < kMaxSteps && !in.Empty(); ++i) Step(s, in);
    QCoreApplication::processEvents();
  }
  // Whatever the steps left: deferred deletions, a button still held by a mouse grab.
  QTest::mouseRelease(Window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(415, 155));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return 0;
}
