// The automation driver: reads the form and the script, delivers the script's input through
// the real event path, traces the controls' events and writes the screenshot and the dump.
#include "driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <utility>
#include <vector>

#include "automation.h"
#include "script.h"
#include <QvControls/published.h>
#include <QvControls/streaming.h>
#include <QvControls/application.h>

#include "Unit1.h"

namespace qvdemo {

using namespace qv;

namespace {

// Adjacent literals join into one string, which serves both --help on standard output and the
// option error on standard error.
constexpr const char* kUsage =
    "usage: qvdemo [--screenshot OUT] [--form FILE] [--events FILE|-] [--trace] [--dump-form]\n";

// Reads a file ("-": standard input) of at most kMaxDescriptionSize bytes, never more than one
// chunk past that. Returns an empty string, or why the file cannot be read.
std::string ReadText(const std::string& path, std::string& text) {
  std::error_code ec;
  if (path != "-" && std::filesystem::is_directory(path, ec)) return "is a directory";
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) return std::strerror(errno);
    in = &file;
  }
  text.clear();
  // A file of known size is read into room made once (growing by doubling would hold the old
  // and the new copy for a moment, half as much again as the text).
  if (path != "-" && std::filesystem::is_regular_file(path, ec)) {
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec) text.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxDescriptionSize + 1)));
  }
  std::vector<char> chunk(std::size_t{1} << 16);
  while (in->read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in->gcount() > 0) {
    text.append(chunk.data(), static_cast<std::size_t>(in->gcount()));
    if (text.size() > kMaxDescriptionSize) return "larger than 64 MiB";
  }
  if (in->bad()) return "a read error";
  return {};
}

// Standard output, checked: the first failed write is kept (as its errno) and reported at the end.
int gOutputError = 0;

// Flushes after each text, so that a write error shows up at the call that caused it instead of
// staying hidden in the buffer.
void Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    // Zero means "no failure yet", so EIO stands in when the library left errno at 0. Later
    // failures do not replace the first.
    if (gOutputError == 0) gOutputError = errno ? errno : EIO;
  }
}

// Says why standard output failed, if it did; true when it did.
bool OutputFailed() {
  if (gOutputError == 0) return false;
  std::fprintf(stderr, "qvdemo: cannot write to standard output: %s\n", std::strerror(gOutputError));
  return true;
}

const std::string& AlignmentName(TPopupAlignment a) { return PopupAlignmentNames()[a]; }

// 1 is right and 2 is middle; every other number counts as left.
TMouseButton ButtonOf(int b) { return b == 1 ? mbRight : b == 2 ? mbMiddle : mbLeft; }

void TraceButtons(TForm& form) {
  for (int i = 0; i < form.ComponentCount(); ++i) {
    auto* b = dynamic_cast<TqvGlassButton*>(form.Components(i));
    if (!b) continue;
    auto line = [b](const char* event) {
      // The name is read when the event fires, so a script command that renames the button changes
      // the trace lines after it.
      return [b, event](TObject*) { Print(b->Name() + "." + event + "\n"); };
    };
    b->OnClick = line("OnClick");
    b->OnPopup = line("OnPopup");
    b->OnMouseEnter = line("OnMouseEnter");
    b->OnMouseLeave = line("OnMouseLeave");
  }
}

void SetProperty(TForm& form, const TScriptCommand& c) {
  TComponent* target = c.Control == form.Name() ? &form : form.FindComponent(c.Control);
  if (!target) throw EReadError(c.Line, "no component named '" + MessageEcho(c.Control) + "'");
  const TClassInfo* info = ClassInfoOf(*target);
  const TPropInfo* prop = info ? info->FindProp(c.Property) : nullptr;
  if (!prop) throw EReadError(c.Line, "'" + MessageEcho(c.Control) + "' has no property '" + MessageEcho(c.Property) + "'");
  try {
    if (prop->IsReference) {
      TComponent* ref = c.Value == "nil" ? nullptr : form.FindComponent(c.Value);
      if (!ref && c.Value != "nil") throw EReadError(c.Line, "no component named '" + MessageEcho(c.Value) + "'");
      prop->SetRef(*target, ref);
    } else {
      prop->Set(*target, ParseValue(c.Value, c.Line));
    }
  } catch (const EPropertyError& e) {
    throw EReadError(c.Line, e.what());
  }
}

}  // namespace

void RunCommand(TForm& form, const TScriptCommand& c) {
  switch (c.Kind) {
    case TScriptCommand::Move: SendMouse(form, TMouseAction::Move, mbLeft, c.X, c.Y); break;
    case TScriptCommand::Press: SendMouse(form, TMouseAction::Press, ButtonOf(c.Button), c.X, c.Y); break;
    case TScriptCommand::Release: SendMouse(form, TMouseAction::Release, ButtonOf(c.Button), c.X, c.Y); break;
    case TScriptCommand::Click: SendMouse(form, TMouseAction::Click, mbLeft, c.X, c.Y); break;
    case TScriptCommand::DblClick: SendMouse(form, TMouseAction::DoubleClick, mbLeft, c.X, c.Y); break;
    case TScriptCommand::Key: SendKey(form, TKeyAction::Click, static_cast<std::uint16_t>(c.KeyCode)); break;
    case TScriptCommand::KeyDown: SendKey(form, TKeyAction::Press, static_cast<std::uint16_t>(c.KeyCode)); break;
    case TScriptCommand::KeyUp: SendKey(form, TKeyAction::Release, static_cast<std::uint16_t>(c.KeyCode)); break;
    case TScriptCommand::Focus: {
      auto* w = dynamic_cast<TWinControl*>(form.FindComponent(c.Control));
      if (!w) throw EReadError(c.Line, "no windowed control named '" + MessageEcho(c.Control) + "'");
      w->SetFocus();
      break;
    }
    case TScriptCommand::Resize:
      form.SetClientWidth(c.X);
      form.SetClientHeight(c.Y);
      break;
    case TScriptCommand::Set: SetProperty(form, c); break;
  }
  ProcessEvents();
}

int ParseDriverOptions(int argc, char** argv, TDriverOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A file name may not be empty (an empty value would mean "not given").
    auto value = [&](std::string& out) {
      // The index moves only on success. With "--form" as the last argument this returns false, no
      // later test matches, and the loop ends in the error message with status 2.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return false;
      out = argv[++i];
      return true;
    };
    if (a == "--screenshot" && value(o.Screenshot)) continue;
    if (a == "--form" && value(o.Form)) continue;
    if (a == "--events" && value(o.Events)) continue;
    if (a == "--trace") { o.Trace = true; continue; }
    if (a == "--dump-form") { o.DumpForm = true; continue; }
    if (a == "--help" || a == "-h") {
      Print(kUsage);
      return OutputFailed() ? 2 : 0;
    }
    std::fprintf(stderr, "qvdemo: unknown or incomplete option '%s' (file names may not be empty)\n%s", a.c_str(), kUsage);
    return 2;
  }
  return -1;
}

int RunDriver(const TDriverOptions& o) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();

  // Everything is read and checked before anything is shown.
  std::string formText = Form1Description(), scriptText;
  for (auto [path, text] : {std::pair{&o.Form, &formText}, std::pair{&o.Events, &scriptText}}) {
    if (path->empty()) continue;
    if (const std::string why = ReadText(*path, *text); !why.empty()) {
      std::fprintf(stderr, "qvdemo: cannot read %s: %s\n", path->c_str(), why.c_str());
      return 2;
    }
  }
  // The script is checked here and read again as it runs: only its text is held, not its commands.
  try {
    TScriptReader check(scriptText);
    for (TScriptCommand c; check.Next(c);) {
    }
  } catch (const EReadError& e) {
    std::fprintf(stderr, "%s: %s\n", o.Events.c_str(), e.what());
    return 2;
  }
  TForm1* form = nullptr;
  try {
    form = new TForm1(Application, formText);
  } catch (const EReadError& e) {
    std::fprintf(stderr, "%s: %s\n", o.Form.empty() ? "built-in form" : o.Form.c_str(), e.what());
    return 2;
  }
  Form1 = form;

  // A drop-down menu that opens during the run is traced and closed at once.
  TPopupMenu::SetPopupHook([&](TPopupMenu& menu, TPoint p, TPopupAlignment a) {
    if (!o.Trace) return;
    const TPoint c = form->ScreenToClient(p);
    Print("popup " + menu.Name() + " at " + std::to_string(c.X) + "," + std::to_string(c.Y) + " " + AlignmentName(a) +
          "\n");
  });
  if (o.Trace) TraceButtons(*form);
  ShowAndWait(*form);

  int status = 0;
  try {
    TScriptReader script(scriptText);
    for (TScriptCommand c; script.Next(c);) RunCommand(*form, c);
  } catch (const EReadError& e) {
    std::fprintf(stderr, "%s: %s\n", o.Events.c_str(), e.what());
    status = 2;
  }
  if (status == 0 && o.DumpForm) Print(WriteComponent(*form));
  if (status == 0 && OutputFailed()) status = 2;
  if (status == 0 && !o.Screenshot.empty()) {
    if (const std::string why = SaveScreenshot(*form, o.Screenshot); !why.empty()) {
      std::fprintf(stderr, "qvdemo: cannot write %s: %s\n", o.Screenshot.c_str(), why.c_str());
      status = 2;
    }
  }
  TPopupMenu::SetPopupHook(nullptr);
  delete Application;
  Application = nullptr;
  return status;
}

}  // namespace qvdemo
