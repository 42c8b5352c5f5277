// The published properties of the two controls, in the order a form description lists them:
// the base's first (Tag, the bounds, what every control publishes), then the class's own list
// with its declared defaults.
#include <QvControls/qvRegister.h>

#include <QvControls/published.h>
#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

namespace qv {

namespace {

// The list is built on the first call and then shared, so the returned reference stays good after
// the call and later callers get the same vector.
const std::vector<std::string>& ShadowStyleNames() {
  static const std::vector<std::string> names{"ssNone", "ssGlow", "ssDrop"};
  return names;
}

// Both ends match the clamp in SetImageOffset and SetImageSpacing, which hold the value to the
// same constant themselves. Change the limit through kMaxImageMargin, so that the declared range
// and the setters stay in step.
std::pair<std::int64_t, std::int64_t> ImageMargins() { return {-kMaxImageMargin, kMaxImageMargin}; }

// Each plain property pairs a name with a getter and a setter, so a value written through it meets
// the setter's own rules: ImageOffset, for one, is clamped and the button invalidated.
void RegisterGlassButton() {
  using B = TqvGlassButton;
  // Colour defaults hold red in the lowest byte, then green, then blue: 0x0000FFFF for
  // ColorFocused is red 255, green 255, blue 0, which is yellow. 0x00F4F4F4 reads the same either
  // way round.
  RegisterClass(ComponentClass<B>(
      "TqvGlassButton",
      Props(TagProp<B>(), BoundsProps<B>(), ControlPublishedProps<B>(), AlignProp<B>(), AnchorsProp<B>(),
            BoolProp<B>("Arrow", &B::Arrow, &B::SetArrow, false), AutoSizeProp<B>(), CaptionProp<B>(),
            ColorProp<B>("Color", &B::Color, &B::SetColor, 0x00F4F4F4),
            ColorProp<B>("ColorDown", &B::ColorDown, &B::SetColorDown, clGray),
            ColorProp<B>("ColorFrame", &B::ColorFrame, &B::SetColorFrame, clSilver),
            ColorProp<B>("ColorShadow", &B::ColorShadow, &B::SetColorShadow, clBlack),
            BoolProp<B>("Down", &B::Down, &B::SetDown, false),
            BoolProp<B>("DuoStyle", &B::DuoStyle, &B::SetDuoStyle, false),
            ColorProp<B>("ColorFocused", &B::ColorFocused, &B::SetColorFocused, 0x0000FFFF),
            BoolProp<B>("Glossy", &B::Glossy, &B::SetGlossy, false),
            IntProp<B>("GlossyLevel", &B::GlossyLevel, &B::SetGlossyLevel, 20),
            IntProp<B>("ImageIdx", &B::ImageIdx, &B::SetImageIdx, -1),
            IntProp<B>("ImageOffset", &B::ImageOffset, &B::SetImageOffset, 4, ImageMargins()),
            IntProp<B>("ImageSpacing", &B::ImageSpacing, &B::SetImageSpacing, 4, ImageMargins()),
            EnumProp<B>("DropDownAlignment", PopupAlignmentNames(), &B::DropDownAlignment, &B::SetDropDownAlignment),
            RefProp<B, TPopupMenu>("DropDownMenu", &B::DropDownMenu, &B::SetDropDownMenu), EnabledProp<B>(),
            // The font's attributes go into the button's own font object, past the Font setter.
            FontProps<B>("Font", [](B& b) -> TFont& { return b.Font(); }),
            RefProp<B, TCustomImageList>("Images", &B::Images, &B::SetImages),
            EnumProp<B>("ShadowStyle", ShadowStyleNames(), &B::ShadowStyle, &B::SetShadowStyle, ssGlow),
            ShowHintProp<B>(), TabOrderProp<B>(), TabStopProp<B>(), VisibleProp<B>(),
            BoolProp<B>("SingleBorder", &B::SingleBorder, &B::SetSingleBorder, false), ExplicitProps())));
}

// The panel is registered as a container, in line with the csAcceptsControls style its constructor
// sets; the button goes in as a plain component.
void RegisterVistaPanel() {
  using P = TqvVistaPanel;
  // With Color1 to Color4 all at clBlack both ramps are 0 and each gradient byte is (0 + 0) >> 1 =
  // 0, so the face is black apart from the bottom line, which is on by default. ColorFrame's
  // 13154960 is 0xC8BA90: blue 200, green 186, red 144.
  RegisterClass(ContainerClass<P>(
      "TqvVistaPanel",
      Props(TagProp<P>(), BoundsProps<P>(), ControlPublishedProps<P>(), AlignProp<P>(), AnchorsProp<P>(),
            AutoSizeProp<P>(), EnumProp<P>("BevelInner", BevelCutNames(), &P::BevelInner, &P::SetBevelInner, bvRaised),
            EnumProp<P>("BevelOuter", BevelCutNames(), &P::BevelOuter, &P::SetBevelOuter, bvLowered),
            EnumProp<P>("BevelKind", BevelKindNames(), &P::BevelKind, &P::SetBevelKind, bkNone),
            IntProp<P>("BevelWidth", &P::BevelWidth, &P::SetBevelWidth, 1),
            EnumProp<P>("BorderStyle", BorderStyleNames(), &P::BorderStyle, &P::SetBorderStyle, bsNone),
            IntProp<P>("BorderWidth", &P::BorderWidth, &P::SetBorderWidth, 0),
            BoolProp<P>("BottomLine", &P::BottomLine, &P::SetBottomLine, true),
            BoolProp<P>("Center", &P::Center, &P::SetCenter, false),
            ColorProp<P>("BottomColor", &P::BottomColor, &P::SetBottomColor, clBtnFace),
            ColorProp<P>("Color1", &P::Color1, &P::SetColor1, clBlack),
            ColorProp<P>("Color2", &P::Color2, &P::SetColor2, clBlack),
            ColorProp<P>("Color3", &P::Color3, &P::SetColor3, clBlack),
            ColorProp<P>("Color4", &P::Color4, &P::SetColor4, clBlack),
            ColorProp<P>("ColorFrame", &P::ColorFrame, &P::SetColorFrame, 13154960), BaseFontProps<P>(),
            ParentBackgroundProp<P>(), ShowHintProp<P>(), VisibleProp<P>(), ControlExtraProps<P>())));
}

}  // namespace

// Repeated calls are harmless: the first registers both classes and the rest return at once. The
// flag is a plain bool with no lock, so calls belong on one thread.
void RegisterQvControls() {
  static bool done = false;
  if (done) return;
  // Set before the work, so a call arriving while the classes are being registered returns instead
  // of registering them twice. An exception from either step leaves the flag set, and a later call
  // does not try again.
  done = true;
  RegisterGlassButton();
  RegisterVistaPanel();
}

}  // namespace qv
