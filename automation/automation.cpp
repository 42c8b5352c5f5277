// Qt side of the automation helpers: QtTest's window-level input functions.
#include "automation.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "keys_p.h"

namespace qv {

namespace {

QWindow* WindowOf(TForm& Form) {
  QWidget* w = Form.Widget();
  return w ? w->windowHandle() : nullptr;
}

Qt::MouseButton QtButton(TMouseButton b) {
  switch (b) {
    case mbRight: return Qt::RightButton;
    case mbMiddle: return Qt::MiddleButton;
    default: return Qt::LeftButton;
  }
}

Qt::KeyboardModifiers QtModifiers(TShiftState s) {
  Qt::KeyboardModifiers m;
  if (s & ssShift) m |= Qt::ShiftModifier;
  if (s & ssCtrl) m |= Qt::ControlModifier;
  if (s & ssAlt) m |= Qt::AltModifier;
  return m;
}

}  // namespace

void ShowAndWait(TForm& Form) {
  Form.Show();
  if (QWindow* win = WindowOf(Form)) {
    (void)QTest::qWaitForWindowExposed(win);
    win->requestActivate();
    (void)QTest::qWaitForWindowActive(win, 200);
  }
  ProcessEvents();
}

void SendMouse(TForm& Form, TMouseAction Action, TMouseButton Button, int X, int Y) {
  QWindow* win = WindowOf(Form);
  if (!win) return;
  const QPoint p(X, Y);
  const Qt::MouseButton b = QtButton(Button);
  switch (Action) {
    case TMouseAction::Move: QTest::mouseMove(win, p); break;
    case TMouseAction::Press: QTest::mousePress(win, b, Qt::NoModifier, p); break;
    case TMouseAction::Release: QTest::mouseRelease(win, b, Qt::NoModifier, p); break;
    case TMouseAction::Click: QTest::mouseClick(win, b, Qt::NoModifier, p); break;
    case TMouseAction::DoubleClick: QTest::mouseDClick(win, b, Qt::NoModifier, p); break;
  }
  ProcessEvents();
}

void SendKey(TForm& Form, TKeyAction Action, std::uint16_t VirtualKey, TShiftState Shift) {
  QWindow* win = WindowOf(Form);
  if (!win) return;
  const Qt::Key k = QtKeyFromVirtualKey(VirtualKey);
  const Qt::KeyboardModifiers m = QtModifiers(Shift);
  switch (Action) {
    case TKeyAction::Click: QTest::keyClick(win, k, m); break;
    case TKeyAction::Press: QTest::keyPress(win, k, m); break;
    case TKeyAction::Release: QTest::keyRelease(win, k, m); break;
  }
  ProcessEvents();
}

void ProcessEvents() {
  for (int round = 0; round < 8; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ProcessPostedMessages();
  }
}

bool SaveScreenshot(TForm& Form, const std::string& Path) {
  QWidget* w = Form.Widget();
  if (!w) return false;
  ProcessEvents();
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB888);
  return image.save(QString::fromStdString(Path));
}

}  // namespace qv
