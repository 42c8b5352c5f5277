// The core's own classes in the form-description registry: TForm, TPanel, TImageList,
// TPopupMenu and TMenuItem.
#include <QvControls/extctrls.h>
#include <QvControls/forms.h>
#include <QvControls/imglist.h>
#include <QvControls/menus.h>
#include <QvControls/published.h>

namespace qv {

namespace {

// Both properties share one point, so each setter passes the other coordinate on unchanged.
// Setting Left to 40 and then Top to 24 ends at (40, 24), as does the opposite order.
template <class T>
std::vector<TPropInfo> DesignPosProps() {
  return Props(IntProp<T>("Left", [](T& c) { return c.DesignPos().X; }, [](T& c, int v) { c.SetDesignPos({v, c.DesignPos().Y}); }),
               IntProp<T>("Top", [](T& c) { return c.DesignPos().Y; }, [](T& c, int v) { c.SetDesignPos({c.DesignPos().X, v}); }));
}

// Serves both menus and items: a popup menu takes the child into its root item, Items(), and an
// item takes it as a sub-item.
void AddMenuItem(TComponent& Parent, TComponent& Child) {
  auto* item = dynamic_cast<TMenuItem*>(&Child);
  if (!item) throw EPropertyError(std::string(Parent.ClassName()) + " holds only TMenuItem objects, not a " + Child.ClassName());
  if (auto* menu = dynamic_cast<TPopupMenu*>(&Parent)) menu->Items()->Add(item);
  else if (auto* parent = dynamic_cast<TMenuItem*>(&Parent)) parent->Add(item);
}

// Gives one level only; deeper levels follow as the writer asks each item for its own children.
std::vector<TComponent*> ItemsOf(const TMenuItem& parent) {
  std::vector<TComponent*> out;
  for (int i = 0; i < parent.Count(); ++i) out.push_back(parent.Items(i));
  return out;
}

}  // namespace

// Called from Registry() on first use. Each RegisterClass call goes back through Registry(), which
// has set its flag by then, so this does not run again. Registering a name twice replaces the
// earlier entry.
void RegisterCoreClasses() {
  RegisterClass(FormClass<TForm>("TForm"));

  using P = TPanel;
  RegisterClass(ContainerClass<P>("TPanel", Props(
      BoundsProps<P>(), AlignProp<P>(), AnchorsProp<P>(),
      EnumProp<P>("BevelInner", BevelCutNames(), &P::BevelInner, &P::SetBevelInner, bvNone),
      EnumProp<P>("BevelOuter", BevelCutNames(), &P::BevelOuter, &P::SetBevelOuter, bvRaised),
      IntProp<P>("BevelWidth", &P::BevelWidth, &P::SetBevelWidth, 1, std::pair<std::int64_t, std::int64_t>{1, 1000}),
      IntProp<P>("BorderWidth", &P::BorderWidth, &P::SetBorderWidth, 0, std::pair<std::int64_t, std::int64_t>{0, 1000}),
      CaptionProp<P>(), BaseColorProp<P>(clBtnFace), EnabledProp<P>(), BaseFontProps<P>(), ParentBackgroundProp<P>(),
      ParentFontProp<P>(), ShowHintProp<P>(), TabOrderProp<P>(), TabStopProp<P>(), VisibleProp<P>(),
      ControlExtraProps<P>())));

  using I = TImageList;
  // Shared by Width and Height, whose setters go through SetSize with the other dimension's
  // current value, so each can be set alone.
  auto imageSize = std::pair<std::int64_t, std::int64_t>{1, kMaxImageListSize};
  TClassInfo imageList = ComponentClass<I>("TImageList", Props(
      DesignPosProps<I>(),
      IntProp<I>("Width", &I::Width, [](I& c, int v) { c.SetSize(v, c.Height()); }, 16, imageSize),
      IntProp<I>("Height", &I::Height, [](I& c, int v) { c.SetSize(c.Width(), v); }, 16, imageSize),
      BinaryProp<I>("Bitmap", &I::WriteStream,
                    [](I& c, const std::vector<std::uint8_t>& data) {
                      // Only EImageListError is turned into a property error. Anything else passes
                      // through, such as std::bad_alloc, for which the reader has its own message.
                      try {
                        c.ReadStream(data);
                      } catch (const EImageListError& e) {
                        throw EPropertyError(e.what());
                      }
                    },
                    [](I& c) { return c.Count() > 0; })));
  RegisterClass(imageList);

  using M = TPopupMenu;
  TClassInfo popup = ComponentClass<M>("TPopupMenu", Props(
      DesignPosProps<M>(),
      EnumProp<M>("Alignment", PopupAlignmentNames(), &M::Alignment, &M::SetAlignment, paLeft)));
  // The reader attaches nested objects through AddChild and the writer finds them through
  // Children, so the two must agree on where items live. Both are set before RegisterClass, which
  // takes its argument by value and would not see later changes.
  popup.AddChild = AddMenuItem;
  // The root item itself is not listed, so its items stand directly inside the TPopupMenu in the
  // text.
  popup.Children = [](TComponent& c) { return ItemsOf(*dynamic_cast<M&>(c).Items()); };
  RegisterClass(popup);

  using MI = TMenuItem;
  TClassInfo item = ComponentClass<MI>("TMenuItem", Props(
      StringProp<MI>("Caption", &MI::Caption, &MI::SetCaption, std::string())));
  item.AddChild = AddMenuItem;
  // Here the item itself is the parent, which lets submenus nest as far as the reader's depth
  // limit allows.
  item.Children = [](TComponent& c) { return ItemsOf(dynamic_cast<MI&>(c)); };
  RegisterClass(item);
}

}  // namespace qv
