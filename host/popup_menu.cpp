// Popup menus on Qt: the item tree becomes a QMenu (separators for "-", sub-menus for items with
// sub-items) that opens at a point with the menu's alignment and runs until it closes.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <QvControls/menus.h>

#include "qthost_p.h"

namespace qv {

namespace {

void Build(QMenu& menu, const TMenuItem& parent) {
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem* item = parent.Items(i);
    const QString caption = QString::fromStdString(item->Caption());
    if (item->IsLine()) {
      menu.addSeparator();
    } else if (item->Count() > 0) {
      Build(*menu.addMenu(caption), *item);
    } else {
      QAction* action = menu.addAction(caption);
      // Only compared with the live tree afterwards, never followed: the item may be gone.
      action->setData(QVariant::fromValue(reinterpret_cast<quintptr>(item)));
    }
  }
}

TMenuItem* FindItem(TMenuItem& parent, quintptr id) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (reinterpret_cast<quintptr>(item) == id) return item;
    if (TMenuItem* found = FindItem(*item, id)) return found;
  }
  return nullptr;
}

}  // namespace

TMenuItem* RunQtPopup(TPopupMenu& Menu, int X, int Y, const std::shared_ptr<bool>& alive,
                      std::function<void()>& close) {
  if (!QtWindowsAvailable()) return nullptr;
  QMenu menu;
  Build(menu, *Menu.Items());
  menu.ensurePolished();
  const int width = menu.sizeHint().width();
  const int left = PopupMenuLeft(Menu.Alignment(), X, width);
  close = [&menu] { menu.close(); };
  const QPointer<QAction> chosen = menu.exec(QPoint(left, Y));
  if (!*alive) return nullptr;
  close = nullptr;
  if (!chosen) return nullptr;
  const auto id = chosen->data().value<quintptr>();
  return id ? FindItem(*Menu.Items(), id) : nullptr;
}

}  // namespace qv
