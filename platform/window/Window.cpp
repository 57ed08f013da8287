/*
 * Owns one SDL window and a queue of WindowMessage that the game's loop drains with peekMessage.
 * When the queue is empty, pumpSystemEvents polls SDL, builds a TranslateContext from the window's
 * current state, translates each event, updates the tracked pointer and button state afterwards,
 * and appends the results. It also remembers the normal rectangle, with the frame's outer corner
 * as its position, so placement can report it while maximised, minimised or full screen. The free
 * functions at the end use SDL's video subsystem without a window and start it when needed.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include "platform/PlatformLog.h"
#include "platform/Utf.h"
#include "platform/window/EventTranslator.h"
#include "platform/window/MouseDevice.h"

namespace plat {

namespace {

SDL_Window* sdl(void* w) {
    return static_cast<SDL_Window*>(w);
}

bool initVideo() {
    // Video may already be running from an earlier window or a free function; it is started only
    // once.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        plat::logLine("Window::create--> SDL video failed: %s", SDL_GetError());
        return false;
    }
    return true;
}

// The messages whose lParam holds the pointer's client position.
bool carriesPointer(Msg message) {
    switch (message) {
        case Msg::MouseMove:
        case Msg::LeftDown:
        case Msg::LeftUp:
        case Msg::RightDown:
        case Msg::RightUp:
        case Msg::MiddleDown:
        case Msg::MiddleUp:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowSettings& settings) {
    if (!initVideo()) {
        return nullptr;
    }
    // The window is created shown; OpenGL and resizability come from the settings.
    uint32_t flags = SDL_WINDOW_SHOWN;
    if (settings.opengl) {
        flags |= SDL_WINDOW_OPENGL;
    }
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    SDL_Window* w = SDL_CreateWindow(settings.title.c_str(), settings.x, settings.y, settings.width,
                                     settings.height, flags);
    if (w == nullptr) {
        plat::logLine("Window::create--> no window: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(w));
    // The normal rectangle is taken before any message, so placement has a value from the start.
    window->trackNormalRect();
    // Showing a new window tells it its size once, as a restore.
    const WindowRect client = window->client();
    window->postMessage(
        WindowMessage{Msg::Size, kSizeRestored, packPoint(client.width(), client.height())});
    return window;
}

// Cursors are indexed by SystemCursor; the None slot stays null, so setSystemCursor(None) leaves
// the cursor unchanged.
Window::Window(void* sdlWindow) : window(sdlWindow), windowId(SDL_GetWindowID(sdl(sdlWindow))) {
    cursors[static_cast<int>(SystemCursor::Arrow)] =
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    cursors[static_cast<int>(SystemCursor::IBeam)] =
        SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM);
    cursors[static_cast<int>(SystemCursor::Wait)] = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_StartTextInput();
}

Window::~Window() {
    // Relative mode is turned off first so the pointer is released before the window goes.
    SDL_SetRelativeMouseMode(SDL_FALSE);
    for (void* cursor : cursors) {
        if (cursor) {
            SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
        }
    }
    if (window) {
        SDL_DestroyWindow(sdl(window));
    }
    // Events of the destroyed window must not reach the next one.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Example: client at 100, 80 with size 640 x 480 and borders left 4, top 24 gives {96, 56, 736,
// 536}; setPlacement adds the borders back.
bool Window::normalRectNow(WindowRect& out) const {
    const uint32_t flags = SDL_GetWindowFlags(sdl(window));
    if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN |
                 SDL_WINDOW_FULLSCREEN_DESKTOP)) {
        return false;
    }
    int x = 0, y = 0, w = 0, h = 0, left = 0, top = 0;
    SDL_GetWindowPosition(sdl(window), &x, &y);
    SDL_GetWindowSize(sdl(window), &w, &h);
    frameBorders(left, top);
    out = WindowRect{x - left, y - top, x - left + w, y - top + h};
    return true;
}

void Window::trackNormalRect() {
    normalRectNow(normalRect);
}

void Window::frameBorders(int& left, int& top) const {
    int bottom = 0, right = 0;
    // Where SDL cannot report borders, both are taken as 0, so the corner is the client area's.
    if (SDL_GetWindowBordersSize(sdl(window), &top, &left, &bottom, &right) != 0) {
        left = top = 0;
    }
}

void Window::pumpSystemEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Only moves, size changes and restores of this window can change the normal rectangle;
        // normalRectNow refuses while maximised, minimised or full screen, so those states never
        // overwrite it.
        if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
            (event.window.event == SDL_WINDOWEVENT_MOVED ||
             event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_RESTORED)) {
            trackNormalRect();
        }
        TranslateContext context;
        context.windowId = windowId;
        const WindowRect c = client();
        context.clientWidth = c.width();
        context.clientHeight = c.height();
        context.maximized = isMaximized();
        context.minimized = isMinimized();
        // Modifier state is read at pump time, not from the event.
        const SDL_Keymod mod = SDL_GetModState();
        context.shiftDown = (mod & KMOD_SHIFT) != 0;
        context.controlDown = (mod & KMOD_CTRL) != 0;
        context.mouseX = mouseX;
        context.mouseY = mouseY;
        context.heldButtons = heldButtons;
        // Translation comes before the state updates below, so the context holds the pointer and
        // buttons as they were before this event.
        const TranslatedEvent translated = translateEvent(event, context);
        if (event.type == SDL_MOUSEMOTION) {
            mouseX = event.motion.x;
            mouseY = event.motion.y;
            heldButtons = event.motion.state;
        } else if (event.type == SDL_MOUSEBUTTONDOWN) {
            heldButtons |= SDL_BUTTON(event.button.button);
        } else if (event.type == SDL_MOUSEBUTTONUP) {
            heldButtons &= ~SDL_BUTTON(event.button.button);
        }
        // Movement is kept only while the attached mouse still exists; an expired weak pointer
        // drops it.
        if (translated.hasMotion) {
            if (const std::shared_ptr<BufferedMouse> mouse = relativeMouse.lock()) {
                mouse->post(translated.relativeX, translated.relativeY);
            }
        }
        for (int i = 0; i < translated.count; ++i) {
            queue.push_back(translated.messages[static_cast<size_t>(i)]);
        }
    }
}

bool Window::peekMessage(WindowMessage& out, bool remove) {
    // SDL is polled only when the queue is empty, so queued messages are handed out before newer
    // events are read.
    if (queue.empty()) {
        pumpSystemEvents();
    }
    if (queue.empty()) {
        return false;
    }
    out = queue.front();
    // Only removing a pointer message moves the position cursorPosition reports; a peek leaves it.
    if (remove) {
        queue.pop_front();
        if (carriesPointer(out.message)) {
            messageCursorKnown = true;
            messageCursorX = pointX(out.lParam);
            messageCursorY = pointY(out.lParam);
        }
    }
    return true;
}

void Window::postMessage(const WindowMessage& message) {
    queue.push_back(message);
}

void Window::postQuitMessage(int exitCode) {
    // The exit code travels as its 32-bit pattern, so -1 becomes 4294967295.
    queue.push_back(
        WindowMessage{Msg::Quit, static_cast<uint64_t>(static_cast<uint32_t>(exitCode)), 0});
}

int64_t Window::defaultProcedure(const WindowMessage& message) {
    switch (message.message) {
        case Msg::Close:
            // Nobody handled the close: the window goes, the loop ends.
            postQuitMessage(0);
            return 0;
        case Msg::SysCommand:
            // A maximise that came from SDL arrives with the window already maximised and does
            // nothing here; one posted by the game maximises it.
            if (message.wParam == kSysCommandMaximize && !isMaximized()) {
                maximize();
            }
            return 0;
        default:
            return 0;
    }
}

void Window::setTitle(std::string_view title) {
    SDL_SetWindowTitle(sdl(window), std::string(title).c_str());
}

bool Window::setIconFromFile(const std::string& path) {
    SDL_Surface* icon = SDL_LoadBMP(path.c_str());
    if (icon == nullptr) {
        plat::logLine("Window::setIconFromFile--> cannot read [%s]: %s", path.c_str(),
                      SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(sdl(window), icon);
    // SDL_SetWindowIcon takes its own copy of the picture, so the surface is freed at once.
    SDL_FreeSurface(icon);
    return true;
}

void Window::setMinimumSize(int width, int height) {
    // The minimum is stored even while full screen, so leaving full screen applies it.
    minimumWidth = width;
    minimumHeight = height;
    if (isFullscreen()) {
        return;
    }
    SDL_SetWindowMinimumSize(sdl(window), width, height);
    // A smaller window has just grown to the minimum.
    trackNormalRect();
}

WindowRect Window::bounds() const {
    int x = 0, y = 0, w = 0, h = 0;
    // Client position and size, without the frame.
    SDL_GetWindowPosition(sdl(window), &x, &y);
    SDL_GetWindowSize(sdl(window), &w, &h);
    return WindowRect{x, y, x + w, y + h};
}

WindowRect Window::client() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl(window), &w, &h);
    return WindowRect{0, 0, w, h};
}

bool Window::isMaximized() const {
    return (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool Window::isMinimized() const {
    return (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_MINIMIZED) != 0;
}

void Window::maximize() {
    SDL_MaximizeWindow(sdl(window));
}
void Window::restore() {
    SDL_RestoreWindow(sdl(window));
}

WindowPlacement Window::placement() const {
    WindowPlacement p;
    p.showCmd = isMaximized() ? kShowMaximized : isMinimized() ? kShowMinimized : kShowNormal;
    // The minimised and maximised positions are not tracked; -1 is reported for them.
    p.minX = p.minY = -1;
    p.maxX = p.maxY = -1;
    // Read afresh while the window is normal: a window manager tells its
    // frame's borders only after the window has been shown and moved.
    if (!normalRectNow(p.normal)) {
        // While not normal, the last rectangle tracked while it was normal is kept.
        p.normal = normalRect;
    }
    return p;
}

void Window::setPlacement(const WindowPlacement& placement) {
    // A rectangle of zero or negative size changes only the show state.
    if (placement.normal.width() > 0 && placement.normal.height() > 0) {
        if (isMaximized() || isMinimized()) {
            // A position and size are applied to the normal window, so a maximised or minimised
            // one is restored first.
            SDL_RestoreWindow(sdl(window));
        }
        // SDL puts the client area at the position it is given and asks
        // for the frame that many border widths up and left, so the frame's
        // corner lands on the placement's.
        int left = 0, top = 0;
        frameBorders(left, top);
        SDL_SetWindowPosition(sdl(window), placement.normal.left + left,
                              placement.normal.top + top);
        SDL_SetWindowSize(sdl(window), placement.normal.width(), placement.normal.height());
        normalRect = placement.normal;
    }
    if (placement.showCmd == kShowMaximized) {
        SDL_MaximizeWindow(sdl(window));
    } else if (placement.showCmd == kShowMinimized) {
        SDL_MinimizeWindow(sdl(window));
    }
}

void Window::setFullscreen(bool fullscreen) {
    if (!fullscreen) {
        // Leaving full screen puts back the stored minimum.
        SDL_SetWindowFullscreen(sdl(window), 0);
        applyMinimumSize(minimumWidth, minimumHeight);
        return;
    }
    // Taken before going full screen, while the window is still normal.
    trackNormalRect();
    // The window manager keeps the minimum of a full-screen window too: on a
    // screen smaller than the minimum the picture would be cut off.
    applyMinimumSize(1, 1);
    if (SDL_SetWindowFullscreen(sdl(window), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        plat::logLine("Window::setFullscreen--> refused: %s", SDL_GetError());
        // A refused switch leaves the window as it was, so the real minimum goes back.
        applyMinimumSize(minimumWidth, minimumHeight);
    }
}

void Window::applyMinimumSize(int width, int height) {
    // The guard checks the stored minimum, not the arguments, so a game that never set one never
    // gets a minimum from here, not even 1 x 1.
    if (minimumWidth > 0 && minimumHeight > 0) {
        SDL_SetWindowMinimumSize(sdl(window), width, height);
    }
}

bool Window::isFullscreen() const {
    return (SDL_GetWindowFlags(sdl(window)) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setResizable(bool resizable) {
    SDL_SetWindowResizable(sdl(window), resizable ? SDL_TRUE : SDL_FALSE);
}

void Window::cursorPosition(int& x, int& y) const {
    // Once any pointer message has been taken, the system pointer is no longer asked.
    if (messageCursorKnown) {
        x = messageCursorX;
        y = messageCursorY;
        return;
    }
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(sdl(window), &wx, &wy);
    // Global pointer minus the client area's position gives client coordinates.
    x = gx - wx;
    y = gy - wy;
}

void Window::showCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Window::setSystemCursor(SystemCursor cursor) {
    void* c = cursors[static_cast<int>(cursor)];
    if (c) {
        SDL_SetCursor(static_cast<SDL_Cursor*>(c));
    }
}

void Window::clipCursor(bool clip) {
    SDL_SetWindowGrab(sdl(window), clip ? SDL_TRUE : SDL_FALSE);
}

void Window::setRelativeMouse(bool relative) {
    // Only a failed switch on is logged; a failed switch off is not.
    if (SDL_SetRelativeMouseMode(relative ? SDL_TRUE : SDL_FALSE) != 0 && relative) {
        // Without raw movement the deltas stop at the desktop's edges; the
        // cursor still moves.
        plat::logLine("Window::setRelativeMouse--> not available: %s", SDL_GetError());
    }
}

bool primaryScreenSize(int& width, int& height) {
    if (!initVideo()) {
        return false;
    }
    SDL_DisplayMode mode;
    // Display 0 is taken as the primary display.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

bool copyTextToClipboard(std::u16string_view text) {
    if (!initVideo()) {
        return false;
    }
    const std::string utf8 = utf16ToUtf8(text);
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool pasteTextFromClipboard(std::u16string& out) {
    if (!initVideo() || SDL_HasClipboardText() != SDL_TRUE) {
        return false;
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return false;
    }
    out = utf8ToUtf16(text);
    SDL_free(text);
    // The text ends at its first terminator, as a C string would.
    if (const size_t zero = out.find(u'\0'); zero != std::u16string::npos) {
        out.resize(zero);
    }
    return true;
}

bool isShiftKeyDown() {
    return (SDL_GetModState() & KMOD_SHIFT) != 0;
}
bool isControlKeyDown() {
    return (SDL_GetModState() & KMOD_CTRL) != 0;
}

bool showMessageBox(std::string_view caption, std::string_view text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, std::string(caption).c_str(),
                                    std::string(text).c_str(), nullptr) == 0;
}

}  // namespace plat
