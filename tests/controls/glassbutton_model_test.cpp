// The glass button's model: construction values, the setters that do more than store, and the
// references to an image list and a menu that may be freed before the button.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>
#include <string>
#include <memory>
#include <vector>

#include <QvControls/forms.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvRegister.h>
#include <QvControls/streaming.h>
#include "qvGlassButton_p.h"

using namespace qv;

namespace {

TEST(GlassButtonModel, ConstructionValues) {
  TqvGlassButton b(nullptr);
  EXPECT_EQ(b.Color(), 0x00FFFFFF);
  EXPECT_EQ(b.ColorDown(), 0);
  EXPECT_EQ(b.ColorFrame(), 0x00808080);
  EXPECT_EQ(b.ColorFocused(), 0x0000FFFF);
  EXPECT_EQ(b.ColorShadow(), 0);
  EXPECT_EQ(b.GlossyLevel(), 37);
  // The gloss is the level scaled to a range of 64: 37 * 64 / 100 = 23.68, held as 24.
  EXPECT_EQ(Gloss(b), 24);
  EXPECT_EQ(b.ImageIdx(), -1);
  EXPECT_EQ(b.ImageOffset(), 4);
  EXPECT_EQ(b.ImageSpacing(), 4);
  EXPECT_EQ(b.ShadowStyle(), ssGlow);
  EXPECT_EQ(b.DropDownAlignment(), paLeft);
  EXPECT_EQ(b.Width(), 57);
  EXPECT_EQ(b.Height(), 27);
  EXPECT_EQ(b.Font().Name(), "Tahoma");
  EXPECT_EQ(b.Font().Size(), 8);
  EXPECT_EQ(b.Font().Color(), clWhite);
  EXPECT_FALSE(b.ParentFont());
  // The index tells which section the pointer is on: 0 for the main one, 1 for the arrow zone, -1
  // for neither.
  EXPECT_EQ(BtnIdx(b), -1);
  EXPECT_FALSE(ButtonDown(b));
  EXPECT_FALSE(PopupOpen(b));
  EXPECT_EQ(b.ControlStyle(), csCaptureMouse | csClickEvents | csSetCaption);
  EXPECT_FALSE(b.Arrow() || b.DuoStyle() || b.Down() || b.Glossy() || b.SingleBorder());
  EXPECT_EQ(b.Images(), nullptr);
  EXPECT_EQ(b.DropDownMenu(), nullptr);
}

TEST(GlassButtonModel, GlossyLevelIsLimitedAndScaled) {
  struct Case {
    int level, read, gloss;
  };
  // The gloss column is level * 64 / 100 rounded to the nearest whole number: 5 gives 3.2 and so
  // 3, 20 gives 12.8 and so 13. A level above 100 is cut to 100 before scaling, so 150 and 255
  // both read back as 100 with a gloss of 64. A plain truncating division would fail at 20 and at
  // 37.
  for (Case c : {Case{0, 0, 0}, {5, 5, 3}, {20, 20, 13}, {37, 37, 24}, {50, 50, 32}, {100, 100, 64},
                 {150, 100, 64}, {255, 100, 64}}) {
    TqvGlassButton b(nullptr);
    b.SetGlossyLevel(static_cast<std::uint8_t>(c.level));
    EXPECT_EQ(b.GlossyLevel(), c.read) << c.level;
    EXPECT_EQ(Gloss(b), c.gloss) << c.level;
  }
}

// Color and ColorFrame turn a system colour into RGB when it is assigned, so the getter no longer
// returns the constant. ColorDown and ColorFocused hand back the constant itself.
TEST(GlassButtonModel, SystemColoursResolveOnlyWhereTheFieldTakesRGB) {
  TqvGlassButton b(nullptr);
  b.SetColor(clBtnFace);
  EXPECT_EQ(b.Color(), ColorToRGB(clBtnFace));
  b.SetColorFrame(clBtnFace);
  EXPECT_EQ(b.ColorFrame(), ColorToRGB(clBtnFace));
  b.SetColorDown(clBtnFace);
  EXPECT_EQ(b.ColorDown(), clBtnFace);
  b.SetColorFocused(clBtnFace);
  EXPECT_EQ(b.ColorFocused(), clBtnFace);
}

TEST(GlassButtonModel, ShadowColourSplitsIntoGlowBytes) {
  TqvGlassButton b(nullptr);
  // 4227327 is 0x4080FF. The lowest byte of a colour is red, so the parts are R = FF, G = 80 and B
  // = 40.
  b.SetColorShadow(4227327);
  EXPECT_EQ(b.ColorShadow(), 4227327);
  EXPECT_EQ(GlowColorRGB(b).R, 0xFF);
  EXPECT_EQ(GlowColorRGB(b).G, 0x80);
  EXPECT_EQ(GlowColorRGB(b).B, 0x40);
  b.SetColorShadow(clBtnFace);  // read back as assigned, the bytes from the moment of assignment
  EXPECT_EQ(b.ColorShadow(), clBtnFace);
  EXPECT_EQ(GlowColorRGB(b).R, GetRValue(ColorToRGB(clBtnFace)));
}

TEST(GlassButtonModel, OwnerThatIsAWindowBecomesTheParent) {
  TForm form(nullptr);
  auto* onForm = new TqvGlassButton(&form);
  EXPECT_EQ(onForm->Parent(), &form);
  // Taking the parent leaves the constructed size alone and puts the button at the origin, so
  // right and bottom equal the width 57 and the height 27.
  EXPECT_EQ(onForm->BoundsRect(), (TRect{0, 0, 57, 27}));
  TComponent plain(nullptr);
  auto* onComponent = new TqvGlassButton(&plain);
  EXPECT_EQ(onComponent->Parent(), nullptr);
}

// Setting Images or DropDownMenu requests no repaint; ImageIdx does.
TEST(GlassButtonModel, WhichSettersInvalidate) {
  TForm form(nullptr);
  auto* b = new TqvGlassButton(&form);
  TImageList il(nullptr);
  TPopupMenu pm(nullptr);
  // Composing the surface first clears the stale flag. Without that start the checks below could
  // not tell which setter raised it, hence the ASSERT.
  b->UpdateSurface(true);
  ASSERT_FALSE(b->SurfaceStale());
  b->SetImages(&il);
  b->SetDropDownMenu(&pm);
  b->SetDropDownAlignment(paRight);
  EXPECT_FALSE(b->SurfaceStale());
  b->SetImageIdx(2);
  EXPECT_TRUE(b->SurfaceStale());
  // The list and the menu are locals declared after the form, so they are destroyed before it. The
  // button is let go of both while all of them still exist.
  b->SetImages(nullptr);
  b->SetDropDownMenu(nullptr);
}

TEST(GlassButtonModel, FreedReferencesAreForgottenAndOutliveTheButton) {
  TForm form(nullptr);
  auto* b = new TqvGlassButton(&form);
  auto il = std::make_unique<TImageList>(nullptr);
  auto pm = std::make_unique<TPopupMenu>(nullptr);
  b->SetImages(il.get());
  b->SetDropDownMenu(pm.get());
  // The button still holds both pointers when their targets are destroyed here, so the getters
  // below return null only if the button learns of the destruction.
  il.reset();
  pm.reset();
  EXPECT_EQ(b->Images(), nullptr);
  EXPECT_EQ(b->DropDownMenu(), nullptr);

  // Destroying the button leaves its image list and menu alive.
  TImageList il2(nullptr);
  TPopupMenu pm2(nullptr);
  auto* b2 = new TqvGlassButton(&form);
  b2->SetImages(&il2);
  b2->SetDropDownMenu(&pm2);
  // The button goes while the form that owns it, the list and the menu are all still alive.
  // Reading a member of each afterwards shows that the button did not take ownership of what it
  // refers to.
  delete b2;
  EXPECT_EQ(il2.Width(), 16);
  EXPECT_NE(pm2.Items(), nullptr);
}

}  // namespace

namespace {

// Bounds far beyond what a window system can show are held at the largest extent (what a form
// description reads back) and do not fail.
TEST(GlassButtonModel, ExtremeBoundsAreKept) {
  TForm form(nullptr);
  auto* b = new TqvGlassButton(&form);
  // These are the ends of the int range, where Left + Width would overflow. Top uses -2147483647,
  // whose negation still fits an int.
  b->SetBounds(2147483647, -2147483647, 2147483647, 2147483647);
  EXPECT_EQ(b->Left(), kMaxExtent);
  EXPECT_EQ(b->Top(), -kMaxExtent);
  EXPECT_EQ(b->Width(), kMaxExtent);
  EXPECT_EQ(b->Height(), kMaxExtent);
  // Back at an ordinary size before composing, the button must still give a surface of the right
  // width.
  b->SetBounds(3, 3, 57, 27);
  b->UpdateSurface(true);
  EXPECT_EQ(b->Surface().Width(), 57);
}

}  // namespace

namespace {

// A value equal to its declared default is not written, so it comes back with the
// constructor's value; every other value comes back as it was.
TEST(GlassButtonModel, DeclaredDefaultRoundTrip) {
  RegisterQvControls();
  // The field back is the value expected after writing and reading, which is not always the one
  // that set assigned. A 64-bit integer lets colours, levels, indexes and enum values share one
  // column.
  struct Case {
    const char* name;
    std::function<void(TqvGlassButton&)> set;
    std::function<std::int64_t(TqvGlassButton&)> get;
    std::int64_t back;
  };
  // The first four cases assign a declared default that differs from the constructor's value:
  // GlossyLevel 20 is left out of the text, so the new button keeps its 37. The other five assign
  // values that are written and come back unchanged.
  const std::vector<Case> cases{
      {"ColorDown gray", [](TqvGlassButton& b) { b.SetColorDown(clGray); }, [](TqvGlassButton& b) { return b.ColorDown(); }, clBlack},
      {"Color F4F4F4", [](TqvGlassButton& b) { b.SetColor(0x00F4F4F4); }, [](TqvGlassButton& b) { return b.Color(); }, clWhite},
      {"ColorFrame silver", [](TqvGlassButton& b) { b.SetColorFrame(clSilver); }, [](TqvGlassButton& b) { return b.ColorFrame(); }, clGray},
      {"GlossyLevel 20", [](TqvGlassButton& b) { b.SetGlossyLevel(20); }, [](TqvGlassButton& b) { return b.GlossyLevel(); }, 37},
      {"ColorDown other", [](TqvGlassButton& b) { b.SetColorDown(0x123456); }, [](TqvGlassButton& b) { return b.ColorDown(); }, 0x123456},
      {"ColorDown system", [](TqvGlassButton& b) { b.SetColorDown(clBtnFace); }, [](TqvGlassButton& b) { return b.ColorDown(); }, clBtnFace},
      {"GlossyLevel 5", [](TqvGlassButton& b) { b.SetGlossyLevel(5); }, [](TqvGlassButton& b) { return b.GlossyLevel(); }, 5},
      {"ShadowStyle none", [](TqvGlassButton& b) { b.SetShadowStyle(ssNone); }, [](TqvGlassButton& b) { return b.ShadowStyle(); }, ssNone},
      {"ImageIdx 3", [](TqvGlassButton& b) { b.SetImageIdx(3); }, [](TqvGlassButton& b) { return b.ImageIdx(); }, 3},
  };
  for (const Case& c : cases) {
    TForm form(nullptr);
    form.SetName("F");
    auto* b = new TqvGlassButton(&form);
    b->SetName("b");
    c.set(*b);
    const std::string text = WriteComponent(form);
    TForm again(nullptr);
    ReadComponent(text, again);
    // The cast gives null both when no component has the name and when it is of another class. The
    // ASSERT then ends the test before the pointer is used, printing the text that was read.
    auto* read = dynamic_cast<TqvGlassButton*>(again.FindComponent("b"));
    ASSERT_NE(read, nullptr) << c.name << "\n" << text;
    EXPECT_EQ(c.get(*read), c.back) << c.name << "\n" << text;
  }
}

}  // namespace

namespace {

// The base's published properties, on both controls: read from a description into the control,
// written back as read, left out at their declared defaults; Hint with ShowHint is the widget's
// tooltip and Cursor its mouse cursor.
TEST(PublishedBase, BothControlsReadAndWriteThem) {
  RegisterQvControls();
  // The same strings serve as input and as the expected output, so each has to be spelled exactly
  // as WriteComponent prints it.
  const std::vector<std::string> lines{
      "Tag = 7",           "AlignWithMargins = True", "Cursor = crHandPoint", "Hint = 'Opens a file'",
      "HelpType = htKeyword", "HelpKeyword = 'open'",   "HelpContext = 12",     "Margins.Left = 0",
      "Margins.Top = 1",   "Margins.Right = 2",        "Margins.Bottom = 40",  "CustomHint = other",
      "ParentCustomHint = False", "AutoSize = True",   "ShowHint = True"};
  for (const std::string cls : {"TqvGlassButton", "TqvVistaPanel"}) {
    SCOPED_TRACE(cls);
    const std::string head = "object F: TForm\n  object c: " + cls + "\n";
    // The head leaves object c open for the property lines and the tail closes it. The menu named
    // other comes after c, so CustomHint refers to a component that has not been read yet when its
    // line is met.
    const std::string tail = "  end\n  object other: TPopupMenu\n  end\nend\n";
    TForm plain(nullptr);
    ReadComponent(head + tail, plain);
    const std::string plainText = WriteComponent(plain);
    // Only the part before " =" is searched for, in the whole text, so neither the form nor the
    // menu may write such a name either.
    for (const std::string& l : lines)
      EXPECT_EQ(plainText.find(l.substr(0, l.find(" ="))), std::string::npos) << l << "\n" << plainText;

    std::string text = head;
    for (const std::string& l : lines) text += "    " + l + "\n";
    TForm form(nullptr);
    ReadComponent(text + tail, form);
    auto* c = dynamic_cast<TWinControl*>(form.FindComponent("c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Tag(), 7);
    EXPECT_EQ(c->Cursor(), crHandPoint);
    EXPECT_EQ(c->Hint(), "Opens a file");
    EXPECT_EQ(c->Inert().HelpType, htKeyword);
    EXPECT_EQ(c->Inert().HelpKeyword, "open");
    EXPECT_EQ(c->Inert().HelpContext, 12);
    EXPECT_TRUE(c->Inert().AlignWithMargins);
    EXPECT_EQ(c->Inert().Margins.Bottom, 40);
    EXPECT_FALSE(c->Inert().ParentCustomHint);
    EXPECT_TRUE(c->Inert().AutoSize);
    EXPECT_EQ(c->CustomHint(), form.FindComponent("other"));
    const std::string written = WriteComponent(form);
    // The indentation and the line end make the match exact: "Hint = " cannot be found inside
    // "ShowHint = ", nor "Tag = 7" inside a longer number.
    for (const std::string& l : lines) EXPECT_NE(written.find("    " + l + "\n"), std::string::npos) << l << "\n" << written;

    EXPECT_EQ(c->Widget()->toolTip(), QString("Opens a file"));
    EXPECT_EQ(c->Widget()->cursor().shape(), Qt::PointingHandCursor);
    // The tooltip needs ShowHint as well as the text, so switching it off empties the widget's
    // tooltip.
    c->SetShowHint(false);
    EXPECT_EQ(c->Widget()->toolTip(), QString());
    c->SetCursor(crDefault);
    // Qt sets this attribute when a widget is given a cursor of its own. With it clear, the widget
    // shows its parent's cursor.
    EXPECT_FALSE(c->Widget()->testAttribute(Qt::WA_SetCursor));
    // The menu is freed while the control still refers to it, and the control has to forget it, as
    // the button does with its image list and menu.
    delete form.FindComponent("other");
    EXPECT_EQ(c->CustomHint(), nullptr);
  }
}

}  // namespace
