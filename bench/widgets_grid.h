// The Qt classes' benchmark windows: n qv::GlassButtons, or n QPushButtons styled by one style
// sheet set on their window (a vertical gradient, a 1 px border, a 4 px radius, white text), in a
// QGridLayout of 25 columns, on a plain parent or on a qv::GlassPanel (the stock peer: a QFrame
// with a gradient background). Shared by widgets_bench and widgets_memory.
#pragma once

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QWidget>

#include <QvControls/GlassButton>
#include <QvControls/GlassPanel>

#include <memory>

namespace qvbench::widgets {

inline constexpr int kColumns = 25;

inline const char* kStockStyle = R"(
QPushButton {
  color: white;
  border: 1px solid #303030;
  border-radius: 4px;
  padding: 2px 4px;
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #8090a0, stop: 1 #304050);
}
QFrame#panel {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 0.5 #c0c0c0,
    stop: 0.51 #ffff00, stop: 1 #008080);
}
)";

enum class TKind { Glass, Stock, Floor };

// The floor of a grid of buttons: a widget of a glass button's size that paints nothing, so a
// window of them costs what Qt's widgets, layout and first paint cost alone.
class TFloorButton : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {64, 27}; }  // a glass button captioned "Button 1234"

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The window and the widget its buttons sit on.
struct TGridWindow {
  std::unique_ptr<QWidget> Window;
  QWidget* Parent = nullptr;
};

inline TGridWindow GridWindow(TKind kind, int n, bool onPanel) {
  TGridWindow w;
  w.Window = std::make_unique<QWidget>();
  if (kind == TKind::Stock) w.Window->setStyleSheet(QString::fromLatin1(kStockStyle));
  auto* outer = new QGridLayout(w.Window.get());
  outer->setContentsMargins(0, 0, 0, 0);
  QWidget* parent = w.Window.get();
  if (onPanel) {
    if (kind == TKind::Glass) {
      parent = new qv::GlassPanel;
    } else {
      auto* frame = new QFrame;
      frame->setObjectName(QStringLiteral("panel"));
      parent = frame;
    }
    outer->addWidget(parent, 0, 0);
  }
  auto* grid = onPanel ? new QGridLayout(parent) : outer;
  grid->setSpacing(3);
  for (int i = 0; i < n; ++i) {
    const QString caption = QStringLiteral("Button %1").arg(i);
    QWidget* b = kind == TKind::Glass   ? static_cast<QWidget*>(new qv::GlassButton(caption))
                 : kind == TKind::Stock ? static_cast<QWidget*>(new QPushButton(caption))
                                        : static_cast<QWidget*>(new TFloorButton);
    grid->addWidget(b, i / kColumns + (onPanel ? 0 : 1), i % kColumns);
  }
  w.Parent = parent;
  return w;
}

}  // namespace qvbench::widgets
