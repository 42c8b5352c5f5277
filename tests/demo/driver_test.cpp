// The automation driver end to end: scripts go through the real event path of the demo form,
// the trace shows what the buttons fire, the dump and the screenshot show the live form.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include <QvControls/controls.h>

using namespace qv;

namespace {

struct TRun {
  int status = -1;
  std::vector<std::string> lines;  // stdout
  std::string err;
};

TRun RunDemo(const QStringList& args, const std::string& script = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  QStringList all = args;
  if (!script.empty()) all << "--events" << "-";
  p.start(QVDEMO_PATH, all);
  p.waitForStarted();
  p.write(script.data(), static_cast<qint64>(script.size()));
  p.closeWriteChannel();
  p.waitForFinished(60000);
  TRun r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  for (const QByteArray& l : p.readAllStandardOutput().split('\n'))
    if (!l.isEmpty()) r.lines.push_back(l.toStdString());
  r.err = p.readAllStandardError().toStdString();
  return r;
}

// The trace without the pointer's entries and exits.
std::vector<std::string> Fired(const TRun& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.find("OnMouseEnter") == std::string::npos && l.find("OnMouseLeave") == std::string::npos) out.push_back(l);
  return out;
}

using Lines = std::vector<std::string>;

// Writes the lines to a file in dir and returns its path.
QString WriteLines(const QTemporaryDir& dir, const char* name, const Lines& lines) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (f.open(QIODevice::WriteOnly))
    for (const std::string& l : lines) f.write((l + "\n").c_str());
  return path;
}

// The lines of one object's own block in a dump, up to its first nested object or its end.
Lines BlockOf(const Lines& dump, const std::string& name) {
  Lines out;
  bool in = false;
  for (const std::string& l : dump) {
    if (l.find("object " + name + ":") != std::string::npos) in = true;
    else if (in && (l.find("object ") != std::string::npos || l.find_first_not_of(' ') == l.find("end"))) break;
    if (in) out.push_back(l);
  }
  return out;
}

// btnGlass1 "Open..." (duo) is at 3,3 89 x 26 on vpnlTop; its arrow zone starts at x = 73.
// btnGlass2 "Tool" (single, arrow, paRight) is at 298,3 73 x 26.
TEST(Driver, TracesPerScript) {
  struct Case {
    const char* name;
    std::string script;
    Lines expect;
  };
  const std::vector<Case> cases{
      {"duo main zone clicks only", "click 13 15\n", {"btnGlass1.OnClick"}},
      {"duo arrow zone opens the menu", "move 85 15\npress left 85 15\nrelease left 85 15\n",
       {"btnGlass1.OnPopup", "popup pmTest at 3,29 paLeft"}},
      {"duo arrow press, main release: nothing", "move 85 15\npress left 85 15\nmove 13 15\nrelease left 13 15\n", {}},
      {"single arrow button clicks then opens at its bottom-right", "click 308 15\n",
       {"btnGlass2.OnClick", "btnGlass2.OnPopup", "popup pmTest at 371,29 paRight"}},
      {"Enter clicks once", "focus btnGlass1\nkey Enter\n", {"btnGlass1.OnClick"}},
      {"Enter released after Tab clicks nobody", "focus btnGlass1\nkeydown Enter\nkey Tab\nkeyup Enter\n", {}},
      {"double click clicks twice", "dblclick 13 15\n", {"btnGlass1.OnClick", "btnGlass1.OnClick"}},
      {"right click fires nothing", "move 13 15\npress right 13 15\nrelease right 13 15\n", {}},
      {"Down opens the menu of a duo button", "focus btnGlass5\nkeydown Down\nkeyup Down\n",
       {"btnGlass5.OnPopup", "popup pmTest at 166,29 paLeft"}},
      // Right walks the panel's tab order Open, Stick, Glass, Tool and wraps; Left goes back.
      {"Right and Left walk the tab order",
       "focus btnGlass1\nkey Right\nkey Enter\nkey Right\nkey Enter\nkey Right\nkey Right\nkey Enter\nkey Left\nkey Enter\n",
       {"btnGlass3.OnClick", "btnGlass5.OnClick", "btnGlass1.OnClick", "btnGlass2.OnClick"}},
      // Tab walks the form's order: the bottom gradient panel's buttons before the middle one's.
      {"Tab walks the form", "focus btnGlass2\nkey Tab\nkey Enter\nkey Tab\nkey Enter\nkey Tab\nkey Tab\nkey Tab\nkey Tab\nkey Enter\n",
       {"btnGlass4.OnClick", "qvGlassButton1.OnClick", "qvGlassButton5.OnClick"}},
  };
  for (const Case& c : cases) {
    const TRun r = RunDemo({"--trace"}, c.script);
    EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
    EXPECT_EQ(Fired(r), c.expect) << c.name;
  }
}

TEST(Driver, PointerEntryAndExitAreTraced) {
  const TRun r = RunDemo({"--trace"}, "move 13 15\nmove 13 100\n");
  EXPECT_EQ(r.lines, (Lines{"btnGlass1.OnMouseEnter", "btnGlass1.OnMouseLeave"}));
}

// A point at the form's origin is delivered there, by every command that takes a point: b
// covers (0, 0), c the middle of the form, where QtTest puts a null point.
TEST(Driver, PointZeroZeroIsTheFormsOrigin) {
  QTemporaryDir dir;
  const QString form = WriteLines(dir, "corner.dfm",
                                  {"object Form1: TForm1", "  ClientHeight = 40", "  ClientWidth = 120",
                                   "  object b: TqvGlassButton", "    Left = 0", "    Top = 0", "    Width = 20",
                                   "    Height = 9", "  end", "  object c: TqvGlassButton", "    Left = 50",
                                   "    Top = 15", "    Width = 20", "    Height = 10", "  end", "end"});
  struct Case {
    const char* script;
    Lines expect;
  };
  const Case cases[]{
      {"move 0 0\n", {"b.OnMouseEnter"}},
      {"click 0 0\n", {"b.OnMouseEnter", "b.OnClick"}},
      {"press left 0 0\nrelease left 0 0\n", {"b.OnMouseEnter", "b.OnClick"}},
      {"dblclick 0 0\n", {"b.OnMouseEnter", "b.OnClick", "b.OnClick"}},
      {"move 60 20\nclick 0 0\n", {"c.OnMouseEnter", "c.OnMouseLeave", "b.OnMouseEnter", "b.OnClick"}},
  };
  for (const Case& c : cases) {
    const TRun r = RunDemo({"--form", form, "--trace"}, c.script);
    EXPECT_EQ(r.status, 0) << c.script << r.err;
    EXPECT_EQ(r.lines, c.expect) << c.script;
  }
}

// The pointer starts outside the form: a trace holds only what the script's lines caused, from
// the first line to the program's end.
TEST(Driver, TraceHoldsOnlyWhatTheScriptCaused) {
  struct Case {
    const char* script;
    Lines expect;
  };
  const Case cases[]{
      {"", {}},
      {"focus btnGlass3\n", {}},
      {"move 230 15\n", {}},  // between btnGlass5 and btnGlass2
      {"move 100 15\n", {"btnGlass3.OnMouseEnter"}},
      {"move 13 15\nmove 100 15\n", {"btnGlass1.OnMouseEnter", "btnGlass1.OnMouseLeave", "btnGlass3.OnMouseEnter"}},
      {"move 13 15\nmove 13 500\nmove 13 15\n",
       {"btnGlass1.OnMouseEnter", "btnGlass1.OnMouseLeave", "btnGlass1.OnMouseEnter"}},
  };
  for (const Case& c : cases) {
    const TRun r = RunDemo({"--trace"}, c.script);
    EXPECT_EQ(r.status, 0) << c.script << r.err;
    EXPECT_EQ(r.lines, c.expect) << c.script;
  }
}

TEST(Driver, ErrorsNameTheLineAndExitWith2) {
  struct Case {
    std::string script;
    const char* line;
  };
  for (const Case& c : {Case{"move 1 2\nwiggle 3 4\n", "line 2"}, Case{"press sideways 1 2\n", "line 1"},
                        Case{"\n\nset nobody.Caption 'x'\n", "line 3"}, Case{"key Hyper\n", "line 1"},
                        Case{"set btnGlass1.NoSuchProperty 1\n", "line 1"}, Case{"set btnGlass1.GlossyLevel 'x'\n", "line 1"}}) {
    const TRun r = RunDemo({}, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.script << " -> " << r.err;
  }
  QTemporaryDir dir;
  const TRun r = RunDemo(
      {"--form", WriteLines(dir, "bad.dfm", {"object Form1: TForm1", "  Caption = 'x'", "  object p: TNoSuchClass", "  end", "end"})});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
}

TEST(Driver, ScreenshotAndResize) {
  QTemporaryDir dir;
  const QString before = dir.filePath("before.png"), after = dir.filePath("after.png");
  ASSERT_EQ(RunDemo({"--screenshot", before}).status, 0);
  ASSERT_EQ(RunDemo({"--screenshot", after}, "resize 480 171\n").status, 0);
  const QImage a(before), b(after);
  ASSERT_EQ(a.size(), QSize(380, 171));
  ASSERT_EQ(b.size(), QSize(480, 171));
  // The panels' order: vpnlTop (orange ramp), qvVistaPanel2 (dark), qvVistaPanel1 (white).
  EXPECT_GT(qRed(a.pixel(1, 1)), 200);
  EXPECT_LT(qBlue(a.pixel(1, 1)), 200);
  EXPECT_LT(qGray(a.pixel(200, 40)), 100);
  EXPECT_GT(qGray(a.pixel(200, 70)), 180);
  // The silver panel at 235,120: its inside is clBtnFace-free silver.
  EXPECT_EQ(a.pixel(240, 160) & 0xFFFFFF, 0xC0C0C0u);
  // Below the panels nothing moves.
  for (int y = 96; y < 171; ++y)
    for (int x = 0; x < 380; ++x) EXPECT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

// Widening the window by 100 moves the three "Tool" buttons right by 100; the panels take the new
// width; everything else stays where it was.
TEST(Driver, ResizeMovesOnlyTheAnchoredButtons) {
  const TRun before = RunDemo({"--dump-form"});
  const TRun after = RunDemo({"--dump-form"}, "resize 480 171\n");
  ASSERT_EQ(before.lines.size(), after.lines.size());
  std::string object;
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < before.lines.size(); ++i) {
    const std::string& l = before.lines[i];
    if (auto at = l.find("object "); at != std::string::npos) object = l.substr(at + 7, l.find(':') - at - 7);
    if (l != after.lines[i]) changed.push_back(object + ":" + l.substr(l.find_first_not_of(' ')) + " -> " +
                                               after.lines[i].substr(after.lines[i].find_first_not_of(' ')));
  }
  const std::vector<std::string> expect{
      "Form1:ClientWidth = 380 -> ClientWidth = 480",     "vpnlTop:Width = 380 -> Width = 480",
      "vpnlTop:DesignSize = (380 32) -> DesignSize = (480 32)", "btnGlass2:Left = 298 -> Left = 398",
      "qvVistaPanel1:Width = 380 -> Width = 480",       "qvVistaPanel1:DesignSize = (380 32) -> DesignSize = (480 32)",
      "qvGlassButton2:Left = 298 -> Left = 398",        "qvVistaPanel2:Width = 380 -> Width = 480",
      "qvVistaPanel2:DesignSize = (380 32) -> DesignSize = (480 32)", "qvGlassButton6:Left = 298 -> Left = 398",
  };
  EXPECT_EQ(changed, expect);
}

TEST(Driver, DumpReadsBackIdentically) {
  QTemporaryDir dir;
  const TRun first = RunDemo({"--dump-form"});
  ASSERT_EQ(first.status, 0) << first.err;
  const TRun second = RunDemo({"--form", WriteLines(dir, "dump.dfm", first.lines), "--dump-form"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.lines, first.lines);
}

// What the driver's resize and set leave, the dump writes and the reader takes back; what no
// control could hold, the script refuses.
TEST(Driver, DumpAfterResizeReadsBack) {
  QTemporaryDir dir;
  for (const char* script : {"resize 40000 171\n", "set btnGlass2.Left 40000\nresize 40000 171\n"}) {
    const TRun first = RunDemo({"--dump-form"}, script);
    ASSERT_EQ(first.status, 0) << script << first.err;
    const TRun second = RunDemo({"--form", WriteLines(dir, "dump.dfm", first.lines), "--dump-form"});
    ASSERT_EQ(second.status, 0) << script << second.err;
    EXPECT_EQ(second.lines, first.lines) << script;
  }
  const std::string beyond = std::to_string(kMaxExtent + 1);
  for (const std::string& script : {"resize " + beyond + " 171\n", "resize 380 " + beyond + "\n",
                                    "set btnGlass2.Left " + beyond + "\n", "set Form1.ClientWidth " + beyond + "\n"}) {
    const TRun r = RunDemo({}, script);
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find("line 1"), std::string::npos) << script << r.err;
  }
}

// The base's published properties are set by a script line and dumped like any other.
TEST(Driver, SetReachesTheBasePublishedProperties) {
  const Lines set{"Tag = 3", "Cursor = crHandPoint", "Hint = 'Open a file'", "HelpContext = 5", "Margins.Left = 0",
                  "ShowHint = True", "AutoSize = True"};
  std::string script;
  for (const std::string& l : set)
    for (const char* control : {"btnGlass1", "vpnlTop"})
      script += std::string("set ") + control + "." + l.substr(0, l.find(" =")) + " " + l.substr(l.find("= ") + 2) + "\n";
  const TRun r = RunDemo({"--dump-form"}, script);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* control : {"btnGlass1", "vpnlTop"}) {
    const Lines block = BlockOf(r.lines, control);
    const std::string indent(block.empty() ? 0 : block[0].find("object") + 2, ' ');
    for (const std::string& l : set) EXPECT_NE(std::find(block.begin(), block.end(), indent + l), block.end()) << control << ": " << l;
  }
}

// A ColorDown equal to its declared default is not written, and so comes back with the
// constructor's black.
TEST(Driver, DeclaredDefaultRoundTrip) {
  QTemporaryDir dir;
  const TRun set = RunDemo({"--dump-form"}, "set qvGlassButton1.ColorDown 8421504\n");
  ASSERT_EQ(set.status, 0) << set.err;
  const Lines block = BlockOf(set.lines, "qvGlassButton1");
  ASSERT_FALSE(block.empty());
  for (const std::string& l : block) EXPECT_EQ(l.find("ColorDown"), std::string::npos) << l;
  const TRun back = RunDemo({"--form", WriteLines(dir, "dump.dfm", set.lines), "--dump-form"});
  ASSERT_EQ(back.status, 0) << back.err;
  const Lines again = BlockOf(back.lines, "qvGlassButton1");
  EXPECT_NE(std::find(again.begin(), again.end(), "      ColorDown = clBlack"), again.end());
}

}  // namespace
