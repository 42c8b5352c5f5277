// Window and control messages: the message record, the numbers the controls handle, and
// posting a message to a control through the host's event queue.
#pragma once

#include <QvControls/export.h>

#include <cstdint>

namespace qv {

struct QV_EXPORT TMessage {
  std::uint32_t Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::intptr_t Result = 0;
};

constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr std::uint32_t WM_GETDLGCODE = 0x0087;

// A program's own messages start here.
constexpr std::uint32_t WM_USER = 0x0400;

constexpr std::uint32_t CM_BASE = 0xB000;
constexpr std::uint32_t CM_CTL3DCHANGED = CM_BASE + 16;  // 0xB010
constexpr std::uint32_t CM_MOUSEENTER = CM_BASE + 19;    // 0xB013
constexpr std::uint32_t CM_MOUSELEAVE = CM_BASE + 20;    // 0xB014
constexpr std::uint32_t CM_TEXTCHANGED = CM_BASE + 18;   // 0xB012
constexpr std::uint32_t CM_B032 = CM_BASE + 50;          // 0xB032, answered 1 by panels

// WM_GETDLGCODE answers
constexpr std::intptr_t DLGC_WANTARROWS = 0x0001;
constexpr std::intptr_t DLGC_WANTTAB = 0x0002;
constexpr std::intptr_t DLGC_WANTALLKEYS = 0x0004;

// Virtual-key codes
constexpr std::uint16_t VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                        VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                        VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;

class TWinControl;

// Queues Msg for Target's handler; it runs from the event loop after everything queued before it.
// A message for a control that is freed before delivery is dropped.
QV_EXPORT void PostMessage(TWinControl* Target, std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam);
// Runs every posted message that is due (tests and the automation driver use it).
QV_EXPORT void ProcessPostedMessages();

}  // namespace qv
