// Counts the paint events a widget receives: a benchmark of repaints checks that every repaint
// reached the widget's paint event.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdint>

namespace qvbench {

class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget* w) : FWidget(w) { w->installEventFilter(this); }
  ~TPaintCounter() override { FWidget->removeEventFilter(this); }
  std::int64_t Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++Count;
    return false;
  }

 private:
  QWidget* FWidget;
};

}  // namespace qvbench
