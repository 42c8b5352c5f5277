// What the core asks of the window system it runs on. The core is written against these two
// interfaces only; the Qt host library (QvControls/qthost.h) implements them with QWidget,
// QFont, QPalette, QMenu and Qt's event queue. Without a host installed, controls have no
// window, text measures 0 x 0 and draws nothing, system colours take their classic values and
// popup menus do not open (form descriptions can still be read, written and laid out).
#pragma once

#include <QvControls/export.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QvControls/controls.h>
#include <QvControls/graphics.h>

namespace qv {

class TForm;
class TWinControl;
class TPopupMenu;
class TMenuItem;

// The window of one windowed control. Geometry here is the control's own: left and top inside
// the parent's client area, width and height of the client area.
class QV_EXPORT TWindow {
 public:
  virtual ~TWindow();

  // The control goes away: from then on the window passes nothing to it.
  virtual void Detach() = 0;
  // Into the window of Parent (nullptr: no parent, a top-level window), placed at Bounds.
  virtual void SetParent(TWinControl* Parent, const TRect& Bounds) = 0;
  virtual bool HasParent() const = 0;
  // The control moved or resized itself (not a move by the window system or a layout).
  virtual void SetBounds(const TRect& Bounds) = 0;
  // A top-level window's inside, keeping its place on the screen.
  virtual void SetClientSize(int Width, int Height) = 0;
  virtual TSize ClientSize() const = 0;
  virtual bool IsTopLevel() const = 0;
  // What the window system adds around a top-level window's inside (0 x 0 until it has told).
  virtual TSize FrameExtra() const = 0;
  virtual void SetVisible(bool Visible) = 0;
  virtual void SetEnabled(bool Enabled) = 0;
  // A tab stop takes part in the window system's own focus chain; others never take the focus
  // from the window system (the control takes it itself).
  virtual void SetTabStop(bool TabStop) = 0;
  virtual void Update() = 0;  // present the window surface again soon
  virtual void SetFocus() = 0;
  virtual bool HasFocus() const = 0;
  virtual TPoint ClientToScreen(TPoint P) const = 0;
  virtual TPoint ScreenToClient(TPoint P) const = 0;
  // Top-level windows: show and activate, hide, close (as the user would), the title.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Close() = 0;
  virtual void SetTitle(const std::string& Title) = 0;
  // The mouse cursor over the window (crDefault: the parent's) and the tooltip (none when empty).
  virtual void SetCursorAndToolTip(TCursor Cursor, const std::string& ToolTip) = 0;
};

class QV_EXPORT THost {
 public:
  virtual ~THost();

  // The window for Control, or nullptr when the host cannot make one now (the Qt host: outside
  // the thread of the QApplication); the control then goes on without one.
  virtual std::unique_ptr<TWindow> CreateWindow(TWinControl& Control) = 0;
  // Controls of one tree in tab order: the window system's focus chain puts each tab stop among
  // them right after the one before it. The core hands over only the part of a tree whose order
  // changed, with the tab stops around it.
  virtual void SetTabChain(const std::vector<TWinControl*>& TabOrder) = 0;

  // Queues Msg for Target; ProcessPostedMessages runs every one that is due.
  virtual void PostMessage(TWinControl& Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) = 0;
  virtual void ProcessPostedMessages() = 0;

  // The RGB value of system colour Index from the desktop's palette; false to take the
  // classic value.
  virtual bool SystemColor(int Index, TColor& RGB) = 0;

  // Text: false while the host cannot measure or draw (no GUI application yet).
  virtual bool TextAvailable() = 0;
  // The size of Text's cell (UTF-8) in Font.
  virtual TSize TextExtent(const TFont& Font, const std::string& Text) = 0;
  // Draws Text's glyphs (not the cell's background) with the cell's top-left corner at device
  // pixel (X, Y) of Target, inside Clip (device pixels, within Target).
  virtual void DrawText(TBitmap& Target, const TFont& Font, const std::string& Text, std::int64_t X,
                        std::int64_t Y, const TRect& Clip) = 0;

  // Shows Menu's items as a popup with its left edge, right edge or centre (Menu.Alignment())
  // at X and its top at Y, and returns the item chosen when it has closed (nullptr for none, or
  // when Menu was freed meanwhile: Alive is then false). While it is open, Close closes it.
  virtual TMenuItem* RunPopup(TPopupMenu& Menu, int X, int Y, const std::shared_ptr<bool>& Alive,
                              std::function<void()>& Close) = 0;
};

// What a window passes on to its control: the window system's input and notices. They reach the
// control's protected handlers and its window state through here, the one door the core keeps
// for its host.
class QV_EXPORT TWindowEvents {
 public:
  static void MouseDown(TControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
  static void MouseUp(TControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y);
  static void MouseMove(TControl& Control, TShiftState Shift, int X, int Y);
  static void Click(TControl& Control);
  static void DblClick(TControl& Control);
  static void KeyDown(TWinControl& Control, std::uint16_t& Key, TShiftState Shift);
  static void KeyUp(TWinControl& Control, std::uint16_t& Key, TShiftState Shift);
  // A dialog key (Tab, Enter, Escape, an arrow) that the focused control does not want, offered
  // to Root, the top of its tree; true when Root handled it.
  static bool DialogKey(TWinControl& Root, std::uint16_t Key, TShiftState Shift);
  // Control, inside Form, took the focus: it is the form's active control.
  static void Activated(TForm& Form, TWinControl& Control);
  // The user closed Form's window: the form is no longer visible.
  static void Closed(TForm& Form);
  // The window system moved or resized Form's window.
  static void FormMoved(TForm& Form);
  // Someone other than the control destroyed its window: the control lives on without one.
  static void WindowDestroyed(TWinControl& Control);
};

// The host in use (nullptr: none); the Qt host installs itself.
QV_EXPORT THost* Host();
QV_EXPORT void SetHost(THost* AHost);

}  // namespace qv
