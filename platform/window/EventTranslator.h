#pragma once

#include <array>
#include <cstdint>

#include "platform/window/WindowMessages.h"

union SDL_Event;

namespace plat {

/*
================================================================================
translateEvent

Turns one SDL event into the window messages the game reads (at most four),
plus the relative mouse movement it carries. Pure: everything it needs of the
window's state comes in TranslateContext, so the mapping is tested event by
event without a window.

  - Window size, minimise, maximise and restore become Size messages with the
    client size; a maximise is preceded by the maximise system command, as a
    click on the maximise box is.
  - Focus gained or lost becomes Activate and ActivateApp.
  - The window's close button (and the process's quit request) is Close.
  - A key press gives KeyDown with its virtual-key code when it has one. Keys
    that type a control character (Backspace, Tab, Enter, Escape) and letters
    typed with Ctrl (Ctrl+A = 1 .. Ctrl+Z = 26) also give that Char; other
    characters come from text input, one Char per UTF-16 unit.
  - Mouse buttons (left, right, middle) and moves carry the client position
    and the MouseKeys held; the wheel gives 120 per notch.
================================================================================
*/
struct TranslateContext {
    uint32_t windowId = 0;  // events of other windows are dropped; 0 takes every window's
    int clientWidth = 0;
    int clientHeight = 0;
    bool maximized = false;
    bool minimized = false;
    bool shiftDown = false;
    bool controlDown = false;
    int mouseX = 0, mouseY = 0;  // last known client position (for the wheel)
    uint32_t heldButtons = 0;    // SDL button mask before the event
};

struct TranslatedEvent {
    std::array<WindowMessage, 4> messages{};
    int count = 0;
    // Relative movement of the mouse (counts), for the buffered mouse.
    int relativeX = 0, relativeY = 0;
    bool hasMotion = false;

    void add(Msg message, uint64_t wParam, int64_t lParam);
};

TranslatedEvent translateEvent(const SDL_Event& event, const TranslateContext& context);

// The virtual-key code of an SDL key, 0 when the game has none for it.
uint32_t virtualKeyFor(int32_t sdlKeycode);

}  // namespace plat
