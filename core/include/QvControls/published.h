// Builders for published-property tables, so that a class registers for the form description in
// a few lines. Each builder takes the property's name, a getter and a setter (member function
// pointers such as &TqvGlassButton::Arrow / &TqvGlassButton::SetArrow, or lambdas taking T&) and
// an optional declared default: the writer leaves the property out while it equals the default;
// without one it is always written ("none: always written"). References are written when set.
//
//   using P = TqvVistaPanel;
//   RegisterClass(ContainerClass<P>("TqvVistaPanel", Props(
//       BoundsProps<P>(), AlignProp<P>(), AnchorsProp<P>(),
//       BoolProp<P>("BottomLine", &P::BottomLine, &P::SetBottomLine, true),
//       ColorProp<P>("Color1", &P::Color1, &P::SetColor1, clBlack),
//       BaseFontProps<P>(),
//       ControlExtraProps<P>())));
//
// Props() flattens single properties and lists into one list, in the order given; that order is
// the order the writer uses. The reader looks names up without regard to case. ComponentClass
// makes a class that holds no nested objects, ContainerClass one whose nested objects become its
// child controls, FormClass the root class of a form's own description.
//
// Value forms: IntProp numbers; BoolProp True/False; ColorProp a colour name (clWhite) when the
// colour has one, else a number (both are read); EnumProp and SetProp names from a list (a set's
// name i is bit 1 << i); StringProp 'text'; RefProp the name of another component of the same
// description, resolved after the whole description is read; BinaryProp {hex data};
// IntListProp (1 2 3); PointListProp (x1 y1 x2 y2); SizeProp (cx cy).
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <QvControls/controls.h>
#include <QvControls/graphics.h>
#include <QvControls/streaming.h>

namespace qv {

// The names of enumerations' values, as form descriptions write them (indexed by value).
QV_EXPORT const std::vector<std::string>& PopupAlignmentNames();  // TPopupAlignment
QV_EXPORT const std::vector<std::string>& BevelCutNames();        // TBevelCut
QV_EXPORT const std::vector<std::string>& BevelKindNames();       // TBevelKind
QV_EXPORT const std::vector<std::string>& BorderStyleNames();     // TBorderStyle

namespace detail {

template <class T>
T& As(TComponent& c) {
  T* t = dynamic_cast<T*>(&c);
  if (!t) throw EPropertyError(std::string("not a property of ") + c.ClassName());
  return *t;
}

template <class G, class T>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<G&, T&>>;

// Checks on a value read from a description; each throws EPropertyError saying what was expected.
QV_EXPORT std::int64_t ExpectInt(const TValue& v, std::int64_t lo, std::int64_t hi);
QV_EXPORT bool ExpectBool(const TValue& v);
QV_EXPORT std::string ExpectString(const TValue& v);
QV_EXPORT std::size_t ExpectEnum(const TValue& v, const std::vector<std::string>& names);
QV_EXPORT std::uint64_t ExpectSet(const TValue& v, const std::vector<std::string>& names);
QV_EXPORT TColor ExpectColor(const TValue& v);
QV_EXPORT std::uint8_t ExpectCharset(const TValue& v);
QV_EXPORT std::vector<std::int64_t> ExpectIntList(const TValue& v, std::int64_t lo, std::int64_t hi);

QV_EXPORT TCursor ExpectCursor(const TValue& v);
QV_EXPORT TValue CursorValue(TCursor c);
QV_EXPORT TValue EnumValue(std::int64_t index, const std::vector<std::string>& names);
QV_EXPORT TValue SetValue(std::uint64_t bits, const std::vector<std::string>& names);
QV_EXPORT TValue ColorValue(TColor c);
QV_EXPORT TValue CharsetValue(std::uint8_t c);
QV_EXPORT TValue BoolValue(bool b);

QV_EXPORT const std::vector<std::string>& FontStyleNames();

template <class V>
std::pair<std::int64_t, std::int64_t> FullRange() {
  if constexpr (std::is_integral_v<V> && sizeof(V) < sizeof(std::int64_t))
    return {std::numeric_limits<V>::min(), std::numeric_limits<V>::max()};
  else
    return {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
}

template <class T, class G>
std::function<bool(TComponent&)> StoredUnless(G get, std::optional<std::int64_t> def) {
  if (!def) return {};
  return [get, d = *def](TComponent& c) { return static_cast<std::int64_t>(std::invoke(get, As<T>(c))) != d; };
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Lists

inline void AppendProps(std::vector<TPropInfo>& out, TPropInfo p) { out.push_back(std::move(p)); }
inline void AppendProps(std::vector<TPropInfo>& out, std::vector<TPropInfo> ps) {
  for (TPropInfo& p : ps) out.push_back(std::move(p));
}
template <class... A>
std::vector<TPropInfo> Props(A&&... items) {
  std::vector<TPropInfo> out;
  (AppendProps(out, std::forward<A>(items)), ...);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Single properties

namespace detail {

// A property whose value goes through two conversions: To(the getter's result) for the writer,
// From(a description's value) for the setter (From throws EPropertyError); stored unless the
// getter's value equals Default.
template <class T, class G, class S, class To, class From>
TPropInfo Converted(std::string Name, G Get, S Set, To to, From from, std::optional<std::int64_t> Default) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get, to](TComponent& c) { return to(std::invoke(Get, As<T>(c))); };
  p.Set = [Set, from](TComponent& c, const TValue& v) { std::invoke(Set, As<T>(c), from(v)); };
  p.IsStored = StoredUnless<T>(Get, Default);
  return p;
}

}  // namespace detail

// A whole number; the range defaults to that of the getter's type (0 to 255 for a byte).
template <class T, class G, class S>
TPropInfo IntProp(std::string Name, G Get, S Set, std::optional<std::int64_t> Default = std::nullopt,
                  std::optional<std::pair<std::int64_t, std::int64_t>> Range = std::nullopt) {
  using V = detail::ValueOf<G, T>;
  const auto range = Range ? *Range : detail::FullRange<V>();
  return detail::Converted<T>(
      std::move(Name), Get, Set, [](V v) { return TValue::FromInt(static_cast<std::int64_t>(v)); },
      [range](const TValue& v) { return static_cast<V>(detail::ExpectInt(v, range.first, range.second)); },
      Default);
}

template <class T, class G, class S>
TPropInfo BoolProp(std::string Name, G Get, S Set, std::optional<bool> Default = std::nullopt) {
  return detail::Converted<T>(
      std::move(Name), Get, Set, [](bool v) { return detail::BoolValue(v); },
      [](const TValue& v) { return detail::ExpectBool(v); },
      Default ? std::optional<std::int64_t>(*Default) : std::nullopt);
}

// Written as its colour name when it has one (clWhite, clBtnFace), else as a number.
template <class T, class G, class S>
TPropInfo ColorProp(std::string Name, G Get, S Set, std::optional<TColor> Default = std::nullopt) {
  return detail::Converted<T>(
      std::move(Name), Get, Set, [](TColor v) { return detail::ColorValue(v); },
      [](const TValue& v) { return detail::ExpectColor(v); },
      Default ? std::optional<std::int64_t>(*Default) : std::nullopt);
}

// Names[i] is the enumeration's value i.
template <class T, class G, class S>
TPropInfo EnumProp(std::string Name, std::vector<std::string> Names, G Get, S Set,
                   std::optional<std::int64_t> Default = std::nullopt) {
  using V = detail::ValueOf<G, T>;
  return detail::Converted<T>(
      std::move(Name), Get, Set,
      [Names](V v) { return detail::EnumValue(static_cast<std::int64_t>(v), Names); },
      [Names](const TValue& v) { return static_cast<V>(detail::ExpectEnum(v, Names)); }, Default);
}

// A set held in bits: Names[i] is bit 1 << i.
template <class T, class G, class S>
TPropInfo SetProp(std::string Name, std::vector<std::string> Names, G Get, S Set,
                  std::optional<std::int64_t> Default = std::nullopt) {
  using V = detail::ValueOf<G, T>;
  return detail::Converted<T>(
      std::move(Name), Get, Set,
      [Names](V v) { return detail::SetValue(static_cast<std::uint64_t>(v), Names); },
      [Names](const TValue& v) { return static_cast<V>(detail::ExpectSet(v, Names)); }, Default);
}

// UTF-8 text. A default of "" writes the property only when it is not empty.
template <class T, class G, class S>
TPropInfo StringProp(std::string Name, G Get, S Set, std::optional<std::string> Default = std::nullopt) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get](TComponent& c) { return TValue::FromString(std::string(std::invoke(Get, detail::As<T>(c)))); };
  p.Set = [Set](TComponent& c, const TValue& v) {
    std::invoke(Set, detail::As<T>(c), detail::ExpectString(v));
  };
  if (Default)
    p.IsStored = [Get, d = *Default](TComponent& c) { return std::string(std::invoke(Get, detail::As<T>(c))) != d; };
  return p;
}

// A reference to another component (Get returns an R*, Set takes one); written when set. The
// reader resolves the name after the whole description is read and hands the component to
// SetRef; a component of another class than R is an error. Set itself refuses a value: a reference
// needs the name looked up first (the automation driver calls SetRef).
template <class T, class R, class G, class S>
TPropInfo RefProp(std::string Name, G Get, S Set) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.IsReference = true;
  p.Get = [Get](TComponent& c) -> TValue {
    const R* r = std::invoke(Get, detail::As<T>(c));
    return TValue::FromIdent(r ? r->Name() : std::string("nil"));
  };
  p.Set = [](TComponent&, const TValue&) { throw EPropertyError("a reference is set by component name"); };
  p.SetRef = [Set](TComponent& c, TComponent* target) {
    R* r = dynamic_cast<R*>(target);
    if (target && !r)
      throw EPropertyError(MessageEcho(target->Name()) + " (" + target->ClassName() + ") is not a component of the right class");
    std::invoke(Set, detail::As<T>(c), r);
  };
  p.IsStored = [Get](TComponent& c) {
    const R* r = std::invoke(Get, detail::As<T>(c));
    return r && !r->Name().empty();
  };
  return p;
}

// Bytes as {hex data}. Stored (optional) says when to write it; by default when not empty.
template <class T, class G, class S>
TPropInfo BinaryProp(std::string Name, G Get, S Set, std::function<bool(T&)> Stored = {}) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get](TComponent& c) {
    return TValue::FromBytes(std::vector<std::uint8_t>(std::invoke(Get, detail::As<T>(c))));
  };
  p.Set = [Set](TComponent& c, const TValue& v) {
    if (v.Kind != TValue::vaBinary) throw EPropertyError("expected {hex data}");
    std::invoke(Set, detail::As<T>(c), v.Bytes);
  };
  if (Stored)
    p.IsStored = [Stored](TComponent& c) { return Stored(detail::As<T>(c)); };
  else
    p.IsStored = [Get](TComponent& c) { return !std::vector<std::uint8_t>(std::invoke(Get, detail::As<T>(c))).empty(); };
  return p;
}

// (1 2 3): 32-bit numbers; written when not empty.
template <class T, class G, class S>
TPropInfo IntListProp(std::string Name, G Get, S Set) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get](TComponent& c) {
    std::vector<TValue> items;
    for (int i : std::vector<int>(std::invoke(Get, detail::As<T>(c)))) items.push_back(TValue::FromInt(i));
    return TValue::FromList(std::move(items));
  };
  p.Set = [Set](TComponent& c, const TValue& v) {
    std::vector<int> out;
    for (std::int64_t i : detail::ExpectIntList(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
      out.push_back(static_cast<int>(i));
    std::invoke(Set, detail::As<T>(c), std::move(out));
  };
  p.IsStored = [Get](TComponent& c) { return !std::vector<int>(std::invoke(Get, detail::As<T>(c))).empty(); };
  return p;
}

// (x1 y1 x2 y2 ...): points as pairs of numbers; written when not empty.
template <class T, class G, class S>
TPropInfo PointListProp(std::string Name, G Get, S Set) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get](TComponent& c) {
    std::vector<TValue> items;
    for (const TPoint& pt : std::vector<TPoint>(std::invoke(Get, detail::As<T>(c)))) {
      items.push_back(TValue::FromInt(pt.X));
      items.push_back(TValue::FromInt(pt.Y));
    }
    return TValue::FromList(std::move(items));
  };
  p.Set = [Set](TComponent& c, const TValue& v) {
    const auto ints = detail::ExpectIntList(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    if (ints.size() % 2) throw EPropertyError("expected pairs of numbers (x y)");
    std::vector<TPoint> out;
    for (std::size_t i = 0; i < ints.size(); i += 2) out.push_back(TPoint{static_cast<int>(ints[i]), static_cast<int>(ints[i + 1])});
    std::invoke(Set, detail::As<T>(c), std::move(out));
  };
  p.IsStored = [Get](TComponent& c) { return !std::vector<TPoint>(std::invoke(Get, detail::As<T>(c))).empty(); };
  return p;
}

// (cx cy): a size, each from 0 to Max; written when not 0 x 0.
template <class T, class G, class S>
TPropInfo SizeProp(std::string Name, G Get, S Set, int Max = std::numeric_limits<int>::max()) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [Get](TComponent& c) {
    const TSize s = std::invoke(Get, detail::As<T>(c));
    return TValue::FromList({TValue::FromInt(s.cx), TValue::FromInt(s.cy)});
  };
  p.Set = [Set, Max](TComponent& c, const TValue& v) {
    const auto ints = detail::ExpectIntList(v, 0, Max);
    if (ints.size() != 2) throw EPropertyError("expected two numbers (width height)");
    std::invoke(Set, detail::As<T>(c), TSize{static_cast<int>(ints[0]), static_cast<int>(ints[1])});
  };
  p.IsStored = [Get](TComponent& c) { return std::invoke(Get, detail::As<T>(c)) != TSize{}; };
  return p;
}

// A property the reader accepts and ignores (a value kept by other tools); never written.
inline TPropInfo IgnoredIntProp(std::string Name) {
  TPropInfo p;
  p.Name = std::move(Name);
  p.Get = [](TComponent&) { return TValue::FromInt(0); };
  p.Set = [](TComponent&, const TValue& v) {
    detail::ExpectInt(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  };
  p.IsStored = [](TComponent&) { return false; };
  return p;
}

// ---------------------------------------------------------------------------------------------
// Fonts: Prefix.Charset, .Color, .Height, .Name, .Style (all written while the font is stored)
// and .Size (read only). Heights reach 1000 pixels (Size 750 points), far beyond any form's. Each value goes into the font object that Font(T&) hands out, never
// through an owner's setter. Stored: whether the font is written at all (empty: always);
// Changed: called after a value went into the font.
inline constexpr std::int64_t kMaxFontHeight = 1000;

template <class T>
struct TFontStore {
  std::function<bool(T&)> Stored;
  std::function<void(T&)> Changed;
};

template <class T, class A>
std::vector<TPropInfo> FontProps(const std::string& Prefix, A Font, TFontStore<T> Store = {}) {
  using detail::As;
  auto font = [Font](TComponent& c) -> TFont& { return std::invoke(Font, As<T>(c)); };
  auto changed = [Changed = Store.Changed](TComponent& c) { if (Changed) Changed(As<T>(c)); };
  std::function<bool(TComponent&)> stored;
  if (Store.Stored) stored = [Stored = Store.Stored](TComponent& c) { return Stored(As<T>(c)); };
  auto make = [&](const char* name, std::function<TValue(TComponent&)> get, std::function<void(TComponent&, const TValue&)> set) {
    TPropInfo p;
    p.Name = Prefix + "." + name;
    p.Get = std::move(get);
    p.Set = [set, changed](TComponent& c, const TValue& v) { set(c, v); changed(c); };
    p.IsStored = stored;
    return p;
  };
  std::vector<TPropInfo> out;
  out.push_back(make("Charset", [font](TComponent& c) { return detail::CharsetValue(font(c).Charset()); },
                     [font](TComponent& c, const TValue& v) { font(c).SetCharset(detail::ExpectCharset(v)); }));
  out.push_back(make("Color", [font](TComponent& c) { return detail::ColorValue(font(c).Color()); },
                     [font](TComponent& c, const TValue& v) { font(c).SetColor(detail::ExpectColor(v)); }));
  out.push_back(make("Height", [font](TComponent& c) { return TValue::FromInt(font(c).Height()); },
                     [font](TComponent& c, const TValue& v) {
                       font(c).SetHeight(static_cast<int>(detail::ExpectInt(v, -kMaxFontHeight, kMaxFontHeight)));
                     }));
  out.push_back(make("Name", [font](TComponent& c) { return TValue::FromString(font(c).Name()); },
                     [font](TComponent& c, const TValue& v) { font(c).SetName(detail::ExpectString(v)); }));
  out.push_back(make("Style", [font](TComponent& c) { return detail::SetValue(font(c).Style(), detail::FontStyleNames()); },
                     [font](TComponent& c, const TValue& v) {
                       font(c).SetStyle(static_cast<TFontStyles>(detail::ExpectSet(v, detail::FontStyleNames())));
                     }));
  TPropInfo size = make("Size", [font](TComponent& c) { return TValue::FromInt(font(c).Size()); },
                        [font](TComponent& c, const TValue& v) {
                          font(c).SetSize(static_cast<int>(detail::ExpectInt(v, -kMaxFontHeight * 3 / 4, kMaxFontHeight * 3 / 4)));
                        });
  size.IsStored = [](TComponent&) { return false; };
  out.push_back(std::move(size));
  return out;
}

// ---------------------------------------------------------------------------------------------
// The control base classes' published properties, for any T derived from TControl (TabOrder,
// TabStop and DesignSize need a TWinControl). A name that T redeclares (the glass button's own
// Color and Font) reaches T's member, as the base's property would be hidden by it.

inline const std::vector<std::string>& AlignNames() {
  static const std::vector<std::string> names{"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
  return names;
}
inline const std::vector<std::string>& AnchorNames() {
  static const std::vector<std::string> names{"akLeft", "akTop", "akRight", "akBottom"};
  return names;
}

// Positions and sizes as controls hold them (kMaxExtent).
inline constexpr std::pair<std::int64_t, std::int64_t> kPositionRange{-kMaxExtent, kMaxExtent};
inline constexpr std::pair<std::int64_t, std::int64_t> kSizeRange{0, kMaxExtent};

template <class T> TPropInfo LeftProp() {
  return IntProp<T>("Left", [](T& c) { return c.Left(); }, [](T& c, int v) { c.SetLeft(v); }, std::nullopt, kPositionRange);
}
template <class T> TPropInfo TopProp() {
  return IntProp<T>("Top", [](T& c) { return c.Top(); }, [](T& c, int v) { c.SetTop(v); }, std::nullopt, kPositionRange);
}
template <class T> TPropInfo WidthProp() {
  return IntProp<T>("Width", [](T& c) { return c.Width(); }, [](T& c, int v) { c.SetWidth(v); }, std::nullopt, kSizeRange);
}
template <class T> TPropInfo HeightProp() {
  return IntProp<T>("Height", [](T& c) { return c.Height(); }, [](T& c, int v) { c.SetHeight(v); }, std::nullopt, kSizeRange);
}
// Left, Top, Width, Height: always written; positions -kMaxExtent to kMaxExtent, sizes 0 to kMaxExtent.
template <class T> std::vector<TPropInfo> BoundsProps() { return Props(LeftProp<T>(), TopProp<T>(), WidthProp<T>(), HeightProp<T>()); }

template <class T> TPropInfo AlignProp() {
  return EnumProp<T>("Align", AlignNames(), [](T& c) { return c.Align(); }, [](T& c, TAlign v) { c.SetAlign(v); }, alNone);
}
template <class T> TPropInfo AnchorsProp() {
  return SetProp<T>("Anchors", AnchorNames(), [](T& c) { return c.Anchors(); }, [](T& c, TAnchors v) { c.SetAnchors(v); }, akLeft | akTop);
}
// Written when not empty.
template <class T> TPropInfo CaptionProp() {
  return StringProp<T>("Caption", [](T& c) { return c.Caption(); }, [](T& c, const std::string& v) { c.SetCaption(v); }, std::string());
}
template <class T> TPropInfo BaseColorProp(std::optional<TColor> Default = clBtnFace) {
  return ColorProp<T>("Color", [](T& c) { return c.Color(); }, [](T& c, TColor v) { c.SetColor(v); }, Default);
}
template <class T> TPropInfo EnabledProp() {
  return BoolProp<T>("Enabled", [](T& c) { return c.Enabled(); }, [](T& c, bool v) { c.SetEnabled(v); }, true);
}
// The control's Font, written while ParentFont is off; reading a value into it turns ParentFont
// off, as a font of its own does.
template <class T> std::vector<TPropInfo> BaseFontProps() {
  TFontStore<T> store;
  store.Stored = [](T& c) { return !c.ParentFont(); };
  store.Changed = [](T& c) { c.SetParentFont(false); };
  return FontProps<T>("Font", [](T& c) -> TFont& { return c.Font(); }, store);
}
// T's own ParentBackground when it has one (TPanel), else the csParentBackground style bit.
template <class T> TPropInfo ParentBackgroundProp() {
  if constexpr (requires(T& c) { c.ParentBackground(); c.SetParentBackground(true); }) {
    return BoolProp<T>("ParentBackground", [](T& c) { return c.ParentBackground(); },
                       [](T& c, bool v) { c.SetParentBackground(v); }, true);
  } else {
    return BoolProp<T>("ParentBackground", [](T& c) { return (c.ControlStyle() & csParentBackground) != 0; },
                       [](T& c, bool v) {
                         c.SetControlStyle(v ? c.ControlStyle() | csParentBackground : c.ControlStyle() & ~TControlStyle{csParentBackground});
                       },
                       true);
  }
}
template <class T> TPropInfo ParentFontProp() {
  return BoolProp<T>("ParentFont", [](T& c) { return c.ParentFont(); }, [](T& c, bool v) { c.SetParentFont(v); }, true);
}
template <class T> TPropInfo ShowHintProp() {
  return BoolProp<T>("ShowHint", [](T& c) { return c.ShowHint(); }, [](T& c, bool v) { c.SetShowHint(v); }, false);
}
// The component's Tag, written when not 0.
template <class T> TPropInfo TagProp() {
  return IntProp<T>("Tag", [](T& c) { return c.Tag(); }, [](T& c, std::intptr_t v) { c.SetTag(v); }, 0);
}
template <class T> TPropInfo AutoSizeProp() {
  return BoolProp<T>("AutoSize", [](T& c) { return c.Inert().AutoSize; }, [](T& c, bool v) { c.Inert().AutoSize = v; }, false);
}
// What every control publishes after its bounds: AlignWithMargins, Cursor (a name such as
// crHandPoint, or a number), Hint, HelpType, HelpKeyword, HelpContext, Margins.Left/Top/Right/
// Bottom, CustomHint (another component of the description), ParentCustomHint; each written
// when it differs from its declared default (False, crDefault, '', htContext, '', 0, 3 each,
// none, True).
template <class T> std::vector<TPropInfo> ControlPublishedProps() {
  auto margin = [](const char* name, int TMargins::*side) {
    return IntProp<T>(std::string("Margins.") + name, [side](T& c) { return c.Inert().Margins.*side; },
                      [side](T& c, int v) { c.Inert().Margins.*side = v; }, 3, kSizeRange);
  };
  static const std::vector<std::string> helpTypes{"htKeyword", "htContext"};
  return Props(
      BoolProp<T>("AlignWithMargins", [](T& c) { return c.Inert().AlignWithMargins; },
                  [](T& c, bool v) { c.Inert().AlignWithMargins = v; }, false),
      detail::Converted<T>(
          "Cursor", [](T& c) { return c.Cursor(); }, [](T& c, TCursor v) { c.SetCursor(v); },
          [](TCursor v) { return detail::CursorValue(v); },
          [](const TValue& v) { return detail::ExpectCursor(v); }, crDefault),
      StringProp<T>("Hint", [](T& c) { return c.Hint(); }, [](T& c, const std::string& v) { c.SetHint(v); }, std::string()),
      EnumProp<T>("HelpType", helpTypes, [](T& c) { return c.Inert().HelpType; }, [](T& c, THelpType v) { c.Inert().HelpType = v; },
                  htContext),
      StringProp<T>("HelpKeyword", [](T& c) { return c.Inert().HelpKeyword; },
                    [](T& c, const std::string& v) { c.Inert().HelpKeyword = v; }, std::string()),
      IntProp<T>("HelpContext", [](T& c) { return c.Inert().HelpContext; }, [](T& c, int v) { c.Inert().HelpContext = v; }, 0),
      margin("Left", &TMargins::Left), margin("Top", &TMargins::Top), margin("Right", &TMargins::Right),
      margin("Bottom", &TMargins::Bottom),
      RefProp<T, TComponent>("CustomHint", [](T& c) { return c.CustomHint(); }, [](T& c, TComponent* v) { c.SetCustomHint(v); }),
      BoolProp<T>("ParentCustomHint", [](T& c) { return c.Inert().ParentCustomHint; },
                  [](T& c, bool v) { c.Inert().ParentCustomHint = v; }, true));
}
// Written while the control has a place in its parent's tab order (it has a parent).
template <class T> TPropInfo TabOrderProp() {
  TPropInfo p = IntProp<T>("TabOrder", [](T& c) { return c.TabOrder(); }, [](T& c, int v) { c.SetTabOrder(v); },
                           std::nullopt, std::pair<std::int64_t, std::int64_t>{-1, 32767});
  p.IsStored = [](TComponent& c) { return detail::As<T>(c).TabOrder() >= 0; };
  return p;
}
template <class T> TPropInfo TabStopProp() {
  return BoolProp<T>("TabStop", [](T& c) { return c.TabStop(); }, [](T& c, bool v) { c.SetTabStop(v); }, false);
}
template <class T> TPropInfo VisibleProp() {
  return BoolProp<T>("Visible", [](T& c) { return c.Visible(); }, [](T& c, bool v) { c.SetVisible(v); }, true);
}
// The client size the description was made with (anchors measure against it); written when set.
template <class T> TPropInfo DesignSizeProp() {
  return SizeProp<T>("DesignSize", [](T& c) { return c.DesignSize(); }, [](T& c, TSize v) { c.SetDesignSize(v); },
                     static_cast<int>(kSizeRange.second));
}
// ExplicitLeft/Top/Width/Height: the bounds before alignment placed the control. They have no
// effect at run time; the reader accepts them and the writer leaves them out.
inline std::vector<TPropInfo> ExplicitProps() {
  return Props(IgnoredIntProp("ExplicitLeft"), IgnoredIntProp("ExplicitTop"), IgnoredIntProp("ExplicitWidth"),
               IgnoredIntProp("ExplicitHeight"));
}

// The base's list in the base's order: Left, Top, Width, Height, Align, Anchors, Caption, Color,
// Enabled, Font..., ParentBackground, ParentFont, ShowHint, TabOrder, TabStop, Visible.
template <class T> std::vector<TPropInfo> ControlBaseProps() {
  return Props(BoundsProps<T>(), AlignProp<T>(), AnchorsProp<T>(), CaptionProp<T>(), BaseColorProp<T>(), EnabledProp<T>(),
               BaseFontProps<T>(), ParentBackgroundProp<T>(), ParentFontProp<T>(), ShowHintProp<T>(), TabOrderProp<T>(),
               TabStopProp<T>(), VisibleProp<T>());
}
// What follows a control's own properties: DesignSize and the Explicit bounds.
template <class T> std::vector<TPropInfo> ControlExtraProps() { return Props(DesignSizeProp<T>(), ExplicitProps()); }

// ---------------------------------------------------------------------------------------------
// Classes

// Nested objects of a container become its child controls; the writer writes its controls.
QV_EXPORT void AddChildControl(TComponent& Parent, TComponent& Child);
QV_EXPORT std::vector<TComponent*> ChildControlsOf(TComponent& Parent);
// A form: nested controls become its children, other nested components are only owned by it;
// the writer writes its controls, then the owned components that have no parent (image lists,
// popup menus), each in creation order.
QV_EXPORT void AddFormChild(TComponent& Form, TComponent& Child);
QV_EXPORT std::vector<TComponent*> FormChildrenOf(TComponent& Form);

// A class the reader creates (owned by the root); it holds no nested objects.
template <class T>
TClassInfo ComponentClass(std::string Name, std::vector<TPropInfo> Properties) {
  TClassInfo info;
  info.Name = std::move(Name);
  info.Create = [](TComponent* AOwner) -> TComponent* { return new T(AOwner); };
  info.Props = std::move(Properties);
  return info;
}
// A control that holds child controls (panels).
template <class T>
TClassInfo ContainerClass(std::string Name, std::vector<TPropInfo> Properties) {
  TClassInfo info = ComponentClass<T>(std::move(Name), std::move(Properties));
  info.AddChild = AddChildControl;
  info.Children = ChildControlsOf;
  return info;
}

// TForm's properties: Left, Top, Caption, ClientHeight, ClientWidth, Color, Font...,
// OldCreateOrder, PixelsPerInch, TextHeight (Width and Height are read, not written).
template <class T> std::vector<TPropInfo> FormProps() {
  auto noWrite = [](TPropInfo p) {
    p.IsStored = [](TComponent&) { return false; };
    return p;
  };
  return Props(LeftProp<T>(), TopProp<T>(), noWrite(WidthProp<T>()), noWrite(HeightProp<T>()), CaptionProp<T>(),
               IntProp<T>("ClientHeight", [](T& c) { return c.ClientHeight(); }, [](T& c, int v) { c.SetClientHeight(v); },
                          std::nullopt, kSizeRange),
               IntProp<T>("ClientWidth", [](T& c) { return c.ClientWidth(); }, [](T& c, int v) { c.SetClientWidth(v); },
                          std::nullopt, kSizeRange),
               BaseColorProp<T>(std::nullopt),
               FontProps<T>("Font", [](T& c) -> TFont& { return c.Font(); }),
               BoolProp<T>("OldCreateOrder", [](T& c) { return c.OldCreateOrder(); }, [](T& c, bool v) { c.SetOldCreateOrder(v); }),
               IntProp<T>("PixelsPerInch", [](T& c) { return c.PixelsPerInch(); }, [](T& c, int v) { c.SetPixelsPerInch(v); },
                          std::nullopt, std::pair<std::int64_t, std::int64_t>{1, 10000}),
               IntProp<T>("TextHeight", [](T& c) { return c.TextHeight(); }, [](T& c, int v) { c.SetTextHeight(v); }));
}

// A form class (TForm1): only ever the root of its own description, never created by the reader.
template <class T>
TClassInfo FormClass(std::string Name, std::vector<TPropInfo> Properties = FormProps<T>()) {
  TClassInfo info;
  info.Name = std::move(Name);
  info.Props = std::move(Properties);
  info.AddChild = AddFormChild;
  info.Children = FormChildrenOf;
  return info;
}

}  // namespace qv
