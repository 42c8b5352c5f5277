// Screenshot regression: the demo driver runs each input script of tests/demo/screens/ (NAME.events)
// headless and its screenshot is compared with the reviewed image NAME.png. Panels, frames,
// images and tints must match exactly; only around the captions, where the font build's
// antialiasing shows, may a channel differ, and by a bounded amount.
//
// QV_UPDATE_SCREENS=1 writes the new screenshots over the references instead, to be looked at
// before they are committed. A failing run leaves its screenshots in screens-actual/ of the
// test's working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Unit1.h"
#include "qvGlassButton_p.h"

using namespace qv;
using namespace qvdemo;

namespace {

constexpr int kTextTolerance = 64;  // per channel, near text only
constexpr int kTextMargin = 5;      // the text's blurred shadow (3 to 4 pixels), the drop and the press

// Where the captions and their shadows lie in the form's client area, from the built-in form's
// own layout.
std::vector<TRect> TextAreas() {
  std::vector<TRect> areas;
  RegisterDemoClasses();
  TForm1 form(nullptr);
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* b = dynamic_cast<TqvGlassButton*>(form.Components(i));
    if (!b || b->Caption().empty()) continue;
    b->UpdateSurface(true);  // lays the content out in the button's font
    TPoint origin{b->Left(), b->Top()};
    for (TWinControl* p = b->Parent(); p && p != &form; p = p->Parent()) {
      origin.X += p->Left();
      origin.Y += p->Top();
    }
    const TSize ext = FaceBitmap(*b).Canvas().TextExtent(b->Caption());
    TRect r{TextPos(*b).X, TextPos(*b).Y, TextPos(*b).X + ext.cx, TextPos(*b).Y + ext.cy};
    InflateRect(r, kTextMargin, kTextMargin);
    TRect inside;
    IntersectRect(inside, r, TRect{0, 0, b->Width(), b->Height()});
    areas.push_back(TRect{origin.X + inside.Left, origin.Y + inside.Top, origin.X + inside.Right, origin.Y + inside.Bottom});
  }
  return areas;
}

bool NearText(const std::vector<TRect>& areas, int x, int y) {
  return std::any_of(areas.begin(), areas.end(), [&](const TRect& r) { return PtInRect(r, TPoint{x, y}); });
}

TEST(Screens, ScriptsMatchReviewedImages) {
  const QDir dir(QStringLiteral(QV_SCREENS_DIR));
  const QStringList scripts = dir.entryList({QStringLiteral("*.events")}, QDir::Files, QDir::Name);
  ASSERT_FALSE(scripts.isEmpty()) << "no scripts in " << QV_SCREENS_DIR;
  const bool update = std::getenv("QV_UPDATE_SCREENS") != nullptr;
  const std::vector<TRect> text = TextAreas();
  ASSERT_GE(text.size(), 13u) << "every button of the demo has a caption";
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());

  for (const QString& script : scripts) {
    const QString name = script.chopped(int(sizeof(".events") - 1));
    SCOPED_TRACE(name.toStdString());
    const QString shot = out.filePath(name + ".png"), reference = dir.filePath(name + ".png");
    QProcess demo;
    demo.start(QStringLiteral(QVDEMO_PATH), {"--events", dir.filePath(script), "--screenshot", shot});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
    const QImage actual = QImage(shot).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(actual.isNull());
    if (update) {
      ASSERT_TRUE(actual.save(reference));
      continue;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(actual.size(), expected.size());

    int exact = 0, nearText = 0;
    std::string where;
    for (int y = 0; y < actual.height(); ++y)
      for (int x = 0; x < actual.width(); ++x) {
        const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
        if (a == e) continue;
        const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)), std::abs(qBlue(a) - qBlue(e))});
        const bool allowed = NearText(text, x, y) && d <= kTextTolerance;
        (allowed ? nearText : exact) += 1;
        if (!allowed && where.size() < 200) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    EXPECT_EQ(exact, 0) << "pixels that differ where they must match, first at" << where;
    if (exact > 0 || nearText > 0) {
      QDir().mkpath(QStringLiteral("screens-actual"));
      actual.save(QStringLiteral("screens-actual/") + name + ".png");
    }
    if (nearText > 0) std::printf("%s: %d pixels near text differ within the tolerance\n", qPrintable(name), nearText);
  }
}

}  // namespace
