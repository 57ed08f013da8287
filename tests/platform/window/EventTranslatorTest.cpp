/*
 * translateEvent turns one SDL event, together with a TranslateContext that holds the window's id,
 * client size, window flags, held buttons, control key and mouse position, into up to a fixed
 * number of window messages. The tests cover window size, activation and close events, virtual
 * keys and the control characters they type, UTF-16 characters from text input, and mouse buttons,
 * motion and wheel. Events of another window, unmapped keys and buttons, and horizontal wheel
 * motion give no messages.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/EventTranslator.h"

using namespace plat;

namespace {

// Keeps only the first count entries of the fixed message array.
std::vector<WindowMessage> messagesOf(const SDL_Event& e, const TranslateContext& c = {}) {
    const TranslatedEvent t = translateEvent(e, c);
    return std::vector<WindowMessage>(t.messages.begin(), t.messages.begin() + t.count);
}

// Every helper stamps window id 7, the id the contexts below expect.
SDL_Event windowEvent(uint8_t kind, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.windowID = 7;
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

SDL_Event keyDown(SDL_Keycode key, uint16_t mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = 7;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = 7;
    // The zeroed event supplies the terminator, since strncpy leaves the last byte alone.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event button(uint32_t type, uint8_t which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = 7;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace

TEST(EventTranslator, WindowEventsBecomeSizeActivationAndClose) {
    TranslateContext c;
    c.windowId = 7;
    c.clientWidth = 1024;
    c.clientHeight = 700;
    struct Case {
        uint8_t kind;
        bool maximized;
        std::vector<WindowMessage> expected;
    };
    // SIZE_CHANGED takes its size from the event's 800 x 600, while MAXIMIZED and RESTORED take it
    // from the context's 1024 x 700. The maximized flag picks the size kind, and maximizing sends
    // a SysCommand before the Size.
    const Case cases[] = {
        {SDL_WINDOWEVENT_SIZE_CHANGED, false, {{Msg::Size, kSizeRestored, packPoint(800, 600)}}},
        {SDL_WINDOWEVENT_SIZE_CHANGED, true, {{Msg::Size, kSizeMaximized, packPoint(800, 600)}}},
        {SDL_WINDOWEVENT_MINIMIZED, false, {{Msg::Size, kSizeMinimized, 0}}},
        {SDL_WINDOWEVENT_MAXIMIZED,
         true,
         {{Msg::SysCommand, kSysCommandMaximize, 0},
          {Msg::Size, kSizeMaximized, packPoint(1024, 700)}}},
        {SDL_WINDOWEVENT_RESTORED, false, {{Msg::Size, kSizeRestored, packPoint(1024, 700)}}},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, {{Msg::Activate, 1, 0}, {Msg::ActivateApp, 1, 0}}},
        {SDL_WINDOWEVENT_FOCUS_LOST, false, {{Msg::Activate, 0, 0}, {Msg::ActivateApp, 0, 0}}},
        {SDL_WINDOWEVENT_CLOSE, false, {{Msg::Close, 0, 0}}},
        {SDL_WINDOWEVENT_MOVED, false, {}},
    };
    for (const Case& k : cases) {
        c.maximized = k.maximized;
        EXPECT_EQ(messagesOf(windowEvent(k.kind, 800, 600), c), k.expected)
            << "window event " << int(k.kind);
    }
    // Another window's events are not ours.
    c.windowId = 8;
    // The event still carries id 7, and it is dropped once the context's id is 8.
    EXPECT_TRUE(messagesOf(windowEvent(SDL_WINDOWEVENT_CLOSE), c).empty());
}

TEST(EventTranslator, FocusLostWhileMinimisedSaysSo) {
    TranslateContext c;
    c.minimized = true;
    const auto m = messagesOf(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), c);
    ASSERT_EQ(m.size(), 2u);
    // The low word says inactive (0) and the high word carries the minimised flag (1).
    EXPECT_EQ(lowWord(m[0].wParam), 0u);
    EXPECT_EQ(highWord(m[0].wParam), 1u);
}

TEST(EventTranslator, KeysGiveVirtualKeysAndControlCharacters) {
    struct Case {
        SDL_Keycode key;
        uint16_t mod;
        std::vector<WindowMessage> expected;
    };
    // Ctrl with a letter gives the letter's place in the alphabet: a is 1, c is 3, v is 22, z is
    // 26, and Shift does not change it.
    const Case cases[] = {
        // Letters: the key code only; the character comes from text input.
        {SDLK_a, KMOD_NONE, {{Msg::KeyDown, 'A', 0}}},
        {SDLK_7, KMOD_NONE, {{Msg::KeyDown, '7', 0}}},
        {SDLK_UP, KMOD_NONE, {{Msg::KeyDown, kVkUp, 0}}},
        {SDLK_DOWN, KMOD_NONE, {{Msg::KeyDown, kVkDown, 0}}},
        {SDLK_LEFT, KMOD_NONE, {{Msg::KeyDown, kVkLeft, 0}}},
        {SDLK_RIGHT, KMOD_NONE, {{Msg::KeyDown, kVkRight, 0}}},
        {SDLK_PAGEUP, KMOD_NONE, {{Msg::KeyDown, 33, 0}}},
        {SDLK_PAGEDOWN, KMOD_NONE, {{Msg::KeyDown, 34, 0}}},
        {SDLK_HOME, KMOD_NONE, {{Msg::KeyDown, 36, 0}}},
        {SDLK_END, KMOD_NONE, {{Msg::KeyDown, 35, 0}}},
        {SDLK_INSERT, KMOD_NONE, {{Msg::KeyDown, 45, 0}}},
        {SDLK_DELETE, KMOD_NONE, {{Msg::KeyDown, 46, 0}}},
        {SDLK_F1, KMOD_NONE, {{Msg::KeyDown, 112, 0}}},
        {SDLK_F12, KMOD_NONE, {{Msg::KeyDown, 123, 0}}},
        // Keys that type a control character.
        {SDLK_BACKSPACE, KMOD_NONE, {{Msg::KeyDown, kVkBack, 0}, {Msg::Char, 8, 0}}},
        {SDLK_TAB, KMOD_NONE, {{Msg::KeyDown, kVkTab, 0}, {Msg::Char, 9, 0}}},
        {SDLK_RETURN, KMOD_NONE, {{Msg::KeyDown, kVkReturn, 0}, {Msg::Char, 13, 0}}},
        {SDLK_KP_ENTER, KMOD_NONE, {{Msg::KeyDown, kVkReturn, 0}, {Msg::Char, 13, 0}}},
        {SDLK_ESCAPE, KMOD_NONE, {{Msg::KeyDown, kVkEscape, 0}, {Msg::Char, 27, 0}}},
        // Letters typed with Ctrl.
        {SDLK_a, KMOD_LCTRL, {{Msg::KeyDown, 'A', 0}, {Msg::Char, 1, 0}}},
        {SDLK_c, KMOD_RCTRL, {{Msg::KeyDown, 'C', 0}, {Msg::Char, 3, 0}}},
        {SDLK_v, KMOD_LCTRL | KMOD_LSHIFT, {{Msg::KeyDown, 'V', 0}, {Msg::Char, 22, 0}}},
        {SDLK_z, KMOD_LCTRL, {{Msg::KeyDown, 'Z', 0}, {Msg::Char, 26, 0}}},
        // AltGr (Ctrl+Alt) types through text input, not as a control code.
        {SDLK_q, KMOD_LCTRL | KMOD_RALT, {{Msg::KeyDown, 'Q', 0}}},
        // A key the game has no code for.
        {SDLK_CAPSLOCK, KMOD_NONE, {}},
    };
    for (const Case& k : cases) {
        // Each case is named by the key's name in a failure message.
        EXPECT_EQ(messagesOf(keyDown(k.key, k.mod)), k.expected) << SDL_GetKeyName(k.key);
    }
}

TEST(EventTranslator, TextInputGivesOneCharacterPerUtf16Unit) {
    const auto plain = messagesOf(textInput("a"));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], (WindowMessage{Msg::Char, 'a', 0}));

    const auto eAcute = messagesOf(textInput("\xC3\xA9"));
    ASSERT_EQ(eAcute.size(), 1u);
    // A character in the basic plane gives a single UTF-16 unit.
    EXPECT_EQ(eAcute[0].wParam, 0xE9u);

    // A character beyond the basic plane arrives as its surrogate pair.
    const auto clef = messagesOf(textInput("\xF0\x9D\x84\x9E"));
    // Four UTF-8 bytes give two UTF-16 units, each sent as its own Char.
    ASSERT_EQ(clef.size(), 2u);
    EXPECT_EQ(clef[0].wParam, 0xD834u);
    EXPECT_EQ(clef[1].wParam, 0xDD1Eu);

    // Control characters come from key presses only (never twice).
    EXPECT_TRUE(messagesOf(textInput("\r")).empty());
}

TEST(EventTranslator, MouseButtonsMovesAndWheel) {
    TranslateContext c;
    c.mouseX = 40;
    c.mouseY = 50;
    struct Case {
        SDL_Event event;
        uint32_t held;
        WindowMessage expected;
    };
    // wParam holds the buttons held after the event, while held is the state before it. A press
    // adds its button, and a release with only that button held gives 0.
    const Case cases[] = {
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         0,
         {Msg::LeftDown, kMouseKeyLeft, packPoint(10, 20)}},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20),
         SDL_BUTTON_LMASK,
         {Msg::LeftUp, 0, packPoint(10, 20)}},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2),
         SDL_BUTTON_LMASK,
         {Msg::RightDown, kMouseKeyLeft | kMouseKeyRight, packPoint(1, 2)}},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2),
         SDL_BUTTON_RMASK,
         {Msg::RightUp, 0, packPoint(1, 2)}},
        {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4),
         0,
         {Msg::MiddleDown, kMouseKeyMiddle, packPoint(3, 4)}},
        {button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4),
         SDL_BUTTON_MMASK,
         {Msg::MiddleUp, 0, packPoint(3, 4)}},
    };
    for (const Case& k : cases) {
        c.heldButtons = k.held;
        const auto m = messagesOf(k.event, c);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0], k.expected) << int(k.expected.message);
    }
    // Side buttons are not the game's.
    EXPECT_TRUE(messagesOf(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 0, 0), c).empty());

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -3;  // a captured mouse may leave the window
    motion.motion.y = 700;
    motion.motion.xrel = -5;
    motion.motion.yrel = 9;
    motion.motion.state = SDL_BUTTON_LMASK;
    // The held buttons come from the motion's own state, and controlDown adds kMouseKeyControl.
    c.controlDown = true;
    const TranslatedEvent t = translateEvent(motion, c);
    ASSERT_EQ(t.count, 1);
    EXPECT_EQ(t.messages[0], (WindowMessage{Msg::MouseMove, kMouseKeyLeft | kMouseKeyControl,
                                            packPoint(-3, 700)}));
    // pointX and pointY give back the sign, so a negative x survives the packing.
    EXPECT_EQ(pointX(t.messages[0].lParam), -3);
    EXPECT_EQ(pointY(t.messages[0].lParam), 700);
    EXPECT_TRUE(t.hasMotion);
    EXPECT_EQ(t.relativeX, -5);
    EXPECT_EQ(t.relativeY, 9);
    c.controlDown = false;

    struct Wheel {
        int y;
        uint32_t direction;
        int delta;
    };
    // Each notch counts 120 times y, and a flipped wheel negates it.
    const Wheel wheels[] = {{1, SDL_MOUSEWHEEL_NORMAL, 120},
                            {-2, SDL_MOUSEWHEEL_NORMAL, -240},
                            {1, SDL_MOUSEWHEEL_FLIPPED, -120}};
    for (const Wheel& w : wheels) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = w.y;
        e.wheel.direction = w.direction;
        const auto m = messagesOf(e, c);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].message, Msg::MouseWheel);
        EXPECT_EQ(wheelDelta(m[0].wParam), w.delta);
        // The position comes from the context's mouse position of 40, 50, not from the event.
        EXPECT_EQ(m[0].lParam, packPoint(40, 50));
    }
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.x = 1;
    // Motion only along x gives no message.
    EXPECT_TRUE(messagesOf(sideways, c).empty());
}

TEST(EventTranslator, QuitRequestClosesTheWindow) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    // With the default context, SDL_QUIT, which names no window, still closes.
    const auto m = messagesOf(e);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, Msg::Close);
}
