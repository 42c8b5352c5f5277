// The lexical level of form descriptions, shared by the reader (form_reader.cpp), ParseValue and
// the writer's string quoting (form_writer.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <QvControls/streaming.h>

namespace qv::detail {

// The length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
std::size_t Utf8Length(const std::string& s, std::size_t i);

// The size and line-length limits (64 MiB in all, 16 MiB a line), checked before anything is
// built; EReadError names the line, counted from firstLine.
void CheckSize(const std::string& text, int firstLine);

// Blanks, line ends, names, numbers, strings, sets, lists and hex data, read from a text that
// starts on line `line`. Every error is an EReadError naming the line it was found on.
class TLexer {
 public:
  TLexer(const std::string& text, int line) : S(text), Line(line), FirstLine(line) {}

  // At the end of the input the error names the last line, not the empty one after it.
  [[noreturn]] void Fail(const std::string& what) const;
  bool AtEnd() const { return P >= S.size(); }
  char Cur() const { return S[P]; }
  int CurLine() const { return Line; }
  void Next() { ++P; }

  void SkipBom();
  void SkipBlanks() {
    while (!AtEnd() && (Cur() == ' ' || Cur() == '\t' || Cur() == '\r')) ++P;
  }
  // Blanks and line ends.
  void SkipSpace();
  // Only blanks, then the end of the line (or of the input); `after` names what came before.
  void ExpectEol(const char* after);
  bool AtIdent() const;

  // What stands at the current position, for messages.
  std::string Describe() const;
  // The one character at the current position.
  std::string DescribeChar() const;

  // A name; with `dotted`, names joined by dots ("Font.Name").
  std::string Ident(bool dotted);
  // One value: a number, a string, a name, a [set], a (list) or {hex data}.
  TValue Value();

 private:
  TValue Number();
  // A #nnn (decimal) or #$hhh character code.
  std::uint32_t CharCode();
  TValue String();
  TValue Set();
  TValue List();
  TValue Binary();

  const std::string& S;
  std::size_t P = 0;
  int Line;
  int FirstLine;
};

}  // namespace qv::detail
