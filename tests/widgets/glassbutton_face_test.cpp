// qv::GlassButton's face: over a qv::GlassPanel byte for byte the core control's face in every
// state; over any other Qt parent the parent's own rendering shows through (the idle corners
// are exactly the parent's colour); a disabled button shows it; fractional device pixel ratios
// paint every device pixel with even strokes.
#include <gtest/gtest.h>

#include <QCursor>
#include <QFrame>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QWindow>
#include <QVBoxLayout>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glass_widgets.h"
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>
#include "coretypes_p.h"
#include "facepaint_p.h"

using namespace qv;

namespace {

constexpr QRect kButton(10, 3, 90, 26);

QImage FromSurface(const TBitmap& s) {
  return QImage(s.ScanLine(0), s.Width(), s.Height(), s.BytesPerLine(), QImage::Format_BGR888)
      .convertToFormat(QImage::Format_RGB32);
}

// "" when equal, else the first pixel that differs.
std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

void SendMove(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

}  // namespace

// The same face, state by state: the core control on the core panel and the Qt button on the
// Qt panel, each in a window of its own that gets the same input through QTest.
TEST(GlassButtonFace, OverAGlassPanelIsTheCoreControlsFaceByteForByte) {
  struct Case {
    const char* name;
    bool arrow, focus, latched;
    std::function<void(QWindow*)> input;  // window coordinates; the button is at kButton
  };
  const QPoint main = kButton.topLeft() + QPoint(20, 13), arrowZone = kButton.topLeft() + QPoint(kButton.width() - 6, 13);
  const Case cases[]{
      {"idle", false, false, false, [](QWindow*) {}},
      {"hover", false, false, false, [&](QWindow* w) { QTest::mouseMove(w, main); }},
      {"hover over the arrow", true, false, false, [&](QWindow* w) { QTest::mouseMove(w, arrowZone); }},
      {"pressed", false, false, false,
       [&](QWindow* w) {
         QTest::mouseMove(w, main);
         QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, main);
       }},
      {"arrow section held", true, false, false,
       [&](QWindow* w) {
         QTest::mouseMove(w, arrowZone);
         QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, arrowZone);
       }},
      {"focused", false, true, false, [](QWindow*) {}},
      {"latched down", false, false, true, [](QWindow*) {}},
      {"latched down and hovered", false, false, true, [&](QWindow* w) { QTest::mouseMove(w, main); }},
  };
  const QPoint away(190, 30);
  for (const Case& c : cases) {
    TqvVistaPanel panel(nullptr);
    panel.SetBounds(0, 0, 200, 32);
    panel.SetColor3(0x004080FF);
    auto* core = new TqvGlassButton(&panel);
    core->SetBounds(kButton.x(), kButton.y(), kButton.width(), kButton.height());
    core->SetCaption("Glass");
    core->SetTabStop(true);
    core->SetArrow(c.arrow);
    core->SetDuoStyle(c.arrow);
    core->SetDown(c.latched);
    QWidget* coreWindow = panel.Widget();
    coreWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(coreWindow));
    coreWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(coreWindow));
    QTest::mouseMove(coreWindow->windowHandle(), away);
    core->Widget()->clearFocus();
    if (c.focus) core->SetFocus();
    c.input(coreWindow->windowHandle());
    core->UpdateSurface(true);
    const QImage expected = FromSurface(core->Surface());

    auto window = ShownWindow<qv::GlassPanel>(200, 32);
    ASSERT_TRUE(window);
    window->setColor3(QColor(0xFF, 0x80, 0x40));
    auto* b = new qv::GlassButton(QStringLiteral("Glass"), window.get());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    b->setFont(font);
    b->setTextColor(Qt::white);     // the core control's caption and glow, which the Qt class
    b->setColorShadow(Qt::black);   // otherwise takes from the palette
    b->setGeometry(kButton);
    b->setArrow(c.arrow);
    b->setDuoStyle(c.arrow);
    b->setCheckable(c.latched);
    b->setChecked(c.latched);
    b->show();
    QTest::mouseMove(window->windowHandle(), away);
    b->clearFocus();
    if (c.focus) b->setFocus();
    c.input(window->windowHandle());
    EXPECT_EQ(FirstDifference(Shown(*b), expected), "") << c.name;
  }
}

// Each parent's own rendering shows through: with the parent in a colour of its own, the idle
// button's four corners are exactly the pixels the parent shows there without the button; and
// the button is drawn (its caption is white, which no parent here has).
TEST(GlassButtonFace, OverAnyParentTheCornersAreTheParentsPixels) {
  struct Case {
    const char* name;
    std::function<QWidget*(QWidget* window)> parent;  // made inside the window, at least 120 x 40
  };
  const Case cases[]{
      {"palette background",
       [](QWidget* window) {
         auto* w = new QWidget(window);
         QPalette p = w->palette();
         p.setColor(QPalette::Window, QColor(30, 90, 60));
         w->setPalette(p);
         w->setAutoFillBackground(true);
         return w;
       }},
      {"style-sheet frame",
       [](QWidget* window) {
         auto* f = new QFrame(window);
         f->setStyleSheet(QStringLiteral("QFrame { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                         "stop:0 #803020, stop:1 #204080); }"));
         return f;
       }},
      {"tool bar",
       [](QWidget* window) {
         auto* t = new QToolBar(window);
         t->setStyleSheet(QStringLiteral("QToolBar { background: #406080; }"));
         return t;
       }},
      {"glass panel",
       [](QWidget* window) {
         auto* g = new qv::GlassPanel(window);
         g->setColor1(QColor(90, 0, 0));
         return g;
       }},
      {"main window's central widget",
       [](QWidget* window) {
         auto* m = new QMainWindow(window);
         QPalette p = m->palette();
         p.setColor(QPalette::Window, QColor(70, 40, 90));
         m->setPalette(p);
         m->setCentralWidget(new QWidget);
         return m->centralWidget();
       }},
  };
  for (const Case& c : cases) {
    auto window = ShownWindow(160, 60);
    ASSERT_TRUE(window);
    QWidget* parent = c.parent(window.get());
    if (parent->parentWidget() != window.get()) parent->parentWidget()->setGeometry(0, 0, 160, 60);
    else parent->setGeometry(0, 0, 160, 60);
    parent->parentWidget()->show();
    parent->show();
    QTest::qWait(1);
    auto* b = new qv::GlassButton(QStringLiteral("Glass"), parent);
    b->setGeometry(kButton);
    b->setShadowStyle(qv::GlassButton::NoShadow);  // a glow's blend takes the top left a shade darker
    b->setVisible(false);
    const QImage without = Shown(*b);
    b->setVisible(true);
    b->clearFocus();
    const QImage with = Shown(*b);
    const int w = kButton.width() - 1, h = kButton.height() - 1;
    for (const QPoint corner : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)})
      EXPECT_EQ(QColor(with.pixel(corner)).name().toStdString(), QColor(without.pixel(corner)).name().toStdString())
          << c.name << " at " << corner.x() << "," << corner.y();
    EXPECT_EQ(FirstDifference(with, without).substr(0, 5), "pixel") << c.name << ": nothing drawn";
  }
}

// Disabled: the caption in the palette's disabled text colour (and not in the enabled one),
// the icon in its disabled look, and no hover.
TEST(GlassButtonFace, DisabledShowsTheDisabledColoursAndNoHover) {
  auto window = ShownWindow(160, 40);
  ASSERT_TRUE(window);
  auto* b = new qv::GlassButton(QStringLiteral("IIII"), window.get());
  b->setGeometry(kButton);
  b->setShadowStyle(qv::GlassButton::NoShadow);
  QPalette p = b->palette();
  const QColor disabledInk(255, 0, 0);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledInk);
  b->setPalette(p);
  QPixmap blue(16, 16);
  blue.fill(QColor(0, 0, 255));
  b->setIcon(QIcon(blue));
  b->show();
  b->clearFocus();
  // Pixels within 60 of a colour in every channel (the caption's edges are antialiased).
  const auto count = [](const QImage& image, QColor c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor p = image.pixelColor(x, y);
        n += std::abs(p.red() - c.red()) < 60 && std::abs(p.green() - c.green()) < 60 &&
                     std::abs(p.blue() - c.blue()) < 60
                 ? 1
                 : 0;
      }
    return n;
  };
  const QImage enabled = Shown(*b);
  EXPECT_EQ(count(enabled, disabledInk), 0);
  EXPECT_GT(count(enabled, QColor(0, 0, 255)), 200);
  b->setEnabled(false);
  const QImage disabled = Shown(*b);
  EXPECT_GT(count(disabled, disabledInk), 10);
  EXPECT_EQ(count(disabled, QColor(0, 0, 255)), 0) << "the icon is drawn in its disabled mode";
  SendMove(b, QPoint(20, 13));
  QEnterEvent enter(QPointF(20, 13), QPointF(20, 13), b->mapToGlobal(QPointF(20, 13)));
  QCoreApplication::sendEvent(b, &enter);
  EXPECT_EQ(FirstDifference(Shown(*b), disabled), "");
}

// An icon is drawn with its coverage as Qt draws it: a half-covered pixel lies halfway between
// the icon's colour and the face under it, an uncovered one leaves the face, and the shadow is
// taken from the coverage too (a glow around the translucent part).
TEST(GlassButtonFace, IconsAreBlendedByTheirCoverage) {
  auto window = ShownWindowIn(160, 40, QColor(255, 255, 255));
  ASSERT_TRUE(window);
  auto* b = new qv::GlassButton(window.get());
  b->setGeometry(kButton);
  b->setShadowStyle(qv::GlassButton::NoShadow);
  b->setImageOffset(10);
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) icon.setPixelColor(x, y, QColor(0, 0, 255, x < 4 ? 255 : 128));
  b->setIcon(QIcon(QPixmap::fromImage(icon)));
  b->show();
  b->clearFocus();
  const QImage shown = Shown(*b);
  const int top = (kButton.height() - 16) / 2;
  EXPECT_EQ(shown.pixelColor(10 + 1, top + 8).name().toStdString(), "#0000ff") << "opaque";
  const QColor half = shown.pixelColor(10 + 6, top + 8);
  EXPECT_NEAR(half.red(), 127, 2) << "half covered";
  EXPECT_NEAR(half.blue(), 255, 1);
  EXPECT_EQ(shown.pixelColor(10 + 12, top + 8).name().toStdString(), "#ffffff") << "uncovered";
  b->setShadowStyle(qv::GlassButton::Glow);
  b->setColorShadow(QColor(255, 0, 0));
  const QImage glowing = Shown(*b);
  EXPECT_GT(glowing.pixelColor(10 + 9, top + 8).green(), 0);
  EXPECT_LT(glowing.pixelColor(10 + 9, top + 8).green(), 250) << "the glow reaches past the translucent edge";
}

// The mnemonic letter is underlined where the style underlines shortcuts, as on QPushButton; the
// line is ink like the caption's (with the glow, it has a halo too).
TEST(GlassButtonFace, TheMnemonicLetterIsUnderlinedWhereTheStyleSaysSo) {
  struct NoUnderlines : QProxyStyle {
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
      return hint == SH_UnderlineShortcut ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }
  };
  NoUnderlines plainStyle;
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  for (const bool underlines : {true, false}) {
    auto window = ShownWindow(160, 40);
    ASSERT_TRUE(window);
    auto* b = new qv::GlassButton(QStringLiteral("Open"), window.get());
    b->setStyle(underlines ? fusion.get() : &plainStyle);
    b->setGeometry(kButton);
    b->setShadowStyle(qv::GlassButton::NoShadow);
    b->show();
    b->clearFocus();
    const QImage plain = Shown(*b);
    b->setText(QStringLiteral("&Open"));
    const QImage marked = Shown(*b);
    // The rows and columns where the two differ.
    int top = marked.height(), bottom = -1, changed = 0;
    for (int y = 0; y < marked.height(); ++y)
      for (int x = 0; x < marked.width(); ++x)
        if (marked.pixel(x, y) != plain.pixel(x, y)) top = std::min(top, y), bottom = std::max(bottom, y), ++changed;
    if (!underlines) {
      EXPECT_EQ(changed, 0);
      continue;
    }
    const QFontMetrics metrics(b->font());
    EXPECT_GE(changed, metrics.horizontalAdvance(QLatin1Char('O')) - 1) << "a line under the O";
    EXPECT_LE(bottom - top + 1, std::max(1, metrics.lineWidth())) << "one line";
    EXPECT_GT(top, (kButton.height() - metrics.height()) / 2 + metrics.ascent() - 1) << "below the baseline";
  }
}

// Right to left the face is the left-to-right one mirrored (the arrow section on the left), and
// the icon and the caption, drawn as they are, sit at the mirrored places.
TEST(GlassButtonFace, RightToLeftMirrorsTheFaceAndPlacesTheContentOnTheRight) {
  const auto shown = [](Qt::LayoutDirection direction, int hoverX, bool content) {
    auto window = ShownWindow(160, 40);
    if (!window) return QImage();
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QColor(40, 70, 110));
    window->setPalette(p);
    auto* b = new qv::GlassButton(window.get());
    b->setLayoutDirection(direction);
    b->setGeometry(kButton);
    b->setArrow(true);
    b->setDuoStyle(true);
    if (content) {
      b->setText(QStringLiteral("Glass"));
      QPixmap blue(16, 16);
      blue.fill(QColor(0, 0, 255));
      b->setIcon(QIcon(blue));
    }
    b->show();
    b->clearFocus();
    SendMove(b, QPoint(hoverX, 13));
    QEnterEvent enter(QPointF(hoverX, 13), QPointF(hoverX, 13), b->mapToGlobal(QPointF(hoverX, 13)));
    QCoreApplication::sendEvent(b, &enter);
    return Shown(*b);
  };
  const int w = kButton.width();
  for (const int x : {10, w - 5}) {  // over the main section, over the arrow section
    const QImage ltr = shown(Qt::LeftToRight, x, false), rtl = shown(Qt::RightToLeft, w - 1 - x, false);
    ASSERT_FALSE(ltr.isNull());
    EXPECT_EQ(FirstDifference(ltr.mirrored(true, false), rtl), "") << "hovered at " << x;
  }
  const QImage rtl = shown(Qt::RightToLeft, 40, true);
  int iconLeft = w, iconRight = -1;
  for (int y = 0; y < rtl.height(); ++y)
    for (int x = 0; x < w; ++x)
      if (rtl.pixel(x, y) == qRgb(0, 0, 255)) iconLeft = std::min(iconLeft, x), iconRight = std::max(iconRight, x);
  EXPECT_EQ(iconRight, w - 1 - 4) << "the icon 4 columns (the image offset) from the right edge";
  EXPECT_EQ(iconLeft, w - 4 - 16);
}

// The font's letter and word spacing, stretch, kerning, capitalization and hinting reach the
// caption as Qt's text layout applies them: in the size hint and in what is drawn.
TEST(GlassButtonFace, FontFeaturesAreMeasuredAndDrawn) {
  struct Case {
    const char* name;
    std::function<void(QFont&)> set;
    bool wider;  // the caption takes more room
  };
  const Case cases[]{
      {"letter spacing 150 %", [](QFont& f) { f.setLetterSpacing(QFont::PercentageSpacing, 150); }, true},
      {"letter spacing 3 px", [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 3); }, true},
      {"word spacing", [](QFont& f) { f.setWordSpacing(8); }, true},
      {"capitals", [](QFont& f) { f.setCapitalization(QFont::AllUppercase); }, true},
      {"no kerning", [](QFont& f) { f.setKerning(false); }, false},
  };
  // The columns the caption's ink takes in a face.
  const auto inkColumns = [](const QImage& with, const QImage& without) {
    int left = with.width(), right = -1;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) left = std::min(left, x), right = std::max(right, x);
    return right - left + 1;
  };
  for (const Case& c : cases) {
    auto window = ShownWindow(260, 40);
    ASSERT_TRUE(window);
    auto* b = new qv::GlassButton(window.get());
    b->setShadowStyle(qv::GlassButton::NoShadow);
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPixelSize(12);
    b->setFont(base);
    b->setGeometry(10, 5, 230, 27);
    b->show();
    b->clearFocus();
    const QImage empty = Shown(*b);
    b->setText(QStringLiteral("Wave to Ava"));
    const QSize plainHint = b->sizeHint();
    const QImage plain = Shown(*b);
    QFont changed = base;
    c.set(changed);
    b->setFont(changed);
    const QImage featured = Shown(*b);
    EXPECT_NE(FirstDifference(plain, featured), "") << c.name << ": drawn";
    if (c.wider) {
      EXPECT_GT(b->sizeHint().width(), plainHint.width()) << c.name;
      EXPECT_GT(inkColumns(featured, empty), inkColumns(plain, empty)) << c.name;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Caption colours

namespace {

double Luminance(QRgb c) { return detail::relativeLuminance(QColor(c)); }

double Contrast(QRgb a, QRgb b) {
  const double x = Luminance(a), y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The contrast of the caption's fully covered strokes against the face without the caption:
// without a shadow only the strokes change pixels, and the strongest change is a stroke's core.
double CaptionContrast(qv::GlassButton& b) {
  b.setShadowStyle(qv::GlassButton::NoShadow);
  const QString text = b.text();
  const QImage with = Shown(b);
  b.setText(QString());
  const QImage without = Shown(b);
  b.setText(text);
  double best = 1;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x) best = std::max(best, Contrast(with.pixel(x, y), without.pixel(x, y)));
  return best;
}

// Pixels within 40 of a colour in every channel.
int PixelsNear(const QImage& image, QColor c) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor p = image.pixelColor(x, y);
      n += std::abs(p.red() - c.red()) < 40 && std::abs(p.green() - c.green()) < 40 && std::abs(p.blue() - c.blue()) < 40;
    }
  return n;
}

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(53, 53, 53));
  p.setColor(QPalette::Button, QColor(53, 53, 53));
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
  return p;
}

}  // namespace

// The caption reads (3 : 1 at least against the face under it, even without a shadow) in
// Fusion's light palette and in a dark one, enabled and disabled.
TEST(GlassButtonCaption, ReadsInLightAndDarkPalettesEnabledAndDisabled) {
  const QPalette light = std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")))->standardPalette();
  for (const QPalette& palette : {light, DarkPalette()})
    for (const bool enabled : {true, false}) {
      auto window = ShownWindow(160, 40);
      ASSERT_TRUE(window);
      window->setPalette(palette);
      auto* b = new qv::GlassButton(QStringLiteral("Cancel"), window.get());
      b->setGeometry(kButton);
      b->setEnabled(enabled);
      b->show();
      b->clearFocus();
      EXPECT_GE(CaptionContrast(*b), 3.0) << "window " << palette.color(QPalette::Window).name().toStdString()
                                          << (enabled ? " enabled" : " disabled");
    }
}

// By default the caption is the palette's ButtonText, which a style sheet's color: sets too; a
// text colour, once set, wins over both.
TEST(GlassButtonCaption, ComesFromThePaletteAStyleSheetOrTheTextColour) {
  struct Case {
    const char* name;
    std::function<void(qv::GlassButton*)> set;
    QColor expected;
  };
  const Case cases[]{
      {"palette",
       [](qv::GlassButton* b) {
         QPalette p = b->palette();
         p.setColor(QPalette::ButtonText, QColor(230, 0, 0));
         b->setPalette(p);
       },
       QColor(230, 0, 0)},
      {"style sheet", [](qv::GlassButton* b) { b->setStyleSheet(QStringLiteral("color: #00b000;")); }, QColor(0, 176, 0)},
      {"text colour over a style sheet",
       [](qv::GlassButton* b) {
         b->setStyleSheet(QStringLiteral("color: #00b000;"));
         b->setTextColor(QColor(0, 0, 230));
       },
       QColor(0, 0, 230)},
  };
  for (const Case& c : cases) {
    auto window = ShownWindow(160, 40);
    ASSERT_TRUE(window);
    auto* b = new qv::GlassButton(QStringLiteral("IIIIII"), window.get());
    b->setGeometry(kButton);
    b->setShadowStyle(qv::GlassButton::NoShadow);
    c.set(b);
    b->show();
    b->clearFocus();
    EXPECT_GT(PixelsNear(Shown(*b), c.expected), 10) << c.name;
    EXPECT_EQ(b->textColor().name().toStdString(), c.expected.name().toStdString()) << c.name;
  }
}

// A panel gives the buttons on it a caption that reads on its gradient, unless a button has a
// palette or a text colour of its own.
TEST(GlassButtonCaption, APanelPicksTheCaptionForItsGradient) {
  qv::GlassPanel panel;
  auto* inherits = new qv::GlassButton(QStringLiteral("A"), &panel);
  auto* own = new qv::GlassButton(QStringLiteral("B"), &panel);
  QPalette p = own->palette();
  p.setColor(QPalette::ButtonText, QColor(200, 100, 0));
  own->setPalette(p);
  for (const QColor c : {QColor(20, 30, 60), QColor(240, 240, 200)}) {
    panel.setColor1(c);
    panel.setColor2(c);
    panel.setColor3(c.darker(110));
    panel.setColor4(c.darker(120));
    const QColor expected = c.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    EXPECT_EQ(inherits->textColor().name().toStdString(), expected.name().toStdString()) << c.name().toStdString();
    EXPECT_EQ(own->textColor().name().toStdString(), "#c86400");
    const QColor disabled = inherits->palette().color(QPalette::Disabled, QPalette::ButtonText);
    EXPECT_NE(disabled, expected) << "the disabled caption differs";
    EXPECT_GE(Contrast(disabled.rgb(), c.rgb()), 3.0) << c.name().toStdString();
  }
}

// ---------------------------------------------------------------------------------------------
// High DPI

namespace {

// A face of black one-pixel lines on white: columns 1, 3, ... 19 (or rows, transposed).
void LineFace(TBitmap& face, bool rows) {
  face.SetSize(rows ? 9 : 21, rows ? 21 : 9);
  for (int y = 0; y < face.Height(); ++y)
    for (int x = 0; x < face.Width(); ++x) {
      const int along = rows ? y : x;
      face.SetPixelRGB(x, y, along % 2 == 1 && along < 20 ? clBlack : clWhite);
    }
}

// The face presented at a device pixel ratio at a logical offset, onto a device image filled
// with a colour that no face has.
QImage PresentAt(const TBitmap& face, qreal ratio, QPointF at, QSize device) {
  QImage target(device, QImage::Format_RGB32);
  target.fill(QColor(0, 255, 0));
  target.setDevicePixelRatio(ratio);
  QPainter p(&target);
  p.translate(at);
  detail::presentFace(p, face, QRegion(0, 0, face.Width(), face.Height()));
  return target;
}

}  // namespace

// At 1.25 and 1.5, wherever the face lies: every device pixel under it is painted, and every
// one-pixel line carries the same ink (its darkness summed across it: the ratio), where pixel
// repetition would give some lines one device pixel and others two.
TEST(GlassButtonHighDpi, AtFractionalRatiosEveryDevicePixelIsPaintedAndStrokesWeighTheSame) {
  for (const bool rows : {false, true}) {
    TBitmap face;
    LineFace(face, rows);
    const QSize logical(face.Width(), face.Height());
    for (const qreal ratio : {1.25, 1.5}) {
      for (const QPointF at : {QPointF(0, 0), QPointF(3, 3), QPointF(5, 1)}) {
        const QRect under = QRectF(at * ratio, QSizeF(logical) * ratio).toAlignedRect();
        const QImage shown = PresentAt(face, ratio, at, QSize(under.right() + 2, under.bottom() + 2));
        int unpainted = 0;
        for (int y = under.top(); y <= under.bottom(); ++y)
          for (int x = under.left(); x <= under.right(); ++x) unpainted += shown.pixel(x, y) == qRgb(0, 255, 0) ? 1 : 0;
        EXPECT_EQ(unpainted, 0) << ratio << " at " << at.x() << "," << at.y();
        // Across the lines through the middle of the face: each device pixel's darkness goes
        // to the one black line it meets (a device pixel is narrower than a logical one), the
        // odd logical position nearest its centre.
        std::vector<double> ink(21, 0.0);
        const int across = rows ? under.left() + under.width() / 2 : under.top() + under.height() / 2;
        const int from = rows ? under.top() : under.left(), to = rows ? under.bottom() : under.right();
        const double start = rows ? at.y() : at.x();
        for (int d = from; d <= to; ++d) {
          const double centre = (d + 0.5) / ratio - start;
          const int whole = static_cast<int>(std::floor(centre));
          const int line = whole % 2 == 1 ? whole : centre - whole < 0.5 ? whole - 1 : whole + 1;
          const QRgb px = rows ? shown.pixel(across, d) : shown.pixel(d, across);
          if (line >= 1 && line <= 19) ink[static_cast<std::size_t>(line)] += 1.0 - qGray(px) / 255.0;
        }
        for (int line = 1; line <= 19; line += 2)
          EXPECT_NEAR(ink[static_cast<std::size_t>(line)], ratio, 0.02)
              << (rows ? "row " : "column ") << line << " at " << ratio << ", offset " << at.x() << "," << at.y();
      }
    }
  }
}

// At 2 every logical pixel is a 2 x 2 block of exactly its colour.
TEST(GlassButtonHighDpi, AtRatioTwoEveryPixelIsDoubledExactly) {
  TBitmap face;
  LineFace(face, false);
  const QImage one = PresentAt(face, 1.0, QPointF(0, 0), QSize(21, 9));
  const QImage two = PresentAt(face, 2.0, QPointF(0, 0), QSize(42, 18));
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 42; ++x) ASSERT_EQ(two.pixel(x, y), one.pixel(x / 2, y / 2)) << x << "," << y;
}
