// An ordinary Qt program with the controls in it: a QMainWindow whose layout holds a gradient
// panel with two glass buttons, a label that shows what happened, and a drop-down menu on the
// second button. With --selftest it runs headless, clicks through QTest and exits 0 only when
// the button's OnClick and the menu item's OnClick reached the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

#include "menus.h"
#include "qvGlassButton.h"
#include "qvVistaPanel.h"

namespace {

TqvGlassButton* AddButton(TqvVistaPanel* panel, int left, int width, const char* caption) {
  auto* button = new TqvGlassButton(panel);  // owned by the panel and placed on it
  button->SetBounds(left, 3, width, 26);
  button->SetCaption(caption);
  button->SetTabStop(true);
  TFont font = button->Font();
  font.SetName("Segoe UI");  // falls back through fontconfig where it is missing
  font.SetHeight(-12);
  button->SetFont(font);
  return button;
}

// Clicks the button's main section, then opens its drop-down menu from the arrow section and
// chooses the first item with the keyboard. True when both reached the program.
bool SelfTest(QMainWindow& window, TqvGlassButton* open, TqvGlassButton* tools, const bool& clicked,
              const bool& chosen) {
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  QTest::mouseClick(open->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 13));
  // The menu runs its own loop; a timer answers it as a person would.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&answer] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      answer.stop();
      QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    }
  });
  answer.start(20);
  QTest::mouseClick(tools->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(tools->Width() - 10, 13));
  for (int i = 0; i < 250 && !chosen; ++i) QTest::qWait(20);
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
  auto panel = std::make_unique<TqvVistaPanel>(nullptr);
  panel->SetBounds(0, 0, 300, 32);
  panel->SetColor1(clGray);
  panel->SetColor2(0x004E4E4E);
  panel->SetColor3(0x00080808);
  panel->SetColor4(0x00282828);
  panel->SetColorFrame(clGray);
  panel->SetBottomLine(false);

  bool clicked = false, chosen = false;
  TqvGlassButton* open = AddButton(panel.get(), 3, 70, "Open");
  open->OnClick = [&clicked, label](TObject*) {
    clicked = true;
    label->setText("Open clicked");
  };

  auto* menu = new TPopupMenu(panel.get());
  for (const char* caption : {"Copy", "Paste"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    item->OnClick = [&chosen, label, item](TObject*) {
      chosen = true;
      label->setText(QString::fromStdString(item->Caption() + " chosen"));
    };
    menu->Items()->Add(item);
  }
  TqvGlassButton* tools = AddButton(panel.get(), 79, 89, "Tools");
  tools->SetArrow(true);
  tools->SetDuoStyle(true);  // the arrow section opens the menu, the main section clicks
  tools->SetDropDownMenu(menu);
  tools->OnClick = [label](TObject*) { label->setText("Tools clicked"); };

  layout->addWidget(panel->Widget());  // a Qt widget like any other
  layout->addWidget(label);
  layout->addStretch();
  window.setCentralWidget(central);
  window.resize(360, 120);
  window.show();

  if (!selftest) return app.exec();
  return SelfTest(window, open, tools, clicked, chosen) ? 0 : 1;
}
