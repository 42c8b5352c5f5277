// Shared test main of the tests on the Qt host: a headless QApplication lives for the whole run,
// as fonts and widgets need one, and the Qt host is the one in use.
#include <QApplication>
#include <gtest/gtest.h>

#include <QvControls/qthost.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  qv::InstallQtHost();
  return RUN_ALL_TESTS();
}
