// TForm: a top-level window with title, client size, tab order and first focus.
#include <QvControls/forms.h>

#include <algorithm>
#include <cstdint>

#include <QvControls/host.h>

namespace qv {

TForm* GetParentForm(TControl* Control) {
  if (!Control) return nullptr;
  while (Control->Parent()) Control = Control->Parent();
  return dynamic_cast<TForm*>(Control);
}

namespace {

// The window's size for a client size: the client size itself, or beyond kMaxSurfacePixels (a
// form that is not composed) a window of that many pixels, which shows the top-left part of the
// children, so that the window system's own image of the window is bounded as well.
TSize WindowSize(int w, int h) {
  constexpr int kSide = 1 << 12;  // kSide * kSide == kMaxSurfacePixels
  static_assert(std::int64_t{kSide} * kSide == kMaxSurfacePixels);
  if (std::int64_t{w} * h <= kMaxSurfacePixels) return {w, h};
  if (w <= kSide) return {w, static_cast<int>(kMaxSurfacePixels / w)};
  if (h <= kSide) return {static_cast<int>(kMaxSurfacePixels / h), h};
  return {kSide, kSide};
}

}  // namespace

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  FVisible = false;
  SetClientSize(320, 240);
}

TForm::~TForm() = default;

TWinControl* TForm::ActiveControl() const { return FActiveControl; }

// The window's frame, as far as the window system has told (nothing before the first show).
TSize TForm::FrameExtra() const {
  if (!Window() || !Window()->IsTopLevel()) return TSize{};
  return Window()->FrameExtra();
}

void TForm::SetClientSize(int w, int h) {
  w = std::clamp(w, 0, kMaxExtent);
  h = std::clamp(h, 0, kMaxExtent);
  const TSize extra = FrameExtra();
  if (w == FClientWidth && h == FClientHeight && FWidth == w + extra.cx && FHeight == h + extra.cy) return;
  FClientWidth = w;
  FClientHeight = h;
  FWidth = w + extra.cx;
  FHeight = h + extra.cy;
  if (TWindow* window = Window()) {
    const TSize size = WindowSize(w, h);
    window->SetClientSize(size.cx, size.cy);
  }
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TForm::SetClientWidth(int v) { SetClientSize(v, FClientHeight); }
void TForm::SetClientHeight(int v) { SetClientSize(FClientWidth, v); }

// Width and Height count the frame. The window system chooses where the window goes, so Left and
// Top are kept as data only.
void TForm::ApplyBounds() {
  const TSize extra = FrameExtra();
  FClientWidth = std::max(0, FWidth - extra.cx);
  FClientHeight = std::max(0, FHeight - extra.cy);
  if (TWindow* window = Window()) {
    if (!window->IsTopLevel()) {
      TWinControl::ApplyBounds();
      return;
    }
    const TSize size = WindowSize(FClientWidth, FClientHeight);
    window->SetClientSize(size.cx, size.cy);
  }
}

void TForm::SyncFromWindow() {
  const TSize extra = FrameExtra();
  const TSize client = Window()->ClientSize();
  int w = client.cx, h = client.cy;
  // The window cut to the largest composed size is no change of the client size.
  if (client == WindowSize(FClientWidth, FClientHeight)) w = FClientWidth, h = FClientHeight;
  if (w == FClientWidth && h == FClientHeight && FWidth == w + extra.cx && FHeight == h + extra.cy) return;
  FClientWidth = w;
  FClientHeight = h;
  FWidth = w + extra.cx;
  FHeight = h + extra.cy;
  Perform(WM_WINDOWPOSCHANGED, 0, 0);
}

void TForm::SetVisible(bool v) {
  if (v) {
    Show();
    return;
  }
  FVisible = false;
  if (Window()) Window()->Hide();
}

void TForm::Show() {
  FVisible = true;
  HandleNeeded();
  if (TWindow* w = Window()) w->Show();
  if (!FShown) {
    FShown = true;
    if (FActiveControl && FActiveControl->CanFocus())
      FActiveControl->SetFocus();
    else
      SelectNext(nullptr, true, true);
  }
}

void TForm::Close() {
  if (TWindow* w = Window())
    w->Close();  // the close event records the form as hidden
  else
    FVisible = false;
}

bool TForm::DialogKey(std::uint16_t Key, TShiftState Shift) {
  if (Key == VK_TAB && !(Shift & (ssCtrl | ssAlt))) {
    SelectNext(FActiveControl, !(Shift & ssShift), true);
    return true;
  }
  return false;
}

void TForm::WindowCreated() { Window()->SetTitle(Caption()); }

void TForm::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_TEXTCHANGED && Window()) Window()->SetTitle(Caption());
  TWinControl::Dispatch(Message);
}

}  // namespace qv
