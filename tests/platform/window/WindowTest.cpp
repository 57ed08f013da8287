#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/window/Window.h"

using namespace plat;

namespace {

std::unique_ptr<Window> makeWindow(int x, int y, int w, int h) {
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
    EXPECT_EQ(pointX(m.lParam), 640);
    EXPECT_EQ(pointY(m.lParam), 480);
    EXPECT_EQ(window->client(), (WindowRect{0, 0, 640, 480}));

    window->postQuitMessage(3);
    bool sawQuit = false;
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
    std::u16string out = u"unchanged";
    ASSERT_TRUE(pasteTextFromClipboard(out));
    EXPECT_EQ(out, text);
}
