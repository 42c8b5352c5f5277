// The one table between Qt's key codes and virtual-key codes, read both ways.
#include "keys_p.h"

#include <QvControls/messages.h>

namespace qv {

namespace {

struct TKeyPair {
  int QtKey;
  std::uint16_t VirtualKey;
};

// Where two Qt keys give one virtual key, the first is the one a virtual key gives back.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},   {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Left, VK_LEFT},    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Down, VK_DOWN},     {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},    {Qt::Key_End, 0x23},         {Qt::Key_Home, 0x24},
    {Qt::Key_Insert, 0x2D},      {Qt::Key_Delete, 0x2E},
};

// Letters and digits have the same codes in both; F1 .. F24 are 0x70 .. 0x87.
constexpr int kVirtualF1 = 0x70;

}  // namespace

std::uint16_t VirtualKeyFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<std::uint16_t>(kVirtualF1 + (key - Qt::Key_F1));
  for (const TKeyPair& k : kKeys)
    if (k.QtKey == key) return k.VirtualKey;
  return 0;
}

Qt::Key QtKeyFromVirtualKey(std::uint16_t vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<Qt::Key>(vk);
  if (vk >= kVirtualF1 && vk < kVirtualF1 + 24) return static_cast<Qt::Key>(Qt::Key_F1 + (vk - kVirtualF1));
  for (const TKeyPair& k : kKeys)
    if (k.VirtualKey == vk) return static_cast<Qt::Key>(k.QtKey);
  return Qt::Key_unknown;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

}  // namespace qv
