// Input scripts of the automation driver: one command per line, '#' starts a comment.
//   move X Y | press B X Y | release B X Y | click X Y | dblclick X Y   (B: left, right, middle)
//   key NAME | keydown NAME | keyup NAME   (Enter, Up, Down, Left, Right, Tab, Escape, Space, A-Z)
//   focus CONTROL | resize W H | set CONTROL.PROPERTY VALUE
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct TScriptCommand {
  enum TKind { Move, Press, Release, Click, DblClick, Key, KeyDown, KeyUp, Focus, Resize, Set };
  TKind Kind = Move;
  int Line = 0;
  int X = 0, Y = 0;        // points, and W H for Resize
  int Button = 0;          // 0 left, 1 right, 2 middle
  int KeyCode = 0;         // a virtual-key code
  std::string Control;     // Focus, Set
  std::string Property;    // Set
  std::string Value;       // Set: the value as written in a form description
};

// Reads a script one command at a time, so that a long script costs its text and one command:
// the driver checks the whole script with one reader before the form is shown, and runs it with
// another. The text must outlive the reader.
class TScriptReader {
 public:
  explicit TScriptReader(std::string_view Text) : FText(Text) {}
  // The next command into Command; false after the last one. Throws EReadError naming the line
  // and what was expected.
  bool Next(TScriptCommand& Command);

 private:
  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 0;
};

// Every command of a script, read with a TScriptReader; throws its EReadError.
std::vector<TScriptCommand> ParseScript(const std::string& Text);

}  // namespace qv
