// The Designer plugin as Designer finds it: in designer/ under one of Qt's plugin paths
// (QT_PLUGIN_PATH among them), loaded, and asked for its widgets, each created once.
//   designer_load PREFIX: exits 0 when the plugin that loads is the one under PREFIX.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString prefix = QFileInfo(QString::fromLocal8Bit(argv[1])).canonicalFilePath();
  for (const QString& path : QCoreApplication::libraryPaths()) {
    const QDir dir(path + QStringLiteral("/designer"));
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("libqvdesigner*")}, QDir::Files)) {
      if (!file.canonicalFilePath().startsWith(prefix + QLatin1Char('/'))) continue;
      QPluginLoader loader(file.filePath());
      auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
      if (!collection) {
        std::fprintf(stderr, "designer_load: %s: %s\n", qPrintable(file.filePath()), qPrintable(loader.errorString()));
        return 1;
      }
      QStringList made;
      for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
        std::unique_ptr<QWidget> instance(w->createWidget(nullptr));
        if (instance && QString::fromLatin1(instance->metaObject()->className()) == w->name()) made << w->name();
      }
      std::printf("designer_load: %s made %s\n", qPrintable(file.filePath()), qPrintable(made.join(QStringLiteral(", "))));
      return made == QStringList{QStringLiteral("qv::GlassButton"), QStringLiteral("qv::GlassPanel")} ? 0 : 1;
    }
  }
  std::fprintf(stderr, "designer_load: no plugin under %s in Qt's plugin paths %s\n", qPrintable(prefix),
               qPrintable(QCoreApplication::libraryPaths().join(QLatin1Char(':'))));
  return 1;
}
