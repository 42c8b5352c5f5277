// Keys between Qt and the controls: virtual-key codes for Qt's key codes and back, and the
// shift state of Qt's modifiers and buttons.
#pragma once

#include <Qt>

#include <cstdint>

#include <QvControls/controls.h>

namespace qv {

// The virtual key of a Qt key, 0 when it has none; and the Qt key of a virtual key,
// Qt::Key_unknown when it has none.
std::uint16_t VirtualKeyFromQt(int key);
QV_EXPORT Qt::Key QtKeyFromVirtualKey(std::uint16_t vk);  // exported for the automation library
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);

}  // namespace qv
