// Menu items and popup menus; the host shows the menu (QvControls/host.h).
#include <QvControls/menus.h>

#include <algorithm>
#include <stdexcept>

#include <QvControls/host.h>

namespace qv {

namespace {

TPopupMenu::TPopupHook& Hook() {
  static TPopupMenu::TPopupHook hook;
  return hook;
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
  if (FCloseOpenMenu) FCloseOpenMenu();  // Popup's loop ends and touches nothing of ours
  delete FItems;
}

void TPopupMenu::SetPopupHook(TPopupHook hook) { Hook() = std::move(hook); }

void TPopupMenu::Popup(int X, int Y) {
  if (FCloseOpenMenu) return;
  const std::shared_ptr<bool> alive = FAlive;
  if (OnPopup) OnPopup(this);
  if (!*alive) return;
  if (Hook()) {
    const TPopupHook hook = Hook();  // a copy: the hook may replace itself
    hook(*this, TPoint{X, Y}, FAlignment);
    return;
  }
  THost* host = Host();
  if (!host) return;
  TMenuItem* chosen = host->RunPopup(*this, X, Y, alive, FCloseOpenMenu);
  if (!*alive) return;
  FCloseOpenMenu = nullptr;
  if (chosen) chosen->Click();
}

}  // namespace qv
