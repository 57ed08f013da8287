/*
 * Maps one SDL event to at most four window messages through a switch on the event type, with
 * window events handed to translateWindowEvent and keys looked up through virtualKeyFor and
 * controlCharacterFor. Everything about the window's state comes from the TranslateContext the
 * caller fills in before each event, so no call here reads SDL state. Messages are appended
 * through TranslatedEvent::add in the order the game should see them. Mouse motion also leaves its
 * relative movement in the result for the buffered mouse.
 */
#include "platform/window/EventTranslator.h"

#include <SDL.h>

#include <string_view>

#include "platform/Utf.h"

namespace plat {

// A full array drops the message silently, so at most four are ever kept and later ones are lost.
void TranslatedEvent::add(Msg message, uint64_t wParam, int64_t lParam) {
    if (count < static_cast<int>(messages.size())) {
        messages[static_cast<size_t>(count++)] = WindowMessage{message, wParam, lParam};
    }
}

namespace {

// One row of the lookup from an SDL keycode to the game's virtual-key code; several SDL keys may
// share one code.
struct KeyEntry {
    SDL_Keycode sdl;
    uint32_t vk;
};

// Searched front to back by virtualKeyFor after its range checks; left and right Shift, Ctrl and
// Alt, and keypad Enter with Return, map to the same code.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, kVkBack},  {SDLK_TAB, kVkTab},       {SDLK_RETURN, kVkReturn},
    {SDLK_KP_ENTER, kVkReturn}, {SDLK_LSHIFT, kVkShift},  {SDLK_RSHIFT, kVkShift},
    {SDLK_LCTRL, kVkControl},   {SDLK_RCTRL, kVkControl}, {SDLK_LALT, kVkAlt},
    {SDLK_RALT, kVkAlt},        {SDLK_PAUSE, kVkPause},   {SDLK_ESCAPE, kVkEscape},
    {SDLK_SPACE, kVkSpace},     {SDLK_PAGEUP, kVkPageUp}, {SDLK_PAGEDOWN, kVkPageDown},
    {SDLK_END, kVkEnd},         {SDLK_HOME, kVkHome},     {SDLK_LEFT, kVkLeft},
    {SDLK_UP, kVkUp},           {SDLK_RIGHT, kVkRight},   {SDLK_DOWN, kVkDown},
    {SDLK_INSERT, kVkInsert},   {SDLK_DELETE, kVkDelete},
};

// Keys whose press also types a control character.
uint32_t controlCharacterFor(SDL_Keycode key) {
    // Only these four keys type a character on their own press; 0 means none, and the key-down
    // handler then tries Ctrl+letter.
    switch (key) {
        case SDLK_BACKSPACE:
            return 8;
        case SDLK_TAB:
            return 9;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return 13;
        case SDLK_ESCAPE:
            return 27;
        default:
            return 0;
    }
}

// wParam flags of a mouse message: the three button bits come from the SDL mask passed in, the two
// modifier bits from the context.
uint64_t mouseKeys(uint32_t buttons, const TranslateContext& context) {
    uint64_t keys = 0;
    if (buttons & SDL_BUTTON_LMASK) {
        keys |= kMouseKeyLeft;
    }
    if (buttons & SDL_BUTTON_RMASK) {
        keys |= kMouseKeyRight;
    }
    if (buttons & SDL_BUTTON_MMASK) {
        keys |= kMouseKeyMiddle;
    }
    if (context.shiftDown) {
        keys |= kMouseKeyShift;
    }
    if (context.controlDown) {
        keys |= kMouseKeyControl;
    }
    return keys;
}

// Guards SDL_BUTTON against button numbers outside what a 32-bit mask can hold; those give no bit.
uint32_t buttonMask(uint8_t button) {
    return button >= 1 && button <= 32 ? SDL_BUTTON(button) : 0;
}

void translateWindowEvent(const SDL_WindowEvent& e, const TranslateContext& c,
                          TranslatedEvent& out) {
    // Client size read from the context at pump time, used by maximise and restore; a size change
    // uses the event's own numbers instead.
    const int64_t size = packPoint(c.clientWidth, c.clientHeight);
    // The minimised state rides in the high word of Activate's wParam, the active flag in the low
    // word.
    const uint64_t minimizedWord = c.minimized ? (1u << 16) : 0;
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.add(Msg::Size, c.maximized ? kSizeMaximized : kSizeRestored,
                    packPoint(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            out.add(Msg::Size, kSizeMinimized, 0);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The system command goes first so the game sees it before the new size, as with a
            // click on the maximise box.
            out.add(Msg::SysCommand, kSysCommandMaximize, 0);
            out.add(Msg::Size, kSizeMaximized, size);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            out.add(Msg::Size, kSizeRestored, size);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.add(Msg::Activate, 1 | minimizedWord, 0);
            out.add(Msg::ActivateApp, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            out.add(Msg::Activate, 0 | minimizedWord, 0);
            out.add(Msg::ActivateApp, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.add(Msg::Close, 0, 0);
            break;
        case SDL_WINDOWEVENT_LEAVE:
            out.add(Msg::NcMouseLeave, 0, 0);
            break;
        default:
            break;
    }
}

}  // namespace

// Letters, digits and F1 to F12 are contiguous in both code sets, so an offset maps them; for
// example SDLK_c gives kVkA + 2. Anything else goes through the table and falls back to 0.
uint32_t virtualKeyFor(int32_t sdlKeycode) {
    if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) {
        return kVkA + static_cast<uint32_t>(sdlKeycode - SDLK_a);
    }
    if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) {
        return kVk0 + static_cast<uint32_t>(sdlKeycode - SDLK_0);
    }
    if (sdlKeycode >= SDLK_F1 && sdlKeycode <= SDLK_F12) {
        return kVkF1 + static_cast<uint32_t>(sdlKeycode - SDLK_F1);
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.sdl == sdlKeycode) {
            return entry.vk;
        }
    }
    return 0;
}

TranslatedEvent translateEvent(const SDL_Event& event, const TranslateContext& context) {
    TranslatedEvent out;
    // A zero windowId accepts every window's events; SDL_QUIT carries no window and is never
    // filtered.
    const auto otherWindow = [&](uint32_t id) {
        return context.windowId != 0 && id != context.windowId;
    };
    switch (event.type) {
        case SDL_QUIT:
            out.add(Msg::Close, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (!otherWindow(event.window.windowID)) {
                translateWindowEvent(event.window, context, out);
            }
            break;
        case SDL_KEYDOWN: {
            if (otherWindow(event.key.windowID)) {
                break;
            }
            const SDL_Keycode key = event.key.keysym.sym;
            const uint16_t mod = event.key.keysym.mod;
            // A key with no virtual-key code gives no KeyDown but may still give a Char below.
            if (const uint32_t vk = virtualKeyFor(key)) {
                out.add(Msg::KeyDown, vk, 0);
            }
            const bool ctrl = (mod & KMOD_CTRL) != 0;
            const bool alt = (mod & KMOD_ALT) != 0;
            // Control keys type their character whatever modifiers are held; Ctrl without Alt on a
            // letter gives its position in the alphabet, so Ctrl+C gives 3.
            if (const uint32_t c = controlCharacterFor(key)) {
                out.add(Msg::Char, c, 0);
            } else if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z) {
                out.add(Msg::Char, static_cast<uint64_t>(key - SDLK_a + 1), 0);
            }
            break;
        }
        case SDL_TEXTINPUT: {
            if (otherWindow(event.text.windowID)) {
                break;
            }
            // Each UTF-16 unit becomes its own Char, so a character outside the basic plane
            // arrives as two surrogate Chars.
            const std::u16string units = utf8ToUtf16(std::string_view(event.text.text));
            for (char16_t unit : units) {
                // A control character that slipped into text input was
                // already typed by its key press.
                if (unit >= 0x20 && out.count < static_cast<int>(out.messages.size())) {
                    out.add(Msg::Char, unit, 0);
                }
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // Movements SDL synthesises from touch input are left out so a touch is not seen
            // twice.
            if (otherWindow(event.motion.windowID) || event.motion.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            out.add(Msg::MouseMove, mouseKeys(event.motion.state, context),
                    packPoint(event.motion.x, event.motion.y));
            // Relative counts are kept beside the MouseMove so the caller can feed the buffered
            // mouse.
            out.relativeX = event.motion.xrel;
            out.relativeY = event.motion.yrel;
            out.hasMotion = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            if (otherWindow(b.windowID) || b.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            Msg message = Msg::None;
            switch (b.button) {
                case SDL_BUTTON_LEFT:
                    message = down ? Msg::LeftDown : Msg::LeftUp;
                    break;
                case SDL_BUTTON_RIGHT:
                    message = down ? Msg::RightDown : Msg::RightUp;
                    break;
                case SDL_BUTTON_MIDDLE:
                    message = down ? Msg::MiddleDown : Msg::MiddleUp;
                    break;
                // Other buttons, such as the side buttons, produce no message at all.
                default:
                    return out;
            }
            // The flags say which buttons are held after this change.
            uint32_t buttons = context.heldButtons;
            if (down) {
                buttons |= buttonMask(b.button);
            } else {
                buttons &= ~buttonMask(b.button);
            }
            out.add(message, mouseKeys(buttons, context), packPoint(b.x, b.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            const SDL_MouseWheelEvent& w = event.wheel;
            if (otherWindow(w.windowID) || w.which == SDL_TOUCH_MOUSEID || w.y == 0) {
                break;
            }
            // A flipped wheel reports inverted y, so its sign is turned back; for example y = -2
            // unflipped gives delta -240, stored as the 16-bit value 65296 in wParam's high word.
            int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
            const int delta = notches * kWheelDelta;
            const uint64_t wParam =
                mouseKeys(0, context) | (static_cast<uint64_t>(static_cast<uint16_t>(delta)) << 16);
            // The wheel event's position is not used; the last motion position from the context is
            // sent instead.
            out.add(Msg::MouseWheel, wParam, packPoint(context.mouseX, context.mouseY));
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace plat
