// The Designer plugin: one collection with an entry per widget.
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace qv::designer {

// One widget as Designer lists it: its class, header, whether it holds children, the XML of a
// fresh instance and its icon in the widget box (the widget itself, drawn small). Designer reads
// the properties from the class itself.
class WidgetEntry : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  using Factory = QWidget* (*)(QWidget* parent);
  using IconMaker = QIcon (*)();
  WidgetEntry(const QString& className, const QString& header, bool container, const QString& domXml,
              const QString& toolTip, Factory factory, IconMaker icon, QObject* parent);

  QString name() const override { return FClassName; }
  QString group() const override { return QStringLiteral("QvControls"); }
  QString toolTip() const override { return FToolTip; }
  QString whatsThis() const override { return FToolTip; }
  QString includeFile() const override { return FHeader; }
  QIcon icon() const override;
  bool isContainer() const override { return FContainer; }
  QWidget* createWidget(QWidget* parent) override { return FFactory(parent); }
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface*) override { FInitialized = true; }
  QString domXml() const override { return FDomXml; }

 private:
  QString FClassName, FHeader, FDomXml, FToolTip;
  bool FContainer;
  Factory FFactory;
  IconMaker FIconMaker;
  mutable QIcon FIcon;  // drawn when Designer first asks
  bool FInitialized = false;
};

class GlassPlugins : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  explicit GlassPlugins(QObject* parent = nullptr);
  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

 private:
  QList<QDesignerCustomWidgetInterface*> FWidgets;
};

}  // namespace qv::designer
