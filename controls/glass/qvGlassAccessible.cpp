// What assistive technology is told about the glass button and the gradient panel, and the
// button's press action.
#include <memory>

#include <QvControls/qvGlassButton.h>
#include <QvControls/qvVistaPanel.h>

namespace qv {

TAccessibleInfo TqvGlassButton::AccessibleInfo() const {
  TAccessibleInfo info = TCustomControl::AccessibleInfo();
  info.Role = TAccessibleRole::PushButton;
  info.Pressed = ShowsPressed();
  info.HasPopup = FPopupMenu != nullptr;
  info.CanPress = true;
  return info;
}

// The same path as Enter pressed and released on the focused button: the pressed face, the
// released face, OnClick (OnKeyDown and OnKeyUp see the key as they would).
void TqvGlassButton::AccessiblePress() {
  if (!Enabled()) return;
  std::weak_ptr<int> alive = Alive();
  std::uint16_t key = VK_RETURN;
  KeyDown(key, 0);
  if (alive.expired()) return;
  key = VK_RETURN;
  KeyUp(key, 0);
}

TAccessibleInfo TqvVistaPanel::AccessibleInfo() const {
  TAccessibleInfo info = TCustomControl::AccessibleInfo();
  info.Role = TAccessibleRole::Grouping;
  return info;
}

}  // namespace qv
