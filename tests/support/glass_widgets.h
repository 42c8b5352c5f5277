// Shared by the tests of the Qt widgets: a shown, active window and the pixels a widget shows.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <memory>

// A top-level window of the given size, shown and active (so that focus can go to its widgets).
template <typename W = QWidget>
std::unique_ptr<W> ShownWindow(int width, int height) {
  auto w = std::make_unique<W>();
  w->resize(width, height);
  w->show();
  if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
  w->activateWindow();
  if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
  return w;
}

// The same, its palette's window colour (what Qt paints under its children) set to colour.
inline std::unique_ptr<QWidget> ShownWindowIn(int width, int height, const QColor& colour) {
  auto w = ShownWindow(width, height);
  if (!w) return nullptr;
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  return w;
}

// What the widget's window shows over the widget's rectangle, at logical size.
inline QImage Shown(QWidget& w) {
  QWidget* window = w.window();
  const QRect r(w.mapTo(window, QPoint(0, 0)), w.size());
  return window->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
}
