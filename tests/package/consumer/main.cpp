// A C++17 program on the installed package: a glass panel with a checkable glass button, clicked
// by Qt's input events on a headless screen. Exits 0 when the click arrived and the program's own
// MulDiv, Round and BitBlt (controls.h) are the ones called, not the library's of the same names.
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <controls.h>  // the program's own header of that name

#include <cstdint>
#include <cstdio>

static_assert(__cplusplus == 201703L, "QvControls::QvControls and qvcontrols.pc compile as C++17");

int MulDiv(int a, int b, int c) { return a * b / c; }
std::int64_t Round(double v) { return static_cast<std::int64_t>(v); }
int BitBlt(int width) { return width + 1; }

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::GlassPanel panel;
  auto* row = new QHBoxLayout(&panel);
  auto* button = new qv::GlassButton(QStringLiteral("&Open"), &panel);
  button->setCheckable(true);
  row->addWidget(button);
  int clicks = 0;
  QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
  panel.show();
  QApplication::processEvents();

  const QPointF local(button->rect().center()), global(button->mapToGlobal(button->rect().center()));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(button, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button, &release);

  // The library's qv::MulDiv(7, 1, 2) and qv::Round(2.7) round to 4 and 3; the program's own truncate.
  const bool own = MulDiv(7, 1, 2) == 3 && Round(2.7) == 2 && BitBlt(1) == 2;
  const bool ok = clicks == 1 && button->isChecked() && button->width() >= button->minimumSizeHint().width() && own;
  std::printf("consumer: %d click(s), checked %d, the program's own functions %s\n", clicks, button->isChecked(),
              own ? "called" : "NOT called");
  return ok ? 0 : 1;
}
