// Qt side of the automation helpers: QtTest's window-level input functions.
#include "automation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstring>

namespace {

// Drives a form from outside as a user would, and saves what it shows as an image file. Mouse and
// key input goes to the form's top-level QWindow, so Qt itself routes it to the child or focused
// widget. SendMouse and SendKey do nothing while the form has no such window, so the form has to
// be shown first. ShowAndWait, both senders and SaveScreenshot run ProcessEvents, so the effects
// of earlier input are handled before a caller looks at the result or the picture is taken.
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

// Letters and digits pass through unchanged because Qt's codes for them equal the upper-case
// character: 'A' is 0x41 in both. A lower-case 'a' (0x61) is outside both ranges and gives
// Key_unknown.
Qt::Key QtKey(std::uint16_t vk) {
  switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_TAB: return Qt::Key_Tab;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_BACK: return Qt::Key_Backspace;
    default:
      if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<Qt::Key>(vk);
      return Qt::Key_unknown;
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
    // A window without pixels is never exposed: there is nothing to wait for.
    if (Form.ClientWidth() > 0 && Form.ClientHeight() > 0) (void)QTest::qWaitForWindowExposed(win);
    // Activation is requested only after the wait for exposure. The result is ignored and the wait
    // ends after 200 ms, so a desktop that refuses activation delays the caller but doesn't fail
    // it.
    win->requestActivate();
    (void)QTest::qWaitForWindowActive(win, 200);
  }
  ProcessEvents();
}

// X and Y are relative to the form's window. Button is ignored for Move; a drag is made of
// separate Press, Move and Release calls.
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
  const Qt::Key k = QtKey(VirtualKey);
  const Qt::KeyboardModifiers m = QtModifiers(Shift);
  switch (Action) {
    case TKeyAction::Click: QTest::keyClick(win, k, m); break;
    case TKeyAction::Press: QTest::keyPress(win, k, m); break;
    case TKeyAction::Release: QTest::keyRelease(win, k, m); break;
  }
  ProcessEvents();
}

void ProcessEvents() {
  // Handling one event can post others, also between the Qt queues and ProcessPostedMessages, so
  // one pass isn't enough. The fixed count keeps a handler that reposts itself forever from
  // hanging the caller.
  for (int round = 0; round < 8; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ProcessPostedMessages();
  }
}

// Returns an empty string on success, otherwise the reason for the failure. The size, format and
// folder are checked before anything is rendered or opened.
std::string SaveScreenshot(TForm& Form, const std::string& Path) {
  QWidget* w = Form.Widget();
  if (!w) return "the form has no window";
  const int width = Form.ClientWidth(), height = Form.ClientHeight();
  if (width == 0 || height == 0) return "the image is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  // Widened before multiplying: 65536 x 65536 is 2^32, which overflows a 32-bit int.
  if (std::int64_t{width} * height > kMaxSurfacePixels)
    return "the image is larger than " + std::to_string(kMaxSurfacePixels) + " pixels";
  const QFileInfo info(QString::fromStdString(Path));
  // The suffix alone picks the format, in lower case to match Qt's list: "shot.PNG" gives "png".
  const QByteArray format = info.suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format))
    return "unknown image format '." + format.toStdString() + "' (use .png, .ppm or .bmp)";
  if (!info.absoluteDir().exists()) return "no such folder";
  ProcessEvents();
  const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) return "no memory for the image";
  // A file is written under a temporary name beside it and renamed when complete, so that a
  // failed write leaves nothing behind; a device or a pipe is written directly.
  const bool direct = info.exists() && !info.isFile();
  QSaveFile saved(info.filePath());
  QFile plain(info.filePath());
  QFileDevice& file = direct ? static_cast<QFileDevice&>(plain) : saved;
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  QImageWriter writer(&file, format);
  // Successful calls don't reset errno, so an older value would otherwise be reported as this
  // write's failure.
  errno = 0;
  if (!writer.write(image)) {
    // The writer's own message is vague ("Unknown error") when the file refused the bytes: the
    // system's reason for the failed write is kept in errno.
    const int err = errno;
    const std::string why = err != 0                             ? std::strerror(err)
                            : file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                                   : writer.errorString().toStdString();
    if (!direct) saved.cancelWriting();
    return why;
  }
  if (direct) {
    // Written bytes may still be buffered, so a full disk can show up only here or in close();
    // both are checked.
    if (!plain.flush()) return plain.errorString().toStdString();
    plain.close();
    return plain.error() == QFileDevice::NoError ? std::string() : plain.errorString().toStdString();
  }
  // Only commit() puts the finished file in place of an existing one; if it fails, the old file
  // stays.
  return saved.commit() ? std::string() : saved.errorString().toStdString();
}
