// The automation driver against hostile input and output: sizes far beyond what is composed,
// empty, endless and wrong files, full devices and failing writes, the pointer's notices around
// a form that shrinks to nothing. Each run goes through bash, which gives the redirections and
// limits; $QVDEMO is the driver.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QvControls/streaming.h>

extern char** environ;

namespace {

struct TShellRun {
  int status = -1;
  std::string out, err;
};

TShellRun Shell(const std::string& command, const QTemporaryDir& dir) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QVDEMO", QVDEMO_PATH);
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir.path());
  p.start("bash", {"-c", QString::fromStdString(command)});
  p.waitForFinished(120000);
  TShellRun r;
  r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

struct TCase {
  const char* Name;
  std::string Command;
  int Status;
  std::string Err;  // a part of standard error
};

void RunCases(const std::vector<TCase>& cases) {
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const TShellRun r = Shell(c.Command, dir);
    EXPECT_EQ(r.status, c.Status) << r.err;
    EXPECT_NE(r.err.find(c.Err), std::string::npos) << r.err;
  }
}

// A form description with one glass button of the given size.
const std::string kHugeButton =
    "printf 'object Form1: TForm1\\n  ClientWidth = 380\\n  ClientHeight = 171\\n"
    "  object b: TqvGlassButton\\n    Width = 32767\\n    Height = 32767\\n    Caption = %s\\n  end\\nend\\n' "
    "\"'Big'\" > big.dfm && ";

// Sizes the reader and the script accept never abort: a surface beyond the largest composed
// size is left out, and only the screenshot of such a form is refused.
TEST(Robustness, AcceptedSizesNeverAbort) {
  RunCases({
      {"script: the largest size", "printf 'resize 65535 65535\\nmove 5 5\\n' | $QVDEMO --events - --dump-form | "
                                  "grep -q 'ClientWidth = 65535'", 0, ""},
      {"its screenshot is refused", "echo 'resize 65535 65535' | $QVDEMO --events - --screenshot x.png; s=$?; "
                                    "test ! -e x.png && exit $s", 2, "cannot write x.png: the image is larger than 16777216 pixels"},
      {"description: a 32767 x 32767 button", kHugeButton + "$QVDEMO --form big.dfm --screenshot x.png", 0, ""},
      {"the huge button under the pointer and resized",
       kHugeButton + "printf 'move 10 10\\nclick 20 20\\nset b.Width 30000\\n' | $QVDEMO --form big.dfm --events -", 0, ""},
  });
  // A wide form within the bound is composed as before.
  QTemporaryDir dir;
  ASSERT_EQ(Shell("echo 'resize 40000 171' | $QVDEMO --events - --screenshot wide.png", dir).status, 0);
  const QImage wide(dir.filePath("wide.png"));
  ASSERT_EQ(wide.size(), QSize(40000, 171));
  EXPECT_GT(qRed(wide.pixel(1, 1)), 200);  // the top panel's orange ramp
}

TEST(Robustness, InputFilesAreCheckedAndBounded) {
  RunCases({
      {"empty screenshot name", "$QVDEMO --screenshot ''", 2, "'--screenshot' (file names may not be empty)"},
      {"empty form name", "$QVDEMO --form ''", 2, "'--form' (file names may not be empty)"},
      {"empty script name", "$QVDEMO --events ''", 2, "'--events' (file names may not be empty)"},
      {"script is a directory", "mkdir d && $QVDEMO --events d", 2, "cannot read d: is a directory"},
      {"form is a directory", "mkdir d && $QVDEMO --form d", 2, "cannot read d: is a directory"},
      {"missing script", "$QVDEMO --events nothing.txt", 2, "cannot read nothing.txt: No such file or directory"},
      {"endless script", "$QVDEMO --events /dev/zero", 2, "cannot read /dev/zero: larger than 64 MiB"},
      {"endless form", "$QVDEMO --form /dev/zero", 2, "cannot read /dev/zero: larger than 64 MiB"},
      {"endless standard input", "$QVDEMO --events - < /dev/zero", 2, "cannot read -: larger than 64 MiB"},
      {"image offset beyond its range", "echo 'set btnGlass1.ImageOffset 2147483647' | $QVDEMO --events -", 2,
       "line 1: 2147483647 is out of range (-32767 to 32767)"},
      {"image spacing beyond its range", "echo 'set btnGlass1.ImageSpacing -32768' | $QVDEMO --events -", 2,
       "line 1: -32768 is out of range (-32767 to 32767)"},
  });
}

TEST(Robustness, OutputFailuresExitWith2AndSayWhy) {
  RunCases({
      {"dump to a full device", "$QVDEMO --dump-form > /dev/full", 2,
       "cannot write to standard output: No space left on device"},
      {"trace to a full device", "printf 'move 13 15\\nclick 13 15\\n' | $QVDEMO --trace --events - > /dev/full", 2,
       "cannot write to standard output: No space left on device"},
      {"help to a full device", "$QVDEMO --help > /dev/full", 2, "cannot write to standard output: No space left on device"},
      {"no such folder", "$QVDEMO --screenshot none/x.png", 2, "cannot write none/x.png: no such folder"},
      {"unknown format", "$QVDEMO --screenshot x.xyz; s=$?; test ! -e x.xyz && exit $s", 2,
       "cannot write x.xyz: unknown image format '.xyz'"},
      {"no format", "$QVDEMO --screenshot x; s=$?; test ! -e x && exit $s", 2, "cannot write x: unknown image format"},
      {"empty image", "echo 'resize 0 7' | $QVDEMO --events - --screenshot x.png", 2,
       "cannot write x.png: the image is empty (0 x 7)"},
      {"a full device", "ln -s /dev/full x.png && $QVDEMO --screenshot x.png", 2,
       "cannot write x.png: No space left on device"},
      // A write cut short (here by a file size limit, as by a full disk) leaves the old file as it
      // was and no temporary file behind.
      {"a write cut short", "echo old > x.png && (ulimit -f 4; trap '' XFSZ; $QVDEMO --screenshot x.png); s=$?; "
                            "test \"$(cat x.png)\" = old && test \"$(ls)\" = x.png && exit $s",
       2, "cannot write x.png: File too large"},
  });
}

// A name or value the driver or the reader quotes in an error is cut to its first 80 characters
// and its length. $W is a word of 100000 bytes.
TEST(Robustness, LongWordsAreCutInMessages) {
  const std::string w = "W=$(head -c 100000 /dev/zero | tr '\\0' Q); ";
  const std::string cut = std::string(80, 'Q') + "\xE2\x80\xA6 (100000 bytes)";
  auto script = [&](const std::string& line) { return w + "printf '" + line + "\\n' \"$W\" | $QVDEMO --events -"; };
  auto form = [&](const std::string& lines) {
    return w + "printf 'object Form1: TForm1\\n" + lines + "end\\n' \"$W\" > f.dfm && $QVDEMO --form f.dfm";
  };
  RunCases({
      {"script: a command", script("%s 1 2"), 2, "line 1: unknown command '" + cut + "'"},
      {"script: a key", script("key %s"), 2, "found '" + cut + "'"},
      {"script: a coordinate", script("move %s 2"), 2, "expected an x coordinate, found '" + cut + "'"},
      {"script: a button", script("press %s 1 2"), 2, "expected left, right or middle, found '" + cut + "'"},
      {"script: no property named", script("set %s 1"), 2, "expected CONTROL.PROPERTY, found '" + cut + "'"},
      {"script: a component", script("set %s.Caption 1"), 2, "no component named '" + cut + "'"},
      {"script: a property", script("set btnGlass1.%s 1"), 2, "has no property '" + cut + "'"},
      {"script: a windowed control", script("focus %s"), 2, "no windowed control named '" + cut + "'"},
      {"script: a colour value", script("set btnGlass1.Color %s"), 2, "unknown colour '" + cut + "'"},
      {"script: a referenced component", script("set btnGlass1.DropDownMenu %s"), 2, "no component named '" + cut + "'"},
      {"form: a class", form("  object b: %s\\n  end\\n"), 2, "unknown class " + cut},
      {"form: a property", form("  %s = 1\\n"), 2, "has no property " + cut},
      {"form: a colour value", form("  Color = %s\\n"), 2, "unknown colour '" + cut + "'"},
  });
}

struct TMeasuredRun {
  int status = -1;
  std::string err;
  long maxResidentKiB = 0;  // the child's peak resident memory
};

// Runs the driver with args in dir (standard error kept), and takes its peak memory from wait4.
// The sanitizer's quarantine, which keeps up to 256 MB of freed blocks, is kept small: it is not
// the driver's memory.
TMeasuredRun RunMeasured(const std::vector<std::string>& args, const QTemporaryDir& dir) {
  const std::string errPath = dir.filePath("err.txt").toStdString();
  std::vector<std::string> all{QVDEMO_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=16";
  std::vector<char*> env{asanOptions.data()};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  TMeasuredRun r;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return r;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.maxResidentKiB = usage.ru_maxrss;
  std::ifstream in(errPath, std::ios::binary);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

// The driver holds a script as its text and one command at a time: the longest script it reads,
// 64 MiB of one-word commands with a bad last line, is refused within 256 MiB, and a caption of
// 15 MiB is set and drawn within 200 MiB (a script's commands held at once took 2.1 GB, the
// caption's text shaped whole 648 MB).
TEST(Robustness, LongScriptsAreHeldInProportionToTheirText) {
  QTemporaryDir dir;
  const std::string line = "key A\n", bad = "bogus\n";
  const std::size_t lines = (qv::kMaxDescriptionSize - bad.size()) / line.size();
  {
    std::ofstream out(dir.filePath("long.txt").toStdString(), std::ios::binary);
    std::string block;
    for (int i = 0; i < 4096; ++i) block += line;
    for (std::size_t i = 0; i < lines / 4096; ++i) out << block;
    for (std::size_t i = 0; i < lines % 4096; ++i) out << line;
    out << bad;
    std::ofstream caption(dir.filePath("caption.txt").toStdString(), std::ios::binary);
    caption << "set btnGlass1.Caption '" << std::string(std::size_t{15} << 20, 'W') << "'\n";
  }
  const TMeasuredRun refused = RunMeasured({"--events", dir.filePath("long.txt").toStdString()}, dir);
  EXPECT_EQ(refused.status, 2) << refused.err;
  EXPECT_NE(refused.err.find("line " + std::to_string(lines + 1) + ": unknown command 'bogus'"), std::string::npos)
      << refused.err;
  EXPECT_LE(refused.maxResidentKiB, 256 * 1024);

  const TMeasuredRun caption = RunMeasured(
      {"--events", dir.filePath("caption.txt").toStdString(), "--screenshot", dir.filePath("c.png").toStdString()}, dir);
  EXPECT_EQ(caption.status, 0) << caption.err;
  EXPECT_LE(caption.maxResidentKiB, 200 * 1024);
}

// Hovering a button, shrinking the form to nothing and growing it back gives one entry and one
// exit.
TEST(Robustness, PointerNoticesStayPaired) {
  QTemporaryDir dir;
  const TShellRun r =
      Shell("printf 'move 13 15\\nresize 0 0\\nresize 380 171\\nmove 13 16\\nmove 13 100\\n' | $QVDEMO --trace --events -", dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "btnGlass1.OnMouseEnter\nbtnGlass1.OnMouseLeave\n");
}

}  // namespace
