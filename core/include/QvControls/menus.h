// Popup menus: items with captions ("-" makes a separator) and a menu that opens at a screen
// point with an alignment and returns when it has closed.
#pragma once

#include <QvControls/export.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QvControls/classes.h>
#include <QvControls/graphics.h>

namespace qv {

enum TPopupAlignment : std::uint8_t { paLeft, paRight, paCenter };

// The left edge of a menu AMenuWidth wide that opens at AX with an alignment: its left edge at
// AX, its right edge at AX, or centred on AX.
constexpr int PopupMenuLeft(TPopupAlignment AAlignment, int AX, int AMenuWidth) {
  return AAlignment == paRight ? AX - AMenuWidth : AAlignment == paCenter ? AX - AMenuWidth / 2 : AX;
}

class QV_EXPORT TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  const char* ClassName() const override { return "TMenuItem"; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& c) { FCaption = c; }
  bool IsLine() const { return FCaption == "-"; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TMenuItem* Items(int i) const { return FItems[static_cast<std::size_t>(i)]; }
  TMenuItem* Parent() const { return FParent; }
  // The item keeps its owner; it is removed again when freed. An item freed frees its
  // sub-items. Adding an item to itself or to one of its own sub-items throws
  // std::invalid_argument.
  void Add(TMenuItem* Item);
  void Remove(TMenuItem* Item);
  void Click();                  // fires OnClick
  TNotifyEvent OnClick;

 private:
  std::string FCaption;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
};

class QV_EXPORT TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }
  TMenuItem* Items() const { return FItems; }
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment a) { FAlignment = a; }
  // Fires OnPopup, shows the menu with its left edge (paLeft), right edge (paRight) or centre
  // (paCenter) at X and its top at Y (screen coordinates), and returns when it has closed; the
  // item chosen, if any, then gets its Click. Separators for "-" items, sub-menus for items with
  // sub-items. Nothing is shown while the menu is already open or when OnPopup frees it; a menu
  // freed while it is open closes.
  void Popup(int X, int Y);
  TNotifyEvent OnPopup;

  // The automation driver and tests replace the real menu: when a hook is set, Popup calls it
  // instead of showing a menu (the menu counts as opened and closed at once).
  using TPopupHook = std::function<void(TPopupMenu& Menu, TPoint ScreenPoint, TPopupAlignment Alignment)>;
  static void SetPopupHook(TPopupHook hook);

  // Where the form designer placed the (non-visual) menu: kept and written back, no effect.
  TPoint DesignPos() const { return FDesignPos; }
  void SetDesignPos(TPoint p) { FDesignPos = p; }

 private:
  TMenuItem* FItems;
  TPopupAlignment FAlignment = paLeft;
  TPoint FDesignPos;
  // Cleared when the menu is freed, so a Popup that is still running notices it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  std::function<void()> FCloseOpenMenu;  // closes the menu on screen while Popup runs
};

}  // namespace qv
