// qv::GlassButton at the extremes of what its properties take. The size hints with the largest
// icon size, image margins at INT_MIN and INT_MAX, a caption of 2 MB: each side stays within
// 0 .. kMaxExtent (under UndefinedBehaviorSanitizer in the sanitizer build, without an
// overflow on the way), and a window of three such buttons in a layout shows at a bounded size.
// An enumeration property set to a number outside its values, as a form or a script may.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QPixmap>

#include <QvControls/GlassButton>
#include <QvControls/qvGlassButton.h>

#include <sys/resource.h>

#include <climits>
#include <functional>
#include <memory>

#include "glass_widgets.h"

namespace {

QString Caption2MB() { return QString(2 * 1024 * 1024, QLatin1Char('W')); }

QIcon RedIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::red);
  return QIcon(pixmap);
}

}  // namespace

TEST(GlassButtonLimits, HintsStayWithinTheExtentLimit) {
  struct Case {
    const char* name;
    std::function<void(qv::GlassButton&)> set;
    int minWidth;  // the least width the hint must have (-1: any)
  };
  const Case cases[]{
      {"icon size INT_MAX x INT_MAX", [](qv::GlassButton& b) { b.setIconSize(QSize(INT_MAX, INT_MAX)); },
       qv::kMaxExtent},
      {"icon size INT_MAX, arrow and split",
       [](qv::GlassButton& b) {
         b.setIconSize(QSize(INT_MAX, INT_MAX));
         b.setArrow(true);
         b.setDuoStyle(true);
       },
       qv::kMaxExtent},
      {"image offset INT_MIN", [](qv::GlassButton& b) { b.setImageOffset(INT_MIN); }, -1},
      {"image offset INT_MAX", [](qv::GlassButton& b) { b.setImageOffset(INT_MAX); }, -1},
      {"image spacing INT_MIN", [](qv::GlassButton& b) { b.setImageSpacing(INT_MIN); }, -1},
      {"image spacing INT_MAX", [](qv::GlassButton& b) { b.setImageSpacing(INT_MAX); }, -1},
      {"offset and spacing INT_MIN, no caption",
       [](qv::GlassButton& b) {
         b.setText(QString());
         b.setImageOffset(INT_MIN);
         b.setImageSpacing(INT_MIN);
       },
       -1},
      {"offset and spacing INT_MAX, icon INT_MAX",
       [](qv::GlassButton& b) {
         b.setImageOffset(INT_MAX);
         b.setImageSpacing(INT_MAX);
         b.setIconSize(QSize(INT_MAX, INT_MAX));
       },
       qv::kMaxExtent},
      {"a 2 MB caption", [](qv::GlassButton& b) { b.setText(Caption2MB()); }, qv::kMaxExtent},
      {"a 2 MB caption, offset INT_MIN",
       [](qv::GlassButton& b) {
         b.setText(Caption2MB());
         b.setImageOffset(INT_MIN);
         b.setImageSpacing(INT_MIN);
       },
       qv::kMaxExtent},
  };
  for (const Case& c : cases) {
    qv::GlassButton b(QStringLiteral("Caption"));
    b.setIcon(RedIcon());
    c.set(b);
    for (const QSize hint : {b.sizeHint(), b.minimumSizeHint()}) {
      EXPECT_GE(hint.width(), 0) << c.name;
      EXPECT_GE(hint.height(), 0) << c.name;
      EXPECT_LE(hint.width(), qv::kMaxExtent) << c.name;
      EXPECT_LE(hint.height(), qv::kMaxExtent) << c.name;
      EXPECT_GE(hint.width(), c.minWidth) << c.name;
    }
    EXPECT_GE(b.sizeHint().width(), b.minimumSizeHint().width()) << c.name;
  }
}

// The layout sums the three bounded hints; the window is as wide as that, not Qt's largest
// widget size, and shows and paints within a bounded peak of memory (about 100 MB in a release
// build, 350 MB under the sanitizers, measured as the process's peak resident set).
TEST(GlassButtonLimits, ThreeButtonsWith2MBCaptionsInALayoutShowAtABoundedSize) {
  auto window = ShownWindow(100, 40);
  ASSERT_TRUE(window);
  auto* layout = new QHBoxLayout(window.get());
  for (int i = 0; i < 3; ++i) layout->addWidget(new qv::GlassButton(Caption2MB()));
  window->adjustSize();
  QTest::qWait(20);
  EXPECT_LE(window->width(), 3 * qv::kMaxExtent + 100);
  EXPECT_GE(window->width(), 3 * qv::kMaxExtent);
  for (auto* b : window->findChildren<qv::GlassButton*>()) EXPECT_EQ(b->width(), qv::kMaxExtent);
  EXPECT_LE(window->height(), 200);
  rusage usage{};
  ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
  EXPECT_LE(usage.ru_maxrss / 1024, 1024) << "peak resident set in MiB";
}

// Through the property system any number reaches the setter (no undefined enumeration value on
// the way); one that names no style gives the glow.
TEST(GlassButtonLimits, AShadowStyleOutsideItsValuesIsTheGlow) {
  for (const int v : {-1, 3, 1000, INT_MIN, INT_MAX}) {
    qv::GlassButton b;
    b.setShadowStyle(qv::GlassButton::Drop);
    ASSERT_TRUE(b.setProperty("shadowStyle", v)) << v;
    EXPECT_EQ(b.shadowStyle(), qv::GlassButton::Glow) << v;
    EXPECT_EQ(b.property("shadowStyle").toInt(), int{qv::GlassButton::Glow}) << v;
  }
}
