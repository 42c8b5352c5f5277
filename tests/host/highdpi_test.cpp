// The demo at a device pixel ratio above 1 (QT_SCALE_FACTOR): faces and panels are composed at
// logical size and presented without interpolation, so at 2 every logical pixel becomes a 2 x 2
// block of exactly its 1x colour (frames, gradients and text alike), and at 1.5 no colour
// appears that the 1x picture does not have.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <string>


namespace {

// The headless screenshot at a scale factor ("" for none), after the script.
QImage Screenshot(const QString& scale, const std::string& script = {}) {
  QTemporaryDir dir;
  const QString out = dir.filePath("shot.png");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("QT_SCREEN_SCALE_FACTORS");
  if (scale.isEmpty())
    env.remove("QT_SCALE_FACTOR");
  else
    env.insert("QT_SCALE_FACTOR", scale);
  p.setProcessEnvironment(env);
  p.start(QVDEMO_PATH, {"--screenshot", out, "--events", "-"});
  p.waitForStarted();
  p.write(script.data(), static_cast<qint64>(script.size()));
  p.closeWriteChannel();
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QImage();
  return QImage(out).convertToFormat(QImage::Format_RGB888);
}

// Where a 2x picture is not the 1x picture with every pixel doubled: "" or the first place.
std::string FirstDifference(const QImage& one, const QImage& two) {
  for (int y = 0; y < two.height(); ++y)
    for (int x = 0; x < two.width(); ++x)
      if (two.pixel(x, y) != one.pixel(x / 2, y / 2))
        return "device pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

}  // namespace

TEST(HighDpi, AtScaleTwoEveryPixelIsDoubledExactly) {
  struct Case {
    const char* name;
    std::string script;
  };
  // The pointer passes over btnGlass5, then holds btnGlass1's arrow section (the duo face's
  // pressed bevel next to its focus glow).
  const Case cases[]{
      {"at start", ""},
      {"a pressed section", "move 190 15\nmove 85 15\npress left 85 15\n"},
  };
  for (const Case& c : cases) {
    const QImage one = Screenshot("", c.script), two = Screenshot("2", c.script);
    ASSERT_EQ(one.size(), QSize(380, 171)) << c.name;
    ASSERT_EQ(two.size(), QSize(760, 342)) << c.name;
    EXPECT_EQ(FirstDifference(one, two), "") << c.name;
  }
}

TEST(HighDpi, AtScaleOneAndAHalfNoColourIsInterpolated) {
  const QImage one = Screenshot(""), scaled = Screenshot("1.5");
  ASSERT_EQ(one.size(), QSize(380, 171));
  ASSERT_EQ(scaled.width(), 570);
  QSet<QRgb> colours;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x) colours.insert(one.pixel(x, y));
  int foreign = 0;
  for (int y = 0; y < scaled.height(); ++y)
    for (int x = 0; x < scaled.width(); ++x) foreign += colours.contains(scaled.pixel(x, y)) ? 0 : 1;
  EXPECT_EQ(foreign, 0);
}
