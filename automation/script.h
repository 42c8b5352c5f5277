// Input scripts of the automation driver: one command per line, '#' starts a comment.
//   move X Y | press B X Y | release B X Y | click X Y | dblclick X Y   (B: left, right, middle)
//   key NAME | keydown NAME | keyup NAME   (Enter, Up, Down, Left, Right, Tab, Escape, Space, A-Z)
//   focus CONTROL | resize W H | set CONTROL.PROPERTY VALUE
#pragma once

#include <string>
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

// Throws EReadError naming the line and what was expected.
std::vector<TScriptCommand> ParseScript(const std::string& Text);

}  // namespace qv
