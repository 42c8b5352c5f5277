// The value checks behind the property builders, and the child rules of containers and forms.
#include <QvControls/published.h>

#include <algorithm>
#include <cctype>

#include <QvControls/menus.h>

namespace qv {

namespace detail {
namespace {

// Names the kind of value for an error message. Only a number or an identifier is shown itself,
// and an identifier goes through MessageEcho, which cuts overlong input. The return after the
// switch covers a Kind outside the listed ones.
std::string Describe(const TValue& v) {
  switch (v.Kind) {
    case TValue::vaInt: return "the number " + std::to_string(v.Int);
    case TValue::vaString: return "a string";
    case TValue::vaIdent: return "'" + MessageEcho(v.Str) + "'";
    case TValue::vaSet: return "a set";
    case TValue::vaList: return "a list";
    case TValue::vaBinary: return "hex data";
  }
  return "a value";
}

// Being noreturn, this lets value-returning checks such as ExpectBool and ExpectEnum end in a call
// to it without a return.
[[noreturn]] void Expected(const std::string& what, const TValue& v) {
  throw EPropertyError("expected " + what + ", found " + Describe(v));
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out;
}

struct TCharsetName {
  const char* Name;
  std::uint8_t Value;
};
// Searched by name in ExpectCharset and by value in CharsetValue. Each value appears once, so a
// name read from text is written back as the same name.
constexpr TCharsetName kCharsets[] = {
    {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},      {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},   {"JOHAB_CHARSET", 130},     {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},   {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
};

struct TCursorName {
  const char* Name;
  TCursor Value;
};
// CursorValue takes the first entry with a matching value, so if two entries shared one, the
// earlier name would be written.
constexpr TCursorName kCursors[] = {
    {"crDefault", crDefault},   {"crNone", crNone},         {"crArrow", crArrow},         {"crCross", crCross},
    {"crIBeam", crIBeam},       {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},       {"crSizeNWSE", crSizeNWSE},
    {"crSizeWE", crSizeWE},     {"crUpArrow", crUpArrow},   {"crHourGlass", crHourGlass}, {"crDrag", crDrag},
    {"crNoDrop", crNoDrop},     {"crHSplit", crHSplit},     {"crVSplit", crVSplit},       {"crMultiDrag", crMultiDrag},
    {"crSQLWait", crSQLWait},   {"crNo", crNo},             {"crAppStart", crAppStart},   {"crHelp", crHelp},
    {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
};

}  // namespace

// An identifier must be in the table, in any letter case. A number need not be: it only has to fit
// TCursor, so cursors without a name can be given too.
TCursor ExpectCursor(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    for (const TCursorName& c : kCursors)
      if (SameText(v.Str, c.Name)) return c.Value;
    throw EPropertyError("unknown cursor '" + MessageEcho(v.Str) + "'");
  }
  // Tested here although ExpectInt tests it again, so that the message asks for "a cursor" and not
  // just "a number".
  if (v.Kind != TValue::vaInt) Expected("a cursor", v);
  return static_cast<TCursor>(ExpectInt(v, std::numeric_limits<TCursor>::min(), std::numeric_limits<TCursor>::max()));
}

TValue CursorValue(TCursor c) {
  for (const TCursorName& n : kCursors)
    if (n.Value == c) return TValue::FromIdent(n.Name);
  return TValue::FromInt(c);
}

// Both bounds are inclusive. Callers narrow the result with a cast and rely on this check to lose
// nothing: ExpectCharset passes 0 to 255, so 256 throws here instead of turning into 0.
std::int64_t ExpectInt(const TValue& v, std::int64_t lo, std::int64_t hi) {
  if (v.Kind != TValue::vaInt) Expected("a number", v);
  if (v.Int < lo || v.Int > hi)
    throw EPropertyError(std::to_string(v.Int) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  return v.Int;
}

// Only the two identifiers count, in any letter case; the numbers 0 and 1 are refused.
bool ExpectBool(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    if (SameText(v.Str, "True")) return true;
    if (SameText(v.Str, "False")) return false;
  }
  Expected("True or False", v);
}

std::string ExpectString(const TValue& v) {
  if (v.Kind != TValue::vaString) Expected("a string", v);
  return v.Str;
}

// Returns the position in names, given as a name or as a number. With BorderStyleNames both
// bsSingle and 1 give 1, while 2 or an unknown name ends in the error that lists the choices.
std::size_t ExpectEnum(const TValue& v, const std::vector<std::string>& names) {
  if (v.Kind == TValue::vaIdent)
    for (std::size_t i = 0; i < names.size(); ++i)
      if (SameText(v.Str, names[i])) return i;
  // The sign is tested before the cast, as a negative number would otherwise become a huge
  // unsigned one.
  if (v.Kind == TValue::vaInt && v.Int >= 0 && static_cast<std::uint64_t>(v.Int) < names.size())
    return static_cast<std::size_t>(v.Int);
  Expected("one of " + JoinNames(names), v);
}

// Element i of names becomes bit i: with FontStyleNames, [fsBold, fsUnderline] gives 1 | 4 = 5. An
// empty set gives 0 and a repeated element changes nothing. names may hold at most 64 entries, the
// width of the result.
std::uint64_t ExpectSet(const TValue& v, const std::vector<std::string>& names) {
  if (v.Kind != TValue::vaSet) Expected("a set [" + JoinNames(names) + "]", v);
  std::uint64_t bits = 0;
  for (const std::string& item : v.Set) {
    std::size_t i = 0;
    while (i < names.size() && !SameText(item, names[i])) ++i;
    if (i == names.size()) throw EPropertyError("unknown set element '" + MessageEcho(item) + "' (expected " + JoinNames(names) + ")");
    bits |= std::uint64_t{1} << i;
  }
  return bits;
}

TColor ExpectColor(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    TColor c;
    if (IdentToColor(v.Str, c)) return c;
    throw EPropertyError("unknown colour '" + MessageEcho(v.Str) + "'");
  }
  // A TColor is 32 bits: -2147483648 to 4294967295 (0xFF00000F may be written either way).
  if (v.Kind != TValue::vaInt) Expected("a colour", v);
  // The cast keeps the low 32 bits, so 4278190095 and -16777201 both end as the bits 0xFF00000F.
  const std::int64_t i = ExpectInt(v, -2147483648LL, 4294967295LL);
  return static_cast<TColor>(static_cast<std::uint32_t>(i));
}

std::uint8_t ExpectCharset(const TValue& v) {
  if (v.Kind == TValue::vaIdent) {
    for (const TCharsetName& c : kCharsets)
      if (SameText(v.Str, c.Name)) return c.Value;
    throw EPropertyError("unknown character set '" + MessageEcho(v.Str) + "'");
  }
  if (v.Kind != TValue::vaInt) Expected("a character set", v);
  return static_cast<std::uint8_t>(ExpectInt(v, 0, 255));
}

// The bounds apply to each item, and one bad item refuses the whole list. An empty list is
// accepted and gives an empty vector.
std::vector<std::int64_t> ExpectIntList(const TValue& v, std::int64_t lo, std::int64_t hi) {
  if (v.Kind != TValue::vaList) Expected("a list of numbers", v);
  std::vector<std::int64_t> out;
  out.reserve(v.List.size());
  for (const TValue& item : v.List) out.push_back(ExpectInt(item, lo, hi));
  return out;
}

// The reverse of ExpectEnum. An index without a name, negative ones included, is returned as a
// number instead of reaching outside names.
TValue EnumValue(std::int64_t index, const std::vector<std::string>& names) {
  if (index >= 0 && static_cast<std::uint64_t>(index) < names.size())
    return TValue::FromIdent(names[static_cast<std::size_t>(index)]);
  return TValue::FromInt(index);
}

// The reverse of ExpectSet: 5 with FontStyleNames gives [fsBold, fsUnderline]. Elements come out
// in the order of names, and bits that have no name are left out.
TValue SetValue(std::uint64_t bits, const std::vector<std::string>& names) {
  std::vector<std::string> items;
  // The limit of 64 keeps the shift below the width of the type.
  for (std::size_t i = 0; i < names.size() && i < 64; ++i)
    if (bits & (std::uint64_t{1} << i)) items.push_back(names[i]);
  return TValue::FromSet(std::move(items));
}

// A colour for which ColorToIdent returns no text is written as a number; ExpectColor takes it
// back with either sign.
TValue ColorValue(TColor c) {
  std::string ident = ColorToIdent(c);
  if (!ident.empty()) return TValue::FromIdent(std::move(ident));
  return TValue::FromInt(c);
}

TValue CharsetValue(std::uint8_t c) {
  for (const TCharsetName& n : kCharsets)
    if (n.Value == c) return TValue::FromIdent(n.Name);
  return TValue::FromInt(c);
}

TValue BoolValue(bool b) { return TValue::FromIdent(b ? "True" : "False"); }

// The order fixes the bits that ExpectSet and SetValue use, fsBold being bit 0 and fsStrikeOut bit
// 3, so moving a name changes what a stored set means.
const std::vector<std::string>& FontStyleNames() {
  static const std::vector<std::string> names{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  return names;
}

}  // namespace detail

void AddChildControl(TComponent& Parent, TComponent& Child) {
  auto* parent = dynamic_cast<TWinControl*>(&Parent);
  auto* child = dynamic_cast<TControl*>(&Child);
  // Both casts are checked before SetParent, so a refused pair is left as it was.
  if (!parent || !child)
    throw EPropertyError(std::string(Parent.ClassName()) + " cannot hold a " + Child.ClassName());
  child->SetParent(parent);
}

std::vector<TComponent*> ChildControlsOf(TComponent& Parent) {
  std::vector<TComponent*> out;
  if (auto* parent = dynamic_cast<TWinControl*>(&Parent))
    for (int i = 0; i < parent->ControlCount(); ++i) out.push_back(parent->Controls(i));
  return out;
}

// A control gets the form as its parent, a loose menu item is refused, and other components need
// no further link.
void AddFormChild(TComponent& Form, TComponent& Child) {
  if (auto* child = dynamic_cast<TControl*>(&Child)) {
    auto* form = dynamic_cast<TWinControl*>(&Form);
    if (!form) throw EPropertyError(std::string(Form.ClassName()) + " cannot hold a " + Child.ClassName());
    child->SetParent(form);
    return;
  }
  // Without this test the item would be accepted as merely owned, and FormChildrenOf would then
  // leave it out when the form is written.
  if (dynamic_cast<TMenuItem*>(&Child))
    throw EPropertyError("a TMenuItem belongs inside a TPopupMenu or another TMenuItem");
  // Anything else (image lists, popup menus) is only owned by the form.
}

// Lists the form's direct child controls first, then the owned components that have no place
// inside a control or a menu.
std::vector<TComponent*> FormChildrenOf(TComponent& Form) {
  std::vector<TComponent*> out = ChildControlsOf(Form);
  for (int i = 0; i < Form.ComponentCount(); ++i) {
    TComponent* c = Form.Components(i);
    // A control with a parent is reached through that parent, be it the form or a panel on it;
    // adding it here would write it twice.
    if (auto* control = dynamic_cast<TControl*>(c); control && control->Parent()) continue;
    // Items are written inside their menu; one without a menu cannot be read back.
    if (dynamic_cast<TMenuItem*>(c)) continue;
    out.push_back(c);
  }
  return out;
}

// ExpectEnum and EnumValue work by position, so in this list and those below a name's place is its
// value: paCenter is 2.
const std::vector<std::string>& PopupAlignmentNames() {
  static const std::vector<std::string> names{"paLeft", "paRight", "paCenter"};
  return names;
}
const std::vector<std::string>& BevelCutNames() {
  static const std::vector<std::string> names{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
  return names;
}
const std::vector<std::string>& BevelKindNames() {
  static const std::vector<std::string> names{"bkNone", "bkTile", "bkSoft", "bkFlat"};
  return names;
}
const std::vector<std::string>& BorderStyleNames() {
  static const std::vector<std::string> names{"bsNone", "bsSingle"};
  return names;
}

}  // namespace qv
