// Draws the README's gallery of qv::GlassButton: each state (the default button's among them)
// over a plain widget in the light palette, a dark palette and a qv::GlassPanel, enabled and
// disabled, at 1x, 2x and 1.5x; then scenes at 1x and 2x: a dialog in Fusion's light palette and
// in a dark one (OK the default button), a tool bar on a panel with a split menu button, and
// the same tool bar right to left.
//   qvgallery OUT.png
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QVBoxLayout>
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
#include <vector>

namespace {

// Renders live widgets into one picture and saves it. The tables pair a label with a function that
// builds a window or puts a button into a state, and main walks them twice with the same
// arithmetic: first to add up the picture's size, then to draw. Scenes are rendered in the first
// pass, because their layouts settle their sizes, while the fixed-size cells are rendered as they
// are placed. Every window is shown, awaited through the event loop, rendered into an image and
// destroyed, so no state carries over from one to the next.
constexpr int kCellWidth = 104, kCellHeight = 39;
constexpr int kLabelWidth = 96, kHeaderHeight = 18, kGap = 10;

struct State {
  const char* name;
  std::function<void(qv::GlassButton&)> apply;
};

// sendEvent runs the handlers before it returns, so a temporary event outlives its delivery and
// the widget has reacted by the time the caller goes on.
void Send(QWidget& w, QEvent&& e) { QCoreApplication::sendEvent(&w, &e); }

// x is in the button's own logical pixels and y is its middle row, 13 for a height of 27. The move
// carries no pressed button, which makes it a plain hover.
void Hover(qv::GlassButton& b, int x) {
  const QPointF p(x, b.height() / 2);
  Send(b, QEnterEvent(p, p, b.mapToGlobal(p)));
  Send(b, QMouseEvent(QEvent::MouseMove, p, b.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier));
}

// Enters the button first, as a real pointer would. No release follows, so the button is still
// held down when it is rendered.
void Press(qv::GlassButton& b, int x) {
  Hover(b, x);
  const QPointF p(x, b.height() / 2);
  Send(b, QMouseEvent(QEvent::MouseButtonPress, p, b.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
}

// Each function gets a new button that already has its geometry and undoes nothing afterwards. The
// held arrow relies on that geometry: at a width of 88 the press lands at x = 82.
const State kStates[] = {
    {"idle", [](qv::GlassButton&) {}},
    {"hover", [](qv::GlassButton& b) { Hover(b, 20); }},
    {"pressed", [](qv::GlassButton& b) { Press(b, 20); }},
    {"focused", [](qv::GlassButton& b) { b.setFocus(); }},
    {"checked", [](qv::GlassButton& b) { b.setCheckable(true); b.setChecked(true); }},
    {"default", [](qv::GlassButton& b) { b.setDefault(true); }},
    {"arrow held", [](qv::GlassButton& b) { b.setArrow(true); b.setDuoStyle(true); Press(b, b.width() - 6); }},
};

// make returns a new widget without a parent, which the caller must delete. disabled applies to
// the button placed on it, not to the widget itself.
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
  // Has to follow the line above: setColor without a group sets the colour for all groups, the
  // disabled one included.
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

// Holds functions rather than widgets because the table is initialised before main, and a QWidget
// cannot be made until QApplication exists.
const Background kBackgrounds[] = {
    {"plain widget", false, Plain}, {"dark palette", false, Dark}, {"GlassPanel", false, Panel},
    {"disabled", true, Plain},      {"dark, disabled", true, Dark},
};

// One button in one state over one background, rendered at a device pixel ratio.
// Runs the event loop until done() holds, for five seconds at most; whether it holds.
template <class F>
bool WaitFor(F done) {
  // done is called repeatedly, so it should only look at state and not change it.
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  // Asked once more, as the last pass of events may have met the condition just as the time ran
  // out.
  return done();
}

// Returns a null image if the window is not exposed or not active in time; main then leaves that
// cell blank and carries on.
QImage Cell(const Background& bg, const State& state, qreal ratio) {
  std::unique_ptr<QWidget> window(bg.make());
  window->resize(kCellWidth, kCellHeight);
  auto* b = new qv::GlassButton(QStringLiteral("&Glass"), window.get());
  b->setGeometry(8, 6, 88, 27);
  b->setEnabled(!bg.disabled);
  window->show();
  if (!WaitFor([&window] { return window->windowHandle() && window->windowHandle()->isExposed(); })) return {};
  // Keyboard focus goes only to a widget in the active window, so the focused state depends on
  // this wait.
  window->activateWindow();
  if (!WaitFor([&window] { return window->isActiveWindow(); })) return {};
  // An activated window focuses its first button, and the pointer may rest over it: only the
  // states that want either get them back.
  b->clearFocus();
  Send(*b, QEvent(QEvent::Leave));
  state.apply(*b);
  // The size is in device pixels, rounded: 104 x 39 at 1.5 gives 156 x 58.5, hence 156 x 59.
  QImage image((QSizeF(kCellWidth, kCellHeight) * ratio).toSize(), QImage::Format_RGB32);
  // Must be set before the render, so that the widget's logical pixels are scaled up to fill the
  // image instead of covering only its top left part.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  window->render(&image);
  return image;
}

// A scene: a small window built by make, rendered at a ratio.
struct Scene {
  const char* name;
  std::function<QWidget*()> make;
};

// Starts from the current style's palette, so it needs the application and its style in place;
// roles not set here keep the style's colours.
QPalette DarkDialogPalette() {
  QPalette p = QApplication::style()->standardPalette();
  p.setColor(QPalette::Window, QColor(45, 48, 54));
  p.setColor(QPalette::WindowText, QColor(235, 238, 242));
  p.setColor(QPalette::Base, QColor(30, 32, 36));
  p.setColor(QPalette::Text, QColor(235, 238, 242));
  p.setColor(QPalette::Button, QColor(45, 48, 54));
  p.setColor(QPalette::ButtonText, QColor(235, 238, 242));
  p.setColor(QPalette::Highlight, QColor(80, 150, 230));
  return p;
}

QWidget* Dialog(bool dark) {
  auto* d = new QDialog;
  d->setPalette(dark ? DarkDialogPalette() : QApplication::style()->standardPalette());
  auto* column = new QVBoxLayout(d);
  auto* edit = new QLineEdit(QStringLiteral("Name"));
  column->addWidget(edit);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new qv::GlassButton(QStringLiteral("OK"));
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(new qv::GlassButton(QStringLiteral("&Cancel")));
  // The buttons went into a row that had no parent yet; adding the row to the dialog's layout
  // makes them the dialog's children, deleted with it.
  column->addLayout(row);
  d->resize(220, 80);
  return d;
}

QWidget* ToolBar(Qt::LayoutDirection direction) {
  auto* panel = new qv::GlassPanel;
  // Child widgets inherit the direction, and the row lays its items out from the other side when
  // it is right to left.
  panel->setLayoutDirection(direction);
  panel->setColor1(QColor(120, 150, 190));
  panel->setColor2(QColor(60, 90, 140));
  panel->setColor3(QColor(20, 40, 80));
  panel->setColor4(QColor(40, 70, 120));
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 4, 4, 4);
  auto* open = new qv::GlassButton(QStringLiteral("&Open"));
  QPixmap icon(16, 16);
  // A new pixmap's contents are undefined until it is filled.
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 210, 90));
    p.setPen(QColor(160, 110, 20));
    // The half-pixel offsets put the one-pixel outline on whole pixels: the left edge at 1.5
    // covers 1 to 2, the right edge at 14.5 covers 14 to 15.
    p.drawRoundedRect(QRectF(1.5, 3.5, 13, 10), 2, 2);
  }
  open->setIcon(QIcon(icon));
  open->setArrow(true);
  open->setDuoStyle(true);
  // The button is the menu's parent, so the menu is deleted with it.
  open->setMenu(new QMenu(open));
  row->addWidget(open);
  row->addWidget(new qv::GlassButton(QStringLiteral("Save")));
  row->addStretch();
  panel->resize(220, 36);
  return panel;
}

const Scene kScenes[] = {
    {"light dialog", [] { return Dialog(false); }},
    {"dark dialog", [] { return Dialog(true); }},
    {"tool bar", [] { return ToolBar(Qt::LeftToRight); }},
    {"right to left", [] { return ToolBar(Qt::RightToLeft); }},
};

QImage SceneImage(const Scene& scene, qreal ratio) {
  std::unique_ptr<QWidget> window(scene.make());
  window->show();
  if (!WaitFor([&window] { return window->windowHandle() && window->windowHandle()->isExposed(); })) return {};
  // Keeps a focus mark or text cursor, which would depend on whether the window became active in
  // time, out of the picture.
  if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
  // Read after show, when the layout may have made the window larger than the size its maker asked
  // for.
  QImage image((QSizeF(window->size()) * ratio).toSize(), QImage::Format_RGB32);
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
  // The platform plugin is chosen when QApplication is constructed, so this comes first; a value
  // set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("DejaVu Sans"));
  // A size in pixels keeps the text the same whatever the screen's resolution.
  font.setPixelSize(11);
  QApplication::setFont(font);

  const qreal ratios[] = {1.0, 2.0, 1.5};
  const int states = static_cast<int>(std::size(kStates));
  int width = 0, height = 0;
  for (qreal r : ratios) {
    // The widest pass decides: at 2x, 96 + 7 * 104 * 2 = 1552.
    width = std::max(width, kLabelWidth + static_cast<int>(states * kCellWidth * r));
    // At 1.5x this reserves 18 + 292 + 10 = 320. Drawing truncates each row to 58 and advances by
    // 290 for the five, so it stays within the reserve.
    height += kHeaderHeight + static_cast<int>(std::size(kBackgrounds) * kCellHeight * r) + kGap;
  }
  // The scenes: a row each at 1x and 2x, one column per scene.
  const qreal sceneRatios[] = {1.0, 2.0};
  std::vector<std::vector<QImage>> scenes;
  for (qreal r : sceneRatios) {
    std::vector<QImage> row;
    int rowWidth = kLabelWidth, rowHeight = 0;
    for (const Scene& scene : kScenes) {
      row.push_back(SceneImage(scene, r));
      rowWidth += row.back().width() + kGap;
      rowHeight = std::max(rowHeight, row.back().height());
    }
    // The scenes can be wider than the cells: four windows of 220 at 2x take 96 + 4 * (440 + 10) =
    // 1896.
    width = std::max(width, rowWidth);
    height += kHeaderHeight + rowHeight + kGap;
    scenes.push_back(std::move(row));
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
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    p.setPen(Qt::black);
    // scenes was filled in the order of sceneRatios, and each row in the order of kScenes, so the
    // indices match.
    p.drawText(QRect(0, y, kLabelWidth, kHeaderHeight), Qt::AlignVCenter,
               QStringLiteral("at %1x").arg(sceneRatios[i]));
    int x = kLabelWidth, rowHeight = 0;
    for (std::size_t k = 0; k < scenes[i].size(); ++k) {
      QImage image = scenes[i][k];
      // The width is in device pixels, the gallery's own unit. It is 0 for a scene that was never
      // exposed, hence the minimum of 1.
      p.drawText(QRect(x, y, std::max(image.width(), 1), kHeaderHeight), Qt::AlignCenter,
                 QString::fromLatin1(kScenes[k].name));
      // Changes only this copy; the image then covers one gallery pixel per device pixel.
      image.setDevicePixelRatio(1.0);
      p.drawImage(x, y + kHeaderHeight, image);
      x += image.width() + kGap;
      rowHeight = std::max(rowHeight, image.height());
    }
    y += kHeaderHeight + rowHeight + kGap;
  }
  p.end();
  // The file format follows from the suffix of the name given.
  if (!gallery.save(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "qvgallery: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
