// The host in use, and what its windows pass on to their controls.
#include <QvControls/host.h>

#include <QvControls/forms.h>

namespace qv {

namespace {
// Null until SetHost is called; nothing here deletes the host, so its lifetime stays with whoever
// set it.
THost* gHost = nullptr;
}  // namespace

TWindow::~TWindow() = default;
THost::~THost() = default;

THost* Host() { return gHost; }
void SetHost(THost* AHost) { gHost = AHost; }

void TWindowEvents::MouseDown(TControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  Control.MouseDown(Button, Shift, X, Y);
}

void TWindowEvents::MouseUp(TControl& Control, TMouseButton Button, TShiftState Shift, int X, int Y) {
  Control.MouseUp(Button, Shift, X, Y);
}

void TWindowEvents::MouseMove(TControl& Control, TShiftState Shift, int X, int Y) { Control.MouseMove(Shift, X, Y); }
void TWindowEvents::Click(TControl& Control) { Control.Click(); }
void TWindowEvents::DblClick(TControl& Control) { Control.DblClick(); }

// Key travels by reference, so a change made to it during the call reaches the caller.
void TWindowEvents::KeyDown(TWinControl& Control, std::uint16_t& Key, TShiftState Shift) {
  Control.KeyDown(Key, Shift);
}

void TWindowEvents::KeyUp(TWinControl& Control, std::uint16_t& Key, TShiftState Shift) {
  Control.KeyUp(Key, Shift);
}

// True means the key was used up: TForm does so for Tab without Ctrl or Alt.
bool TWindowEvents::DialogKey(TWinControl& Root, std::uint16_t Key, TShiftState Shift) {
  return Root.DialogKey(Key, Shift);
}

// Only records the control; TForm::DialogKey starts its Tab step from it.
void TWindowEvents::Activated(TForm& Form, TWinControl& Control) { Form.FActiveControl = &Control; }
// Sets the field directly, since SetVisible(false) would call Hide on the window again.
void TWindowEvents::Closed(TForm& Form) { static_cast<TControl&>(Form).FVisible = false; }
// The form must still have its window, which SyncFromWindow dereferences unchecked.
void TWindowEvents::FormMoved(TForm& Form) { Form.SyncFromWindow(); }
// Gives up ownership without deleting, because the window is already being destroyed and a reset
// would delete it twice.
void TWindowEvents::WindowDestroyed(TWinControl& Control) { (void)Control.FWindow.release(); }

}  // namespace qv
