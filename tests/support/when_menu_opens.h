// Waiting for a popup menu that a test opens through a nested loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <functional>

// Runs `onMenu` with the popup once it is on screen, then makes sure it closes: after three
// seconds without a popup every open menu is closed and the test fails.
inline void WhenMenuOpens(std::function<void(QMenu*)> onMenu) {
  auto* timer = new QTimer;
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(timer, &QTimer::timeout, [timer, clock, onMenu] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      timer->stop();
      timer->deleteLater();
      delete clock;
      onMenu(menu);
      return;
    }
    if (clock->elapsed() > 3000) {
      ADD_FAILURE() << "no popup appeared";
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w)) w->close();
      timer->stop();
      timer->deleteLater();
      delete clock;
    }
  });
  timer->start(10);
}
