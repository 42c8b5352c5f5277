// Qt Designer support: a form using qv::GlassPanel and qv::GlassButton, compiled by uic, sets
// their properties; the Designer plugin offers both widgets.
#include <gtest/gtest.h>

#include <QPluginLoader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>
#include <set>
#include <string>

#include "ui_glasstoolbar.h"

using namespace qv;

// setupUi makes the widgets children of form, which destroys them when the test ends. The expected
// values repeat the settings of the form that ui_glasstoolbar.h is generated from, so the two
// change together.
TEST(Designer, AFormBuiltByUicSetsTheProperties) {
  QWidget form;
  Ui::GlassToolbar ui;
  ui.setupUi(&form);
  EXPECT_EQ(ui.open->text(), QStringLiteral("&Open"));
  EXPECT_EQ(ui.open->color(), QColor(48, 112, 192));
  EXPECT_EQ(ui.open->glossyLevel(), 60);
  EXPECT_EQ(ui.open->shadowStyle(), qv::GlassButton::Drop);
  EXPECT_TRUE(ui.open->isCheckable());
  EXPECT_TRUE(ui.tools->duoStyle());
  EXPECT_EQ(ui.tools->dropDownAlignment(), Qt::AlignRight);
  EXPECT_EQ(ui.panel->color1(), QColor(128, 128, 128));
  EXPECT_FALSE(ui.panel->bottomLine());
  EXPECT_EQ(ui.open->parentWidget(), ui.panel);
}

TEST(Designer, ThePluginOffersBothWidgets) {
  QPluginLoader loader(QStringLiteral(QV_DESIGNER_PLUGIN));
  QObject* instance = loader.instance();
  // instance() loads the library and creates its root object; it is null when either step fails,
  // and errorString() then holds the reason.
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
  ASSERT_NE(collection, nullptr);
  std::set<std::string> names;
  for (QDesignerCustomWidgetInterface* w : collection->customWidgets()) {
    names.insert(w->name().toStdString());
    // mid(4) drops the leading "qv::", so qv::GlassPanel must name QvControls/GlassPanel as its
    // header.
    EXPECT_EQ(w->includeFile(), QStringLiteral("QvControls/") + w->name().mid(4)) << w->name().toStdString();
    // Created without a parent, so the test owns the widget.
    std::unique_ptr<QWidget> made(w->createWidget(nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->metaObject()->className(), w->name());
    EXPECT_TRUE(w->domXml().contains(w->name()));
    EXPECT_EQ(w->isContainer(), w->name() == QStringLiteral("qv::GlassPanel"));
    EXPECT_FALSE(w->toolTip().isEmpty()) << w->name().toStdString();
    const QImage icon = w->icon().pixmap(22, 22).toImage();
    ASSERT_FALSE(icon.isNull()) << w->name().toStdString();
    // Rows 2 and 19 lie equally far from the edges of a 22-pixel icon, so a vertical gradient
    // gives them different colours.
    EXPECT_NE(icon.pixel(2, 2), icon.pixel(2, 19)) << w->name().toStdString() << ": the gradient shows";
  }
  EXPECT_EQ(names, (std::set<std::string>{"qv::GlassButton", "qv::GlassPanel"}));
}
