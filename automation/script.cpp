// The input-script parser.
#include "script.h"

#include <charconv>
#include <sstream>

#include <QvControls/controls.h>
#include <QvControls/messages.h>
#include <QvControls/streaming.h>

namespace qv {

namespace {

// The bound holds on both sides, so ParseInt accepts -1000000 to 1000000.
constexpr int kMaxCoordinate = 1'000'000;

struct TKeyName {
  const char* Name;
  int Code;
};
// ParseKey compares these names exactly, case included, and its error text repeats them by hand: a
// key added here must be added there too.
constexpr TKeyName kKeys[] = {{"Enter", VK_RETURN}, {"Up", VK_UP},   {"Down", VK_DOWN},     {"Left", VK_LEFT},
                              {"Right", VK_RIGHT},  {"Tab", VK_TAB}, {"Escape", VK_ESCAPE}, {"Space", VK_SPACE}};

// The whole word must be one decimal number. from_chars reports a value too big for int through ec
// and stops at the first foreign character, so "12px" fails on p != end. It takes a minus sign but
// no plus, so "+5" is refused.
int ParseInt(const std::string& word, int line, const char* what) {
  int v = 0;
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, v);
  if (ec != std::errc() || p != end || v < -kMaxCoordinate || v > kMaxCoordinate)
    throw EReadError(line, std::string("expected ") + what + ", found '" + word + "'");
  return v;
}

int ParseKey(const std::string& word, int line) {
  for (const TKeyName& k : kKeys)
    if (word == k.Name) return k.Code;
  // The virtual-key code of a letter is its upper-case ASCII code, so "A" gives 65 without a table
  // entry; "a" is refused.
  if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'Z') return word[0];
  throw EReadError(line, "expected a key name (Enter, Up, Down, Left, Right, Tab, Escape, Space, A-Z), found '" +
                             word + "'");
}

int ParseButton(const std::string& word, int line) {
  if (word == "left") return 0;
  if (word == "right") return 1;
  if (word == "middle") return 2;
  throw EReadError(line, "expected left, right or middle, found '" + word + "'");
}

}  // namespace

// All or nothing: the first bad line throws, and the commands parsed before it are lost with out.
std::vector<TScriptCommand> ParseScript(const std::string& Text) {
  std::vector<TScriptCommand> out;
  std::istringstream in(Text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the script's text.
    ++line;
    // The cut comes before the split into words, so a '#' inside a set value ends it as well: "set
    // A.Caption No#1" gives the value "No".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) {
      w.push_back(s);
      // The value of a set command is the rest of the line, spaces included.
      if (w.size() == 2 && w[0] == "set") {
        // The stream stands just after the second word here. From "set A.Caption   Two  words" the
        // rest loses its leading blanks and becomes the single word w[2], "Two  words", with both
        // inner spaces kept.
        std::string rest;
        std::getline(words, rest);
        const auto first = rest.find_first_not_of(" \t");
        if (first != std::string::npos) w.push_back(rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1));
        break;
      }
    }
    // Also guards the w[0] below.
    if (w.empty()) continue;
    TScriptCommand c;
    c.Line = line;
    const std::string& verb = w[0];
    // n counts the verb itself, and surplus words fail like missing ones: "move 1 2 3" has four
    // words, not three.
    auto need = [&](std::size_t n, const char* usage) {
      if (w.size() != n) throw EReadError(line, std::string("expected '") + usage + "'");
    };
    if (verb == "move" || verb == "click" || verb == "dblclick") {
      need(3, (verb + " X Y").c_str());
      c.Kind = verb == "move" ? TScriptCommand::Move : verb == "click" ? TScriptCommand::Click : TScriptCommand::DblClick;
      c.X = ParseInt(w[1], line, "an x coordinate");
      c.Y = ParseInt(w[2], line, "a y coordinate");
    } else if (verb == "press" || verb == "release") {
      need(4, (verb + " left|right|middle X Y").c_str());
      c.Kind = verb == "press" ? TScriptCommand::Press : TScriptCommand::Release;
      c.Button = ParseButton(w[1], line);
      c.X = ParseInt(w[2], line, "an x coordinate");
      c.Y = ParseInt(w[3], line, "a y coordinate");
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      need(2, (verb + " NAME").c_str());
      c.Kind = verb == "key" ? TScriptCommand::Key : verb == "keydown" ? TScriptCommand::KeyDown : TScriptCommand::KeyUp;
      c.KeyCode = ParseKey(w[1], line);
    } else if (verb == "focus") {
      need(2, "focus CONTROL");
      c.Kind = TScriptCommand::Focus;
      // The name is taken as written; nothing here checks that such a control exists.
      c.Control = w[1];
    } else if (verb == "resize") {
      need(3, "resize W H");
      c.Kind = TScriptCommand::Resize;
      c.X = ParseInt(w[1], line, "a width");
      c.Y = ParseInt(w[2], line, "a height");
      // The client size a form holds, as a description reads it back.
      if (c.X < 0 || c.Y < 0 || c.X > kMaxExtent || c.Y > kMaxExtent)
        throw EReadError(line, "expected a size of 0 to " + std::to_string(kMaxExtent));
    } else if (verb == "set") {
      need(3, "set CONTROL.PROPERTY VALUE");
      // The first dot splits the word, so "A.Font.Size" gives the control "A" and the property
      // "Font.Size".
      const auto dot = w[1].find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == w[1].size())
        throw EReadError(line, "expected CONTROL.PROPERTY, found '" + w[1] + "'");
      c.Kind = TScriptCommand::Set;
      c.Control = w[1].substr(0, dot);
      c.Property = w[1].substr(dot + 1);
      c.Value = w[2];
    } else {
      throw EReadError(line, "unknown command '" + verb + "'");
    }
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace qv
