// The Designer plugin's two entries.
#include "glassplugins.h"

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

namespace qv::designer {

// Builds the two entries that customWidgets() hands to Designer, one for the button and one for
// the panel. Each entry keeps fixed strings and a captureless lambda, which createWidget() calls
// with the parent it is given. The entries are QObject children of the collection, so they are
// deleted with it and the list itself owns nothing.
WidgetEntry::WidgetEntry(const QString& className, const QString& header, bool container, const QString& domXml,
                         const QString& toolTip, Factory factory, QObject* parent)
    : QObject(parent),
      FClassName(className),
      FHeader(header),
      FDomXml(domXml),
      FToolTip(toolTip),
      FContainer(container),
      FFactory(factory) {}

GlassPlugins::GlassPlugins(QObject* parent) : QObject(parent) {
  FWidgets.append(new WidgetEntry(
      QStringLiteral("qv::GlassButton"), QStringLiteral("QvControls/GlassButton"), false,
      QStringLiteral("<ui language=\"c++\"><widget class=\"qv::GlassButton\" name=\"glassButton\">"
                     "<property name=\"text\"><string>Glass</string></property></widget></ui>"),
      QStringLiteral("A glass push button"), [](QWidget* p) -> QWidget* { return new GlassButton(p); }, this));
  // The one entry marked as a container, so Designer lets other widgets be dropped into it.
  FWidgets.append(new WidgetEntry(
      QStringLiteral("qv::GlassPanel"), QStringLiteral("QvControls/GlassPanel"), true,
      QStringLiteral("<ui language=\"c++\"><widget class=\"qv::GlassPanel\" name=\"glassPanel\">"
                     "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>200</width><height>32</height>"
                     "</rect></property></widget></ui>"),
      QStringLiteral("A gradient panel for glass buttons"), [](QWidget* p) -> QWidget* { return new GlassPanel(p); },
      this));
}

}  // namespace qv::designer
