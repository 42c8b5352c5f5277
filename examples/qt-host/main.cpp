// An ordinary Qt program with the glass widgets: a main window whose tool bar is a
// qv::GlassPanel of qv::GlassButtons (one opens a drop-down menu, two checkable ones form an
// exclusive QButtonGroup, one opens a dialog), and a label that shows what happened. With
// --selftest it runs headless, drives the buttons with Qt's input events and exits 0 only when every
// click, the menu item, the group and the dialog reached the program.
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMargin = 3;

struct Toolbar {
  qv::GlassButton *open, *tools, *list, *grid, *about;
  QButtonGroup* view;
};

Toolbar MakeToolbar(qv::GlassPanel* panel, QMenu* menu) {
  panel->setColor1(QColor(128, 128, 128));
  panel->setColor2(QColor(78, 78, 78));
  panel->setColor3(QColor(8, 8, 8));
  panel->setColor4(QColor(40, 40, 40));
  panel->setColorFrame(QColor(128, 128, 128));
  panel->setBottomLine(false);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  row->setSpacing(4);
  Toolbar t;
  t.open = new qv::GlassButton(QStringLiteral("&Open"));
  t.tools = new qv::GlassButton(QStringLiteral("&Tools"));
  t.tools->setArrow(true);
  t.tools->setDuoStyle(true);  // the arrow section opens the menu, the main section clicks
  t.tools->setMenu(menu);
  t.list = new qv::GlassButton(QStringLiteral("&List"));
  t.grid = new qv::GlassButton(QStringLiteral("&Grid"));
  t.view = new QButtonGroup(panel);  // exclusive: one view at a time
  for (qv::GlassButton* b : {t.list, t.grid}) {
    b->setCheckable(true);
    t.view->addButton(b);
  }
  t.list->setChecked(true);
  t.about = new qv::GlassButton(QStringLiteral("&About..."));
  for (qv::GlassButton* b : {t.open, t.tools, t.list, t.grid, t.about}) row->addWidget(b);
  row->addStretch();
  return t;
}

// Runs the event loop until done() holds, for five seconds at most; whether it holds.
template <class F>
bool WaitFor(F done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// A left click at p (the middle by default), and a key pressed and released, as Qt delivers them.
void Click(QWidget* w, QPoint p = QPoint(-1, -1)) {
  if (p.x() < 0) p = w->rect().center();
  const QPointF local(p), global(w->mapToGlobal(p));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

// Answers the next popup menu or dialog as a person would, once it is up.
void AnswerWhenUp(QTimer& timer) {
  QObject::connect(&timer, &QTimer::timeout, [&timer] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      Key(menu, Qt::Key_Down);
      Key(menu, Qt::Key_Return);
    } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      Key(dialog, Qt::Key_Escape);
    } else {
      return;
    }
    timer.stop();
  });
  timer.start(20);
}

bool SelfTest(QMainWindow& window, const Toolbar& t, const QString& log) {
  if (!WaitFor([&window] { return window.windowHandle() && window.windowHandle()->isExposed(); })) return false;
  Click(t.open);
  QTimer menuAnswer;
  AnswerWhenUp(menuAnswer);
  Click(t.tools, QPoint(t.tools->width() - 8, t.tools->height() / 2));
  WaitFor([&menuAnswer] { return !menuAnswer.isActive(); });
  t.grid->setFocus();
  Key(t.grid, Qt::Key_Space);
  QTimer dialogAnswer;
  AnswerWhenUp(dialogAnswer);
  Click(t.about);
  WaitFor([&dialogAnswer] { return !dialogAnswer.isActive(); });
  const bool ok = log.contains("Open clicked") && log.contains("Copy chosen") && t.grid->isChecked() &&
                  !t.list->isChecked() && log.contains("About closed");
  std::printf("qt-host: %s\n", qPrintable(log));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const bool selftest = argc > 1 && std::strcmp(argv[1], "--selftest") == 0;
  if (selftest && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Glass buttons in a Qt program"));
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* label = new QLabel(QStringLiteral("Nothing clicked yet"));
  QString log;
  const auto note = [&log, label](const QString& what) {
    log += what + QStringLiteral("; ");
    label->setText(what);
  };

  auto* panel = new qv::GlassPanel;
  auto* menu = new QMenu(&window);
  for (const char* caption : {"Copy", "Paste"}) {
    QAction* item = menu->addAction(QString::fromLatin1(caption));
    QObject::connect(item, &QAction::triggered, [note, item] { note(item->text() + QStringLiteral(" chosen")); });
  }
  const Toolbar t = MakeToolbar(panel, menu);
  QObject::connect(t.open, &QAbstractButton::clicked, [note] { note(QStringLiteral("Open clicked")); });
  QObject::connect(t.tools, &QAbstractButton::clicked, [note] { note(QStringLiteral("Tools clicked")); });
  QObject::connect(t.view, &QButtonGroup::buttonToggled, [note](QAbstractButton* b, bool on) {
    if (on) note(b->text().remove(QLatin1Char('&')) + QStringLiteral(" view"));
  });
  QObject::connect(t.about, &QAbstractButton::clicked, [&window, note] {
    QDialog about(&window);
    about.setWindowTitle(QStringLiteral("About"));
    auto* rows = new QVBoxLayout(&about);
    rows->addWidget(new QLabel(QStringLiteral("Glass widgets on Qt 6")));
    auto* close = new qv::GlassButton(QStringLiteral("&Close"));
    close->setColor(QColor(48, 112, 192));
    QObject::connect(close, &QAbstractButton::clicked, &about, &QDialog::accept);
    rows->addWidget(close);
    about.exec();
    note(QStringLiteral("About closed"));
  });

  layout->addWidget(panel);
  layout->addWidget(label);
  layout->addStretch();
  window.setCentralWidget(central);
  window.resize(420, 120);
  window.show();

  if (!selftest) return app.exec();
  return SelfTest(window, t, log) ? 0 : 1;
}
