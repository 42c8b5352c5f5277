// qv::GlassButton as one non-opaque Qt widget: it makes no widget but itself, its parent is
// painted once per window repaint and once per button repaint, and its face is composed over the
// device pixels Qt painted under it, which an idle, unfocused, captionless button without a
// shadow leaves exactly as they were over every kind of backdrop. CTest runs this program at the
// device pixel ratios 1, 1.25, 1.5 and 2 (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGraphicsEffect>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QBackingStore>
#include <QScreen>
#include <QWindow>

#include <QPalette>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glass_widgets.h"
#include "qthost_p.h"

namespace {

constexpr QRect kButton(13, 7, 91, 27);

// The ratio this run was started at.
qreal RunRatio() {
  const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
  return scale.isEmpty() ? 1.0 : scale.toDouble();
}

// The device pixels of the window's backing store (the offscreen screen's grab would give only
// its top-left part at ratios above 1).
QImage DevicePixels(QWidget& window) {
  QTest::qWait(30);  // the updates that are queued are painted
  QPaintDevice* device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
  if (!device || device->devType() != QInternal::Image) return QImage();
  QImage image = static_cast<QImage*>(device)->convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  return image;
}

// "" when the device pixels inside rect (device coordinates) are the same, else the first that
// differs.
std::string FirstDifference(const QImage& a, const QImage& b, const QRect& rect) {
  if (a.size() != b.size()) return "sizes differ";
  if (!a.rect().contains(rect))
    return "the pictures (" + std::to_string(a.width()) + " x " + std::to_string(a.height()) +
           ") do not hold the rectangle";
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (a.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
        return "device pixel " + std::to_string(x) + "," + std::to_string(y) + ": " +
               QColor(a.pixel(x, y)).name().toStdString() + " became " + QColor(b.pixel(x, y)).name().toStdString();
  return "";
}

// A parent that paints a diagonal gradient with a one-pixel hairline grid at device
// resolution, and counts its paint events.
class DetailedParent : public QWidget {
 public:
  using QWidget::QWidget;
  int Paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++Paints;
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(200, 40, 30));
    g.setColorAt(1, QColor(20, 90, 220));
    p.fillRect(rect(), g);
    QPen hair(QColor(250, 250, 120), 0);  // cosmetic: one device pixel wide at any ratio
    p.setPen(hair);
    for (int x = 3; x < width(); x += 7) p.drawLine(QPointF(x + 0.3, 0), QPointF(x + 0.3, height()));
  }
};

qv::GlassButton* IdleButton(QWidget* parent) {
  auto* b = new qv::GlassButton(parent);
  b->setShadowStyle(qv::GlassButton::NoShadow);
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(kButton);
  return b;
}

}  // namespace

TEST(GlassButtonSeam, RunsAtTheRequestedRatio) {
  auto window = ShownWindow(60, 40);
  ASSERT_TRUE(window);
  EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), RunRatio());
}

// One widget per control: nothing hidden, no top-level of its own.
TEST(GlassButtonSeam, EachControlIsOneWidget) {
  QWidget window;
  const auto all = QApplication::allWidgets().size();
  const auto tops = QApplication::topLevelWidgets().size();
  auto* panel = new qv::GlassPanel(&window);
  for (int i = 0; i < 5; ++i) new qv::GlassButton(QStringLiteral("OK"), panel);
  window.resize(200, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(QApplication::allWidgets().size(), all + 6);
  EXPECT_EQ(QApplication::topLevelWidgets().size(), tops);
  for (QObject* o : panel->children()) EXPECT_TRUE(o->children().isEmpty()) << "a button holds no child object";
}

// As for any non-opaque child: a repaint of the window paints the parent once, whatever the
// number of buttons; a repaint of one button paints the parent once under it.
TEST(GlassButtonSeam, TheParentIsPaintedOncePerRepaint) {
  auto window = ShownWindow<DetailedParent>(420, 200);
  ASSERT_TRUE(window);
  for (int i = 0; i < 40; ++i) {
    auto* b = new qv::GlassButton(QStringLiteral("B%1").arg(i), window.get());
    b->setGeometry(10 + (i % 8) * 50, 10 + (i / 8) * 36, 46, 30);
    b->show();
  }
  QCoreApplication::processEvents();
  window->Paints = 0;
  window->repaint();
  EXPECT_EQ(window->Paints, 1);
  auto* one = window->findChildren<qv::GlassButton*>().front();
  window->Paints = 0;
  for (int i = 0; i < 10; ++i) one->repaint();
  EXPECT_EQ(window->Paints, 10);
}

// The idle button leaves every device pixel under it as the backdrop painted it, at every ratio.
TEST(GlassButtonSeam, AnIdleButtonLeavesTheDevicePixelsUnderItAsTheyWere) {
  struct Case {
    const char* name;
    // Builds the backdrop in the window and returns the widget the button goes on.
    std::function<QWidget*(QWidget* window)> backdrop;
  };
  const Case cases[]{
      {"glass panel",
       [](QWidget* w) {
         auto* p = new qv::GlassPanel(w);
         p->setColor3(QColor(255, 128, 64));
         return p;
       }},
      {"palette background",
       [](QWidget* w) {
         auto* p = new QWidget(w);
         QPalette pal = p->palette();
         QLinearGradient g(0, 0, 120, 45);
         g.setColorAt(0, QColor(30, 90, 60));
         g.setColorAt(1, QColor(230, 200, 60));
         pal.setBrush(QPalette::Window, g);
         p->setPalette(pal);
         p->setAutoFillBackground(true);
         return p;
       }},
      {"style-sheet background",
       [](QWidget* w) {
         auto* f = new QFrame(w);
         f->setStyleSheet(QStringLiteral("QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                         "stop:0 #803020, stop:1 #20a0f0); }"));
         return f;
       }},
      {"painted at device resolution", [](QWidget* w) { return new DetailedParent(w); }},
      {"a lower sibling it overlaps",
       [](QWidget* w) {
         auto* host = new QWidget(w);
         host->setAutoFillBackground(true);
         auto* sibling = new DetailedParent(host);
         sibling->setGeometry(kButton.adjusted(20, 5, 30, 10));
         return host;
       }},
  };
  for (const Case& c : cases) {
    auto window = ShownWindow(140, 50);
    ASSERT_TRUE(window);
    QWidget* parent = c.backdrop(window.get());
    parent->setGeometry(0, 0, 140, 50);
    parent->show();
    // Shown and hidden, the button's rectangle is painted again the same way (Qt's gradients
    // step from where a paint starts, so only pictures of the same repaint compare exactly).
    qv::GlassButton* b = IdleButton(parent);
    b->show();
    QTest::qWait(30);
    b->repaint();
    const QImage with = DevicePixels(*window);
    b->hide();
    const QImage without = DevicePixels(*window);
    const qreal r = window->devicePixelRatioF();
    const QRect under = QRectF(QPointF(kButton.topLeft()) * r, QSizeF(kButton.size()) * r).toAlignedRect();
    EXPECT_EQ(FirstDifference(without, with, under), "") << c.name << " at " << r;
  }
}

// In a graphics scene (the button translucent, uncached, translated only, opaque): the scene's
// pixels under it stay as they were.
TEST(GlassButtonSeam, InAGraphicsSceneTheScenesPixelsStay) {
  QGraphicsScene scene(0, 0, 160, 60);
  QLinearGradient g(0, 0, 160, 60);
  g.setColorAt(0, QColor(10, 120, 40));
  g.setColorAt(1, QColor(240, 60, 160));
  scene.setBackgroundBrush(g);
  QGraphicsView view(&scene);
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(160, 60);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto* b = IdleButton(nullptr);
  b->setAttribute(Qt::WA_TranslucentBackground);
  QGraphicsProxyWidget* proxy = scene.addWidget(b);
  proxy->setPos(kButton.topLeft());
  proxy->resize(kButton.size());
  const QImage with = DevicePixels(view);
  proxy->hide();
  const QImage without = DevicePixels(view);
  proxy->show();
  const qreal r = view.devicePixelRatioF();
  const QRect under = QRectF(QPointF(kButton.topLeft()) * r, QSizeF(kButton.size()) * r).toAlignedRect();
  EXPECT_EQ(FirstDifference(without, with, under), "") << "at " << r;
  // And it is drawn there: hovered, the face is tinted.
  b->setShadowStyle(qv::GlassButton::Glow);
  b->setText(QStringLiteral("Glass"));
  QTest::qWait(20);
  EXPECT_NE(FirstDifference(without, DevicePixels(view), under), "");
}

// Where the device holds nothing under the button (the button grabbed alone, a graphics effect
// on it), what the ancestors paint there is rendered instead: the idle corners are the parent's
// colour, not transparent or the window's.
TEST(GlassButtonSeam, GrabbedAloneOrUnderAnEffectTheAncestorsShowThrough) {
  const QColor parentColour(40, 110, 170);
  auto window = ShownWindow(140, 50);
  ASSERT_TRUE(window);
  auto* parent = new QWidget(window.get());
  QPalette pal = parent->palette();
  pal.setColor(QPalette::Window, parentColour);
  parent->setPalette(pal);
  parent->setAutoFillBackground(true);
  parent->setGeometry(0, 0, 140, 50);
  parent->show();
  qv::GlassButton* b = IdleButton(parent);
  b->show();
  const QImage alone = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(alone.isNull());
  for (const QPoint p : {QPoint(0, 0), QPoint(alone.width() - 1, alone.height() - 1), QPoint(alone.width() / 2, 3)})
    EXPECT_EQ(alone.pixelColor(p).name(QColor::HexArgb).toStdString(), parentColour.name(QColor::HexArgb).toStdString())
        << "grabbed alone, at " << p.x() << "," << p.y();

  const QImage before = DevicePixels(*window);
  auto* effect = new QGraphicsOpacityEffect(b);
  effect->setOpacity(1.0);
  b->setGraphicsEffect(effect);
  QTest::qWait(20);
  const qreal r = window->devicePixelRatioF();
  const QRect under = QRectF(QPointF(kButton.topLeft()) * r, QSizeF(kButton.size()) * r).toAlignedRect();
  EXPECT_EQ(FirstDifference(before, DevicePixels(*window), under), "") << "under an effect, at " << r;
}

// A repaint of part of the button (the rest of it not painted under it again) shows the same
// pixels as a repaint of the whole button: the part not redrawn is what the ancestors render.
TEST(GlassButtonSeam, APartialRepaintShowsWhatAWholeOneShows) {
  auto window = ShownWindowIn(140, 50, QColor(70, 120, 60));  // a flat window colour: Qt paints it the same in any part
  ASSERT_TRUE(window);
  auto* b = new qv::GlassButton(QStringLiteral("Glass"), window.get());
  b->setGeometry(kButton);
  b->setFocusPolicy(Qt::NoFocus);
  b->show();
  QTest::qWait(30);
  b->repaint();
  const QImage whole = DevicePixels(*window);
  b->repaint(QRect(30, 4, 25, 12));
  const qreal r = window->devicePixelRatioF();
  const QRect under = QRectF(QPointF(kButton.topLeft()) * r, QSizeF(kButton.size()) * r).toAlignedRect();
  EXPECT_EQ(FirstDifference(whole, DevicePixels(*window), under), "") << "at " << r;
}

// A button reaching out of its window takes what its ancestors paint under the part outside
// (its frame's colours are read at its corners): the face shown is the same whatever face the
// thread composed before it.
TEST(GlassButtonSeam, AButtonReachingOutOfItsWindowShowsTheSameFaceAfterAnyOther) {
  auto window = ShownWindowIn(140, 80, QColor(70, 120, 60));
  ASSERT_TRUE(window);
  const QRect place(100, 10, 60, 26);  // 20 columns beyond the window's right edge
  auto* out = new qv::GlassButton(window.get());
  out->setGeometry(place);
  out->setFocusPolicy(Qt::NoFocus);
  out->setDefault(true);  // a frame, its colours read at the corners
  out->show();
  // Buttons of the same size over a red and a blue patch: the thread's last face before each
  // repaint of the one reaching out.
  std::vector<qv::GlassButton*> others;
  for (const QColor c : {QColor(250, 20, 20), QColor(20, 20, 250)}) {
    auto* patch = new QWidget(window.get());
    patch->setGeometry(QRect(static_cast<int>(others.size()) * 45, 44, 62, 30));
    patch->setPalette(QPalette(c));
    patch->setAutoFillBackground(true);
    auto* b = new qv::GlassButton(patch);
    b->setGeometry(QRect(1, 2, 60, 26));
    b->setFocusPolicy(Qt::NoFocus);
    patch->show();
    others.push_back(b);
  }
  QTest::qWait(30);
  const qreal r = window->devicePixelRatioF();
  const QRect shown = QRectF(QPointF(place.topLeft()) * r, QSizeF(140 - place.left(), 26) * r).toAlignedRect();
  std::vector<QImage> faces;
  for (qv::GlassButton* before : others) {
    before->repaint();
    out->repaint();
    faces.push_back(DevicePixels(*window));
  }
  EXPECT_EQ(FirstDifference(faces[0], faces[1], shown), "") << "at " << r;
}

// At a whole ratio from 2 the caption and the icon are drawn at device resolution: the caption's
// strokes are finer than a logical pixel (some 2 x 2 block of device pixels is not one colour),
// and the icon shows its pixmap for that ratio. Elsewhere the face is composed at logical size,
// with the icon's 1x pixmap.
TEST(GlassButtonSeam, AtWholeRatiosFromTwoTheContentIsDrawnAtDeviceResolution) {
  auto window = ShownWindowIn(140, 50, QColor(255, 255, 255));
  ASSERT_TRUE(window);
  auto* b = new qv::GlassButton(QStringLiteral("Glass"), window.get());
  b->setGeometry(kButton);
  b->setFocusPolicy(Qt::NoFocus);
  b->setShadowStyle(qv::GlassButton::NoShadow);
  QPixmap one(16, 16), two(32, 32);
  one.fill(QColor(255, 0, 0));
  two.fill(QColor(0, 0, 255));
  two.setDevicePixelRatio(2);
  QIcon icon;
  icon.addPixmap(one);
  icon.addPixmap(two);
  b->setIcon(icon);
  b->show();
  QTest::qWait(30);
  b->repaint();
  const QImage shown = DevicePixels(*window);
  const qreal r = window->devicePixelRatioF();
  const int whole = static_cast<int>(r);
  const bool fine = whole >= 2 && whole == r;
  // The icon's middle.
  const QPoint iconMiddle = ((QPointF(kButton.topLeft()) + QPointF(4 + 8, kButton.height() / 2.0)) * r).toPoint();
  EXPECT_EQ(QColor(shown.pixel(iconMiddle)).name().toStdString(), fine ? "#0000ff" : "#ff0000") << "at " << r;
  // An icon with only its 1x pixmap covers the same logical square.
  b->setIcon(QIcon(one));
  b->repaint();
  const QImage onlyOne = DevicePixels(*window);
  const int iconTop = (kButton.height() - 16) / 2;
  const QPoint iconCorner = ((QPointF(kButton.topLeft()) + QPointF(4 + 14, iconTop + 14)) * r).toPoint();
  EXPECT_EQ(QColor(onlyOne.pixel(iconCorner)).name().toStdString(), "#ff0000") << "at " << r;
  if (whole != r) return;
  // Blocks of whole x whole device pixels over the caption: one of them is not one colour.
  const QRect caption = QRectF(QPointF(kButton.topLeft() + QPoint(24, 4)) * r, QSizeF(40, 19) * r).toRect();
  bool finer = false;
  for (int y = caption.top(); y + whole <= caption.bottom() && !finer; y += whole)
    for (int x = caption.left(); x + whole <= caption.right() && !finer; x += whole)
      for (int j = 0; j < whole && !finer; ++j)
        for (int i = 0; i < whole && !finer; ++i) finer = shown.pixel(x + i, y + j) != shown.pixel(x, y);
  EXPECT_EQ(finer, fine) << "at " << r;
}

// A button that is a window of its own has its palette's window colour under it (nothing else
// is painted there): its idle corners show that colour.
TEST(GlassButtonSeam, AButtonThatIsAWindowShowsItsWindowColourUnderIt) {
  qv::GlassButton b;
  QPalette p = b.palette();
  p.setColor(QPalette::Window, QColor(90, 30, 120));
  b.setPalette(p);
  b.setShadowStyle(qv::GlassButton::NoShadow);
  b.setFocusPolicy(Qt::NoFocus);
  b.resize(60, 27);
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  b.repaint();
  const QImage shown = DevicePixels(b);
  ASSERT_FALSE(shown.isNull());
  for (const QPoint c : {QPoint(0, 0), QPoint(shown.width() - 1, shown.height() - 1)})
    EXPECT_EQ(QColor(shown.pixel(c)).name().toStdString(), "#5a1e78") << c.x() << "," << c.y();
}

// The host's text cache keeps a place for every glass button's caption: a window of many
// buttons with captions of their own, painted again, draws every caption from the cache.
TEST(GlassButtonSeam, EveryButtonsCaptionIsKeptBetweenPaints) {
  auto window = ShownWindow(800, 600);
  ASSERT_TRUE(window);
  for (int i = 0; i < 300; ++i) {
    auto* b = new qv::GlassButton(QStringLiteral("Caption %1").arg(i), window.get());
    b->setGeometry(2 + (i % 12) * 66, 2 + (i / 12) * 23, 64, 22);
    b->show();
  }
  QTest::qWait(30);
  window->repaint();
  const std::uint64_t before = qv::QtTextRasterisations();
  window->repaint();
  EXPECT_EQ(qv::QtTextRasterisations(), before);
}
