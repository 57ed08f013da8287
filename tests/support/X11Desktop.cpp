/*
 * Runs a private Xvfb server and an openbox window manager as child processes, and opens the
 * test's own Xlib connection to them so window tests can query and steer real window-manager
 * frames. The constructor stops any running SDL video, starts the server, points DISPLAY and
 * SDL_VIDEODRIVER at it, connects, and then waits for the manager. Any failure leaves its text in
 * failureText and skips the remaining steps. The query methods use that connection and wrap their
 * requests in ErrorTrap, so a vanished window yields false. The destructor undoes the start-up in
 * reverse order.
 */
#include "tests/support/X11Desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// This is the upper bound on waiting both for Xvfb to report its display number and for openbox to
// announce itself.
constexpr auto kStartTimeout = std::chrono::seconds(20);

Display* xDisplay(void* d) {
    return static_cast<Display*>(d);
}

// The child's output goes nowhere: the programs' chatter is not the test's.
void quietChild() {
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
}

// After SIGTERM it waits for the child so no zombie is left, then marks the child as stopped. A
// pid of zero or below returns at once, so a second call does nothing.
void stop(pid_t& child) {
    if (child <= 0) {
        return;
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    child = -1;
}

// A window that went away between two requests is an answer, not a reason to
// end the process (Xlib's own handler exits).
int errorSeen = 0;
// Keeps only the most recent error code; returning 0 lets Xlib carry on.
int recordError(Display*, XErrorEvent* event) {
    errorSeen = event->error_code;
    return 0;
}

// Installs recordError for its lifetime and restores the previous handler when destroyed.
// Construction clears errorSeen, so failed() reports only errors raised after the trap began.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d) : display(d) {
        errorSeen = 0;
        previous = XSetErrorHandler(recordError);
    }
    ~ErrorTrap() { XSetErrorHandler(previous); }
    bool failed() {
        // Xlib reports errors asynchronously. This round trip makes the error of every earlier
        // request arrive before errorSeen is read.
        XSync(display, False);
        return errorSeen != 0;
    }

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

// Reads count 32-bit items of property name with the given type. It succeeds only when exactly
// that many come back, and otherwise leaves out untouched, which heardAsShown relies on for its
// zero defaults.
bool readProperty(Display* d, Window w, const char* name, Atom type, long count,
                  std::vector<long>& out) {
    const Atom atom = XInternAtom(d, name, False);
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap(d);
    const int status = XGetWindowProperty(d, w, atom, 0, count, False, type, &actualType, &format,
                                          &items, &after, &data);
    const bool ok = !trap.failed() && status == Success && data != nullptr && format == 32 &&
                    items == static_cast<unsigned long>(count);
    if (ok) {
        // Xlib returns format-32 property data as an array of long, whatever the width of long.
        const long* values = reinterpret_cast<const long*>(data);
        out.assign(values, values + count);
    }
    if (data) {
        XFree(data);
    }
    return ok;
}

// Every shared library loaded now stays loaded: the GL driver that SDL's X11
// video unloads when it stops never frees some of what it allocated, and
// LeakSanitizer can only match those blocks to the driver's suppression while
// its code is still mapped.
int keepLoaded(dl_phdr_info* info, size_t, void*) {
    // Entries with an empty name, such as the main program, are skipped.
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // With RTLD_NOLOAD nothing new is loaded; the reference taken here
        // is never given back.
        ::dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}

void stopSdlVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        ::dl_iterate_phdr(keepLoaded, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

}  // namespace

X11Desktop::X11Desktop(int width, int height) : screenWidth(width), screenHeight(height) {
    // A video subsystem an earlier test started keeps its display.
    stopSdlVideo();
    // On failure, failureText is already set and ready() reports false. The environment has not
    // been changed yet at this point.
    if (!startServer()) {
        return;
    }
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        failureText = "cannot connect to Xvfb at " + displayName;
        return;
    }
    // Its return value is not needed here: a failure sets failureText, which is what ready()
    // reads.
    startWindowManager();
}

X11Desktop::~X11Desktop() {
    // SDL's connection goes while the server still answers: Xlib ends the
    // process when a server it talks to has gone.
    stopSdlVideo();
    if (display) {
        XCloseDisplay(xDisplay(display));
    }
    stop(windowManager);
    stop(server);
}

bool X11Desktop::startServer() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        failureText = "no pipe for Xvfb's display number";
        return false;
    }
    // Everything the child needs is made before the fork.
    const std::string fd = std::to_string(pipeEnds[1]);
    // For 800 by 600 this gives 800x600x24, one screen at 24-bit depth.
    const std::string screen =
        std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    server = ::fork();
    if (server == 0) {
        ::close(pipeEnds[0]);
        quietChild();
        // -displayfd: the server takes the first free display number and
        // writes it there once it accepts connections.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                 "-nolisten", "tcp", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (server < 0) {
        ::close(pipeEnds[0]);
        failureText = "cannot start Xvfb";
        return false;
    }
    // The parent's write end is already closed, so a read returns end-of-file if the server exits
    // without writing, and that ends the loop early.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + kStartTimeout;
    // Collects bytes until a line feed arrives or the deadline passes. Each poll waits at most 100
    // ms, so the deadline is checked regularly.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        char buffer[16];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeEnds[0]);
    if (number.find('\n') == std::string::npos) {
        failureText = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    // The digits before the line feed become the name: a written 1 followed by a line feed gives
    // :1.
    displayName = ":" + number.substr(0, number.find('\n'));
    return true;
}

// Forks openbox, then polls the root window every 20 ms until _NET_SUPPORTING_WM_CHECK appears,
// the child exits, or the timeout passes.
bool X11Desktop::startWindowManager() {
    windowManager = ::fork();
    if (windowManager == 0) {
        quietChild();
        ::execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (windowManager < 0) {
        failureText = "cannot start openbox";
        return false;
    }
    // The manager announces itself on the root window once it manages the
    // screen.
    Display* d = xDisplay(display);
    const auto end = std::chrono::steady_clock::now() + kStartTimeout;
    std::vector<long> check;
    while (std::chrono::steady_clock::now() < end) {
        if (readProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1,
                         check)) {
            return true;
        }
        int status = 0;
        if (::waitpid(windowManager, &status, WNOHANG) == windowManager) {
            windowManager = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    failureText = "openbox did not start (is the openbox package installed?)";
    return false;
}

// Walks up through XQueryTree parents from window until the next parent is the root. This gives
// the outermost window the manager reparented it into; for an unmanaged top-level window, that is
// the window itself.
bool X11Desktop::frameOf(unsigned long window, Rect& out) {
    if (display == nullptr || window == 0) {
        return false;
    }
    Display* d = xDisplay(display);
    ErrorTrap trap(d);
    Window top = window;
    for (;;) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, top, &root, &parent, &children, &count)) {
            return false;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == 0) {
            break;
        }
        top = parent;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, top, &a) || trap.failed()) {
        return false;
    }
    // Width and height include the border on both sides, so a 640 by 480 frame with a 1-pixel
    // border gives 642 by 482.
    out = Rect{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    return true;
}

bool X11Desktop::frameExtents(unsigned long window, int& left, int& top) {
    std::vector<long> extents;
    if (display == nullptr ||
        !readProperty(xDisplay(display), window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, extents)) {
        return false;
    }
    // _NET_FRAME_EXTENTS is ordered left, right, top, bottom, so indices 0 and 2 are left and top.
    left = static_cast<int>(extents[0]);
    top = static_cast<int>(extents[2]);
    return true;
}

bool X11Desktop::shown(unsigned long window) {
    if (display == nullptr) {
        return false;
    }
    Display* d = xDisplay(display);
    std::vector<long> state;
    // The property type of WM_STATE is the WM_STATE atom itself; its first item is the state and
    // its second an icon window.
    return readProperty(d, window, "WM_STATE", XInternAtom(d, "WM_STATE", False), 2, state) &&
           state[0] == NormalState;
}

// Compares SDL's position and size with the server's root-relative origin and the window's
// attributes, and compares SDL's border sizes with the frame extents the manager announced.
bool X11Desktop::heardAsShown(void* sdlWindow) {
    const unsigned long window = x11WindowOf(sdlWindow);
    if (display == nullptr || window == 0) {
        return false;
    }
    Display* d = xDisplay(display);
    ErrorTrap trap(d);
    XWindowAttributes a;
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(d, window, &a) ||
        !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child) ||
        trap.failed()) {
        return false;
    }
    // No frame extents announced: no borders.
    std::vector<long> extents(4, 0);
    readProperty(d, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, extents);
    SDL_Window* w = static_cast<SDL_Window*>(sdlWindow);
    int heardX = 0, heardY = 0, heardWidth = 0, heardHeight = 0;
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(w, &heardX, &heardY);
    SDL_GetWindowSize(w, &heardWidth, &heardHeight);
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) {
        return false;
    }
    return heardX == x && heardY == y && heardWidth == a.width && heardHeight == a.height &&
           left == extents[0] && right == extents[1] && top == extents[2] && bottom == extents[3];
}

void X11Desktop::moveFrame(unsigned long window, int left, int top) {
    if (display == nullptr) {
        return;
    }
    Display* d = xDisplay(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    // North-west gravity (the frame's corner), x and y given, asked by a
    // pager (source 2), which the manager obeys as it does the user.
    event.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (2L << 12);
    // Only x and y are flagged in data.l[0], so data.l[3] and data.l[4] are ignored and the window
    // size stays as it is.
    event.xclient.data.l[1] = left;
    event.xclient.data.l[2] = top;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(d);
}

// Reads the root window once with XGetImage and converts each pixel to 0xRRGGBB using the image's
// channel masks.
bool X11Desktop::grabScreen(std::vector<uint32_t>& pixels) {
    if (display == nullptr) {
        return false;
    }
    Display* d = xDisplay(display);
    ErrorTrap trap(d);
    XImage* image = XGetImage(d, DefaultRootWindow(d), 0, 0, static_cast<unsigned>(screenWidth),
                              static_cast<unsigned>(screenHeight), AllPlanes, ZPixmap);
    if (image == nullptr || trap.failed()) {
        return false;
    }
    // Each colour channel's place in the server's pixel, found once.
    struct Channel {
        unsigned long mask;
        int shift = 0;
    };
    Channel channels[3] = {{image->red_mask}, {image->green_mask}, {image->blue_mask}};
    for (Channel& c : channels) {
        // Shifts each mask down to its lowest set bit: a red_mask of 0xFF0000 becomes mask 0xFF
        // with shift 16.
        while (c.mask && !(c.mask & 1)) {
            c.mask >>= 1;
            ++c.shift;
        }
    }
    pixels.resize(static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight));
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            uint32_t rgb = 0;
            for (const Channel& c : channels) {
                // Channels go in red, green, blue order, each taking the next 8 bits, so pixel
                // 0x123456 with the masks above yields 0x123456. The 0xFF cap keeps a wider
                // channel from spilling into its neighbour.
                rgb = rgb << 8 | static_cast<uint32_t>((p >> c.shift) & c.mask & 0xFF);
            }
            pixels[static_cast<size_t>(y) * static_cast<size_t>(screenWidth) +
                   static_cast<size_t>(x)] = rgb;
        }
    }
    XDestroyImage(image);
    return true;
}

unsigned long x11WindowOf(void* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (sdlWindow == nullptr || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}
