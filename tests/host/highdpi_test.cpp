// The demo at a device pixel ratio above 1 (QT_SCALE_FACTOR): faces and panels are composed at
// logical size and presented without interpolation, so at 2 every logical pixel becomes a 2 x 2
// block of exactly its 1x colour (frames, gradients and text alike), and at 1.5 no colour
// appears that the 1x picture does not have.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <string>


namespace {

// The headless screenshot at a scale factor ("" for none), after the script, with more options.
QImage Screenshot(const QString& scale, const std::string& script = {}, const QStringList& options = {}) {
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
  p.start(QVDEMO_PATH, QStringList{"--screenshot", out, "--events", "-"} + options);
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

// Where a device pixel of the picture at a scale factor has none of the colours of the 1x pixels
// within one logical pixel of it: "" or the first place.
std::string FirstForeignPixel(const QImage& one, const QImage& scaled, double scale) {
  for (int y = 0; y < scaled.height(); ++y)
    for (int x = 0; x < scaled.width(); ++x) {
      const int lx = static_cast<int>(x / scale), ly = static_cast<int>(y / scale);
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx)
          found = one.valid(lx + dx, ly + dy) && one.pixel(lx + dx, ly + dy) == scaled.pixel(x, y);
      if (!found) return "device pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

}  // namespace

// Controls whose edges fall inside device pixels at 1.25 and 1.5 (negative and odd positions, odd
// sizes, a button on a panel, one cut off by the form's edge): every device pixel of a control
// is painted from its surface, the same in every run.
TEST(HighDpi, AtFractionalScalesEveryDevicePixelIsPainted) {
  QTemporaryDir dir;
  const QString form = dir.filePath("odd.dfm");
  {
    QFile f(form);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("object Form1: TForm1\n  ClientHeight = 40\n  ClientWidth = 120\n"
            "  object a: TqvGlassButton\n    Left = -1\n    Top = 5\n    Width = 20\n    Height = 9\n  end\n"
            "  object b: TqvGlassButton\n    Left = 31\n    Top = -3\n    Width = 21\n    Height = 11\n  end\n"
            "  object p: TqvVistaPanel\n    Left = 57\n    Top = 13\n    Width = 45\n    Height = 15\n"
            "    object c: TqvGlassButton\n      Left = -2\n      Top = 3\n      Width = 11\n      Height = 7\n    end\n"
            "  end\n"
            "  object d: TqvGlassButton\n    Left = 101\n    Top = 33\n    Width = 21\n    Height = 9\n  end\n"
            "end\n");
  }
  const QImage one = Screenshot("", {}, {"--form", form});
  ASSERT_EQ(one.size(), QSize(120, 40));
  for (const char* scale : {"1.25", "1.5"}) {
    const QImage first = Screenshot(scale, {}, {"--form", form}), second = Screenshot(scale, {}, {"--form", form});
    ASSERT_FALSE(first.isNull()) << scale;
    EXPECT_EQ(first, second) << scale;
    EXPECT_EQ(FirstForeignPixel(one, first, QString(scale).toDouble()), "") << scale;
  }
}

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
