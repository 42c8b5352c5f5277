// The glass button's reaction to the mouse, the keys, focus changes and its own messages.
//
// Interaction state: FBtnIdx is the section acted on (-1 none, 0 main, 1 arrow), FButtonDown
// that the button is held, FPopup that the drop-down menu has been opened.
//
//   event            condition                 FBtnIdx        FButtonDown  FPopup  repaint
//   mouse entry                                -1             false        false   invalidate
//   mouse exit       menu not opened           -1             false        -       invalidate
//   move             inside, not held          zone of X      ssLeft       -       if FBtnIdx changed
//   left press                                 zone of X      true         false   DrawButton
//   other press                                -              -            false   -
//   release          any button                -1             false        false   invalidate
//   key press        Enter                     0              true         false   DrawButton
//   key press        Up/Down with Arrow        1 duo, else 0  true         false   DrawButton
//   key release      Enter pressed here        -1             false        false   DrawButton, OnClick
//   key release      Enter pressed elsewhere   -              false        false   -
//   key release      Up/Down with Arrow        1 duo, else 0  false        false   post drop-down
//   drop-down        menu set                  -1 after       false after  true    DrawButton, invalidate
//   focus lost       held by a key             -1             false        -       invalidate
//
// Left press in zone p, release in zone r (OnClick needs the release inside the button; the
// menu needs DropDownMenu):
//   duo:                0->0, 0->1 click;  1->1 menu;  1->0 nothing
//   single with Arrow:  0->0, 1->1 click then menu;  0->1, 1->0 click
//   single, no Arrow:   1->1 click then menu;  otherwise click
#include <memory>

#include <QvControls/qvGlassButton.h>

namespace qv {

bool TqvGlassButton::InArrowZone(int X) const { return GlassSectionAt(X, ClientWidth()) == 1; }

void TqvGlassButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_B032: Message.Result = 1; return;
    case WM_DROPDOWNMENU: WMDropDownMenu(Message); return;
    case WM_ERASEBKGND: Message.Result = 1; return;  // the face covers everything
    case WM_PAINT: PaintHandler(Message); return;
    case WM_WINDOWPOSCHANGED: RepaintOnWindowPosChanged(Message); return;
    case WM_GETDLGCODE:
      TCustomControl::Dispatch(Message);
      Message.Result = DLGC_WANTARROWS;
      return;
    case WM_KILLFOCUS:
      // The key's release goes to the control that has the focus now: nothing would let go.
      if (FKeyHeld || FEnterPressed) {
        FKeyHeld = FEnterPressed = false;
        FButtonDown = false;
        FBtnIdx = -1;
        Invalidate();
      }
      [[fallthrough]];
    case WM_SETFOCUS:
      if (TabStop()) Invalidate();
      return;
    default: TCustomControl::Dispatch(Message);
  }
}

void TqvGlassButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (!Focused() && TabStop()) SetFocus();
  if (FPopup) FPopup = false;
  if (Button == mbLeft) {
    FButtonDown = true;
    FKeyHeld = false;  // the mouse holds it now
    FBtnIdx = InArrowZone(X) ? 1 : 0;
    DrawButton();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TqvGlassButton::Click() {
  if (!Focused() && TabStop()) SetFocus();
  if (FDuoStyle) {
    if (FBtnIdx == 0) TCustomControl::Click();
  } else if (FNoClick) {
    FNoClick = false;
  } else {
    TCustomControl::Click();
  }
}

void TqvGlassButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const int pressedZone = FBtnIdx;
  if (Button == mbLeft) {
    const int releaseZone = InArrowZone(X) ? 1 : 0;
    const bool arrowToArrow = releaseZone == 1 && !FPopup && pressedZone == 1;
    const bool singleArrowMain = releaseZone == 0 && !FDuoStyle && FArrow && !FPopup && pressedZone == 0;
    if (arrowToArrow || singleArrowMain) PostMessage(this, WM_DROPDOWNMENU, 0, 0);
  }
  FButtonDown = false;
  FBtnIdx = -1;
  FPopup = false;
  Invalidate();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TqvGlassButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (PtInRect(ClientRect(), TPoint{X, Y}) && !FButtonDown) {
    const int zone = InArrowZone(X) ? 1 : 0;
    if (zone != FBtnIdx) {
      FBtnIdx = zone;
      Invalidate();
    }
    FButtonDown = (Shift & ssLeft) != 0;
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TqvGlassButton::CMMouseEnter(TMessage& Message) {
  FPopup = false;
  FButtonDown = false;
  FBtnIdx = -1;
  Invalidate();
  if (OnMouseEnter) OnMouseEnter(this);
  TCustomControl::Dispatch(Message);
}

void TqvGlassButton::CMMouseLeave(TMessage& Message) {
  // While the menu is open (or just closed) leaving keeps the section state.
  if (!FPopup) {
    FButtonDown = false;
    FBtnIdx = -1;
    Invalidate();
  }
  if (OnMouseLeave) OnMouseLeave(this);
  TCustomControl::Dispatch(Message);
}

void TqvGlassButton::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  // Even when OnKeyDown takes it, Enter's press arrived here: its release clicks.
  if (Key == VK_RETURN) FEnterPressed = true;
  TCustomControl::KeyDown(Key, Shift);
  FButtonDown = false;
  FKeyHeld = false;
  FPopup = false;
  switch (Key) {
    case VK_RETURN:
      Key = 0;
      FButtonDown = FKeyHeld = FEnterPressed = true;
      FBtnIdx = 0;
      DrawButton();
      break;
    case VK_UP:
    case VK_DOWN:
      Key = 0;
      if (FArrow) {
        FButtonDown = FKeyHeld = true;
        FBtnIdx = FDuoStyle ? 1 : 0;
        DrawButton();
      }
      break;
    case VK_LEFT:
      if (Parent()) Parent()->SelectNext(this, false, true);
      break;
    case VK_RIGHT:
      if (Parent()) Parent()->SelectNext(this, true, true);
      break;
    default: break;
  }
}

void TqvGlassButton::KeyUp(std::uint16_t& Key, TShiftState Shift) {
  TCustomControl::KeyUp(Key, Shift);
  FButtonDown = false;
  FKeyHeld = false;
  FPopup = false;
  switch (Key) {
    case VK_RETURN:
      Key = 0;
      if (!FEnterPressed) break;
      FEnterPressed = false;
      FBtnIdx = -1;
      DrawButton();
      if (OnClick) OnClick(this);
      break;
    case VK_UP:
    case VK_DOWN:
      Key = 0;
      if (FArrow) {
        FBtnIdx = FDuoStyle ? 1 : 0;
        PostMessage(this, WM_DROPDOWNMENU, 0, 0);
        // Without a menu nothing else repaints, and the pressed face would stay on screen.
        if (!FPopupMenu) Invalidate();
      }
      break;
    default: break;
  }
}

void TqvGlassButton::WMDropDownMenu(TMessage&) {
  if (!FPopupMenu) return;
  const TPoint P = ClientToScreen(DropDownAnchor(FPopupAlignment, ClientWidth(), ClientHeight()));
  DrawButton();
  FPopup = true;
  // OnPopup or the menu's own loop may free the menu or the button: check before each use.
  std::weak_ptr<int> alive = Alive();
  if (OnPopup) OnPopup(this);
  if (alive.expired() || !FPopupMenu) return;
  FPopupMenu->SetAlignment(FPopupAlignment);
  FPopupMenu->Popup(P.X, P.Y);
  if (alive.expired()) return;
  FBtnIdx = -1;
  FButtonDown = false;
  Invalidate();
}

// A move or resize repaints; the base raises OnResize once per change of size.
void TqvGlassButton::Resize() {
  Invalidate();
  TCustomControl::Resize();
}

}  // namespace qv
