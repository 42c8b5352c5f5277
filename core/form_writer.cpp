// The writer of form descriptions: a component tree printed as text, one block per component
// with its children nested inside, leaving out the values equal to their declared defaults.
#include <QvControls/streaming.h>

#include <algorithm>

#include "form_lexer_p.h"

namespace qv {

namespace {

constexpr std::size_t kHexBytesPerLine = 32;  // the writer's {hex data} lines
constexpr std::size_t kListLineWidth = 64;    // longer lists get a line per item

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
    } else if (const std::size_t n = detail::Utf8Length(s, i)) {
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

std::string WriteComponent(TComponent& Root) {
  std::string out;
  WriteObject(out, Root, Root, 0);
  return out;
}

std::string FormatValue(const TValue& Value) { return FormatAt(Value, 0); }

}  // namespace qv
