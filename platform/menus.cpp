// Popup menus on Qt: the item tree becomes a QMenu (separators for "-", sub-menus for items with
// sub-items) that opens at a point with the menu's alignment and runs until it closes.
#include "menus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <stdexcept>

namespace {

TPopupMenu::TPopupHook& Hook() {
  static TPopupMenu::TPopupHook hook;
  return hook;
}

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

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  while (!FItems.empty()) delete FItems.back();  // each one leaves the list itself
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) {
  if (!Item) return;
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw std::invalid_argument("a menu item cannot hold itself");
  if (Item->FParent) Item->FParent->Remove(Item);
  FItems.push_back(Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
  *FAlive = false;
  if (FActiveMenu) FActiveMenu->close();  // Popup's loop ends and touches nothing of ours
  delete FItems;
}

void TPopupMenu::SetPopupHook(TPopupHook hook) { Hook() = std::move(hook); }

void TPopupMenu::Popup(int X, int Y) {
  if (FActiveMenu) return;
  const std::shared_ptr<bool> alive = FAlive;
  if (OnPopup) OnPopup(this);
  if (!*alive) return;
  if (Hook()) {
    const TPopupHook hook = Hook();  // a copy: the hook may replace itself
    hook(*this, TPoint{X, Y}, FAlignment);
    return;
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;

  QMenu menu;
  Build(menu, *FItems);
  menu.ensurePolished();
  const int width = menu.sizeHint().width();
  const int left = FAlignment == paRight ? X - width : FAlignment == paCenter ? X - width / 2 : X;
  FActiveMenu = &menu;
  const QPointer<QAction> chosen = menu.exec(QPoint(left, Y));
  if (!*alive) return;
  FActiveMenu = nullptr;
  if (!chosen) return;
  const auto id = chosen->data().value<quintptr>();
  if (TMenuItem* item = id ? FindItem(*FItems, id) : nullptr) item->Click();
}
