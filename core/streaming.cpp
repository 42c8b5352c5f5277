// The class registry and the text form description: the reader builds a component tree from
// the text (creating by class name, applying values through the property setters, resolving
// references at the end) and the writer prints one, leaving out values equal to their defaults.
#include <QvControls/streaming.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <new>
#include <unordered_map>

#include "work_count_p.h"

namespace qv {

// Defined in platform_classes.cpp; run once, before the first look-up or registration.
void RegisterCoreClasses();

namespace {

// Limits that keep bad input from exhausting the stack or the memory.
constexpr std::size_t kMaxText = kMaxDescriptionSize;        // the whole description
constexpr std::size_t kMaxLine = std::size_t{16} << 20;      // one line
constexpr std::size_t kMaxBinary = std::size_t{16} << 20;    // the bytes of one {hex data} value
constexpr std::size_t kMaxString = std::size_t{16} << 20;    // the bytes of one string
constexpr std::size_t kMaxListItems = std::size_t{1} << 16;  // items of one (list)
constexpr std::size_t kMaxSetItems = 256;                     // elements of one [set]
constexpr int kMaxDepth = 64;                                 // nested objects, the root included
constexpr std::size_t kMaxComponents = 10000;                 // objects of one description
constexpr std::size_t kHexBytesPerLine = 32;                  // the writer's {hex data} lines
constexpr std::size_t kListLineWidth = 64;                    // longer lists get a line per item

struct TNoCase {
  bool operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }
};

struct TRegistry {
  std::map<std::string, TClassInfo, TNoCase> Classes;
};

TRegistry& Registry() {
  static TRegistry registry;
  static bool coreRegistered = false;
  if (!coreRegistered) {
    coreRegistered = true;  // first, as the core's registrations come back here
    RegisterCoreClasses();
  }
  return registry;
}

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

// The length of the well-formed UTF-8 sequence at s[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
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

// The text of a string value: printable runs in quotes (a quote doubled), control characters
// as #nnn; a byte that is not UTF-8 becomes #65533, the replacement character.
std::string QuoteString(const std::string& s) {
  std::string out;
  bool open = false;
  auto openQuote = [&] { if (!open) { out += '\''; open = true; } };
  auto closeQuote = [&] { if (open) { out += '\''; open = false; } };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      closeQuote();
      out += '#' + std::to_string(c);
      ++i;
    } else if (c < 0x80) {
      openQuote();
      out += static_cast<char>(c);
      if (c == '\'') out += '\'';
      ++i;
    } else if (const std::size_t n = Utf8Length(s, i)) {
      openQuote();
      out.append(s, i, n);
      i += n;
    } else {
      closeQuote();
      out += "#65533";
      ++i;
    }
  }
  if (out.empty()) return "''";
  closeQuote();
  return out;
}

std::string HexLine(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = from; i < from + count; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Indent is the indentation of the property line; continuation lines go two spaces deeper.
std::string FormatAt(const TValue& v, int indent) {
  const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
  switch (v.Kind) {
    case TValue::vaInt: return std::to_string(v.Int);
    case TValue::vaString: return QuoteString(v.Str);
    case TValue::vaIdent: return v.Str;
    case TValue::vaSet: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.Set.size(); ++i) out += (i ? ", " : "") + v.Set[i];
      return out + "]";
    }
    case TValue::vaList: {
      std::vector<std::string> items;
      std::size_t width = 2;
      for (const TValue& item : v.List) {
        items.push_back(FormatAt(item, indent + 2));
        width += items.back().size() + 1;
      }
      std::string out = "(";
      if (width <= kListLineWidth) {
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + items[i];
      } else {
        for (const std::string& item : items) out += "\n" + inner + item;
      }
      return out + ")";
    }
    case TValue::vaBinary: {
      if (v.Bytes.empty()) return "{}";
      std::string out = "{";
      for (std::size_t i = 0; i < v.Bytes.size(); i += kHexBytesPerLine)
        out += "\n" + inner + HexLine(v.Bytes, i, std::min(kHexBytesPerLine, v.Bytes.size() - i));
      return out + "}";
    }
  }
  return {};
}

// Size and line-length limits, checked before anything is built.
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

// The lexical level of the format: blanks, line ends, names, numbers, strings, sets, lists and
// hex data. Every error names the line it was found on.
class TParser {
 public:
  TParser(const std::string& text, int line) : S(text), Line(line), FirstLine(line) {}

  // At the end of the input the error names the last line, not the empty one after it.
  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError(AtEnd() && !S.empty() && S.back() == '\n' && Line > FirstLine ? Line - 1 : Line, what);
  }
  bool AtEnd() const { return P >= S.size(); }
  char Cur() const { return S[P]; }
  int CurLine() const { return Line; }

  void SkipBom() {
    if (S.compare(0, 3, "\xEF\xBB\xBF") == 0) P = 3;
  }
  void SkipBlanks() {
    while (!AtEnd() && (Cur() == ' ' || Cur() == '\t' || Cur() == '\r')) ++P;
  }
  // Blanks and line ends.
  void SkipSpace() {
    for (SkipBlanks(); !AtEnd() && Cur() == '\n'; SkipBlanks()) {
      ++P;
      ++Line;
    }
  }
  void ExpectEol(const char* after) {
    SkipBlanks();
    if (AtEnd()) return;
    if (Cur() != '\n') Fail(std::string("expected the end of the line after ") + after + ", found " + Describe());
    ++P;
    ++Line;
  }
  bool AtIdent() const { return !AtEnd() && IsIdentStart(Cur()); }
  void Next() { ++P; }

  // What stands at the current position, for messages.
  std::string Describe() const {
    if (!AtEnd() && IsIdentStart(Cur())) {
      std::size_t e = P;
      while (e < S.size() && e - P < 40 && (IsIdentChar(S[e]) || S[e] == '.')) ++e;
      return "'" + S.substr(P, e - P) + "'";
    }
    return DescribeChar();
  }
  // The one character at the current position.
  std::string DescribeChar() const {
    if (AtEnd()) return "the end of the input";
    const auto c = static_cast<unsigned char>(Cur());
    if (c == '\n') return "the end of the line";
    if (c >= 0x20 && c < 0x7F) return std::string("'") + Cur() + "'";
    char buf[16];
    std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
    return buf;
  }

  std::string Ident(bool dotted) {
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

  TValue Value() {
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

 private:
  TValue Number() {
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

  // A #nnn (decimal) or #$hhh character code.
  std::uint32_t CharCode() {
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

  TValue String() {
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

  TValue Set() {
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

  TValue List() {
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

  TValue Binary() {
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

  const std::string& S;
  std::size_t P = 0;
  int Line;
  int FirstLine;
};

struct TPendingRef {
  TComponent* Component;
  std::string Prop;
  std::function<void(TComponent&, TComponent*)> SetRef;
  std::string Target;  // empty for nil
  int Line;
};

// The root's components by name, for the reader's look-ups: finds what Root.FindComponent would
// (the first component of the list with that name, whatever the case of its letters) without a
// walk of the list per look-up, which made reading n named components cost n * n / 2 name
// comparisons. Made from the root's list when first needed and kept as the reader names the
// components it creates; made again whenever the root owns another number of components than
// the index has seen (a constructor that added or freed components of the root).
class TNameIndex {
 public:
  explicit TNameIndex(TComponent& root) : FRoot(root) {}

  TComponent* Find(const std::string& name) {
    if (name.empty()) return nullptr;
    Sync();
    const auto it = FByName.find(Folded(name));
    return it == FByName.end() ? nullptr : it->second;
  }

  // c has just been created and named: added when it is the one component the root gained
  // since the index was last in step, else the index is made again at the next look-up.
  void Named(TComponent& c) {
    const auto n = static_cast<std::size_t>(FRoot.ComponentCount());
    if (FSeen == kStale || n != FSeen + 1 || FRoot.Components(static_cast<int>(n - 1)) != &c) {
      FSeen = kStale;
      return;
    }
    FSeen = n;
    if (!c.Name().empty()) FByName.emplace(Folded(c.Name()), &c);
  }

 private:
  // Two names are the same text (SameText) exactly when their folded forms are equal.
  static std::string Folded(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  }

  void Sync() {
    const auto n = static_cast<std::size_t>(FRoot.ComponentCount());
    if (n == FSeen) return;
    FByName.clear();
    for (std::size_t i = 0; i < n; ++i) {
      TComponent* c = FRoot.Components(static_cast<int>(i));
      if (!c->Name().empty()) FByName.emplace(Folded(c->Name()), c);  // the first of a name stays
    }
    detail::CountNameSteps(n);
    FSeen = n;
  }

  TComponent& FRoot;
  std::unordered_map<std::string, TComponent*> FByName;
  static constexpr std::size_t kStale = static_cast<std::size_t>(-1);
  std::size_t FSeen = kStale;  // the root's number of components the index holds, or kStale
};

class TReader {
 public:
  TReader(const std::string& text, TComponent& root) : P(text, 1), Root(root), Names(root) {}

  void Run() {
    // Nothing is written before this point.
    const std::string oldName = Root.Name();
    Root.SetComponentState(csLoading, true);
    try {
      P.SkipBom();
      P.SkipSpace();
      if (P.AtEnd()) P.Fail("empty description: expected 'object'");
      if (!P.AtIdent()) P.Fail("expected 'object', found " + P.Describe());
      const int headerLine = P.CurLine();
      const std::string word = P.Ident(false);
      if (SameText(word, "inherited") || SameText(word, "inline")) P.Fail("inherited objects are not supported");
      if (!SameText(word, "object")) P.Fail("expected 'object', found '" + MessageEcho(word) + "'");
      std::string name, className;
      Header(name, className);
      if (!SameText(className, Root.ClassName()))
        P.Fail(std::string("expected an object of class ") + Root.ClassName() + ", found " + MessageEcho(className));
      const TClassInfo* info = FindClassInfo(Root.ClassName());
      if (!info) P.Fail(std::string("class ") + Root.ClassName() + " is not registered");
      if (!name.empty()) Root.SetName(name);
      P.ExpectEol("the object's class");
      Body(Root, *info, 1, headerLine, name);
      P.SkipSpace();
      if (!P.AtEnd()) P.Fail("unexpected " + P.Describe() + " after the last 'end'");
      ResolveReferences();
    } catch (...) {
      FreeCreated();
      Root.SetName(oldName);
      RestoreRoot();
      Root.SetComponentState(csLoading, false);
      try {
        throw;
      } catch (const EReadError&) {
        throw;
      } catch (const std::bad_alloc&) {
        throw EReadError(P.CurLine(), "out of memory");
      } catch (const std::exception& e) {
        throw EReadError(P.CurLine(), e.what());
      }
    }
    Root.SetComponentState(csLoading, false);
    for (TComponent* c : Created) c->SetComponentState(csLoading, false);
    Root.Loaded();
    for (TComponent* c : Created) c->Loaded();
  }

 private:
  // After 'object': "Name: TClass" or an unnamed "TClass".
  void Header(std::string& name, std::string& className) {
    P.SkipBlanks();
    std::string first = P.Ident(false);
    P.SkipBlanks();
    if (!P.AtEnd() && P.Cur() == ':') {
      P.Next();
      P.SkipBlanks();
      name = std::move(first);
      className = P.Ident(false);
    } else {
      // Only the end of the line may follow a class name alone (a stray byte would otherwise
      // make the name before it read as the class).
      if (!P.AtEnd() && P.Cur() != '\n') P.Fail("expected ':' or the end of the line after '" + MessageEcho(first) + "', found " + P.DescribeChar());
      className = std::move(first);
    }
  }

  void Body(TComponent& c, const TClassInfo& info, int depth, int startLine, const std::string& name) {
    for (;;) {
      P.SkipSpace();
      if (P.AtEnd())
        P.Fail("unexpected end of the input: 'end' missing for object " + (name.empty() ? info.Name : MessageEcho(name)) +
               " (line " + std::to_string(startLine) + ")");
      if (!P.AtIdent()) P.Fail("expected a property, 'object' or 'end', found " + P.Describe());
      const int line = P.CurLine();
      const std::string word = P.Ident(true);
      if (SameText(word, "end")) {
        P.ExpectEol("'end'");
        return;
      }
      if (SameText(word, "object")) {
        Child(c, info, depth + 1, line);
      } else if (SameText(word, "inherited") || SameText(word, "inline")) {
        P.Fail("inherited objects are not supported");
      } else {
        Property(c, info, word, line);
      }
    }
  }

  void Child(TComponent& parent, const TClassInfo& parentInfo, int depth, int line) {
    if (depth > kMaxDepth) P.Fail("objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    std::string name, className;
    Header(name, className);
    const TClassInfo* info = FindClassInfo(className);
    if (!info) P.Fail("unknown class " + MessageEcho(className));
    if (!info->Create) P.Fail(info->Name + " cannot be created inside a description");
    if (!parentInfo.AddChild) P.Fail(parentInfo.Name + " cannot hold other objects");
    if (!name.empty() && (Names.Find(name) || SameText(name, Root.Name())))
      P.Fail("duplicate component name " + MessageEcho(name));
    if (Created.size() >= kMaxComponents) P.Fail("more than " + std::to_string(kMaxComponents) + " objects");
    P.ExpectEol("the object's class");
    TComponent* c = nullptr;
    try {
      c = info->Create(&Root);
      if (!c) throw EPropertyError("could not be created");
      Created.push_back(c);
      c->SetComponentState(csLoading, true);
      if (!name.empty()) c->SetName(name);
      Names.Named(*c);
      parentInfo.AddChild(parent, *c);
    } catch (const EReadError&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw EReadError(line, MessageEcho(className) + ": out of memory");
    } catch (const std::exception& e) {
      throw EReadError(line, MessageEcho(className) + " " + MessageEcho(name) + ": " + e.what());
    }
    Body(*c, *info, depth, line, name);
  }

  void Property(TComponent& c, const TClassInfo& info, const std::string& name, int line) {
    const TPropInfo* prop = info.FindProp(name);
    if (!prop) P.Fail(info.Name + " has no property " + MessageEcho(name));
    P.SkipBlanks();
    if (P.AtEnd() || P.Cur() != '=') P.Fail("expected '=' after " + MessageEcho(name) + ", found " + P.Describe());
    P.Next();
    TValue value = P.Value();
    P.ExpectEol("the value");
    if (&c == &Root) SaveRootProp(*prop);
    if (prop->IsReference) {
      if (value.Kind != TValue::vaIdent) throw EReadError(line, prop->Name + ": expected a component name");
      if (!prop->SetRef) throw EReadError(line, prop->Name + " cannot be set");
      Refs.push_back({&c, prop->Name, prop->SetRef, SameText(value.Str, "nil") ? std::string() : value.Str, line});
      return;
    }
    if (!prop->Set) throw EReadError(line, prop->Name + " cannot be set");
    try {
      prop->Set(c, value);
    } catch (const std::bad_alloc&) {
      throw EReadError(line, prop->Name + ": out of memory");
    } catch (const std::exception& e) {
      throw EReadError(line, prop->Name + ": " + e.what());
    }
  }

  void ResolveReferences() {
    for (const TPendingRef& r : Refs) {
      TComponent* target = nullptr;
      if (!r.Target.empty()) {
        target = Names.Find(r.Target);
        if (!target && SameText(r.Target, Root.Name())) target = &Root;
        if (!target) throw EReadError(r.Line, r.Prop + ": no component named " + MessageEcho(r.Target));
      }
      try {
        r.SetRef(*r.Component, target);
      } catch (const std::exception& e) {
        throw EReadError(r.Line, r.Prop + ": " + e.what());
      }
    }
  }

  // The root's value of a property, kept before the description first sets it.
  void SaveRootProp(const TPropInfo& prop) {
    if (!prop.Get) return;
    for (const auto& saved : RootSaved)
      if (saved.first == &prop) return;
    RootSaved.emplace_back(&prop, prop.Get(Root));
  }

  // After an error, once the created components are gone: the root's properties get their old
  // values back, the last set first (a reference to the component of that name, or none).
  void RestoreRoot() {
    for (auto it = RootSaved.rbegin(); it != RootSaved.rend(); ++it) {
      const TPropInfo& prop = *it->first;
      const TValue& old = it->second;
      try {
        if (prop.IsReference && prop.SetRef) {
          TComponent* target = SameText(old.Str, Root.Name()) ? &Root : Root.FindComponent(old.Str);
          prop.SetRef(Root, old.Str == "nil" ? nullptr : target);
        } else if (!prop.IsReference && prop.Set) {
          prop.Set(Root, old);
        }
      } catch (const std::exception&) {
        // A value the setter itself refuses now (one set past the description's ranges) stays.
      }
    }
    RootSaved.clear();
  }

  // Last created first; a component is freed only while the root still owns it, so one that
  // went with another (a sub-item with its menu) is not freed twice.
  void FreeCreated() {
    for (auto it = Created.rbegin(); it != Created.rend(); ++it) {
      for (int i = Root.ComponentCount() - 1; i >= 0; --i) {
        if (Root.Components(i) == *it) {
          delete *it;
          break;
        }
      }
    }
    Created.clear();
  }

  TParser P;
  TComponent& Root;
  TNameIndex Names;
  std::vector<TComponent*> Created;
  std::vector<TPendingRef> Refs;
  std::vector<std::pair<const TPropInfo*, TValue>> RootSaved;
};

void WriteObject(std::string& out, TComponent& c, TComponent& root, int indent) {
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  const std::string inner(static_cast<std::size_t>(indent) + 2, ' ');
  out += pad + "object " + (c.Name().empty() ? std::string() : c.Name() + ": ") + c.ClassName() + "\n";
  if (const TClassInfo* info = ClassInfoOf(c)) {
    for (const TPropInfo& p : info->Props) {
      if (!p.Get || (p.IsStored && !p.IsStored(c))) continue;
      out += inner + p.Name + " = " + FormatAt(p.Get(c), indent + 2) + "\n";
    }
    if (info->Children)
      for (TComponent* child : info->Children(c))
        if (child && child->Owner() == &root) WriteObject(out, *child, root, indent + 2);
  }
  out += pad + "end\n";
}

}  // namespace

std::string MessageEcho(std::string_view text) {
  std::size_t chars = 0, cut = 0;
  // A character starts at every byte that does not continue a UTF-8 sequence (10xxxxxx).
  for (; cut < text.size(); ++cut)
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80 && chars++ == kMaxEchoChars) break;
  if (cut == text.size()) return std::string(text);
  return std::string(text.substr(0, cut)) + "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";  // U+2026 …
}

EReadError::EReadError(int line, const std::string& what)
    : std::runtime_error("line " + std::to_string(line) + ": " + what), FLine(line) {}

const TPropInfo* TClassInfo::FindProp(const std::string& name) const {
  for (const TPropInfo& p : Props)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

void RegisterClass(TClassInfo info) {
  std::string name = info.Name;
  Registry().Classes.insert_or_assign(std::move(name), std::move(info));
}

const TClassInfo* FindClassInfo(const std::string& name) {
  auto& classes = Registry().Classes;
  auto it = classes.find(name);
  return it == classes.end() ? nullptr : &it->second;
}

const TClassInfo* ClassInfoOf(const TComponent& c) { return FindClassInfo(c.ClassName()); }

void ReadComponent(const std::string& Text, TComponent& Root) {
  CheckSize(Text, 1);
  TReader(Text, Root).Run();
}

std::string WriteComponent(TComponent& Root) {
  std::string out;
  WriteObject(out, Root, Root, 0);
  return out;
}

TValue ParseValue(const std::string& Text, int Line) {
  CheckSize(Text, Line);
  TParser p(Text, Line);
  TValue v = p.Value();
  p.SkipSpace();
  if (!p.AtEnd()) p.Fail("unexpected " + p.Describe() + " after the value");
  return v;
}

std::string FormatValue(const TValue& Value) { return FormatAt(Value, 0); }

}  // namespace qv
