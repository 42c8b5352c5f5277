// The Designer plugin's two entries.
#include "glassplugins.h"

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <memory>

namespace qv::designer {

namespace {

// The widget box's icons: 22 x 22, a panel's gradient, with a glass button on it for the button.
constexpr int kIconSize = 22;

// The panel has no parent, so the caller owns it; both icon makers hold it in a unique_ptr.
GlassPanel* IconPanel() {
  auto* panel = new GlassPanel;
  panel->setColor1(QColor(0x80, 0xb0, 0xe0));
  panel->setColor2(QColor(0x30, 0x60, 0xa0));
  panel->setColor3(QColor(0x10, 0x30, 0x70));
  panel->setColor4(QColor(0x20, 0x50, 0x90));
  panel->resize(kIconSize, kIconSize);
  return panel;
}

// grab() renders the panel without showing it, and the icon keeps the pixmap after the panel is
// deleted.
QIcon PanelIcon() {
  std::unique_ptr<GlassPanel> panel(IconPanel());
  return QIcon(panel->grab());
}

// The button is the panel's child and is deleted with it. Its 20 x 14 geometry leaves one pixel of
// the panel at the left and right and four above and below.
QIcon ButtonIcon() {
  std::unique_ptr<GlassPanel> panel(IconPanel());
  auto* button = new GlassButton(panel.get());
  button->setDefault(true);  // its frame shows idle
  button->setGeometry(1, 4, kIconSize - 2, kIconSize - 8);
  return QIcon(panel->grab());
}

}  // namespace

// Only stores what it is given: neither the factory nor the icon maker runs here.
WidgetEntry::WidgetEntry(const QString& className, const QString& header, bool container, const QString& domXml,
                         const QString& toolTip, Factory factory, IconMaker icon, QObject* parent)
    : QObject(parent),
      FClassName(className),
      FHeader(header),
      FDomXml(domXml),
      FToolTip(toolTip),
      FContainer(container),
      FFactory(factory),
      FIconMaker(icon) {}

// The icon is made at the first request and kept, so constructing the entries creates no widgets.
// A null result would not count as made, and the maker would run again at the next request.
QIcon WidgetEntry::icon() const {
  if (FIcon.isNull()) FIcon = FIconMaker();
  return FIcon;
}

// Each entry gets this object as its QObject parent, which deletes it; the list itself only refers
// to the entries.
GlassPlugins::GlassPlugins(QObject* parent) : QObject(parent) {
  FWidgets.append(new WidgetEntry(
      QStringLiteral("qv::GlassButton"), QStringLiteral("QvControls/GlassButton"), false,
      QStringLiteral("<ui language=\"c++\"><widget class=\"qv::GlassButton\" name=\"glassButton\">"
                     "<property name=\"text\"><string>Glass</string></property></widget></ui>"),
      QStringLiteral("A glass push button"), [](QWidget* p) -> QWidget* { return new GlassButton(p); }, ButtonIcon,
      this));
  // Unlike the button's entry, this one passes true for container. Its XML gives a newly dropped
  // panel a 200 x 32 geometry, where the button's sets a caption instead.
  FWidgets.append(new WidgetEntry(
      QStringLiteral("qv::GlassPanel"), QStringLiteral("QvControls/GlassPanel"), true,
      QStringLiteral("<ui language=\"c++\"><widget class=\"qv::GlassPanel\" name=\"glassPanel\">"
                     "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>200</width><height>32</height>"
                     "</rect></property></widget></ui>"),
      QStringLiteral("A gradient panel for glass buttons"), [](QWidget* p) -> QWidget* { return new GlassPanel(p); },
      PanelIcon, this));
}

}  // namespace qv::designer
