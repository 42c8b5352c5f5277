// TControl and TWinControl: parent and bounds, caption, visibility, messages and their base
// handlers, the window surface and the paint path; TCustomControl's canvas and Paint step.
// Alignment, anchors, tab order and focus are in controls_layout.cpp; the window itself is the
// host's (QvControls/host.h).
#include <QvControls/controls.h>

#include <algorithm>
#include <new>

#include <QvControls/forms.h>
#include <QvControls/host.h>

#include "dc_p.h"
#include "list_erase_p.h"
#include "prefetch_p.h"

namespace qv {

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

void TControl::PaintSoon() const { detail::PrefetchBytes(this, sizeof(TControl)); }

TControl::~TControl() {
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ALeft = std::clamp(ALeft, -kMaxExtent, kMaxExtent);
  ATop = std::clamp(ATop, -kMaxExtent, kMaxExtent);
  AWidth = std::clamp(AWidth, 0, kMaxExtent);
  AHeight = std::clamp(AHeight, 0, kMaxExtent);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  ApplyBounds();
  const bool placedByParent = FParent && FParent->FAligning;
  if (!placedByParent) UpdateAnchorRules();
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
  // An aligned control that changes its size or place moves its aligned siblings.
  if (FParent && !placedByParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetClientWidth(int v) { SetWidth(v + (FWidth - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (FHeight - ClientHeight())); }

TPoint TControl::ClientToScreen(TPoint p) const {
  if (auto* self = dynamic_cast<const TWinControl*>(this); self && self->FWindow) return self->FWindow->ClientToScreen(p);
  if (FParent) return FParent->ClientToScreen(TPoint{p.X + FLeft, p.Y + FTop});
  return p;
}

TPoint TControl::ScreenToClient(TPoint p) const {
  if (auto* self = dynamic_cast<const TWinControl*>(this); self && self->FWindow) return self->FWindow->ScreenToClient(p);
  if (FParent) {
    const TPoint q = FParent->ScreenToClient(p);
    return TPoint{q.X - FLeft, q.Y - FTop};
  }
  return p;
}

void TControl::SetCaption(const std::string& s) {
  if (s == FCaption) return;
  FCaption = s;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool v) {
  FShowHint = v;
  ApplyCursorAndHint();
}

void TControl::SetHint(const std::string& h) {
  FHint = h;
  ApplyCursorAndHint();
}

void TControl::SetCursor(TCursor c) {
  FCursor = c;
  ApplyCursorAndHint();
}

void TControl::SetCustomHint(TComponent* c) {
  if (FCustomHint) RemoveFreeNotification(FCustomHint);
  FCustomHint = c;
  if (FCustomHint) FreeNotification(FCustomHint);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FCustomHint) FCustomHint = nullptr;
}

// While the caption still shows the name, a rename outside of loading carries over to it.
void TControl::SetName(const std::string& AName) {
  const bool follow = (FControlStyle & csSetCaption) && !HasState(csLoading) &&
                      !(Owner() && Owner()->HasState(csLoading)) && FCaption == Name();
  TComponent::SetName(AName);
  if (follow) SetCaption(AName);
}

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  Invalidate();
}

void TControl::SetColor(TColor c) {
  FColor = c;
  Invalidate();
}

void TControl::SetFont(const TFont& AFont) {
  FFont.Assign(AFont);
  FParentFont = false;
  FontChanged();
}

void TControl::SetParentFont(bool v) {
  FParentFont = v;
  if (v && FParent) {
    FFont.Assign(FParent->FFont);
    FontChanged();
  }
}

void TControl::FontChanged() {
  Invalidate();
  if (auto* self = dynamic_cast<TWinControl*>(this))
    for (TControl* c : self->FControls)
      if (c->FParentFont) {
        c->FFont.Assign(FFont);
        c->FontChanged();
      }
}

void TControl::SetAlign(TAlign a) {
  if (a == FAlign) return;
  FAlign = a;
  if (FParent) FParent->Realign();
}

void TControl::SetAnchors(TAnchors a) {
  FAnchors = a;
  UpdateAnchorRules();
}

void TControl::Loaded() {
  TComponent::Loaded();
  UpdateAnchorRules();
}

std::intptr_t TControl::Perform(std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  Dispatch(m);
  return m.Result;
}

void TControl::Invalidate() {}

// Base handlers of TControl:
//   CM_MOUSEENTER / CM_MOUSELEAVE  LParam 0 (the notice is about this control): fire
//                                  OnMouseEnter / OnMouseLeave; then pass it to the parent with
//                                  LParam = the control it is about
//   CM_TEXTCHANGED                 Invalidate
//   anything else                  DefaultHandler (Result stays 0)
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      if (Message.LParam == 0) {
        const TNotifyEvent& ev = Message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        if (ev) ev(this);
      }
      if (FParent)
        FParent->Perform(Message.Msg, 0, Message.LParam ? Message.LParam : reinterpret_cast<std::intptr_t>(this));
      return;
    }
    case CM_TEXTCHANGED:
      Invalidate();
      return;
    default:
      DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage&) {}

void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}
// Controls may call Resize after every move as well; OnResize fires once per change of size.
void TControl::Resize() {
  if (FWidth == FResizeNotifiedW && FHeight == FResizeNotifiedH) return;
  FResizeNotifiedW = FWidth;
  FResizeNotifiedH = FHeight;
  if (OnResize) OnResize(this);
}
void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

// The window is made when it is first needed (HandleNeeded), not here: a form built and freed
// without being shown never makes one.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Made with the first paint or the first context asked for, so a control that is never painted
// makes none.
HDC TWinControl::SurfaceDC() {
  if (!FSurfaceDC) FSurfaceDC = CreateBitmapDC(&FSurface);
  return FSurfaceDC.get();
}

// A control gets its window together with every other control of its tree: the tree's top parent
// makes its window and its children's, down the tree.
void TWinControl::HandleNeeded() {
  if (FWindow || HasState(csDestroying) || !Host()) return;
  TWinControl* root = this;
  while (root->FParent && !root->FParent->FWindow) root = root->FParent;
  root->CreateWindows();
  root->SyncTabChain();
}

// Makes the window of this control and of each windowed control below it that has none, each
// given the state its control holds: parent, bounds, enabled, tab stop, cursor and hint, then
// (inside a parent) its visibility. The parent's window, if any, is already there. When the host
// gives none, the control and the controls below it stay without windows.
void TWinControl::CreateWindows() {
  if (!FWindow) {
    FWindow = Host()->CreateWindow(*this);
    if (!FWindow) return;
    if (FParent) FWindow->SetParent(FParent, BoundsRect());
    ApplyBounds();
    if (!FEnabled) FWindow->SetEnabled(false);
    FWindow->SetTabStop(FTabStop);
    ApplyCursorAndHint();
    WindowCreated();
    if (FParent) FWindow->SetVisible(FVisible);
  }
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->CreateWindows();
}

// Children still attached go with their parent (last first); each one takes itself out of its
// owner's list, so the owner does not free it again. The window is cut off first, so nothing the
// window system sends while the windows go away reaches a half-destroyed control.
TWinControl::~TWinControl() {
  SetComponentState(csDestroying, true);
  DropSurface();
  if (FWindow) FWindow->Detach();
  while (!FControls.empty()) delete FControls.back();
  // Leave the parent's tab list and the form's focus record while this is still a TWinControl
  // (~TControl then takes the control out of the parent's list of controls).
  if (FParent) {
    detail::EraseFromBack(FParent->FTabList, this);
    if (TForm* form = GetParentForm(this); form && form->FActiveControl == this) form->FActiveControl = nullptr;
  }
  FWindow.reset();
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  for (TWinControl* p = AParent; p; p = p->FParent)
    if (p == this) return;  // a control cannot sit inside itself
  if (FParent) FParent->RemoveControl(this);
  // A control with a window takes it along (the new parent's tree gets its windows); one without
  // gets its windows when it joins a tree that has them.
  if (FWindow) FWindow->SetParent(AParent, BoundsRect());
  if (AParent) {
    AParent->InsertControl(this);
    if (FWindow)
      FWindow->SetVisible(FVisible);
    else if (AParent->FWindow)
      HandleNeeded();
  }
}

void TWinControl::InsertControl(TControl* c) {
  FControls.push_back(c);
  c->FParent = this;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    FTabList.push_back(w);
    const bool loading = HasState(csLoading) || w->HasState(csLoading);
    if (w->FTabOrderWanted >= 0 && !loading) {
      const int wanted = w->FTabOrderWanted;
      w->FTabOrderWanted = -1;
      w->SetTabOrder(wanted);
    }
    w->SyncTabChain();  // the window system's focus chain follows the tab order
  }
  if (c->FParentFont) {
    c->FFont.Assign(FFont);
    c->FontChanged();
  }
  c->UpdateAnchorRules();
  // Only aligned children move their siblings. A child placed by its anchors alone keeps the
  // bounds it has while the anchor distances are measured against the client size itself.
  const bool designIsClient = (FDesignSize.cx <= 0 && FDesignSize.cy <= 0) ||
                              (FDesignSize.cx == ClientWidth() && FDesignSize.cy == ClientHeight());
  if (c->FAlign != alNone || !designIsClient) Realign();
}

void TWinControl::RemoveControl(TControl* c) {
  detail::EraseFromBack(FControls, c);
  if (auto* w = dynamic_cast<TWinControl*>(c)) detail::EraseFromBack(FTabList, w);
  c->FParent = nullptr;
  // The form forgets an active control that leaves it (or whose container leaves it).
  if (TForm* form = GetParentForm(this)) {
    for (TWinControl* a = form->FActiveControl; a; a = a->FParent)
      if (a == c) {
        form->FActiveControl = nullptr;
        break;
      }
  }
  if (!HasState(csDestroying)) Realign();
}

void TWinControl::ApplyBounds() {
  if (FWindow) FWindow->SetBounds(BoundsRect());
}

void TWinControl::ApplyCursorAndHint() {
  if (FWindow) FWindow->SetCursorAndToolTip(FCursor, FShowHint ? FHint : std::string());
}

void TWinControl::SetVisible(bool v) {
  const bool changed = v != FVisible;
  TControl::SetVisible(v);
  if (changed && FWindow && (FParent || FWindow->HasParent())) FWindow->SetVisible(v);
}

void TWinControl::SetEnabled(bool v) {
  const bool changed = v != FEnabled;
  TControl::SetEnabled(v);
  if (changed && FWindow) FWindow->SetEnabled(v);
}

void TWinControl::SetTabStop(bool v) {
  FTabStop = v;
  if (FWindow) FWindow->SetTabStop(v);
  SyncTabChain();  // a new tab stop takes its place in the window system's focus chain
}

TAccessibleInfo TWinControl::AccessibleInfo() const {
  TAccessibleInfo info;
  info.Name = Caption();
  info.Description = Hint();
  info.Focusable = TabStop();
  info.Focused = Focused();
  info.Unavailable = !Enabled();
  return info;
}

const TCreateParams& TWinControl::WindowParams() const {
  EnsureParams();
  return FParams;
}

void TWinControl::EnsureParams() const {
  if (FParamsValid) return;
  FParams = TCreateParams{};
  const_cast<TWinControl*>(this)->CreateParams(FParams);
  FParamsValid = true;
}

void TWinControl::CreateParams(TCreateParams&) {}

void TWinControl::RecreateWnd() {
  FParams = TCreateParams{};
  CreateParams(FParams);
  FParamsValid = true;
  ++FRecreateCount;
  Invalidate();
}

// Base handlers of TWinControl (on top of TControl's):
//   WM_PAINT             PaintHandler
//   WM_ERASEBKGND        fill the client area with Color into the context in WParam (the
//                        window surface when 0); nothing for csOpaque controls; Result 1
//   WM_SETFOCUS, WM_KILLFOCUS  nothing (OnEnter and OnExit come from the focus change itself,
//                        whatever a control does with these messages)
//   WM_WINDOWPOSCHANGED  when the client size differs from the last one handled and the
//                        control is not loading: Resize, then Realign the children
//   WM_GETDLGCODE        Result 0 (the control wants no dialog keys)
void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      PaintHandler(Message);
      return;
    case WM_ERASEBKGND: {
      if (!(FControlStyle & csOpaque)) {
        HDC dc = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : SurfaceDC();
        TCanvas c;
        c.SetHandle(dc);
        c.Brush().SetColor(FColor);
        c.FillRect(ClientRect());
        c.SetHandle(nullptr);
      }
      Message.Result = 1;
      return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return;
    case WM_WINDOWPOSCHANGED: {
      const int w = ClientWidth(), h = ClientHeight();
      if (!HasState(csLoading) && (w != FLastResizeW || h != FLastResizeH)) {
        FLastResizeW = w;
        FLastResizeH = h;
        Resize();
        Realign();
      }
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = 0;
      return;
    default:
      TControl::Dispatch(Message);
  }
}

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

bool TWinControl::DialogKey(std::uint16_t, TShiftState) { return false; }

void TWinControl::Loaded() {
  const bool pendingTab = FTabOrderWanted >= 0;
  TControl::Loaded();
  if (FParent && pendingTab) FParent->FixupTabList();
  FixupTabList();
  FLastResizeW = ClientWidth();
  FLastResizeH = ClientHeight();
  Realign();
  // The parent's placing may have waited for this child. A form description clears every
  // component's loading state before the first Loaded, so the parent's own Loaded has placed
  // them all and its children need not place them again, one full placing each.
  if (FParent && FParent->FRealignWaiting) FParent->Realign();
}

// ---------------------------------------------------------------------------------------------
// Window surface and painting

void TWinControl::Invalidate() {
  FSurfaceStale = true;
  if (FWindow) FWindow->Update();
}

namespace {

// The pixels of every control's surface together (TWinControl::FSurfaceCounted summed).
std::int64_t gSurfacePixels = 0;

// A paint's length: the flag set, and as it was found afterwards (a paint may run inside another).
class TPaintScope {
 public:
  explicit TPaintScope(bool& AFlag) : FFlag(AFlag), FWas(AFlag) { AFlag = true; }
  ~TPaintScope() { FFlag = FWas; }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

 private:
  bool& FFlag;
  bool FWas;
};

}  // namespace

bool TWinControl::FitSurface(int w, int h) {
  if (FSurface.Width() == w && FSurface.Height() == h) return true;
  const std::int64_t area = std::int64_t{w} * h;
  if (area <= kMaxSurfacePixels && gSurfacePixels - FSurfaceCounted + area <= kMaxSurfacePixelsInAll) {
    try {
      FSurface.SetSize(w, h);
      gSurfacePixels += area - FSurfaceCounted;
      FSurfaceCounted = area;
      return true;
    } catch (const std::bad_alloc&) {
    }
  }
  DropSurface();
  return false;
}

void TWinControl::DropSurface() {
  FSurface.SetSize(0, 0);
  gSurfacePixels -= FSurfaceCounted;
  FSurfaceCounted = 0;
  SurfaceDropped();
}

bool TWinControl::SurfaceAtClientSize() {
  const int w = ClientWidth(), h = ClientHeight();
  if (FSurface.Width() == w && FSurface.Height() == h) return true;
  FSurfaceStale = true;
  return FitSurface(w, h);
}

TBitmap* TWinControl::SurfaceBehind(HDC DC) {
  if (!DC || !DC->Bitmap || DC->Bitmap->Width() != ClientWidth() || DC->Bitmap->Height() != ClientHeight())
    return nullptr;
  const TDCState& s = DC->State;
  return s.Origin.X == 0 && s.Origin.Y == 0 && !s.HasClip ? DC->Bitmap : nullptr;
}

HDC TWinControl::WindowDC() {
  SurfaceAtClientSize();
  // Whatever is drawn now is shown by the next present; no WM_PAINT is asked for.
  if (FWindow && !FInPaint) FWindow->Update();
  return SurfaceDC();
}

void TWinControl::UpdateSurface(bool Force) {
  EnsureParams();
  const int w = ClientWidth(), h = ClientHeight();
  const bool resized = FSurface.Width() != w || FSurface.Height() != h;
  if (!Force && !FSurfaceStale && !resized) return;
  if (resized && !FitSurface(w, h)) return;
  // Marked fresh before painting, so an Invalidate from inside the paint is kept.
  FSurfaceStale = false;
  const TPaintScope scope(FInPaint);
  try {
    HDC dc = SurfaceDC();
    dc->State = TDCState{};
    dc->Saved.clear();
    Perform(WM_PAINT, 0, 0);
  } catch (const std::bad_alloc&) {
    DropSurface();
    FSurfaceStale = true;
  }
}

void TWinControl::PaintSoon() const { detail::PrefetchBytes(this, sizeof(TWinControl)); }

void TWinControl::PaintPart(TBitmap& APart, TPoint AAt) {
  EnsureParams();
  if (FSurface.Width() > 0 || FSurface.Height() > 0) DropSurface();
  FSurfaceStale = false;
  const TPaintScope scope(FInPaint);
  // One context per thread, pointed at the part for the paint; a paint inside the paint (another
  // control's part) gets it as it found it.
  thread_local TDCPtr partDC = CreateBitmapDC(nullptr);
  struct TRestore {
    TDeviceContext& dc;
    TDeviceContext was;
    ~TRestore() { dc = std::move(was); }
  } restore{*partDC, std::move(*partDC)};
  partDC->Bitmap = &APart;
  partDC->State = TDCState{};
  partDC->State.Origin = TPoint{-AAt.X, -AAt.Y};
  partDC->Saved.clear();
  const auto dcHandle = reinterpret_cast<std::intptr_t>(partDC.get());
  if (!(FControlStyle & csOpaque)) Perform(WM_ERASEBKGND, dcHandle, 0);
  Perform(WM_PAINT, dcHandle, 0);
}

// WM_PAINT with a context in WParam paints into that context and leaves the surface alone;
// without one it erases (unless csOpaque) and paints the window surface, which is then shown.
void TWinControl::PaintHandler(TMessage& Message) {
  Message.Result = 0;
  if (Message.WParam) {
    PaintWindow(reinterpret_cast<HDC>(Message.WParam));
    return;
  }
  if (!FitSurface(ClientWidth(), ClientHeight())) return;
  HDC dc = SurfaceDC();
  if (!(FControlStyle & csOpaque)) Perform(WM_ERASEBKGND, reinterpret_cast<std::intptr_t>(dc), 0);
  PaintWindow(dc);
  if (FWindow && !FInPaint) FWindow->Update();
}

// The erase (WM_ERASEBKGND) that comes before every paint has filled the client area with Color
// already, unless the control is csOpaque.
void TWinControl::PaintWindow(HDC DC) {
  if (!(FControlStyle & csOpaque)) return;
  TCanvas c;
  c.SetHandle(DC);
  c.Brush().SetColor(FColor);
  c.FillRect(ClientRect());
  c.SetHandle(nullptr);
}

// ---------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  // Outside a paint the canvas draws on the window surface.
  FCanvas.SetHandleProvider([](void* owner) { return static_cast<TCustomControl*>(owner)->WindowDC(); }, this);
}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(HDC DC) {
  TCanvasAttach attach(FCanvas, DC);
  Paint();
}

void TCustomControl::RepaintOnWindowPosChanged(TMessage& Message) {
  Invalidate();
  TWinControl::Dispatch(Message);
  if (!HasState(csLoading)) Resize();
}

}  // namespace qv
