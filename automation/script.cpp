// The input-script parser.
#include "script.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include <QvControls/controls.h>
#include <QvControls/messages.h>
#include <QvControls/streaming.h>

namespace qv {

namespace {

// The limit holds for both signs: -1000000 and 1000000 pass, 1000001 is refused.
constexpr int kMaxCoordinate = 1'000'000;

struct TKeyName {
  const char* Name;
  int Code;
};
// Names are matched exactly, case included, so "enter" is refused. ParseKey's error text lists
// them by hand, so a name added here has to be added there too.
constexpr TKeyName kKeys[] = {{"Enter", VK_RETURN}, {"Up", VK_UP},   {"Down", VK_DOWN},     {"Left", VK_LEFT},
                              {"Right", VK_RIGHT},  {"Tab", VK_TAB}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}};

// The whole word must be a number: "12px" stops from_chars before the end and is refused, as is a
// leading '+'. A value too big for an int comes back as an error in ec, before the range test
// matters.
int ParseInt(std::string_view word, int line, const char* what) {
  int v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || p != end || v < -kMaxCoordinate || v > kMaxCoordinate)
    throw EReadError(line, std::string("expected ") + what + ", found '" + MessageEcho(word) + "'");
  return v;
}

int ParseKey(std::string_view word, int line) {
  for (const TKeyName& k : kKeys)
    if (word == k.Name) return k.Code;
  // The virtual-key code of a letter is its upper-case ASCII code, so "A" gives 65; a lower-case
  // letter is an error.
  if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') return word[0];
  throw EReadError(line, "expected a key name (Enter, Up, Down, Left, Right, Tab, Escape, Space, A-Z), found '" +
                             MessageEcho(word) + "'");
}

int ParseButton(std::string_view word, int line) {
  if (word == "left") return 0;
  if (word == "right") return 1;
  if (word == "middle") return 2;
  throw EReadError(line, "expected left, right or middle, found '" + MessageEcho(word) + "'");
}

// The command on one line (its comment removed) into c; false for a line without one.
bool ParseLine(std::string_view raw, int line, TScriptCommand& c) {
  // The words of the line, the blanks between them those of the C locale's isspace; a command
  // has at most four, so only as many are kept (and the rest counted).
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  // Views into the script's text; what a command keeps of them is copied into its strings.
  std::string_view w[4];
  std::size_t count = 0;
  for (std::size_t at = raw.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = raw.find_first_not_of(kBlanks, at)) {
    // The last word has no blank after it: npos is cut to the line's size, from where the next
    // search finds nothing and the loop ends.
    const std::size_t end = std::min(raw.find_first_of(kBlanks, at), raw.size());
    if (count < std::size(w)) w[count] = raw.substr(at, end - at);
    // Counted even when not kept, so "move 1 2 3 4" reaches 5 and need refuses it instead of
    // dropping the extra words.
    ++count;
    at = end;
    // The value of a set command is the rest of the line, spaces included.
    if (count == 2 && w[0] == "set") {
      // "set Box.Caption  Open file " gives the value "Open file": outer blanks go, inner ones
      // stay. With only spaces or tabs after the target, count stays 2 and need throws.
      const std::string_view rest = raw.substr(end);
      const auto first = rest.find_first_not_of(" \t");
      if (first != std::string_view::npos) {
        w[count++] = rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
      }
      break;
    }
  }
  if (count == 0) return false;
  // The caller may reuse one command for many lines; the reset keeps an earlier line's Control or
  // Value from showing through.
  c = TScriptCommand{};
  c.Line = line;
  const std::string_view verb = w[0];
  // n counts the verb as well, so "move X Y" needs 3.
  auto need = [&](std::size_t n, std::string_view usage) {
    if (count != n) throw EReadError(line, "expected '" + std::string(usage) + "'");
  };
  auto is = [&](std::string_view a) { return verb == a; };
  if (is("move") || is("click") || is("dblclick")) {
    need(3, is("move") ? "move X Y" : is("click") ? "click X Y" : "dblclick X Y");
    c.Kind = is("move") ? TScriptCommand::Move : is("click") ? TScriptCommand::Click : TScriptCommand::DblClick;
    c.X = ParseInt(w[1], line, "an x coordinate");
    c.Y = ParseInt(w[2], line, "a y coordinate");
  } else if (is("press") || is("release")) {
    need(4, is("press") ? "press left|right|middle X Y" : "release left|right|middle X Y");
    c.Kind = is("press") ? TScriptCommand::Press : TScriptCommand::Release;
    c.Button = ParseButton(w[1], line);
    c.X = ParseInt(w[2], line, "an x coordinate");
    c.Y = ParseInt(w[3], line, "a y coordinate");
  } else if (is("key") || is("keydown") || is("keyup")) {
    need(2, is("key") ? "key NAME" : is("keydown") ? "keydown NAME" : "keyup NAME");
    c.Kind = is("key") ? TScriptCommand::Key : is("keydown") ? TScriptCommand::KeyDown : TScriptCommand::KeyUp;
    c.KeyCode = ParseKey(w[1], line);
  } else if (is("focus")) {
    need(2, "focus CONTROL");
    c.Kind = TScriptCommand::Focus;
    c.Control = w[1];
  } else if (is("resize")) {
    need(3, "resize W H");
    c.Kind = TScriptCommand::Resize;
    c.X = ParseInt(w[1], line, "a width");
    c.Y = ParseInt(w[2], line, "a height");
    // The client size a form holds, as a description reads it back.
    if (c.X < 0 || c.Y < 0 || c.X > kMaxExtent || c.Y > kMaxExtent)
      throw EReadError(line, "expected a size of 0 to " + std::to_string(kMaxExtent));
  } else if (is("set")) {
    need(3, "set CONTROL.PROPERTY VALUE");
    // The first dot splits: "A.B.C" is control "A" and property "B.C".
    const auto dot = w[1].find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == w[1].size())
      throw EReadError(line, "expected CONTROL.PROPERTY, found '" + MessageEcho(w[1]) + "'");
    c.Kind = TScriptCommand::Set;
    c.Control = w[1].substr(0, dot);
    c.Property = w[1].substr(dot + 1);
    c.Value = w[2];
  } else {
    throw EReadError(line, "unknown command '" + MessageEcho(verb) + "'");
  }
  return true;
}

}  // namespace

// The position and line number advance before the line is parsed, so after an EReadError another
// call would go on with the following line.
bool TScriptReader::Next(TScriptCommand& Command) {
  while (FPos < FText.size()) {
    const std::size_t end = std::min(FText.find('\n', FPos), FText.size());
    std::string_view raw = FText.substr(FPos, end - FPos);
    // Past the newline; after a last line without one this is size + 1, which still ends the loop.
    FPos = end + 1;
    // Blank and comment lines count too, so errors give the line's number in the text, from 1.
    ++FLine;
    // Cut before the words are split, so a set value cannot contain '#'.
    if (const auto hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    if (ParseLine(raw, FLine, Command)) return true;
  }
  return false;
}

std::vector<TScriptCommand> ParseScript(const std::string& Text) {
  std::vector<TScriptCommand> out;
  TScriptReader reader(Text);
  // c may be moved from, since ParseLine assigns it afresh before filling it.
  for (TScriptCommand c; reader.Next(c);) out.push_back(std::move(c));
  return out;
}

}  // namespace qv
