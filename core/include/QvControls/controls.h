// Controls: TControl (bounds, caption, parent, alignment and anchors), TWinControl (a window
// on the host, a QWidget with the Qt host: children, focus, tab order, painting) and
// TCustomControl (a window with its own canvas and a Paint step).
#pragma once

#include <QvControls/export.h>

#include <memory>
#include <string>
#include <vector>

#include <QvControls/classes.h>
#include <QvControls/graphics.h>
#include <QvControls/messages.h>

class QWidget;

namespace qv {

class TWinControl;
class TWindow;
class TWindowEvents;

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : std::uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = std::uint8_t;  // a set of TAnchorKind bits

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : std::uint16_t {
  ssShift = 1 << 0, ssAlt = 1 << 1, ssCtrl = 1 << 2, ssLeft = 1 << 3, ssRight = 1 << 4,
  ssMiddle = 1 << 5, ssDouble = 1 << 6,
};
using TShiftState = std::uint16_t;

enum TControlStyleFlag : std::uint32_t {
  csAcceptsControls = 1u << 0, csCaptureMouse = 1u << 1, csDesignInteractive = 1u << 2,
  csClickEvents = 1u << 3, csFramed = 1u << 4, csSetCaption = 1u << 5, csOpaque = 1u << 6,
  csDoubleClicks = 1u << 7, csFixedWidth = 1u << 8, csFixedHeight = 1u << 9,
  csReplicatable = 1u << 13, csNeedsBorderPaint = 1u << 20, csParentBackground = 1u << 21,
};
using TControlStyle = std::uint32_t;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, std::uint16_t& Key, TShiftState Shift)>;

// What a windowed control tells assistive technology about itself (the Qt host passes it on
// to QAccessible).
enum class TAccessibleRole : std::uint8_t {
  Default,     // nothing special: the host's plain widget description (Qt's "client")
  PushButton,  // a button that can be pressed
  Grouping,    // a container that groups other controls
};
struct QV_EXPORT TAccessibleInfo {
  TAccessibleRole Role = TAccessibleRole::Default;
  std::string Name;         // what the control is called: its caption
  std::string Description;  // more about it: its hint
  bool Focusable = false;   // a tab stop
  bool Focused = false;
  bool Pressed = false;     // shown pressed
  bool Unavailable = false; // disabled
  bool HasPopup = false;    // opens a menu
  bool CanPress = false;    // AccessiblePress does something
};

// Mouse cursors by the numbers form descriptions use for them (crDefault: the parent's cursor).
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                  crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11, crDrag = -12,
                  crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17, crNo = -18,
                  crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;

enum THelpType : std::uint8_t { htKeyword, htContext };
struct TMargins {
  int Left = 3, Top = 3, Right = 3, Bottom = 3;
};
// Published properties of every control that are kept and written back as read, and that the Qt
// host gives no effect: no help system, no margins in the alignment, no automatic size.
struct TInertProps {
  bool AlignWithMargins = false;
  TMargins Margins;
  THelpType HelpType = htContext;
  int HelpContext = 0;
  std::string HelpKeyword;
  bool ParentCustomHint = true;
  bool AutoSize = false;
};

constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
struct QV_EXPORT TCreateParams {
  std::uint32_t Style = 0;
  std::uint32_t ExStyle = 0;
};

// The largest width or height of a control or a form, and the bound of a control's position
// (-kMaxExtent to kMaxExtent). Bounds and client sizes are kept within it, so whatever a form
// description writes is read back; the description reader and the driver's script refuse
// anything beyond it.
inline constexpr int kMaxExtent = 65535;

class QV_EXPORT TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  // Keeps the position within -kMaxExtent to kMaxExtent and the size within 0 to kMaxExtent.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return TRect{FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }

  virtual TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientWidth(int v);
  virtual void SetClientHeight(int v);
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  // The control is painted soon (its parent's window is being painted whole, its children
  // next): the control's object is fetched into the cache meanwhile, so that a frame of many
  // controls does not wait for each one's memory in turn. A class with fields of its own
  // fetches its whole object.
  virtual void PaintSoon() const;

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& s);  // sends CM_TEXTCHANGED (the base invalidates)
  void SetName(const std::string& AName) override;  // renames the caption too under csSetCaption

  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  TFont& Font() { return FFont; }
  // Copies AFont into the control's font, clears ParentFont and repaints; children that take
  // their parent's font follow.
  void SetFont(const TFont& AFont);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);  // true takes the parent's font at once
  // With ShowHint on, a Hint that is not empty is the window's tooltip.
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v);
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& h);
  // The mouse cursor over the control's window.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c);
  // A component that would show the hint instead (kept; cleared when it is freed).
  TComponent* CustomHint() const { return FCustomHint; }
  void SetCustomHint(TComponent* c);
  TInertProps& Inert() { return FInert; }

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors a);

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle s) { FControlStyle = s; }

  // Send a message straight to the control's handler; returns its Result.
  std::intptr_t Perform(std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam);
  virtual void Invalidate();

  TNotifyEvent OnClick, OnDblClick, OnResize, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Takes the anchor distances from the final bounds once a form description has been read.
  void Loaded() override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;  // forgets a freed CustomHint
  // Carries Cursor, Hint and ShowHint over to the window.
  virtual void ApplyCursorAndHint() {}
  // Carries new bounds over to the window (after the fields changed, before WM_WINDOWPOSCHANGED).
  virtual void ApplyBounds() {}
  // One handler per message number: a class overrides Dispatch, handles its numbers and passes
  // the rest (and, from a handler, its own number when it calls the base's handling) to the base.
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  virtual void Click();                 // fires OnClick
  virtual void DblClick();              // fires OnDblClick
  virtual void Resize();                // fires OnResize
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);  // fires OnMouseDown
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);    // fires OnMouseUp
  virtual void MouseMove(TShiftState Shift, int X, int Y);                       // fires OnMouseMove

  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TWinControl* FParent = nullptr;
  std::string FCaption;
  bool FVisible = true, FEnabled = true, FParentFont = true, FShowHint = false;
  TColor FColor = clBtnFace;
  TFont FFont;
  std::string FHint;
  TCursor FCursor = crDefault;
  TComponent* FCustomHint = nullptr;
  TInertProps FInert;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  TControlStyle FControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
  // The distance to the parent's right and bottom edges kept by akRight / akBottom anchors.
  int FAnchorRight = 0, FAnchorBottom = 0;
  int FResizeNotifiedW = -1, FResizeNotifiedH = -1;  // the size OnResize last reported

 private:
  friend class TWinControl;
  friend class TWindowEvents;  // the window's input and notices (host.h)
  // Measures the anchor distances against the parent's DesignSize (or client size).
  void UpdateAnchorRules();
  void FontChanged();
};

// The largest window surface that is composed, in pixels (4096 x 4096, 40000 x 419), and the
// most that all surfaces together hold: a windowed control with a larger client area, or one
// whose surface would pass the total, is not painted and its widget shows nothing, so that the
// memory of the paint path is bounded whatever sizes a description or a script gives.
inline constexpr std::int64_t kMaxSurfacePixels = std::int64_t{1} << 24;
inline constexpr std::int64_t kMaxSurfacePixelsInAll = 4 * kMaxSurfacePixels;

// A windowed control. Its window is created with the control (when a host is installed); the
// control keeps a window surface (an image of its client area) that WM_PAINT paints and the
// window presents.
class QV_EXPORT TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  const char* ClassName() const override { return "TWinControl"; }

  // The widget, for putting the control into a Qt program's layouts: defined by the Qt host
  // library. Asking for it makes the windows of the control's tree (nullptr without a host).
  QWidget* Widget() const;
  // The window if it has been made: windows are made when the tree's top parent is shown, a
  // control joins a tree that has its windows, takes the focus, or its widget is asked for.
  TWindow* Window() const { return FWindow.get(); }
  bool HandleAllocated() const { return FWindow != nullptr; }
  // Makes the windows of this control's tree if they are not there yet.
  void HandleNeeded();

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int i) const { return FControls[static_cast<std::size_t>(i)]; }

  // Reparents the widget too; the control keeps its position inside the new parent.
  void SetParent(TWinControl* AParent) override;
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;

  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v);
  // The index in the parent's tab list, -1 without a parent. While the control or its parent is
  // loading, SetTabOrder only records the wish; the list is put in order when loading ends
  // (wished positions first, the others keep their creation order around them).
  int TabOrder() const;
  void SetTabOrder(int v);
  // The children (windowed, recursively) in tab order.
  void GetTabOrderList(std::vector<TWinControl*>& list) const;
  // The windowed children in tab order (this level only).
  const std::vector<TWinControl*>& TabList() const { return FTabList; }

  bool Focused() const;
  bool CanFocus() const;                // visible and enabled up the parent chain
  virtual void SetFocus();
  // Moves the focus to the next (or previous) control after CurControl in this control's tab
  // order list, going round from the end to the start; with CheckTabStop only TabStop controls.
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const;

  // Window style bits as data: CreateParams fills them when the window is (re)created.
  // (The params are made on first use, so the most derived CreateParams runs.)
  const TCreateParams& WindowParams() const;
  void RecreateWnd();
  int RecreateCount() const { return FRecreateCount; }

  // The description for assistive technology. The base gives the Default role, the caption as
  // name, the hint as description, and the focus and enabled states.
  virtual TAccessibleInfo AccessibleInfo() const;
  // The press action of assistive technology (only called when AccessibleInfo says CanPress).
  virtual void AccessiblePress() {}

  // The window surface (client size, 24-bit; empty above kMaxSurfacePixels or when there is no
  // memory for it) and whether a WM_PAINT is due.
  TBitmap& Surface() { return FSurface; }
  bool SurfaceStale() const { return FSurfaceStale; }
  // Runs the WM_PAINT path now when the surface is stale (or always with Force). A paint that
  // runs out of memory is dropped (the surface is emptied) and stays due.
  void UpdateSurface(bool Force = false);
  void Invalidate() override;
  // A context on the window surface (drawing through it is shown on the next present).
  HDC WindowDC();
  // Whether the control keeps its surface between paints (then a paint whose surface is fresh
  // presents it as it is). A control with children keeps none: its children cover most of it, and
  // its paint is cheap (a fill, a gradient), so each paint paints only the part it needs with
  // PaintPart. A control may keep none either because it composes every paint afresh anyway.
  virtual bool KeepsSurface() const { return FControls.empty(); }
  void PaintSoon() const override;
  // Paints the part of the client area whose top left corner is AAt into APart (the part's
  // size), as a paint of the window paints its surface there: erased unless csOpaque, then
  // WM_PAINT into a context on APart. A surface the control kept is let go.
  void PaintPart(TBitmap& APart, TPoint AAt);
  // Gives the surface the client size (marked stale when that is new); false, with an empty
  // surface, when the control may not have it (see kMaxSurfacePixels) or there is no memory.
  bool SurfaceAtClientSize();

  // The client size the children's anchor distances are measured against: set from a form
  // description, and from then on following the client size whenever the children are placed.
  TSize DesignSize() const { return FDesignSize; }
  void SetDesignSize(TSize s) { FDesignSize = s; }
  // Places the children by Align and Anchors; waits (does nothing) while this control or one of
  // its children is still loading.
  void Realign();

  void Loaded() override;

  TKeyEvent OnKeyDown, OnKeyUp;
  TNotifyEvent OnEnter, OnExit;

 protected:
  void Dispatch(TMessage& Message) override;
  virtual void CreateParams(TCreateParams& Params);
  // Paints the client area into DC. The base fills it with Color where the erase before it did
  // not (csOpaque controls).
  virtual void PaintWindow(HDC DC);
  // The bitmap DC draws on when it is the client size and DC has no viewport offset and no clip
  // (the window surface's own context, or a PaintPart of the whole client area), so that drawing
  // on the bitmap directly is drawing through DC; otherwise nullptr.
  TBitmap* SurfaceBehind(HDC DC);
  // The surface was emptied (too large, no memory): a control frees what it composed for it.
  virtual void SurfaceDropped() {}
  // The basic paint handler: WM_PAINT with a context in WParam paints into that context,
  // otherwise into the window surface.
  void PaintHandler(TMessage& Message);
  virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);  // fires OnKeyDown
  virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);    // fires OnKeyUp
  // Tab and other dialog keys that the focused control does not want; true when handled.
  virtual bool DialogKey(std::uint16_t Key, TShiftState Shift);
  void ApplyBounds() override;
  void ApplyCursorAndHint() override;
  // The window was just made and given the control's bounds, enabled state, tab stop, cursor
  // and hint: a control passes on the rest of the window state it keeps.
  virtual void WindowCreated() {}

 private:
  friend class TControl;
  friend class TWindowEvents;  // the window's input and notices (host.h)
  friend class TForm;
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  void FixupTabList();
  void CreateWindows();
  // Hands this control's tree (its place in its top parent's tab order changed) to the host's
  // focus chain, with the tab stops around it.
  void SyncTabChain();
  TWinControl* TabStopBefore() const;
  TWinControl* TabStopAfter() const;
  bool ChildrenLoading() const;
  void EnsureParams() const;
  // Gives the surface the size w x h; false, with an empty surface, when it may not have it.
  bool FitSurface(int w, int h);
  void DropSurface();
  HDC SurfaceDC();  // the context on the surface

  std::unique_ptr<TWindow> FWindow;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  int FTabOrderWanted = -1;  // recorded while loading (or before there is a parent)
  bool FAligning = false;    // Realign is placing the children
  bool FRealignWaiting = false;  // a Realign waited for this control or a child to be loaded
  bool FInPaint = false;     // the WM_PAINT path of a Qt paint is running
  mutable bool FParamsValid = false;
  mutable TCreateParams FParams;
  int FRecreateCount = 0;
  TBitmap FSurface;
  std::int64_t FSurfaceCounted = 0;  // the surface's pixels as counted toward kMaxSurfacePixelsInAll
  TDCPtr FSurfaceDC;
  bool FSurfaceStale = true;
  TSize FDesignSize;
  int FLastResizeW = -1, FLastResizeH = -1;
};

// A windowed control with its own canvas. PaintWindow attaches DC to Canvas and calls Paint.
class QV_EXPORT TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  const char* ClassName() const override { return "TCustomControl"; }
  TCanvas& Canvas() { return FCanvas; }

 protected:
  void PaintWindow(HDC DC) override;
  virtual void Paint() {}
  // WM_WINDOWPOSCHANGED of a control whose whole face depends on its bounds: repaint, the base
  // handling, then (outside loading) Resize after every move as well.
  void RepaintOnWindowPosChanged(TMessage& Message);

 private:
  TCanvas FCanvas;
};

}  // namespace qv
