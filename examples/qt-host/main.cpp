// An ordinary Qt program with the controls in it: a QMainWindow whose layout holds a gradient
// panel with two glass buttons, a label that shows what happened, and a drop-down menu on the
// second button. With --selftest it runs headless, clicks by sending Qt's own input events and
// exits 0 only when the button's OnClick and the menu item's OnClick reached the program.
// The program has names of its own that the library also uses: a header controls.h, and
// functions MulDiv, Round and BitBlt (controls.h); the library's are all in namespace qv and
// included as <QvControls/...>, so both live side by side.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

#include <controls.h>  // the program's own header of that name

// The program's own functions of controls.h.
int MulDiv(int a, int b, int c) { return a * b / c; }
std::int64_t Round(double v) { return static_cast<std::int64_t>(v); }
int BitBlt(int width) { return width; }

namespace {

qv::TqvGlassButton* AddButton(qv::TqvVistaPanel* panel, int left, int width, const char* caption) {
  auto* button = new qv::TqvGlassButton(panel);  // owned by the panel and placed on it
  button->SetBounds(left, 3, width, ButtonHeight);
  button->SetCaption(caption);
  button->SetTabStop(true);
  qv::TFont font = button->Font();
  font.SetName("Segoe UI");  // falls back through fontconfig where it is missing
  font.SetHeight(-12);
  button->SetFont(font);
  return button;
}

// Runs the event loop for up to ms milliseconds, or until done() holds.
template <class F>
bool WaitFor(int ms, F done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

void Click(QWidget* w, QPoint p) {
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

// Clicks the button's main section, then opens its drop-down menu from the arrow section and
// chooses the first item with the keyboard. True when both reached the program.
bool SelfTest(QMainWindow& window, qv::TqvGlassButton* open, qv::TqvGlassButton* tools, const bool& clicked,
              const bool& chosen) {
  if (!WaitFor(5000, [&window] { return window.windowHandle() && window.windowHandle()->isExposed(); })) return false;
  Click(open->Widget(), QPoint(20, 13));
  // The menu runs its own loop; a timer answers it as a person would.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      answer.stop();
      Key(menu, Qt::Key_Down);
      Key(menu, Qt::Key_Return);
    }
  });
  answer.start(20);
  Click(tools->Widget(), QPoint(tools->Width() - 10, 13));
  WaitFor(5000, [&chosen] { return chosen; });
  std::printf("qt-host: OnClick %s, menu item %s\n", clicked ? "fired" : "missing", chosen ? "chosen" : "missing");
  return clicked && chosen;
}

}  // namespace

int main(int argc, char** argv) {
  const bool selftest = argc > 1 && std::strcmp(argv[1], "--selftest") == 0;
  if (selftest && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  QMainWindow window;
  window.setWindowTitle("Glass buttons in a Qt program");
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* label = new QLabel("Nothing clicked yet");

  // Declared after the window, so it goes first: the panel frees its buttons and the menu, and
  // its widget leaves the layout.
  auto panel = std::make_unique<qv::TqvVistaPanel>(nullptr);
  panel->SetBounds(0, 0, 300, 32);
  panel->SetColor1(qv::clGray);
  panel->SetColor2(0x004E4E4E);
  panel->SetColor3(0x00080808);
  panel->SetColor4(0x00282828);
  panel->SetColorFrame(qv::clGray);
  panel->SetBottomLine(false);

  bool clicked = false, chosen = false;
  qv::TqvGlassButton* open = AddButton(panel.get(), 3, MulDiv(7, 10, 1), "Open");
  open->OnClick = [&clicked, label](qv::TObject*) {
    clicked = true;
    label->setText("Open clicked");
  };

  auto* menu = new qv::TPopupMenu(panel.get());
  for (const char* caption : {"Copy", "Paste"}) {
    auto* item = new qv::TMenuItem(menu);
    item->SetCaption(caption);
    item->OnClick = [&chosen, label, item](qv::TObject*) {
      chosen = true;
      label->setText(QString::fromStdString(item->Caption() + " chosen"));
    };
    menu->Items()->Add(item);
  }
  qv::TqvGlassButton* tools = AddButton(panel.get(), Round(79.25), BitBlt(89), "Tools");
  tools->SetArrow(true);
  tools->SetDuoStyle(true);  // the arrow section opens the menu, the main section clicks
  tools->SetDropDownMenu(menu);
  tools->OnClick = [label](qv::TObject*) { label->setText("Tools clicked"); };

  layout->addWidget(panel->Widget());  // a Qt widget like any other
  layout->addWidget(label);
  layout->addStretch();
  window.setCentralWidget(central);
  window.resize(360, 120);
  window.show();

  if (!selftest) return app.exec();
  return SelfTest(window, open, tools, clicked, chosen) ? 0 : 1;
}
