/*
 * Tests the SDL-backed window on the offscreen video driver. It covers the messages the window
 * queues (size on creation, quit, mouse), its placement and client rectangles, UTF-16 clipboard
 * text, and the cursor position seen while each queued mouse message is handled. Every window is
 * made without OpenGL through one helper, and messages are drained with peekMessage until it
 * returns false.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/window/Window.h"
#include "tests/support/SdlMouseEvents.h"

using namespace plat;

namespace {

std::unique_ptr<Window> makeWindow(int x, int y, int w, int h) {
    // The final 0 keeps any SDL_VIDEODRIVER already set in the environment; only an unset variable
    // becomes the offscreen driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings s;
    s.title = "test";
    s.x = x;
    s.y = y;
    s.width = w;
    s.height = h;
    s.opengl = false;
    return Window::create(s);
}

}  // namespace

TEST(Window, ANewWindowReportsItsSizeOnceAsARestore) {
    auto window = makeWindow(10, 20, 640, 480);
    ASSERT_NE(window, nullptr);
    WindowMessage m;
    ASSERT_TRUE(window->peekMessage(m, true));
    EXPECT_EQ(m.message, Msg::Size);
    EXPECT_EQ(m.wParam, kSizeRestored);
    // lParam packs the client size, which pointX and pointY unpack as 640 and 480.
    EXPECT_EQ(pointX(m.lParam), 640);
    EXPECT_EQ(pointY(m.lParam), 480);
    EXPECT_EQ(window->client(), (WindowRect{0, 0, 640, 480}));

    window->postQuitMessage(3);
    bool sawQuit = false;
    // The quit message may follow other queued messages, so the loop drains the queue and only
    // notes whether a Quit carrying code 3 appeared.
    while (window->peekMessage(m, true)) {
        if (m.message == Msg::Quit) {
            sawQuit = true;
            EXPECT_EQ(m.wParam, 3u);
        }
    }
    EXPECT_TRUE(sawQuit);
}

TEST(Window, PlacementKeepsNegativeCoordinates) {
    auto window = makeWindow(0, 0, 640, 480);
    ASSERT_NE(window, nullptr);
    WindowPlacement p;
    // The right edge is -1300 + 1024 = -276 and the bottom is -20 + 740 = 720. The rectangle lies
    // left of and above the origin, and both placement() and bounds() must return it unchanged.
    p.normal = WindowRect{-1300, -20, -1300 + 1024, -20 + 740};
    window->setPlacement(p);
    const WindowPlacement back = window->placement();
    EXPECT_EQ(back.normal, p.normal);
    EXPECT_EQ(back.showCmd, kShowNormal);
    EXPECT_EQ(window->bounds(), p.normal);
}

TEST(Window, ClipboardCarriesUtf16Text) {
    ASSERT_NE(makeWindow(0, 0, 100, 100), nullptr);
    const std::u16string text = u"Trellane \u00e9t\u00e9 \U0001D11E 13";
    ASSERT_TRUE(copyTextToClipboard(text));
    // out starts non-empty so a paste that left it alone would fail the comparison. The text
    // includes a character outside the Basic Multilingual Plane, which UTF-16 stores as a
    // surrogate pair.
    std::u16string out = u"unchanged";
    ASSERT_TRUE(pasteTextFromClipboard(out));
    EXPECT_EQ(out, text);
}

// A quick click and drag queues its events before the game reads any of them:
// each message is handled with the cursor where it happened, so the press
// lands on what was under it, not where the pointer had gone by then.
TEST(Window, EachMouseMessageSeesTheCursorWhereItHappened) {
    auto window = makeWindow(0, 0, 640, 480);
    ASSERT_NE(window, nullptr);
    const uint32_t id = SDL_GetWindowID(static_cast<SDL_Window*>(window->nativeHandle()));
    struct Step {
        uint32_t type;
        int x, y;
        Msg message;
    };
    const std::vector<Step> steps = {
        {SDL_MOUSEMOTION, 40, 50, Msg::MouseMove},   {SDL_MOUSEBUTTONDOWN, 40, 50, Msg::LeftDown},
        {SDL_MOUSEMOTION, 300, 200, Msg::MouseMove}, {SDL_MOUSEMOTION, 600, 20, Msg::MouseMove},
        {SDL_MOUSEBUTTONUP, 600, 20, Msg::LeftUp},   {SDL_MOUSEMOTION, 5, 470, Msg::MouseMove},
    };
    // All six events are pushed before any is read, so the queue holds the whole click and drag at
    // once.
    for (const Step& step : steps) {
        SDL_Event event = mouseEvent(step.type, id, step.x, step.y);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    size_t next = 0;
    WindowMessage m;
    while (window->peekMessage(m, true)) {
        // Messages that match no remaining step are skipped. The size check stops steps[next] from
        // being read past the end once all six steps are matched.
        if (next == steps.size() || m.message != steps[next].message) {
            continue;  // the window's own (size, activation)
        }
        int x = -1, y = -1;
        window->cursorPosition(x, y);
        EXPECT_EQ(x, steps[next].x) << "message " << next;
        EXPECT_EQ(y, steps[next].y) << "message " << next;
        ++next;
    }
    EXPECT_EQ(next, steps.size());
}
