// qv::GlassPanel: the core panel's face at whatever size a Qt layout gives, properties with Qt
// types, children placed by any layout and no minimum width of its own.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <string>

#include "glass_widgets.h"
#include <QvControls/qvVistaPanel.h>

using namespace qv;

namespace {

QImage CoreFace(int w, int h, bool center, bool bottomLine) {
  TqvVistaPanel core(nullptr);
  core.SetBounds(0, 0, w, h);
  core.SetColor2(0x00204080);
  core.SetCenter(center);
  core.SetBottomLine(bottomLine);
  core.UpdateSurface(true);
  const TBitmap& s = core.Surface();
  return QImage(s.ScanLine(0), s.Width(), s.Height(), s.BytesPerLine(), QImage::Format_BGR888)
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(GlassPanelWidget, ShowsTheCorePanelsFaceAtEverySize) {
  const struct {
    int w, h;
    bool center, bottomLine;
  } cases[]{{200, 32, false, true}, {77, 51, true, false}, {3, 2, false, true}};
  for (const auto& c : cases) {
    auto window = ShownWindow(220, 60);
    ASSERT_TRUE(window);
    auto* panel = new qv::GlassPanel(window.get());
    panel->setColor2(QColor(0x80, 0x40, 0x20));
    panel->setCenter(c.center);
    panel->setBottomLine(c.bottomLine);
    panel->setGeometry(0, 0, c.w, c.h);
    panel->show();
    EXPECT_TRUE(Shown(*panel) == CoreFace(c.w, c.h, c.center, c.bottomLine)) << c.w << "x" << c.h;
  }
}

TEST(GlassPanelWidget, PropertiesTakeQtTypes) {
  qv::GlassPanel panel;
  const QColor c(48, 112, 192);
  for (const char* name : {"color1", "color2", "color3", "color4", "colorFrame", "bottomColor"}) {
    ASSERT_TRUE(panel.setProperty(name, c)) << name;
    EXPECT_EQ(panel.property(name).value<QColor>(), c) << name;
  }
  EXPECT_TRUE(panel.bottomLine());
  EXPECT_FALSE(panel.center());
  ASSERT_TRUE(panel.setProperty("center", true));
  ASSERT_TRUE(panel.setProperty("bottomLine", false));
  EXPECT_TRUE(panel.center());
  EXPECT_FALSE(panel.bottomLine());
}

// The layout inside places the buttons; the panel takes its size from that layout and from the
// one it sits in, and narrows below any size it once had.
TEST(GlassPanelWidget, ChildrenArePlacedByALayoutAndTheWidthFollowsIt) {
  auto window = ShownWindow(400, 60);
  ASSERT_TRUE(window);
  auto* outer = new QVBoxLayout(window.get());
  auto* panel = new qv::GlassPanel;
  outer->addWidget(panel);
  auto* row = new QHBoxLayout(panel);
  auto* a = new qv::GlassButton(QStringLiteral("One"));
  auto* b = new qv::GlassButton(QStringLiteral("Two"));
  row->addWidget(a);
  row->addWidget(b);
  QTest::qWait(1);
  EXPECT_EQ(a->parentWidget(), panel);
  EXPECT_LT(a->geometry().right(), b->geometry().left());
  EXPECT_TRUE(panel->rect().contains(b->geometry()));
  EXPECT_EQ(panel->minimumSizeHint().width(), row->minimumSize().width());
  window->resize(160, 60);
  QTest::qWait(1);
  EXPECT_LE(panel->width(), 160);
}
