// Qt side of the automation helpers: QtTest's window-level input functions.
#include "automation.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include "keys_p.h"
#include "png_writer.h"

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

// Rows of the window grabbed at a time for a PNG screenshot.
constexpr int kShotBandRows = 128;

// The window grabbed in bands of rows, each written as it comes: the same painting as one grab
// of the whole window, with one band's pixels held at a time instead of the whole picture twice
// (Qt's and a 24-bit copy). At a device pixel ratio other than 1 the window is grabbed whole: a
// band of logical rows need not end on a whole device row.
bool WritePngShot(QWidget& w, QIODevice& device, std::string& why) {
  const QSize size = w.size();
  const qreal ratio = w.devicePixelRatioF();
  const int band = ratio == 1.0 ? kShotBandRows : size.height();
  const QSize pixels = (QSizeF(size) * ratio).toSize();
  TPngWriter png(device, pixels.width(), pixels.height());
  for (int top = 0; top < size.height(); top += band) {
    const QImage rows = w.grab(QRect(0, top, size.width(), std::min(band, size.height() - top))).toImage();
    if (rows.isNull()) {
      why = "no memory for the image";
      return false;
    }
    if (!png.Add(rows)) return false;
  }
  return png.Finish();
}

}  // namespace

void ShowAndWait(TForm& Form) {
  // Off every screen, so no window is under it: the offscreen platform starts the pointer at
  // (10, 10), where the form's window would report an entry that no input made.
  QCursor::setPos(-1, -1);
  Form.Show();
  if (QWindow* win = WindowOf(Form)) {
    // A window without pixels is never exposed: there is nothing to wait for.
    if (Form.ClientWidth() > 0 && Form.ClientHeight() > 0) (void)QTest::qWaitForWindowExposed(win);
    win->requestActivate();
    (void)QTest::qWaitForWindowActive(win, 200);
  }
  ProcessEvents();
}

// QtTest's mouse functions take a null point for the window's centre, so a script's (0, 0)
// would land in the middle: the events go to Qt's window-system entry point directly instead,
// the way those functions deliver them (the same clock and button state).
void SendMouse(TForm& Form, TMouseAction Action, TMouseButton Button, int X, int Y) {
  QWindow* win = WindowOf(Form);
  if (!win) return;
  const QPointF p(X, Y);
  const Qt::MouseButton b = QtButton(Button);
  auto deliver = [&](QEvent::Type type, Qt::MouseButton which) {
    if (type == QEvent::MouseButtonPress) QTestPrivate::qtestMouseButtons.setFlag(which, true);
    if (type == QEvent::MouseButtonRelease) QTestPrivate::qtestMouseButtons.setFlag(which, false);
    qt_handleMouseEvent(win, p, win->mapToGlobal(p), QTestPrivate::qtestMouseButtons, which, type, Qt::NoModifier,
                        QTest::lastMouseTimestamp);
  };
  auto press = [&] { deliver(QEvent::MouseButtonPress, b); };
  auto release = [&] {
    deliver(QEvent::MouseButtonRelease, b);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // the next press is no double click
  };
  // As a window system reports the pointer: it enters the window before the first event over it,
  // and leaves it at the first event outside while no button is held (that move is not the
  // window's); the widgets' own entries and exits follow from these.
  static QPointer<QWindow> pointerIn;
  const bool inside = QRectF(QPointF(), win->size()).contains(p);
  const bool grabbed = QTestPrivate::qtestMouseButtons != Qt::NoButton;
  if (inside && pointerIn != win) {
    pointerIn = win;
    QEnterEvent enter(p, p, win->mapToGlobal(p));
    QCoreApplication::sendEvent(win, &enter);
  } else if (!inside && !grabbed && pointerIn == win) {
    pointerIn = nullptr;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(win, &leave);
  }
  QTest::lastMouseTimestamp += 1;
  switch (Action) {
    case TMouseAction::Move:
      if (inside || grabbed) deliver(QEvent::MouseMove, Qt::NoButton);
      break;
    case TMouseAction::Press: press(); break;
    case TMouseAction::Release: release(); break;
    case TMouseAction::Click: press(); release(); break;
    case TMouseAction::DoubleClick:
      press();
      deliver(QEvent::MouseButtonRelease, b);
      press();
      release();
      break;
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

std::string SaveScreenshot(TForm& Form, const std::string& Path) {
  QWidget* w = Form.Widget();
  if (!w) return "the form has no window";
  const int width = Form.ClientWidth(), height = Form.ClientHeight();
  if (width == 0 || height == 0) return "the image is empty (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  if (std::int64_t{width} * height > kMaxSurfacePixels)
    return "the image is larger than " + std::to_string(kMaxSurfacePixels) + " pixels";
  const QFileInfo info(QString::fromStdString(Path));
  const QByteArray format = info.suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format))
    return "unknown image format '." + format.toStdString() + "' (use .png, .ppm or .bmp)";
  if (!info.absoluteDir().exists()) return "no such folder";
  ProcessEvents();
  const bool png = format == "png";
  QImage image;  // another format than PNG: the whole window at once
  if (!png) {
    image = w->grab().toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) return "no memory for the image";
  }
  // A file is written under a temporary name beside it and renamed when complete, so that a
  // failed write leaves nothing behind; a device or a pipe is written directly.
  const bool direct = info.exists() && !info.isFile();
  QSaveFile saved(info.filePath());
  QFile plain(info.filePath());
  QFileDevice& file = direct ? static_cast<QFileDevice&>(plain) : saved;
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  // PNG through the project's own writer (png_writer.h: made for screenshots, several times
  // faster than Qt's), the other formats through Qt's.
  std::string writerError = "the PNG compression failed";
  errno = 0;
  bool written = false;
  if (png) {
    written = WritePngShot(*w, file, writerError);
  } else {
    QImageWriter writer(&file, format);
    written = writer.write(image);
    if (!written) writerError = writer.errorString().toStdString();
  }
  if (!written) {
    // A writer's own message is vague ("Unknown error") when the file refused the bytes: the
    // system's reason for the failed write is kept in errno.
    const int err = errno;
    const std::string why = err != 0                             ? std::strerror(err)
                            : file.error() != QFileDevice::NoError ? file.errorString().toStdString()
                                                                   : writerError;
    if (!direct) saved.cancelWriting();
    return why;
  }
  if (direct) {
    if (!plain.flush()) return plain.errorString().toStdString();
    plain.close();
    return plain.error() == QFileDevice::NoError ? std::string() : plain.errorString().toStdString();
  }
  return saved.commit() ? std::string() : saved.errorString().toStdString();
}

}  // namespace qv
