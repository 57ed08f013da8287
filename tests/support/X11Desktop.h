#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SavedEnvironment.h"

/*
================================================================================
X11Desktop

A private X display for the tests that need a real window system: Xvfb with
one screen of the given size and the openbox window manager putting frames
around the windows, as a player's desktop does. The test
process's SDL uses it from then on (DISPLAY, SDL_VIDEODRIVER=x11), so the
object must exist before SDL's video starts; each test runs in a process of
its own. The destructor stops both programs and gives the environment back.

    X11Desktop desktop(800, 600);
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
================================================================================
*/
class X11Desktop {
public:
    X11Desktop(int width, int height);
    ~X11Desktop();
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    // The server runs and the window manager manages the screen.
    bool ready() const { return failureText.empty(); }
    const std::string& failure() const { return failureText; }
    int width() const { return screenWidth; }
    int height() const { return screenHeight; }

    // The outer rectangle of the top-level window that holds the X window
    // `window` (the window manager's frame), read from the server. False when the window is
    // unknown.
    struct Rect {
        int left = 0, top = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    bool frameOf(unsigned long window, Rect& out);
    // The window manager's frame extents of `window` (left, top) as it
    // announces them; false before it has.
    bool frameExtents(unsigned long window, int& left, int& top);
    // The window manager has taken `window` on and shows it (its WM_STATE
    // says normal).
    bool shown(unsigned long window);
    // The program has heard where its window stands: the position, size and
    // frame borders SDL gives the window `sdlWindow` (SDL_Window*) are the
    // ones the server shows. SDL learns them from the messages on the
    // program's own connection, which it reads only when the program pumps
    // its events; this connection may see a change first.
    bool heardAsShown(void* sdlWindow);
    // Asks the window manager to move the frame of `window` to (left, top),
    // as a pager or a player dragging the title bar does.
    void moveFrame(unsigned long window, int left, int top);

    // The whole screen as the server shows it, 0xRRGGBB by rows.
    bool grabScreen(std::vector<uint32_t>& pixels);

private:
    bool startServer();
    bool startWindowManager();

    // Put back after both programs have stopped.
    SavedEnvironmentVariable savedDisplay{"DISPLAY"}, savedDriver{"SDL_VIDEODRIVER"};
    int screenWidth, screenHeight;
    std::string failureText;
    std::string displayName;
    pid_t server = -1;
    pid_t windowManager = -1;
    void* display = nullptr;  // Display*, the test's own connection
};

// The X window of an SDL window (SDL_Window*); 0 when it is none.
unsigned long x11WindowOf(void* sdlWindow);
