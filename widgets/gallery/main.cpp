// Draws the README's gallery of qv::GlassButton: each state (the default button's among them)
// over a plain widget in the light palette, a dark palette and a qv::GlassPanel, enabled and
// disabled, at 1x, 2x and 1.5x.
//   qvgallery OUT.png
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QElapsedTimer>
#include <QWindow>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kCellWidth = 104, kCellHeight = 39;
constexpr int kLabelWidth = 96, kHeaderHeight = 18, kGap = 10;

struct State {
  const char* name;
  std::function<void(qv::GlassButton&)> apply;
};

void Send(QWidget& w, QEvent&& e) { QCoreApplication::sendEvent(&w, &e); }

void Hover(qv::GlassButton& b, int x) {
  const QPointF p(x, b.height() / 2);
  Send(b, QEnterEvent(p, p, b.mapToGlobal(p)));
  Send(b, QMouseEvent(QEvent::MouseMove, p, b.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

void Press(qv::GlassButton& b, int x) {
  Hover(b, x);
  const QPointF p(x, b.height() / 2);
  Send(b, QMouseEvent(QEvent::MouseButtonPress, p, b.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

const State kStates[] = {
    {"idle", [](qv::GlassButton&) {}},
    {"hover", [](qv::GlassButton& b) { Hover(b, 20); }},
    {"pressed", [](qv::GlassButton& b) { Press(b, 20); }},
    {"focused", [](qv::GlassButton& b) { b.setFocus(); }},
    {"checked", [](qv::GlassButton& b) { b.setCheckable(true); b.setChecked(true); }},
    {"default", [](qv::GlassButton& b) { b.setDefault(true); }},
    {"arrow held", [](qv::GlassButton& b) { b.setArrow(true); b.setDuoStyle(true); Press(b, b.width() - 6); }},
};

struct Background {
  const char* name;
  bool disabled;
  std::function<QWidget*()> make;
};

QWidget* Plain() { return new QWidget; }

QWidget* Dark() {
  auto* w = new QWidget;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, QColor(40, 44, 52));
  p.setColor(QPalette::ButtonText, QColor(235, 238, 242));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(130, 136, 148));
  w->setPalette(p);
  w->setAutoFillBackground(true);
  return w;
}

QWidget* Panel() {
  auto* w = new qv::GlassPanel;
  w->setColor1(QColor(128, 128, 128));
  w->setColor2(QColor(78, 78, 78));
  w->setColor3(QColor(8, 8, 8));
  w->setColor4(QColor(40, 40, 40));
  w->setColorFrame(QColor(128, 128, 128));
  w->setBottomLine(false);
  return w;
}

const Background kBackgrounds[] = {
    {"plain widget", false, Plain}, {"dark palette", false, Dark}, {"GlassPanel", false, Panel},
    {"disabled", true, Plain},      {"dark, disabled", true, Dark},
};

// One button in one state over one background, rendered at a device pixel ratio.
// Runs the event loop until done() holds, for five seconds at most; whether it holds.
template <class F>
bool WaitFor(F done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

QImage Cell(const Background& bg, const State& state, qreal ratio) {
  std::unique_ptr<QWidget> window(bg.make());
  window->resize(kCellWidth, kCellHeight);
  auto* b = new qv::GlassButton(QStringLiteral("&Glass"), window.get());
  b->setGeometry(8, 6, 88, 27);
  b->setEnabled(!bg.disabled);
  window->show();
  if (!WaitFor([&window] { return window->windowHandle() && window->windowHandle()->isExposed(); })) return {};
  window->activateWindow();
  if (!WaitFor([&window] { return window->isActiveWindow(); })) return {};
  // An activated window focuses its first button, and the pointer may rest over it: only the
  // states that want either get them back.
  b->clearFocus();
  Send(*b, QEvent(QEvent::Leave));
  state.apply(*b);
  QImage image((QSizeF(kCellWidth, kCellHeight) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  window->render(&image);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qvgallery OUT.png\n");
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  QApplication::setFont(font);

  const qreal ratios[] = {1.0, 2.0, 1.5};
  const int states = static_cast<int>(std::size(kStates));
  int width = 0, height = 0;
  for (qreal r : ratios) {
    width = std::max(width, kLabelWidth + static_cast<int>(states * kCellWidth * r));
    height += kHeaderHeight + static_cast<int>(std::size(kBackgrounds) * kCellHeight * r) + kGap;
  }
  QImage gallery(width, height, QImage::Format_RGB32);
  gallery.fill(QColor(250, 250, 250));
  QPainter p(&gallery);
  p.setFont(font);
  int y = 0;
  for (qreal r : ratios) {
    p.setPen(Qt::black);
    p.drawText(QRect(0, y, kLabelWidth, kHeaderHeight), Qt::AlignVCenter, QStringLiteral("at %1x").arg(r));
    for (int s = 0; s < states; ++s)
      p.drawText(QRect(kLabelWidth + static_cast<int>(s * kCellWidth * r), y, static_cast<int>(kCellWidth * r),
                       kHeaderHeight),
                 Qt::AlignCenter, QString::fromLatin1(kStates[s].name));
    y += kHeaderHeight;
    for (const Background& bg : kBackgrounds) {
      const int rowHeight = static_cast<int>(kCellHeight * r);
      p.drawText(QRect(0, y, kLabelWidth, rowHeight), Qt::AlignVCenter, QString::fromLatin1(bg.name));
      for (int s = 0; s < states; ++s) {
        QImage cell = Cell(bg, kStates[s], r);
        cell.setDevicePixelRatio(1.0);  // placed pixel for pixel
        p.drawImage(kLabelWidth + static_cast<int>(s * kCellWidth * r), y, cell);
      }
      y += rowHeight;
    }
    y += kGap;
  }
  p.end();
  if (!gallery.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "qvgallery: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
