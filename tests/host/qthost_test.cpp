// The controls inside an ordinary Qt program: Qt layouts size them from their own size and
// their bounds follow what the layout gives, Qt's Tab chain walks their tab order, and the
// surrounding window's style sheet never reaches their faces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "automation.h"
#include <QvControls/menus.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

// A panel of the demo's top-panel colours with buttons at the given left edges.
std::unique_ptr<TqvVistaPanel> MakePanel(int width, const std::vector<int>& lefts) {
  auto panel = std::make_unique<TqvVistaPanel>(nullptr);
  panel->SetBounds(0, 0, width, 32);
  panel->SetColor1(clWhite);
  panel->SetColor2(clGray);
  panel->SetColor3(0x004080FF);
  panel->SetColor4(0x0080FFFF);
  panel->SetColorFrame(clGray);
  for (std::size_t i = 0; i < lefts.size(); ++i) {
    auto* b = new TqvGlassButton(panel.get());
    // Appended: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string in optimised builds.
    b->SetName(std::string("b").append(std::to_string(i)));
    b->SetBounds(lefts[i], 3, 70, 26);
    b->SetCaption(std::string("Button ").append(std::to_string(i)));
    b->SetTabStop(true);
  }
  return panel;
}

TqvGlassButton* ButtonOf(TqvVistaPanel& panel, int i) { return static_cast<TqvGlassButton*>(panel.Controls(i)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layouts

TEST(QtLayouts, SizeTheWidgetFromTheControlAndTheBoundsFollowTheLayout) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(5, 7, 5, 7);
  layout->setSpacing(3);
  auto panel = MakePanel(300, {4, 220});
  TqvGlassButton* right = ButtonOf(*panel, 1);
  right->SetAnchors(akTop | akRight);  // 10 pixels from the panel's right edge
  auto* label = new QLabel("below");
  layout->addWidget(panel->Widget());
  layout->addWidget(label);
  layout->addStretch();
  EXPECT_EQ(panel->Widget()->sizeHint(), QSize(300, 32));
  EXPECT_EQ(panel->Widget()->minimumSizeHint(), QSize(300, 32));

  host.resize(500, 200);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Wider than its own size between the margins, its own height (Fixed vertically).
  EXPECT_EQ(panel->BoundsRect(), Rect(5, 7, 495, 39));
  EXPECT_EQ(right->Left(), 490 - 10 - 70);  // the anchored child followed the new width
  panel->UpdateSurface();
  EXPECT_EQ(panel->Surface().Width(), 490);

  // The width a layout gave is not the control's own: the window can shrink back.
  EXPECT_EQ(panel->Widget()->sizeHint(), QSize(300, 32));
  EXPECT_EQ(host.minimumSizeHint().width(), 310);
  host.resize(310, 200);
  ProcessEvents();
  EXPECT_EQ(panel->BoundsRect(), Rect(5, 7, 305, 39));
  EXPECT_EQ(right->Left(), 220);

  // A size the control sets itself is what it asks for from then on; a height alone leaves
  // the preferred width as it was.
  host.resize(400, 200);
  ProcessEvents();
  panel->SetHeight(40);
  ProcessEvents();
  EXPECT_EQ(panel->Widget()->sizeHint(), QSize(300, 40));
  EXPECT_EQ(panel->BoundsRect(), Rect(5, 7, 395, 47));
  EXPECT_EQ(label->y(), 7 + 40 + 3);
  panel->SetWidth(350);
  ProcessEvents();
  EXPECT_EQ(host.minimumSizeHint().width(), 360);
}

TEST(QtLayouts, AButtonInALayoutKeepsItsHeightAndTakesTheWidth) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  layout->setContentsMargins(0, 0, 0, 0);
  auto button = std::make_unique<TqvGlassButton>(nullptr);
  button->SetCaption("Wide");
  layout->addWidget(button->Widget());
  layout->addStretch();
  EXPECT_EQ(button->Widget()->sizeHint(), QSize(57, 27));  // the constructor's size
  host.resize(200, 100);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_EQ(button->BoundsRect(), Rect(0, 0, 200, 27));
  button->UpdateSurface();
  EXPECT_EQ(button->Surface().Width(), 200);
  EXPECT_EQ(FaceBitmap(*button).Width(), 200);  // the face was composed at the new size
}

// ---------------------------------------------------------------------------------------------
// Focus chain

namespace {

std::string FocusName(const std::vector<std::pair<QWidget*, std::string>>& names) {
  for (const auto& [w, n] : names)
    if (QApplication::focusWidget() == w) return n;
  return QApplication::focusWidget() ? "another widget" : "nothing";
}

}  // namespace

TEST(QtFocusChain, TabWalksTheControlsInTabOrderBetweenQtWidgets) {
  QWidget host;
  auto* layout = new QVBoxLayout(&host);
  auto* before = new QLineEdit;
  auto panel = MakePanel(320, {4, 80, 156, 232});
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(panel->Widget());
  layout->addWidget(after);
  // Tab order b2, b0, b1; b3 is no tab stop.
  ButtonOf(*panel, 2)->SetTabOrder(0);
  ButtonOf(*panel, 3)->SetTabStop(false);
  const std::vector<std::pair<QWidget*, std::string>> names{
      {before, "before"}, {after, "after"}, {ButtonOf(*panel, 0)->Widget(), "b0"},
      {ButtonOf(*panel, 1)->Widget(), "b1"}, {ButtonOf(*panel, 2)->Widget(), "b2"}, {ButtonOf(*panel, 3)->Widget(), "b3"}};
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  before->setFocus();

  std::vector<std::string> forward, backward;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(FocusName(names));
  }
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    backward.push_back(FocusName(names));
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"b2", "b0", "b1", "after"}));
  EXPECT_EQ(backward, (std::vector<std::string>{"b1", "b0", "b2", "before"}));
  // The control knows it has the focus, as after its own SetFocus.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(ButtonOf(*panel, 2)->Focused());
}

// ---------------------------------------------------------------------------------------------
// Style sheets

namespace {

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB888); }

bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
  return false;
}

// A main window holding a label and the panel, shown and active, with a focused button, a held one
// and a Down one; the panel's picture is taken while the window is active (a control in an
// inactive window has no focus).
struct TStyledHost {
  QMainWindow window;
  QLabel* label = new QLabel("label");
  std::unique_ptr<TqvVistaPanel> panel = MakePanel(320, {4, 80, 156});
  QImage picture;

  explicit TStyledHost(const QString& styleSheet) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(label);
    layout->addWidget(panel->Widget());
    window.setCentralWidget(central);
    ButtonOf(*panel, 2)->SetDown(true);
    window.setStyleSheet(styleSheet);
    window.resize(340, 100);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) return;
    ButtonOf(*panel, 0)->SetFocus();
    QWidget* held = ButtonOf(*panel, 1)->Widget();
    QTest::mousePress(held, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ProcessEvents();
    picture = Grab(panel->Widget());
    // Repainting after the style sheet took hold changes nothing either.
    for (int i = 0; i < 3; ++i) ButtonOf(*panel, i)->Invalidate();
    panel->Invalidate();
    if (Grab(panel->Widget()) != picture) picture = QImage();
    QTest::mouseRelease(held, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  }
};

}  // namespace

TEST(QtStyleSheets, TheSurroundingWindowsStyleSheetDoesNotReachTheFaces) {
  const QString styleSheet = "QWidget { background: red; color: blue; border: 3px solid #00ff00;"
                             " font: bold 20px; padding: 4px; }";
  const TStyledHost plain("");
  const TStyledHost styled(styleSheet);
  ASSERT_FALSE(plain.picture.isNull());
  ASSERT_FALSE(styled.picture.isNull());
  // The style sheet is live: it paints the label.
  EXPECT_TRUE(HasColour(Grab(styled.label), qRgb(255, 0, 0)));
  EXPECT_FALSE(HasColour(Grab(plain.label), qRgb(255, 0, 0)));
  // The same layout in both windows gives the panel the same size; the panel with its buttons
  // looks the same in both, and nothing of the style sheet shows.
  EXPECT_EQ(plain.picture.size(), QSize(plain.panel->Width(), 32));
  EXPECT_TRUE(plain.picture == styled.picture);
  EXPECT_FALSE(HasColour(styled.picture, qRgb(255, 0, 0)));
  EXPECT_FALSE(HasColour(styled.picture, qRgb(0, 255, 0)));
}

// ---------------------------------------------------------------------------------------------
// Painting

// What Qt shows of a control is its surface, pixel for pixel: whole widgets of widths around
// the 16-pixel blocks the presentation converts, and parts of them, as a partial repaint asks.
TEST(QtPainting, TheWidgetShowsItsSurfaceExactly) {
  for (const int width : {1, 7, 15, 16, 17, 40, 89}) {
    auto panel = MakePanel(width, {});
    panel->SetBounds(0, 0, width, 7);
    panel->UpdateSurface();
    const TBitmap& surface = panel->Surface();
    ASSERT_EQ(surface.Width(), width);
    const QRect parts[] = {QRect(0, 0, width, 7), QRect(width / 3, 1, (width + 1) / 2, 4), QRect(width - 1, 6, 1, 1)};
    for (const QRect& part : parts) {
      const QImage shown = panel->Widget()->grab(part).toImage();
      ASSERT_EQ(shown.size(), part.size()) << width;
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) {
          const TColor expected = surface.GetPixelRGB(part.x() + x, part.y() + y);
          const QRgb got = shown.pixel(x, y);
          ASSERT_EQ(RGB(qRed(got), qGreen(got), qBlue(got)), expected)
              << width << " wide, part at " << part.x() << "," << part.y() << ": " << x << "," << y;
        }
    }
  }
}
