// The form description: every value kind read and written back, declared defaults, the reader's
// errors with their lines (nothing half-built after one), and the core classes' trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include <QvControls/imglist.h>
#include <QvControls/menus.h>
#include <QvControls/published.h>
#include <QvControls/streaming.h>

using namespace qv;

namespace {

// A component with one property of every kind. Nested TThing objects join Kids.
class TThing : public TComponent {
 public:
  // Together with the destructor this keeps a count of living objects, so a test can tell whether
  // a failed read left behind an object the reader had made, even one no longer reachable from the
  // root.
  explicit TThing(TComponent* AOwner) : TComponent(AOwner) { ++Alive; }
  ~TThing() override { --Alive; }
  const char* ClassName() const override { return "TThing"; }

  // The same 7 is the declared default in RegisterTestClasses, so an untouched TThing writes no
  // Number line. The two have to change together.
  int Number = 7;
  // A value of 256 has to be refused before it reaches the setter, because converted to
  // std::uint8_t it would silently become 0. The row "beyond a byte" checks that.
  std::uint8_t Byte = 0;
  bool Flag = false;
  TColor Colour = clWhite;
  TAlign Kind = alNone;
  TAnchors Bits = akLeft | akTop;
  std::string Text;
  // Refers to another component without owning it. Notification sets it back to null when the
  // target goes away, so it does not dangle.
  TThing* Link = nullptr;
  std::vector<std::uint8_t> Data;
  std::vector<int> Ints;
  std::vector<TPoint> Points;
  TSize Size;
  // Published through a getter that returns a reference, so the Font.* properties change this
  // object in place instead of going through a setter.
  TFont Font;
  // Holds nested things in the order they were added, without owning them. The owner is the root
  // being read, however deep the nesting, so entries are dropped in Notification rather than
  // deleted here.
  std::vector<TThing*> Kids;
  // Remembers whether csLoading was set at the latest SetNumber call. An object whose description
  // has no Number line keeps false, which is why the test asks C, with its Number = 3.
  bool LoadingWhenSet = false;
  int LoadedCalls = 0;
  static int Alive;

  // Serves as the setter of the Number property, so the reader passes through it and the loading
  // state is caught at the moment the value arrives.
  void SetNumber(int v) {
    Number = v;
    LoadingWhenSet = HasState(csLoading);
  }
  // Asking for FreeNotification makes the target report its destruction to this object even when
  // neither owns the other. Without it Link could outlive the component it points to. Null is
  // accepted and just clears the link.
  void SetLink(TThing* t) {
    Link = t;
    if (t) FreeNotification(t);
  }
  // Counts calls so that a test can tell exactly one call per object from none or a repeated one.
  // The inherited method runs first.
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCalls;
  }

 protected:
  // Reacts to removal only. The leaving component may be the link target, a nested thing or both,
  // so both places are cleared. The pointers are only compared as base pointers, which needs no
  // cast to TThing of an object that may already be partly destroyed.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (Link == AComponent) Link = nullptr;
    Kids.erase(std::remove(Kids.begin(), Kids.end(), AComponent), Kids.end());
  }
};
// Shared by all tests in the program, so a test compares it with a value taken beforehand instead
// of expecting a fixed number.
int TThing::Alive = 0;

// Anything nested in a TThing that is no TThing.
class TOther : public TComponent {
 public:
  using TComponent::TComponent;
  // Has to match the name given to ComponentClass below. It also shows up in messages, as in "O
  // (TOther) is not a component".
  const char* ClassName() const override { return "TOther"; }
};

// Adds a TThing named "Made" to its owner as it is made, as a component that builds parts of a
// form for itself would.
class TMaker : public TComponent {
 public:
  // The extra TThing belongs to the owner, not to the maker, so it appears among the root's
  // components although the description never mentions it. Without an owner nothing extra is made,
  // as there would be nobody to delete it.
  explicit TMaker(TComponent* AOwner) : TComponent(AOwner) {
    if (AOwner) (new TThing(AOwner))->SetName("Made");
  }
  const char* ClassName() const override { return "TMaker"; }
};

// Describes the test classes to the reader and the writer. It has to run before a description
// naming them is read, which the fixture's SetUpTestSuite sees to.
void RegisterTestClasses() {
  using T = TThing;
  // Where a property has a default, it is the last argument and has to equal the value a new
  // object starts with. Were Number declared with default 0 while new objects start at 7, a stored
  // 0 would be left out on writing and come back as 7. The order of the properties here is also
  // the order in which the expected texts list them.
  TClassInfo thing = ComponentClass<T>("TThing", Props(
      IntProp<T>("Number", [](T& t) { return t.Number; }, &T::SetNumber, 7),
      IntProp<T>("Byte", [](T& t) { return t.Byte; }, [](T& t, std::uint8_t v) { t.Byte = v; }, 0),
      BoolProp<T>("Flag", [](T& t) { return t.Flag; }, [](T& t, bool v) { t.Flag = v; }, false),
      ColorProp<T>("Colour", [](T& t) { return t.Colour; }, [](T& t, TColor v) { t.Colour = v; }, clWhite),
      EnumProp<T>("Kind", AlignNames(), [](T& t) { return t.Kind; }, [](T& t, TAlign v) { t.Kind = v; }, alNone),
      SetProp<T>("Bits", AnchorNames(), [](T& t) { return t.Bits; }, [](T& t, TAnchors v) { t.Bits = v; }, akLeft | akTop),
      StringProp<T>("Text", [](T& t) { return t.Text; }, [](T& t, const std::string& v) { t.Text = v; }, std::string()),
      RefProp<T, T>("Link", [](T& t) { return t.Link; }, &T::SetLink),
      BinaryProp<T>("Data", [](T& t) { return t.Data; }, [](T& t, const std::vector<std::uint8_t>& v) { t.Data = v; }),
      IntListProp<T>("Ints", [](T& t) { return t.Ints; }, [](T& t, std::vector<int> v) { t.Ints = std::move(v); }),
      PointListProp<T>("Points", [](T& t) { return t.Points; }, [](T& t, std::vector<TPoint> v) { t.Points = std::move(v); }),
      SizeProp<T>("Size", [](T& t) { return t.Size; }, [](T& t, TSize v) { t.Size = v; }),
      FontProps<T>("Font", [](T& t) -> TFont& { return t.Font; })));
  // Called with the enclosing object and the nested one. A child that is no TThing is passed over:
  // it does not join Kids. The cast of the parent is to a reference, so a parent of the wrong
  // class throws instead of giving null.
  thing.AddChild = [](TComponent& parent, TComponent& child) {
    if (auto* kid = dynamic_cast<T*>(&child)) dynamic_cast<T&>(parent).Kids.push_back(kid);
  };
  // The counterpart of AddChild: it hands the nested objects back in the order they were added, so
  // that A comes before B in the written text and C stays inside B.
  thing.Children = [](TComponent& c) {
    auto& t = dynamic_cast<T&>(c);
    return std::vector<TComponent*>(t.Kids.begin(), t.Kids.end());
  };
  RegisterClass(thing);
  // Has no properties and no hooks. It exists so that a Link can name a component that is there
  // but has the wrong class.
  RegisterClass(ComponentClass<TOther>("TOther", {}));
  RegisterClass(ComponentClass<TMaker>("TMaker", {}));
}

class Streaming : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite, not before each test, so the
  // classes are registered a single time.
  static void SetUpTestSuite() { RegisterTestClasses(); }
};

TEST_F(Streaming, EveryValueKindIsReadAndWrittenBack) {
  // Uses spellings the writer would not choose, to show that the reader takes them: lower-case
  // true, a colour as a number, a set, a list and hex data running over several lines, and a
  // string continued with +. In Text, '' stands for one quote, #233 and #$263A are character codes
  // in decimal and hex, and #55357#56832 is the surrogate pair D83D DE00, which together means
  // U+1F600.
  const std::string text =
      "object Root: TThing\n"
      "  Number = -2147483648\n"
      "  Byte = 255\n"
      "  Flag = true\n"
      "  Colour = -16777201\n"
      "  Kind = alClient\n"
      "  Bits = [akTop,\n"
      "    akRight]\n"
      "  Text = 'It''s '#13#10'caf'#233' \xE2\x80\x93 '#$263A +\n"
      "    ' ok'#55357#56832\n"
      "  Data = {\n"
      "    00FF10\n"
      "    20}\n"
      "  Ints = (1 -2\n"
      "    3)\n"
      "  Points = (380 32 1 2)\n"
      "  Size = (380 32)\n"
      "  Font.Charset = ANSI_CHARSET\n"
      "  Font.Color = 8454143\n"
      "  Font.Height = -12\n"
      "  Font.Name = 'Segoe UI'\n"
      "  Font.Style = [fsItalic, fsBold]\n"
      "  object A: TThing\n"
      "    Number = 7\n"
      "    Link = B\n"
      "  end\n"
      "  object B: TThing\n"
      "    Link = Root\n"
      "    object C: TThing\n"
      "      Number = 3\n"
      "      Link = a\n"
      "    end\n"
      "  end\n"
      "end\n";
  TThing root(nullptr);
  // The root already exists and is filled in place, while the nested objects are created by the
  // reader. The root takes its name from the header line.
  ReadComponent(text, root);

  EXPECT_EQ(root.Name(), "Root");
  // Written as a subtraction because 2147483648 by itself does not fit an int.
  EXPECT_EQ(root.Number, -2147483647 - 1);
  EXPECT_EQ(root.Byte, 255);
  EXPECT_TRUE(root.Flag);
  // The text gave -16777201, which as 32 bits is FF00000F, the value of clBtnFace. The writer
  // later turns it back into that name.
  EXPECT_EQ(root.Colour, clBtnFace);
  EXPECT_EQ(root.Kind, alClient);
  EXPECT_EQ(root.Bits, akTop | akRight);
  // Text is kept as UTF-8 whatever its spelling was: #233 becomes C3 A9, #$263A becomes E2 98 BA,
  // and the surrogate pair becomes one four-byte sequence, F0 9F 98 80, not two of three bytes.
  EXPECT_EQ(root.Text, "It's \r\ncaf\xC3\xA9 \xE2\x80\x93 \xE2\x98\xBA ok\xF0\x9F\x98\x80");
  // The line break inside the braces does not count: 00FF10 and 20 join into four bytes.
  EXPECT_EQ(root.Data, (std::vector<std::uint8_t>{0x00, 0xFF, 0x10, 0x20}));
  EXPECT_EQ(root.Ints, (std::vector<int>{1, -2, 3}));
  // The flat list of four numbers is taken in pairs, so 380 32 1 2 gives two points. The size has
  // to be right before element 1 is looked at.
  ASSERT_EQ(root.Points.size(), 2u);
  EXPECT_EQ(root.Points[1], (TPoint{1, 2}));
  EXPECT_EQ(root.Size, (TSize{380, 32}));
  EXPECT_EQ(root.Font.Charset(), ANSI_CHARSET);
  EXPECT_EQ(root.Font.Color(), 8454143);
  EXPECT_EQ(root.Font.Height(), -12);
  EXPECT_EQ(root.Font.Name(), "Segoe UI");
  // The text listed fsItalic first. A set has no order, and the writer puts the elements in its
  // own order.
  EXPECT_EQ(root.Font.Style(), fsBold | fsItalic);

  // Three, although only A and B stand directly in the root: C is written inside B but is owned by
  // the root too. That is also why FindComponent on the root finds it.
  ASSERT_EQ(root.ComponentCount(), 3);
  auto* a = dynamic_cast<TThing*>(root.FindComponent("A"));
  auto* b = dynamic_cast<TThing*>(root.FindComponent("B"));
  auto* c = dynamic_cast<TThing*>(root.FindComponent("C"));
  // A fatal check, because the lines below dereference all three pointers.
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(root.Kids, (std::vector<TThing*>{a, b}));
  EXPECT_EQ(b->Kids, (std::vector<TThing*>{c}));
  // References are resolved after everything exists: A names B, which comes later.
  EXPECT_EQ(a->Link, b);
  // The root itself can be the target of a reference, under the name its header has just given it.
  EXPECT_EQ(b->Link, &root);
  // The text says "a" in lower case, so names match whatever their case. On writing, the target's
  // own spelling A is used.
  EXPECT_EQ(c->Link, a);
  // Values go in while loading; afterwards the flag is off and Loaded ran once on each.
  EXPECT_TRUE(c->LoadingWhenSet);
  // The root is included: it was not created by the reader, yet it goes through the same loading
  // state and gets its Loaded call.
  for (TThing* t : {&root, a, b, c}) {
    EXPECT_FALSE(t->HasState(csLoading));
    EXPECT_EQ(t->LoadedCalls, 1);
  }

  // The writer has one spelling for each value, so this text differs from the input: True,
  // clBtnFace, sets in declared order, and characters above ASCII as they are, with only the line
  // break as codes. A's Number = 7 is gone because it equals the default, while the font lines
  // appear on every object, having no default to compare with.
  const std::string written = WriteComponent(root);
  EXPECT_EQ(written,
            "object Root: TThing\n"
            "  Number = -2147483648\n"
            "  Byte = 255\n"
            "  Flag = True\n"
            "  Colour = clBtnFace\n"
            "  Kind = alClient\n"
            "  Bits = [akTop, akRight]\n"
            "  Text = 'It''s '#13#10'caf\xC3\xA9 \xE2\x80\x93 \xE2\x98\xBA ok\xF0\x9F\x98\x80'\n"
            "  Data = {\n"
            "    00FF1020}\n"
            "  Ints = (1 -2 3)\n"
            "  Points = (380 32 1 2)\n"
            "  Size = (380 32)\n"
            "  Font.Charset = ANSI_CHARSET\n"
            "  Font.Color = 8454143\n"
            "  Font.Height = -12\n"
            "  Font.Name = 'Segoe UI'\n"
            "  Font.Style = [fsBold, fsItalic]\n"
            "  object A: TThing\n"
            "    Link = B\n"
            "    Font.Charset = DEFAULT_CHARSET\n"
            "    Font.Color = clWindowText\n"
            "    Font.Height = -11\n"
            "    Font.Name = 'Tahoma'\n"
            "    Font.Style = []\n"
            "  end\n"
            "  object B: TThing\n"
            "    Link = Root\n"
            "    Font.Charset = DEFAULT_CHARSET\n"
            "    Font.Color = clWindowText\n"
            "    Font.Height = -11\n"
            "    Font.Name = 'Tahoma'\n"
            "    Font.Style = []\n"
            "    object C: TThing\n"
            "      Number = 3\n"
            "      Link = A\n"
            "      Font.Charset = DEFAULT_CHARSET\n"
            "      Font.Color = clWindowText\n"
            "      Font.Height = -11\n"
            "      Font.Name = 'Tahoma'\n"
            "      Font.Style = []\n"
            "    end\n"
            "  end\n"
            "end\n");

  // Reading the written text and writing it again has to give the same text, which also covers
  // values the checks above do not look at one by one.
  TThing again(nullptr);
  ReadComponent(written, again);
  EXPECT_EQ(WriteComponent(again), written);
}

// Values equal to their declared default are left out; without a default a value is always
// written. A long hex value and a long list are split into lines, and read back the same.
TEST_F(Streaming, DefaultsAreLeftOutAndLongValuesSplit) {
  TThing root(nullptr);
  root.SetName("R");
  root.Number = 8;
  // This is 244 * 65536 + 244 * 256 + 244 = 16053492, the number expected below.
  root.Colour = 0x00F4F4F4;
  // The length is given because the text starts with a NUL, where a plain C string would end. The
  // control characters at both ends have to be written as #0 and #127 around the quoted x.
  root.Text = std::string("\0x\x7F", 3);
  // Seventy bytes are split at 32 per line, which gives lines of 32, 32 and 6 bytes.
  for (int i = 0; i < 70; ++i) root.Data.push_back(static_cast<std::uint8_t>(i));
  // Thirty numbers are too many for a single line, so each goes on its own. The three numbers of
  // the test before stayed together on one.
  for (int i = 0; i < 30; ++i) root.Ints.push_back(1000 + i);
  const std::string w = WriteComponent(root);
  EXPECT_NE(w.find("  Number = 8\n"), std::string::npos);
  EXPECT_NE(w.find("  Colour = 16053492\n"), std::string::npos);  // no colour name: a number
  EXPECT_NE(w.find("  Text = #0'x'#127\n"), std::string::npos);
  EXPECT_NE(w.find("  Data = {\n    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
                   "    202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F\n    404142434445}\n"),
            std::string::npos);
  EXPECT_NE(w.find("  Ints = (\n    1000\n    1001\n"), std::string::npos);
  // Besides values equal to a declared default, a null Link, an empty Points and an untouched Size
  // are expected to be missing.
  for (const char* absent : {"Flag", "Kind", "Bits", "Link", "Points", "Size", "Byte = 0"})
    EXPECT_EQ(w.find(absent), std::string::npos) << absent;

  TThing back(nullptr);
  ReadComponent(w, back);
  EXPECT_EQ(back.Text, root.Text);
  EXPECT_EQ(back.Data, root.Data);
  EXPECT_EQ(back.Ints, root.Ints);
  EXPECT_EQ(WriteComponent(back), w);
}

// One malformed description and the error it should give. Message needs to be only a part of the
// error's text, so the rows can leave out the wording around it.
struct TBadText {
  const char* Name;
  std::string Text;
  int Line;
  std::string Message;
};

std::string Nested(int depth) {
  std::string s = "object Root: TThing\n";
  for (int i = 1; i < depth; ++i) s += "object N" + std::to_string(i) + ": TThing\n";
  for (int i = 0; i < depth; ++i) s += "end\n";
  return s;
}

// Each malformed description fails with its line and what was wrong; the root afterwards owns
// nothing, keeps its name, is no longer loading, and every object the reader made is gone.
TEST_F(Streaming, MalformedDescriptionsNameTheirLine) {
  const std::string head = "object Root: TThing\n";
  std::string hugeHex = head + "  Data = {\n";
  // Each line holds 1024 digits, that is 512 bytes. 16 MiB / 512 is 32768 lines, and the one added
  // takes the data just over the limit, while each single line stays short and does not meet the
  // line limit instead.
  for (std::size_t i = 0; i < (std::size_t{16} << 20) / 512 + 1; ++i) hugeHex += std::string(1024, 'A') + "\n";
  hugeHex += "  }\nend\n";
  // The string alone has one character more than 16 MiB, so the line is over the limit before its
  // other parts are counted.
  const std::string longLine = head + "  Text = '" + std::string((std::size_t{16} << 20) + 1, 'x') + "'\nend\n";
  // The expected line is where the trouble shows. A missing 'end' or an unterminated list is
  // reported on the last line read, with the opening line in the message, but too much hex data is
  // reported on the line where it opened. A reference to a missing component is reported on its
  // Link line, although it can be settled only after all objects are read.
  const std::vector<TBadText> rows = {
      {"empty", "", 1, "expected 'object'"},
      {"garbage first", "\n\n%%%\n", 3, "expected 'object', found '%'"},
      {"root of another class", "object Root: TPanel\nend\n", 1, "expected an object of class TThing"},
      {"NUL in the header", std::string("object Root") + '\0' + ": TThing\nend\n", 1,
       "expected ':' or the end of the line after 'Root', found byte 0x00"},
      {"unknown class", head + "  object A: TNoSuchClass\n  end\nend\n", 2, "unknown class TNoSuchClass"},
      {"unknown property", head + "  Number = 1\n  Colur = clRed\nend\n", 3, "TThing has no property Colur"},
      {"string for a number", head + "  Number = 'x'\nend\n", 2, "Number: expected a number, found a string"},
      {"number for a boolean", head + "  Flag = 1\nend\n", 2, "Flag: expected True or False"},
      {"set for a string", head + "  Text = [akLeft]\nend\n", 2, "Text: expected a string, found a set"},
      {"beyond 32 bits", head + "  Number = 2147483648\nend\n", 2, "Number: 2147483648 is out of range"},
      {"beyond 64 bits", head + "  Number = -99999999999999999999\nend\n", 2, "number out of range"},
      {"beyond a byte", head + "  Byte = 256\nend\n", 2, "Byte: 256 is out of range (0 to 255)"},
      {"fraction", head + "  Number = 1.5\nend\n", 2, "only whole numbers"},
      {"digits and letters", head + "  Number = 12ab\nend\n", 2, "malformed number"},
      {"unknown name", head + "  Kind = alMiddle\nend\n", 2, "Kind: expected one of alNone"},
      {"unknown set element", head + "  Bits = [akLeft, akNowhere]\nend\n", 2, "unknown set element 'akNowhere'"},
      {"unknown colour", head + "  Colour = clNoSuchColour\nend\n", 2, "unknown colour 'clNoSuchColour'"},
      {"colour beyond 32 bits", head + "  Colour = 4294967296\nend\n", 2, "out of range"},
      {"missing component", head + "  object A: TThing\n    Link = Ghost\n  end\nend\n", 3, "Link: no component named Ghost"},
      {"component of another class", head + "  Link = O\n  object O: TOther\n  end\nend\n", 2, "O (TOther) is not a component"},
      {"reference as a string", head + "  Link = 'A'\nend\n", 2, "Link: expected a component name"},
      {"duplicate name", head + "  object A: TThing\n  end\n  object a: TThing\n  end\nend\n", 4, "duplicate component name a"},
      {"the root's name again", head + "  object Root: TThing\n  end\nend\n", 2, "duplicate component name Root"},
      {"form inside", head + "  object F: TForm\n  end\nend\n", 2, "TForm cannot be created inside"},
      {"missing end", head + "  object A: TThing\n    Number = 1\n", 3, "'end' missing for object A (line 2)"},
      {"missing root end", head + "  Number = 1\n\n", 3, "'end' missing for object Root (line 1)"},
      {"unterminated string", head + "  Text = 'abc\nend\n", 2, "unterminated string"},
      {"string cut at the end", head + "  Text = 'abc", 2, "unterminated string"},
      {"unterminated list", head + "  Ints = (1\n  2\n", 3, "unterminated list (opened on line 2)"},
      {"unterminated set", head + "  Bits = [akLeft", 2, "unterminated set"},
      {"unterminated hex", head + "  Data = {0011\n", 2, "unterminated hex data (opened on line 2)"},
      {"odd hex digits", head + "  Data = {001}\nend\n", 2, "odd number of hex digits"},
      {"not hex", head + "  Data = {00GG}\nend\n", 2, "unexpected 'G' in hex data"},
      {"list in a list", head + "  Ints = ((1))\nend\n", 2, "a list holds numbers, strings and names only"},
      {"string in a number list", head + "  Ints = (1 'a')\nend\n", 2, "Ints: expected a number, found a string"},
      {"odd point list", head + "  Points = (1 2 3)\nend\n", 2, "pairs of numbers"},
      {"size of three", head + "  Size = (1 2 3)\nend\n", 2, "expected two numbers"},
      {"missing equals", head + "  Number 5\nend\n", 2, "expected '=' after Number"},
      {"missing value", head + "  Number =\nend\n", 2, "expected a value"},
      {"two values", head + "  Number = 5 6\nend\n", 2, "expected the end of the line after the value"},
      {"text after the end", head + "end\nobject X: TThing\nend\n", 3, "after the last 'end'"},
      {"invalid UTF-8", head + "  Text = 'a\xFF'\nend\n", 2, "invalid UTF-8"},
      {"unpaired surrogate", head + "  Text = #55357'x'\nend\n", 2, "unpaired surrogate"},
      {"character code too large", head + "  Text = #1114112\nend\n", 2, "character code out of range"},
      {"plus without a string", head + "  Text = 'a' +\n  5\nend\n", 3, "expected a string after '+'"},
      {"collection", head + "  Ints = <>\nend\n", 2, "collections are not supported"},
      {"nesting thousands deep", Nested(5000), 65, "nested deeper than 64"},
      {"hex data beyond 16 MiB", hugeHex, 2, "hex data larger than 16 MiB"},
      {"line beyond 16 MiB", longLine, 2, "line longer than 16 MiB"},
  };
  for (const TBadText& row : rows) {
    SCOPED_TRACE(row.Name);
    // Taken before the root is made, so that the check at the end can allow for exactly one more
    // object.
    const int aliveBefore = TThing::Alive;
    TThing root(nullptr);
    // The header of most rows says Root. A name other than that shows whether the old one is put
    // back after the failure.
    root.SetName("Before");
    try {
      ReadComponent(row.Text, root);
      // Reached only if the read did not throw. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), row.Line) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
      // Searching backwards from position 0 can match only at the very start, so this checks that
      // the message begins with its line number.
      EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(row.Line) + ": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_TRUE(root.Kids.empty());
    EXPECT_EQ(root.Name(), "Before");
    EXPECT_FALSE(root.HasState(csLoading));
    // The one extra object is the root of this row, which is still alive here. Anything above that
    // would be an object the reader made and did not delete.
    EXPECT_EQ(TThing::Alive, aliveBefore + 1);
  }
}

TEST_F(Streaming, HexDataOfMegabytesIsAccepted) {
  std::string hex;
  // Four MiB of data take 8 MiB of digits, all on one line, so both the data and the line stay
  // below their limits of 16 MiB.
  for (int i = 0; i < (4 << 20); ++i) hex += "A5";
  TThing root(nullptr);
  ReadComponent("object R: TThing\n  Data = {" + hex + "}\nend\n", root);
  // Fatal on a mismatch, because back() on an empty vector is undefined.
  ASSERT_EQ(root.Data.size(), std::size_t{4} << 20);
  EXPECT_EQ(root.Data.back(), 0xA5);
}

// The core's classes: controls become children of the form or panel they are written in,
// image lists and popup menus are only owned, menu items join their menu; design positions,
// DesignSize and TabOrder come back, ExplicitTop is accepted and not written.
TEST_F(Streaming, PlatformClassesBuildTheirTrees) {
  // A real image list produces the stream for the description, so the test does not depend on a
  // fixed dump of its bytes.
  TImageList icons(nullptr);
  icons.SetSize(2, 1);
  TBitmap picture;
  picture.SetSize(2, 1);
  picture.SetPixelRGB(0, 0, clRed);
  icons.Add(picture, {false, true});
  std::string hex;
  // Each byte becomes two digits, the high half first: 0x4C gives 4 and then C.
  for (std::uint8_t b : icons.WriteStream()) {
    static const char kHex[] = "0123456789ABCDEF";
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  // Images gives Height before Width, but the text written later is expected to have Width first:
  // the order comes from the class, not from the description. The size given here, 2 by 1, agrees
  // with the list that made the stream.
  const std::string text =
      "object F: TForm\n"
      "  Left = 0\n"
      "  Top = 0\n"
      "  Caption = 'Form'\n"
      "  ClientHeight = 120\n"
      "  ClientWidth = 200\n"
      "  Color = clBtnFace\n"
      "  Font.Charset = DEFAULT_CHARSET\n"
      "  Font.Color = clWindowText\n"
      "  Font.Height = -11\n"
      "  Font.Name = 'Tahoma'\n"
      "  Font.Style = []\n"
      "  OldCreateOrder = False\n"
      "  PixelsPerInch = 96\n"
      "  TextHeight = 13\n"
      "  object Outer: TPanel\n"
      "    Left = 0\n"
      "    Top = 0\n"
      "    Width = 200\n"
      "    Height = 60\n"
      "    Align = alTop\n"
      "    Color = clSilver\n"
      "    ParentBackground = False\n"
      "    TabOrder = 0\n"
      "    ExplicitTop = 8\n"
      "    DesignSize = (200 60)\n"
      "    object Inner: TPanel\n"
      "      Left = 150\n"
      "      Top = 10\n"
      "      Width = 40\n"
      "      Height = 30\n"
      "      Anchors = [akTop, akRight]\n"
      "      BevelOuter = bvLowered\n"
      "      Caption = 'In'\n"
      "      TabOrder = 0\n"
      "    end\n"
      "  end\n"
      "  object Images: TImageList\n"
      "    Left = 8\n"
      "    Top = 112\n"
      "    Height = 1\n"
      "    Width = 2\n"
      "    Bitmap = {" + hex + "}\n"
      "  end\n"
      "  object Menu: TPopupMenu\n"
      "    Left = 48\n"
      "    Top = 112\n"
      "    Alignment = paRight\n"
      "    object One: TMenuItem\n"
      "      Caption = 'One'\n"
      "    end\n"
      "    object Line: TMenuItem\n"
      "      Caption = '-'\n"
      "    end\n"
      "    object More: TMenuItem\n"
      "      Caption = 'More'\n"
      "      object Two: TMenuItem\n"
      "        Caption = 'Two'\n"
      "      end\n"
      "    end\n"
      "  end\n"
      "end\n";
  TForm form(nullptr);
  ReadComponent(text, form);

  auto* outer = dynamic_cast<TPanel*>(form.FindComponent("Outer"));
  auto* inner = dynamic_cast<TPanel*>(form.FindComponent("Inner"));
  auto* images = dynamic_cast<TImageList*>(form.FindComponent("Images"));
  auto* menu = dynamic_cast<TPopupMenu*>(form.FindComponent("Menu"));
  ASSERT_TRUE(outer && inner && images && menu);
  EXPECT_EQ(form.Caption(), "Form");
  EXPECT_EQ(form.ClientWidth(), 200);
  EXPECT_EQ(outer->Parent(), &form);
  // Parent and owner differ for a nested control: Inner sits in the panel it is written in, but
  // the form owns it, as it owns the other named components.
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(inner->Owner(), &form);
  EXPECT_EQ(outer->DesignSize(), (TSize{200, 60}));
  EXPECT_EQ(outer->Color(), clSilver);
  EXPECT_FALSE(outer->ParentBackground());
  EXPECT_EQ(inner->BevelOuter(), bvLowered);
  EXPECT_EQ(inner->Anchors(), akTop | akRight);
  EXPECT_EQ(images->DesignPos(), (TPoint{8, 112}));
  ASSERT_EQ(images->Count(), 1);
  EXPECT_EQ(menu->DesignPos(), (TPoint{48, 112}));
  EXPECT_EQ(menu->Alignment(), paRight);
  // The count is checked before the items are indexed. The three are One, Line and More, and Two
  // is counted under More only.
  ASSERT_EQ(menu->Items()->Count(), 3);
  // A caption of just "-" makes the item a separator.
  EXPECT_TRUE(menu->Items()->Items(1)->IsLine());
  ASSERT_EQ(menu->Items()->Items(2)->Count(), 1);
  EXPECT_EQ(menu->Items()->Items(2)->Items(0)->Caption(), "Two");

  const std::string w = WriteComponent(form);
  EXPECT_EQ(w.find("ExplicitTop"), std::string::npos);
  // The indentation is part of what is searched for, so a property written at the wrong depth is
  // not found.
  for (const char* present : {"    DesignSize = (200 60)\n", "  object Images: TImageList\n    Left = 8\n    Top = 112\n",
                              "    Width = 2\n    Height = 1\n    Bitmap = {", "    Alignment = paRight\n",
                              "      object Two: TMenuItem\n        Caption = 'Two'\n", "      TabOrder = 0\n"})
    EXPECT_NE(w.find(present), std::string::npos) << present;
  // Controls come first, then the components without a parent, each in creation order.
  EXPECT_LT(w.find("object Outer"), w.find("object Images"));
  EXPECT_LT(w.find("object Images"), w.find("object Menu"));

  TForm again(nullptr);
  ReadComponent(w, again);
  EXPECT_EQ(WriteComponent(again), w);
}

TEST_F(Streaming, PlatformClassErrorsLeaveTheFormEmpty) {
  // Built from the constant, so the rows and their messages follow along if the limit changes.
  // kBeyond is the first value past it.
  const std::string kMax = std::to_string(kMaxExtent), kBeyond = std::to_string(kMaxExtent + 1);
  // Most of these faults lie in an object inside the form and are expected on the exact line, not
  // on that of the enclosing object. Positions may be negative and sizes may not, so the ranges in
  // the messages start at -kMaxExtent for Left and at 0 for widths.
  const std::vector<TBadText> rows = {
      {"item in a panel", "object F: TForm\n  object P: TPanel\n    object M: TMenuItem\n    end\n  end\nend\n", 3,
       "TPanel cannot hold a TMenuItem"},
      {"panel in a menu", "object F: TForm\n  object M: TPopupMenu\n    object P: TPanel\n    end\n  end\nend\n", 3,
       "TPopupMenu holds only TMenuItem objects"},
      {"holds no objects", "object F: TForm\n  object I: TImageList\n    object J: TImageList\n    end\n  end\nend\n", 3,
       "TImageList cannot hold other objects"},
      {"item in the form", "object F: TForm\n  object M: TMenuItem\n  end\nend\n", 2, "belongs inside a TPopupMenu"},
      {"image list of width 0", "object F: TForm\n  object I: TImageList\n    Width = 0\n  end\nend\n", 3,
       "Width: 0 is out of range (1 to 256)"},
      {"stream cut short", "object F: TForm\n  object I: TImageList\n    Bitmap = {494C0101}\n  end\nend\n", 3,
       "Bitmap: image-list stream: truncated"},
      {"position beyond the largest extent", "object F: TForm\n  object P: TPanel\n    Left = " + kBeyond + "\n  end\nend\n", 3,
       "Left: " + kBeyond + " is out of range (-" + kMax + " to " + kMax + ")"},
      {"negative width", "object F: TForm\n  object P: TPanel\n    Width = -1\n  end\nend\n", 3,
       "Width: -1 is out of range (0 to " + kMax + ")"},
      {"width beyond the largest extent", "object F: TForm\n  ClientWidth = " + kBeyond + "\nend\n", 2,
       "ClientWidth: " + kBeyond + " is out of range (0 to " + kMax + ")"},
      {"design size beyond the largest extent", "object F: TForm\n  object P: TPanel\n    DesignSize = (" + kBeyond + " 1)\n  end\nend\n", 3,
       "DesignSize: " + kBeyond + " is out of range"},
      {"font of a mile", "object F: TForm\n  Font.Height = -5000\nend\n", 2, "Font.Height: -5000 is out of range"},
      {"unknown alignment", "object F: TForm\n  object M: TPopupMenu\n    Alignment = paMiddle\n  end\nend\n", 3,
       "Alignment: expected one of paLeft, paRight, paCenter"},
      {"unknown form property", "object F: TForm\n  Width = 5\n  BorderStyle = bsNone\nend\n", 3,
       "TForm has no property BorderStyle"},
  };
  for (const TBadText& row : rows) {
    SCOPED_TRACE(row.Name);
    TForm form(nullptr);
    try {
      ReadComponent(row.Text, form);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), row.Line) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
    }
    // Owned components and child controls are looked at separately, since a control left in either
    // list would show that the failed read was not fully undone.
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
  }
}

// Anchors and alignment cannot take bounds beyond what the reader takes: a description written
// at the largest extent reads back unchanged.
TEST_F(Streaming, BoundsStayWithinWhatTheReaderTakes) {
  TForm form(nullptr);
  form.SetName("F");
  auto* panel = new TPanel(&form);
  panel->SetName("P");
  panel->SetParent(&form);
  // The panel starts with its right edge 5 below the limit, its top at the lowest position allowed
  // and the greatest height, so that little is needed to push it out of range.
  panel->SetBounds(kMaxExtent - 10, -kMaxExtent, 5, kMaxExtent);
  panel->SetAnchors(akRight | akTop);
  // One more than the limit, and expected to be cut back to it. The panel hangs on the right edge
  // only, so it would move along by as much as the form widens, well past the limit if nothing
  // held it.
  form.SetClientWidth(kMaxExtent + 1);
  EXPECT_EQ(form.ClientWidth(), kMaxExtent);
  form.SetClientWidth(kMaxExtent);
  form.SetClientHeight(1);
  // Shrinking to almost nothing first makes the next growth as large as it can be.
  form.SetClientWidth(0);
  // Anchored on all sides, the panel would stretch with the form. Growing the height from 1 to
  // kMaxExtent would add kMaxExtent - 1 to it, so the result depends on the bounds being limited.
  panel->SetAnchors(akLeft | akRight | akTop | akBottom);
  form.SetClientWidth(kMaxExtent);
  form.SetClientHeight(kMaxExtent);
  EXPECT_GE(panel->Left(), -kMaxExtent);
  EXPECT_LE(panel->Width(), kMaxExtent);
  EXPECT_LE(panel->Height(), kMaxExtent);
  const std::string written = WriteComponent(form);
  TForm again(nullptr);
  // This is the real check: the reader refuses bounds outside its range, so a value past the limit
  // in the written text would throw here and fail the test.
  ReadComponent(written, again);
  EXPECT_EQ(WriteComponent(again), written);
  // Beyond the limits SetBounds keeps to them.
  panel->SetAnchors(akLeft | akTop);
  // Each argument is limited by itself first: left to -kMaxExtent, the other three to kMaxExtent.
  // The right edge is then -kMaxExtent + kMaxExtent = 0 and the bottom kMaxExtent + kMaxExtent, so
  // an edge may lie beyond the limit although position and size do not.
  panel->SetBounds(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX);
  EXPECT_EQ(panel->BoundsRect(), (TRect{-kMaxExtent, kMaxExtent, 0, 2 * kMaxExtent}));
}

// The root's own properties, set before the error, get their old values back: the form's
// description reads the same as before the failed read.
TEST_F(Streaming, FailedReadLeavesTheRootAsItWas) {
  const std::string head = "object F: TForm\n  Caption = 'Read'\n  ClientWidth = 123\n  Color = clRed\n"
                           "  Font.Height = -20\n";
  const std::vector<TBadText> rows = {
      {"bad root property", head + "  Width = 'x'\nend\n", 6, "Width: expected a number"},
      {"bad child", head + "  object P: TPanel\n    Left = 2147483647\n  end\nend\n", 7, "Left:"},
      {"missing end", head + "  object P: TPanel\n  end\n", 7, "'end' missing for object F"},
      {"unknown class", head + "  object P: TPanel\n  end\n  object X: TNoSuchClass\n  end\nend\n", 8,
       "unknown class TNoSuchClass"},
  };
  for (const TBadText& row : rows) {
    SCOPED_TRACE(row.Name);
    TForm form(nullptr);
    // Each value differs from the one in the description, so a property that was not put back
    // shows up in the comparison.
    form.SetName("Before");
    form.SetCaption("Kept");
    form.SetClientWidth(200);
    form.SetColor(clGreen);
    form.Font().SetHeight(-13);
    // The whole description serves as the snapshot, taken after the values above are set. It
    // covers the name and all written properties, not only the four checked by themselves below.
    const std::string before = WriteComponent(form);
    try {
      ReadComponent(row.Text, form);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), row.Line) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.Message), std::string::npos) << e.what();
    }
    EXPECT_EQ(WriteComponent(form), before);
    EXPECT_EQ(form.Caption(), "Kept");
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(form.Color(), clGreen);
    EXPECT_EQ(form.Font().Height(), -13);
  }
}

// Names are looked up among all the root's components, whatever the case of their letters: the
// ones it owned before the description was read, the ones the reader made, and the ones those
// made on the root themselves.
TEST_F(Streaming, NamesAreFoundAmongAllTheRootsComponents) {
  struct TRow {
    const char* Name;
    std::string Body;
    const char* Error;   // nullptr: read, and A links to the component named Target
    const char* Target;
  };
  // The names are spelled in another case than the component they mean, except for the declared
  // names Target is looked up by. Three rows succeed and two fail, and Body holds only what goes
  // inside the root.
  const std::vector<TRow> rows = {
      {"owned before, taken again", "  object KEPT: TThing\n  end\n", "duplicate component name KEPT", nullptr},
      {"owned before, linked", "  object A: TThing\n    Link = kept\n  end\n", nullptr, "Kept"},
      {"made by a component, taken again", "  object M: TMaker\n  end\n  object made: TThing\n  end\n",
       "duplicate component name made", nullptr},
      {"made by a component, linked",
       "  object M: TMaker\n  end\n  object A: TThing\n    Link = MADE\n  end\n  object B: TThing\n  end\n",
       nullptr, "Made"},
      {"read, linked before it comes", "  object A: TThing\n    Link = b\n  end\n  object B: TThing\n  end\n", nullptr,
       "B"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TThing root(nullptr);
    (new TThing(&root))->SetName("Kept");
    try {
      // The root already owns Kept at this point, so the reader meets a component that it did not
      // create.
      ReadComponent("object Root: TThing\n" + row.Body + "end\n", root);
      EXPECT_EQ(row.Error, nullptr) << "no error";
    } catch (const EReadError& e) {
      // Fatal, because the next line searches for Error and a null pointer cannot be searched for.
      ASSERT_NE(row.Error, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(row.Error), std::string::npos) << e.what();
      // After an expected error there is no A left to check.
      continue;
    }
    auto* a = dynamic_cast<TThing*>(root.FindComponent("A"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->Link, nullptr);
    EXPECT_EQ(a->Link->Name(), row.Target);
    // The name alone would not tell two components apart, so this also asks that the link points
    // to the very object the root finds.
    EXPECT_EQ(a->Link, root.FindComponent(row.Target));
  }
}

// A name or value quoted in a message: whole up to 80 characters, else cut after the 80th
// (whole UTF-8 sequences) and followed by its length in bytes.
TEST(MessageEcho, CutsAfter80Characters) {
  // Makes characters and bytes differ: 80 of these are 160 bytes and still come back whole, while
  // 81 are cut and reported as 162 bytes.
  const std::string e = "\xC3\xA9";  // é, two bytes
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct TCase {
    std::string Text, Echo;
  };
  // In the last case the 80th character is the three-byte euro sign. It has to be kept whole, and
  // the length given is that of the full text: 79 + 3 + 2 = 84 bytes.
  for (const TCase& c : std::vector<TCase>{
           {"", ""},
           {"Caption", "Caption"},
           {std::string(80, 'Q'), std::string(80, 'Q')},
           {std::string(81, 'Q'), std::string(80, 'Q') + "\xE2\x80\xA6 (81 bytes)"},
           {std::string(40000000, 'Q'), std::string(80, 'Q') + "\xE2\x80\xA6 (40000000 bytes)"},
           {times(e, 80), times(e, 80)},
           {times(e, 81), times(e, 80) + "\xE2\x80\xA6 (162 bytes)"},
           {std::string(79, 'Q') + "\xE2\x82\xAC" + "QQ", std::string(79, 'Q') + "\xE2\x82\xAC\xE2\x80\xA6 (84 bytes)"},
       }) {
    // Traces the length rather than the text, which in one case is 40 million characters long.
    SCOPED_TRACE(c.Text.size());
    EXPECT_EQ(MessageEcho(c.Text), c.Echo);
  }
}

// The reader's errors quote a long name or value cut, whatever else they say.
TEST_F(Streaming, LongNamesAreCutInMessages) {
  const std::string w(100000, 'Q');
  const std::string cut = std::string(80, 'Q') + "\xE2\x80\xA6 (100000 bytes)";
  // Each text puts the long name in another kind of error: wrong root class, unknown property,
  // unknown class, unknown colour, duplicate name and missing 'end'. The header "object TForm" has
  // no colon and gives the class alone.
  for (const std::string& text :
       {"object a: " + w + "\nend\n", "object TForm\n  " + w + " = 1\nend\n",
        "object TForm\n  object a: " + w + "\n  end\nend\n", "object TForm\n  Color = " + w + "\nend\n",
        "object TForm\n  object " + w + ": TPanel\n  end\n  object " + w + ": TPanel\n  end\nend\n",
        "object TForm\n  object " + w + ": TPanel\n"}) {
    TForm form(nullptr);
    try {
      ReadComponent(text, form);
      ADD_FAILURE() << "no error: " << text.substr(0, 30);
    } catch (const EReadError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(cut), std::string::npos) << what.substr(0, 300);
      // The cut quote takes 98 bytes, so 400 leaves room for the wording around it but not for a
      // second copy of the name at full length.
      EXPECT_LT(what.size(), 400u) << what.substr(0, 300);
    }
  }
}

TEST_F(Streaming, SingleValuesParseAndFormat) {
  // The + joins two strings and #33 adds the character "!", all within one value.
  EXPECT_EQ(ParseValue("'a' + 'b'#33").Str, "ab!");
  // A bare name is kept as it was written. Its meaning as a colour is not looked up here, since a
  // value alone does not say which property it is for.
  EXPECT_EQ(ParseValue("clWhite").Str, "clWhite");
  // Formatting puts a space after the comma that the input did not have, so a set comes out in one
  // fixed form.
  EXPECT_EQ(FormatValue(ParseValue("[akLeft,akTop]")), "[akLeft, akTop]");
  EXPECT_EQ(FormatValue(ParseValue("'it''s'")), "'it''s'");
  try {
    // The second argument is the line number to report. The value ends after 5, so the 6 is an
    // error, and it has to carry the 7 given here.
    ParseValue("5 6", 7);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Line(), 7);
  }
}

}  // namespace
