// The README's first example, built as C++17 against the public headers alone (never run): the
// headers must compile at Qt 6's own minimum standard.
#include <QApplication>
#include <QHBoxLayout>
#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qv::GlassPanel panel;  // a toolbar-like gradient
  auto* row = new QHBoxLayout(&panel);
  auto* open = new qv::GlassButton("&Open", &panel);  // Alt+O clicks it
  row->addWidget(open);
  QObject::connect(open, &QAbstractButton::clicked, [] { qInfo("clicked"); });
  panel.show();
  return app.exec();
}
