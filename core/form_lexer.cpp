// The lexical level of form descriptions: blanks, line ends, names, numbers, strings (UTF-8,
// character codes, UTF-16 pairs), sets, lists and hex data, each within the limits that keep bad
// input from exhausting the memory; and ParseValue, one value on its own.
#include "form_lexer_p.h"

#include <cctype>
#include <cstdio>

namespace qv {

namespace {

// Limits that keep bad input from exhausting the memory.
constexpr std::size_t kMaxText = kMaxDescriptionSize;        // the whole description
constexpr std::size_t kMaxLine = std::size_t{16} << 20;      // one line
constexpr std::size_t kMaxBinary = std::size_t{16} << 20;    // the bytes of one {hex data} value
constexpr std::size_t kMaxString = std::size_t{16} << 20;    // the bytes of one string
constexpr std::size_t kMaxListItems = std::size_t{1} << 16;  // items of one (list)
constexpr std::size_t kMaxSetItems = 256;                     // elements of one [set]

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

namespace detail {

std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  std::size_t n;
  std::uint32_t cp;
  if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1Fu; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0Fu; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07u; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3Fu);
  }
  if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

void CheckSize(const std::string& text, int firstLine) {
  if (text.size() > kMaxText) throw EReadError(firstLine, "the text is larger than 64 MiB");
  std::size_t lineStart = 0;
  int line = firstLine;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') continue;
    if (i - lineStart > kMaxLine) throw EReadError(line, "line longer than 16 MiB");
    ++line;
    lineStart = i + 1;
  }
}

void TLexer::Fail(const std::string& what) const {
  throw EReadError(AtEnd() && !S.empty() && S.back() == '\n' && Line > FirstLine ? Line - 1 : Line, what);
}

void TLexer::SkipBom() {
  if (S.compare(0, 3, "\xEF\xBB\xBF") == 0) P = 3;
}

void TLexer::SkipSpace() {
  for (SkipBlanks(); !AtEnd() && Cur() == '\n'; SkipBlanks()) {
    ++P;
    ++Line;
  }
}

void TLexer::ExpectEol(const char* after) {
  SkipBlanks();
  if (AtEnd()) return;
  if (Cur() != '\n') Fail(std::string("expected the end of the line after ") + after + ", found " + Describe());
  ++P;
  ++Line;
}

bool TLexer::AtIdent() const { return !AtEnd() && IsIdentStart(Cur()); }

std::string TLexer::Describe() const {
  if (!AtEnd() && IsIdentStart(Cur())) {
    std::size_t e = P;
    while (e < S.size() && e - P < 40 && (IsIdentChar(S[e]) || S[e] == '.')) ++e;
    return "'" + S.substr(P, e - P) + "'";
  }
  return DescribeChar();
}

std::string TLexer::DescribeChar() const {
  if (AtEnd()) return "the end of the input";
  const auto c = static_cast<unsigned char>(Cur());
  if (c == '\n') return "the end of the line";
  if (c >= 0x20 && c < 0x7F) return std::string("'") + Cur() + "'";
  char buf[16];
  std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
  return buf;
}

std::string TLexer::Ident(bool dotted) {
  if (!AtIdent()) Fail("expected a name, found " + Describe());
  const std::size_t start = P;
  for (;;) {
    while (!AtEnd() && IsIdentChar(Cur())) ++P;
    if (!dotted || AtEnd() || Cur() != '.' || P + 1 >= S.size() || !IsIdentStart(S[P + 1])) break;
    ++P;
  }
  if (dotted && !AtEnd() && Cur() == '.') Fail("expected a name after '.'");
  return S.substr(start, P - start);
}

TValue TLexer::Value() {
  SkipBlanks();
  if (AtEnd() || Cur() == '\n') Fail("expected a value, found " + Describe());
  const char c = Cur();
  if (c == '-' || c == '+' || IsDigit(c)) return Number();
  if (c == '\'' || c == '#') return String();
  if (c == '[') return Set();
  if (c == '(') return List();
  if (c == '{') return Binary();
  if (c == '<') Fail("collections are not supported");
  if (IsIdentStart(c)) return TValue::FromIdent(Ident(true));
  Fail("expected a value, found " + Describe());
}

TValue TLexer::Number() {
  bool negative = false;
  if (Cur() == '-' || Cur() == '+') {
    negative = Cur() == '-';
    ++P;
  }
  if (AtEnd() || !IsDigit(Cur())) Fail("expected digits, found " + Describe());
  // The magnitude may reach 2^63 for a negative number, 2^63 - 1 otherwise.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  while (!AtEnd() && IsDigit(Cur())) {
    const auto d = static_cast<std::uint64_t>(Cur() - '0');
    if (magnitude > (limit - d) / 10) overflow = true;
    else magnitude = magnitude * 10 + d;
    ++P;
  }
  if (!AtEnd() && Cur() == '.') Fail("only whole numbers are supported");
  if (!AtEnd() && IsIdentChar(Cur())) Fail("malformed number: " + Describe() + " after the digits");
  if (overflow) Fail("number out of range");
  // -(m - 1) - 1 stays inside int64 for m = 2^63.
  const std::int64_t value =
      negative ? (magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1) : static_cast<std::int64_t>(magnitude);
  return TValue::FromInt(value);
}

std::uint32_t TLexer::CharCode() {
  ++P;  // '#'
  const bool hex = !AtEnd() && Cur() == '$';
  if (hex) ++P;
  std::uint32_t code = 0;
  int digits = 0;
  for (; !AtEnd(); ++P) {
    const int d = hex ? HexDigit(Cur()) : (IsDigit(Cur()) ? Cur() - '0' : -1);
    if (d < 0) break;
    code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d);
    if (code > 0x10FFFF) Fail("character code out of range");
    ++digits;
  }
  if (digits == 0) Fail("expected a character code after '#'");
  return code;
}

TValue TLexer::String() {
  std::string out;
  for (;;) {
    if (Cur() == '\'') {
      ++P;
      for (;;) {
        if (AtEnd() || Cur() == '\n') Fail("unterminated string");
        if (Cur() == '\'') {
          if (P + 1 < S.size() && S[P + 1] == '\'') {
            out += '\'';
            P += 2;
            continue;
          }
          ++P;
          break;
        }
        if (static_cast<unsigned char>(Cur()) >= 0x80) {
          const std::size_t n = Utf8Length(S, P);
          if (n == 0) Fail("invalid UTF-8 in a string");
          out.append(S, P, n);
          P += n;
          continue;
        }
        out += Cur();
        ++P;
      }
    } else {
      std::uint32_t code = CharCode();
      if (code >= 0xD800 && code <= 0xDBFF) {
        // A UTF-16 pair written as two codes.
        if (AtEnd() || Cur() != '#') Fail("unpaired surrogate #" + std::to_string(code));
        const std::uint32_t low = CharCode();
        if (low < 0xDC00 || low > 0xDFFF) Fail("unpaired surrogate #" + std::to_string(code));
        // 0x10000 + (high - 0xD800) * 1024 + (low - 0xDC00)
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else if (code >= 0xDC00 && code <= 0xDFFF) {
        Fail("unpaired surrogate #" + std::to_string(code));
      }
      AppendUtf8(out, code);
    }
    if (out.size() > kMaxString) Fail("string longer than 16 MiB");
    if (!AtEnd() && (Cur() == '\'' || Cur() == '#')) continue;
    const std::size_t save = P;
    SkipBlanks();
    if (!AtEnd() && Cur() == '+') {
      ++P;
      SkipSpace();
      if (AtEnd() || (Cur() != '\'' && Cur() != '#')) Fail("expected a string after '+', found " + Describe());
      continue;
    }
    P = save;
    return TValue::FromString(std::move(out));
  }
}

TValue TLexer::Set() {
  const int opened = Line;
  ++P;
  std::vector<std::string> items;
  SkipSpace();
  if (!AtEnd() && Cur() == ']') {
    ++P;
    return TValue::FromSet({});
  }
  for (;;) {
    SkipSpace();
    if (AtEnd()) Fail("unterminated set (opened on line " + std::to_string(opened) + ")");
    items.push_back(Ident(false));
    if (items.size() > kMaxSetItems) Fail("set with more than 256 elements");
    SkipSpace();
    if (AtEnd()) Fail("unterminated set (opened on line " + std::to_string(opened) + ")");
    if (Cur() == ']') {
      ++P;
      return TValue::FromSet(std::move(items));
    }
    if (Cur() != ',') Fail("expected ',' or ']' in a set, found " + Describe());
    ++P;
  }
}

TValue TLexer::List() {
  const int opened = Line;
  ++P;
  std::vector<TValue> items;
  for (;;) {
    SkipSpace();
    if (AtEnd()) Fail("unterminated list (opened on line " + std::to_string(opened) + ")");
    if (Cur() == ')') {
      ++P;
      return TValue::FromList(std::move(items));
    }
    const char c = Cur();
    if (c == '(' || c == '[' || c == '{' || c == '<') Fail("a list holds numbers, strings and names only");
    items.push_back(Value());
    if (items.size() > kMaxListItems) Fail("list with more than 65536 items");
    if (!AtEnd() && Cur() != ' ' && Cur() != '\t' && Cur() != '\r' && Cur() != '\n' && Cur() != ')')
      Fail("expected ')' or another item in a list, found " + Describe());
  }
}

TValue TLexer::Binary() {
  const int opened = Line;
  ++P;
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (;;) {
    SkipSpace();
    if (AtEnd()) Fail("unterminated hex data (opened on line " + std::to_string(opened) + ")");
    if (Cur() == '}') {
      if (high >= 0) Fail("odd number of hex digits");
      ++P;
      return TValue::FromBytes(std::move(bytes));
    }
    const int d = HexDigit(Cur());
    if (d < 0) Fail("unexpected " + DescribeChar() + " in hex data");
    ++P;
    if (high < 0) {
      high = d;
      continue;
    }
    if (bytes.size() >= kMaxBinary) throw EReadError(opened, "hex data larger than 16 MiB");
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | d));
    high = -1;
  }
}

}  // namespace detail

EReadError::EReadError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), FLine(line) {}

TValue ParseValue(const std::string& Text, int Line) {
  detail::CheckSize(Text, Line);
  detail::TLexer p(Text, Line);
  TValue v = p.Value();
  p.SkipSpace();
  if (!p.AtEnd()) p.Fail("unexpected " + p.Describe() + " after the value");
  return v;
}

std::string MessageEcho(std::string_view text) {
  std::size_t chars = 0, cut = 0;
  // A character starts at every byte that does not continue a UTF-8 sequence (10xxxxxx).
  for (; cut < text.size(); ++cut)
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && chars++ == kMaxEchoChars) break;
  if (cut == text.size()) return std::string(text);
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";  // U+2026 …
}

}  // namespace qv
