#pragma once

#include <SDL.h>

#include <cstdint>

// A move of the mouse (SDL_MOUSEMOTION), or a press or release of its left
// button, over the window `windowId` at the client position x, y, as SDL
// reports them; for SDL_PushEvent.
inline SDL_Event mouseEvent(uint32_t type, uint32_t windowId, int x, int y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.windowID = windowId;
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}
