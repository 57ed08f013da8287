#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/WindowMessages.h"

namespace plat {

class BufferedMouse;

struct WindowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

// Show commands of a stored placement.
enum ShowCommand : uint32_t { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

// Where a window sits: its show state and its normal (restored) rectangle in
// desktop coordinates, which may be negative on a monitor left of or above
// the primary one. The rectangle's corner is the outer corner of the frame a
// window manager draws around the window (the inside's, with no frame); its
// size is the inside's.
struct WindowPlacement {
    uint32_t length = 44;
    uint32_t flags = 0;
    uint32_t showCmd = kShowNormal;
    int minX = 0, minY = 0;
    int maxX = 0, maxY = 0;
    WindowRect normal;
    bool operator==(const WindowPlacement&) const = default;
};

enum class SystemCursor : uint8_t { None, Arrow, IBeam, Wait };

struct WindowSettings {
    std::string title;
    int x = 0, y = 0;               // the frame's outer corner, as a placement keeps it
    int width = 640, height = 480;  // client size
    bool resizable = true;
    bool opengl = true;
};

/*
================================================================================
Window

The game's one main window over SDL2, and the message queue the message loop
reads. peekMessage() first takes SDL's pending events, turns them into window
messages (translateEvent) and queues them, then hands out the oldest one;
postMessage() and postQuitMessage() add the game's own. Relative mouse
movement goes to the attached BufferedMouse.

The window remembers its normal rectangle (the last position and client size
while neither maximised, minimised nor full screen), which is what a stored
placement keeps. Its position is the outer corner of the window manager's
frame: an X11 window manager puts a new window's frame where the window was
asked to open, so a placement read at one start and stored at the end names
the same corner, and the window comes back where it was left. Without a
window manager the frame has no borders and the corner is the inside's.

Full screen is SDL's desktop full screen: the window covers the desktop at
the desktop's mode, and the display mode never changes. A window manager
would keep even a full-screen window at its minimum size, cutting it off on
a smaller screen, so the minimum applies only while the window is not full
screen.

Every call belongs to the thread that created the window.
================================================================================
*/
class Window {
public:
    // Null, with a log line, when SDL's video or the window cannot be made.
    static std::unique_ptr<Window> create(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL_Window*, for the render device.
    void* nativeHandle() const { return window; }

    bool peekMessage(WindowMessage& out, bool remove);
    void postMessage(const WindowMessage& message);
    void postQuitMessage(int exitCode);
    // What the system does with a message the game leaves alone.
    int64_t defaultProcedure(const WindowMessage& message);

    void setTitle(std::string_view title);
    // A BMP picture; false (logged) when it cannot be read.
    bool setIconFromFile(const std::string& path);
    // The smallest client size a user can drag the window to, while it is
    // not full screen.
    void setMinimumSize(int width, int height);

    WindowRect bounds() const;  // the client area in desktop coordinates
    WindowRect client() const;  // 0, 0, width, height
    bool isMaximized() const;
    bool isMinimized() const;
    void maximize();
    void restore();
    WindowPlacement placement() const;
    void setPlacement(const WindowPlacement& placement);

    void setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    void setResizable(bool resizable);

    // Cursor, client coordinates: where the last mouse message taken from the
    // queue put it (a press is handled where it happened, even when the
    // pointer has moved on before the message is read), or the system's
    // pointer before any mouse message.
    void cursorPosition(int& x, int& y) const;
    void showCursor(bool show);
    void setSystemCursor(SystemCursor cursor);
    void clipCursor(bool clip);
    // While set, mouse movement is read raw (unbounded by the desktop's edges).
    void setRelativeMouse(bool relative);

    // The buffer relative movement goes to while it exists.
    void attachMouse(std::weak_ptr<BufferedMouse> mouse) { relativeMouse = std::move(mouse); }

private:
    explicit Window(void* sdlWindow);
    void pumpSystemEvents();
    // The normal rectangle as the window stands now; false while it is
    // maximised, minimised or full screen.
    bool normalRectNow(WindowRect& out) const;
    void trackNormalRect();
    // Gives SDL `width` x `height` as the minimum client size, when the
    // game has asked for a minimum at all.
    void applyMinimumSize(int width, int height);
    // Left and top widths of the frame around the client area now; 0 where
    // there is none or the system does not tell.
    void frameBorders(int& left, int& top) const;

    void* window = nullptr;  // SDL_Window*, owned
    void* cursors[4] = {};   // SDL_Cursor*, owned
    uint32_t windowId = 0;
    std::deque<WindowMessage> queue;
    std::weak_ptr<BufferedMouse> relativeMouse;
    WindowRect normalRect;
    int minimumWidth = 0, minimumHeight = 0;
    int mouseX = 0, mouseY = 0;
    uint32_t heldButtons = 0;
    bool messageCursorKnown = false;
    int messageCursorX = 0, messageCursorY = 0;
};

// The desktop of the primary display, in pixels; false when unknown.
bool primaryScreenSize(int& width, int& height);

// Clipboard text as UTF-16. Reading leaves `out` unchanged when the clipboard
// holds no text.
bool copyTextToClipboard(std::u16string_view text);
bool pasteTextFromClipboard(std::u16string& out);

// Modifier keys as the keyboard state says now.
bool isShiftKeyDown();
bool isControlKeyDown();

// A modal box with a warning icon and OK; false when none could be shown
// (no display): the caller has logged the text already.
bool showMessageBox(std::string_view caption, std::string_view text);

}  // namespace plat
