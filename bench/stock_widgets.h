// The stock-Qt peers of the glass controls: a QPushButton styled with a style sheet (gradient
// background, rounded border) and a drop shadow, and a window of the demo form's layout built
// from such buttons and gradient QFrames. Shared by the benchmarks and stockqt_window.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace stockqt {

// The button's look in its four states, and the three bands' and the silver panel's backgrounds.
inline const char* kStyleSheet = R"(
QPushButton {
  color: white;
  font-family: "Segoe UI";
  font-size: 12px;
  border: 1px solid #303030;
  border-radius: 3px;
  padding: 2px 4px;
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 rgba(255, 255, 255, 90), stop: 0.5 rgba(255, 255, 255, 40),
    stop: 0.51 rgba(0, 0, 0, 20), stop: 1 rgba(0, 0, 0, 60));
}
QPushButton:hover {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 rgba(255, 255, 255, 190), stop: 0.5 rgba(255, 255, 255, 110),
    stop: 0.51 rgba(255, 255, 255, 60), stop: 1 rgba(255, 255, 255, 30));
}
QPushButton:pressed {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 rgba(35, 35, 35, 220), stop: 0.5 rgba(35, 35, 35, 160),
    stop: 0.51 rgba(0, 0, 0, 200), stop: 1 rgba(0, 0, 0, 140));
}
QPushButton:focus {
  border: 1px solid #80ffff;
}
QFrame#band1 {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 #ffffff, stop: 0.5 #c0c0c0, stop: 0.51 #8a8a8a, stop: 1 #808080);
}
QFrame#band2 {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 #808080, stop: 0.5 #4e4e4e, stop: 0.51 #303030, stop: 1 #282828);
}
QFrame#band3 {
  background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,
    stop: 0 #ffffff, stop: 0.5 #e0e0e0, stop: 0.51 #d0d0d0, stop: 1 #c0c0c0);
}
QFrame#silver {
  background: silver;
}
)";

// A 16 x 16 picture with a transparent border, the size of the demo's images.
inline QIcon StockIcon() {
  static const QIcon icon = [] {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 110, 220));
    p.setPen(QColor(20, 60, 140));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(QColor(255, 255, 255, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 3, 8, 5));
    return QIcon(pm);
  }();
  return icon;
}

// A styled button with a drop shadow of blur radius 3, one pixel down and right.
inline QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& geometry, bool withIcon) {
  auto* b = new QPushButton(caption, parent);
  b->setGeometry(geometry);
  if (withIcon) {
    b->setIcon(StockIcon());
    b->setIconSize(QSize(16, 16));
  }
  auto* shadow = new QGraphicsDropShadowEffect(b);
  shadow->setBlurRadius(3);
  shadow->setOffset(1, 1);
  shadow->setColor(Qt::black);
  b->setGraphicsEffect(shadow);
  return b;
}

// The four buttons of one band of the demo form, at the demo's places and sizes.
inline void AddBandButtons(QWidget* band) {
  MakeButton(band, "Open...", QRect(3, 3, 89, 26), true);
  MakeButton(band, "Stick", QRect(98, 3, 62, 26), true);
  MakeButton(band, "Glass", QRect(166, 3, 57, 26), false);
  MakeButton(band, "Tool", QRect(298, 3, 73, 26), true);
}

// The demo form's layout in stock widgets: a 380 x 171 window, three 380 x 32 gradient bands
// of four buttons each, and a silver panel with a thirteenth button.
inline QWidget* MakeStockWindow() {
  auto* w = new QWidget;
  w->setWindowTitle("stock Qt window");
  w->setStyleSheet(kStyleSheet);
  w->resize(380, 171);
  const char* names[] = {"band1", "band2", "band3"};
  for (int i = 0; i < 3; ++i) {
    auto* band = new QFrame(w);
    band->setObjectName(names[i]);
    band->setGeometry(0, 32 * i, 380, 32);
    AddBandButtons(band);
  }
  auto* silver = new QFrame(w);
  silver->setObjectName("silver");
  silver->setGeometry(235, 120, 137, 43);
  MakeButton(silver, "Open...", QRect(23, 10, 89, 26), true);
  return w;
}

}  // namespace stockqt
