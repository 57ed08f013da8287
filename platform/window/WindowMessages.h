#pragma once

#include <cstdint>

namespace plat {

/*
================================================================================
Window messages

What the window layer hands the application: one message number and two
parameters, in the shapes the game's message procedure reads. The numbers are
ours; only the messages the game handles exist. The parameter layouts:

  Size            wParam: SizeKind            lParam: client width | height << 16
  Activate        wParam: active (0/1) | minimised << 16
  ActivateApp     wParam: active (0/1)
  KeyDown         wParam: virtual-key code (VirtualKey values below)
  Char            wParam: one UTF-16 unit (control characters included:
                          Ctrl+A..Ctrl+Z are 1..26, Backspace 8, Tab 9,
                          Enter 13, Escape 27)
  SysCommand      wParam: SysCommand value
  mouse buttons,  wParam: MouseKeys flags     lParam: x | y << 16, client
  MouseMove               (held buttons and        pixels, each a signed
                          modifier keys)           16-bit value
  MouseWheel      wParam: MouseKeys | delta << 16 (signed, 120 per notch,
                          positive away from the user)
  Quit            wParam: the exit code
================================================================================
*/
enum class Msg : uint32_t {
    None,
    Size,
    Activate,
    ActivateApp,
    Close,
    SetCursor,
    GetMinMaxInfo,
    NcMouseMove,
    NcMouseLeave,
    NcLeftDoubleClick,
    KeyDown,
    Char,
    SysCommand,
    PowerBroadcast,
    MouseMove,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    MouseWheel,
    CaptureChanged,
    EnterSizeMove,
    ExitSizeMove,
    Quit
};

struct WindowMessage {
    Msg message = Msg::None;
    uint64_t wParam = 0;
    int64_t lParam = 0;
    bool operator==(const WindowMessage&) const = default;
};

enum SizeKind : uint32_t {
    kSizeRestored = 0,
    kSizeMinimized = 1,
    kSizeMaximized = 2,
    kSizeMaxShow = 3,  // shown again after another window's restore
    kSizeMaxHide = 4   // hidden by another window's maximising
};

enum SysCommand : uint32_t {
    kSysCommandSize = 0xF000,
    kSysCommandMove = 0xF010,
    kSysCommandMaximize = 0xF030,
    kSysCommandKeyMenu = 0xF100,
    kSysCommandMonitorPower = 0xF170
};

// May the system suspend / the system resumed from suspension.
enum PowerEvent : uint32_t { kPowerQuerySuspend = 0, kPowerResumeSuspend = 7 };

enum MouseKeys : uint32_t {
    kMouseKeyLeft = 0x01,
    kMouseKeyRight = 0x02,
    kMouseKeyShift = 0x04,
    kMouseKeyControl = 0x08,
    kMouseKeyMiddle = 0x10
};

inline constexpr int kWheelDelta = 120;
// Two presses of a button closer than this are a double click.
inline constexpr uint32_t kDoubleClickTimeMs = 500;

// Virtual-key codes: letters and digits are their upper-case ASCII codes.
enum VirtualKey : uint32_t {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkAlt = 18,
    kVkPause = 19,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPageUp = 33,
    kVkPageDown = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVk0 = 48,
    kVkA = 65,
    kVkF1 = 112,
    kVkF12 = 123
};

constexpr int64_t packPoint(int x, int y) {
    return static_cast<int64_t>((static_cast<uint32_t>(x) & 0xFFFFu) |
                                ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int pointX(int64_t lParam) {
    return static_cast<int16_t>(lParam & 0xFFFF);
}
constexpr int pointY(int64_t lParam) {
    return static_cast<int16_t>((lParam >> 16) & 0xFFFF);
}
constexpr uint32_t lowWord(uint64_t value) {
    return static_cast<uint32_t>(value & 0xFFFF);
}
constexpr uint32_t highWord(uint64_t value) {
    return static_cast<uint32_t>((value >> 16) & 0xFFFF);
}
constexpr int wheelDelta(uint64_t wParam) {
    return static_cast<int16_t>(highWord(wParam));
}

}  // namespace plat
