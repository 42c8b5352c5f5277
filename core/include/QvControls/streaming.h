// Form descriptions: a registry of classes with their published properties in declared order,
// a reader that builds a component tree from the text form and a writer that prints one.
//
//   object Form1: TForm1            one block per component, children nested inside
//     Caption = 'qvGlassButton mini test'
//     Font.Name = 'Tahoma'          dotted names reach into a property's object
//     Anchors = [akTop, akRight]    sets; (lists); {hex data}; numbers; identifiers
//     object pnl1: TPanel ... end
//   end
//
// Values: numbers (64-bit, negative too); 'strings' in UTF-8 with '' for a quote, joined with
// #nnn character codes (#$hhh in hex, a UTF-16 pair of codes for one character) and, across
// lines, with +; names (True, clWhite, alTop, a component's name); [sets]; (lists of numbers,
// strings and names); {hex data}. Lists, sets and hex data may span lines. Keywords, class,
// property and component names are matched without regard to case.
// Limits, each an error naming its line: objects nested 64 deep, 10000 objects, a line or a
// string of 16 MiB, hex data of 16 MiB, 65536 list items, 256 set elements, 64 MiB in all.
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QvControls/classes.h>

namespace qv {

// The longest description the reader takes (64 MiB); the automation driver reads no more of a
// file than that either.
inline constexpr std::size_t kMaxDescriptionSize = std::size_t{64} << 20;

struct QV_EXPORT TValue {
  enum TKind : std::uint8_t { vaInt, vaString, vaIdent, vaSet, vaList, vaBinary };
  TKind Kind = vaInt;
  std::int64_t Int = 0;
  std::string Str;                   // vaString (UTF-8) and vaIdent
  std::vector<std::string> Set;      // vaSet
  std::vector<TValue> List;          // vaList
  std::vector<std::uint8_t> Bytes;   // vaBinary

  static TValue FromInt(std::int64_t v) { TValue r; r.Kind = vaInt; r.Int = v; return r; }
  static TValue FromString(std::string s) { TValue r; r.Kind = vaString; r.Str = std::move(s); return r; }
  static TValue FromIdent(std::string s) { TValue r; r.Kind = vaIdent; r.Str = std::move(s); return r; }
  static TValue FromSet(std::vector<std::string> s) { TValue r; r.Kind = vaSet; r.Set = std::move(s); return r; }
  static TValue FromList(std::vector<TValue> l) { TValue r; r.Kind = vaList; r.List = std::move(l); return r; }
  static TValue FromBytes(std::vector<std::uint8_t> b) { TValue r; r.Kind = vaBinary; r.Bytes = std::move(b); return r; }
};

// A property setter rejects a value it cannot take with EPropertyError; the reader adds the line.
class QV_EXPORT EPropertyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reader or script error: "line N: what was expected".
class QV_EXPORT EReadError : public std::runtime_error {
 public:
  EReadError(int line, const std::string& what);
  int Line() const { return FLine; }

 private:
  int FLine;
};

// The longest name or value from the input that a message quotes whole, in characters.
inline constexpr std::size_t kMaxEchoChars = 80;
// A name or value from the input as a message quotes it: whole up to kMaxEchoChars characters
// (UTF-8 sequences), else its first kMaxEchoChars characters followed by "… (N bytes)", N its
// whole length.
QV_EXPORT std::string MessageEcho(std::string_view Text);

struct QV_EXPORT TPropInfo {
  std::string Name;                                             // "Left", "Font.Name"
  std::function<TValue(TComponent&)> Get;                       // for the writer
  std::function<void(TComponent&, const TValue&)> Set;          // throws EPropertyError
  std::function<bool(TComponent&)> IsStored;                    // false: the writer leaves it out
  // A reference to another component: the reader resolves the name after the whole description
  // is read and calls SetRef; the writer writes the referenced component's name.
  bool IsReference = false;
  std::function<void(TComponent&, TComponent*)> SetRef;
};

struct QV_EXPORT TClassInfo {
  std::string Name;                                             // "TqvGlassButton"
  std::function<TComponent*(TComponent* AOwner)> Create;       // nullptr for the form class itself
  std::vector<TPropInfo> Props;                                 // declared order
  // Makes Child a child of Parent (controls set Parent, menu items join the item list); throws
  // EPropertyError when Parent cannot hold it.
  std::function<void(TComponent& Parent, TComponent& Child)> AddChild;
  // The children written inside this component's block, in order.
  std::function<std::vector<TComponent*>(TComponent&)> Children;

  const TPropInfo* FindProp(const std::string& name) const;
};

QV_EXPORT void RegisterClass(TClassInfo info);
QV_EXPORT const TClassInfo* FindClassInfo(const std::string& name);
QV_EXPORT const TClassInfo* ClassInfoOf(const TComponent& c);  // by c.ClassName()

// Reads a description into Root (an existing object of the description's top class, e.g. a new
// form). Every created component is owned by Root and flagged csLoading while the description
// is read; each value goes through its setter; references are resolved at the end; then every
// component gets Loaded(). Throws EReadError; on an error every component the reader created is
// freed again, so nothing is half-built.
QV_EXPORT void ReadComponent(const std::string& Text, TComponent& Root);
// Prints Root and its children; properties equal to their declared default are left out.
QV_EXPORT std::string WriteComponent(TComponent& Root);

// One value as it stands after "Name =" (the driver's `set` command uses this); throws
// EReadError naming Line. And the text the writer gives a value.
QV_EXPORT TValue ParseValue(const std::string& Text, int Line = 1);
QV_EXPORT std::string FormatValue(const TValue& Value);

}  // namespace qv
