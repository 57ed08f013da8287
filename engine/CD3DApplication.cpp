/*
 * Runs the game's window and rendering device. create enumerates adapters, opens the window if
 * there is none, and calls Initialize3DEnvironment, which makes the device and wakes a background
 * init thread to build and restore the device objects while the loading screen is drawn. Run feeds
 * messages to MsgProc and renders whenever none waits. Size and activation messages move the
 * active, ready and loading flags that decide what is drawn. initBusy and initDoneEvent link the
 * two threads: each teardown or rebuild first waits for a running build, and closing sets
 * quitEvent before cleanup.
 */
#include "engine/CD3DApplication.h"

#include <cstdio>

#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TFormat.h"
#include "core/TextUtils.h"
#include "engine/SoundManager.h"
#include "platform/Clock.h"
#include "platform/gfx/TextureLoader.h"

// Set by the constructor, and cleared by the destructor only while it still points at that
// instance.
CD3DApplication* gD3DApplication = nullptr;
std::atomic<int32_t> gLoadingProgressCount{0};
// onSizeMessage raises this total to kLoadingStepsMaximized when the window is maximised during
// loading.
std::atomic<int32_t> gLoadingProgressTotal{1382};

namespace {

constexpr const char16_t* kVersionText = u"1.60";
constexpr const char16_t* kBuildTag = u".r.n";
// Seconds between frame-rate updates in Render3DEnvironment; the update needs strictly more than
// this to have passed.
constexpr double kStatsInterval = 1.0;
// The loading bar expects more steps when the window is maximised while
// loading: the device objects are restored once more afterwards.
constexpr int32_t kLoadingStepsMaximized = 2192;

// Negative codes are failures and zero or positive ones succeed, in the HRESULT sign convention.
bool failed(int32_t hr) {
    return hr < 0;
}

// Keeps at most capacity - 1 characters, leaving room for a terminator in a buffer of that
// capacity. A 10-character text cut to capacity 8 keeps its first 7.
TString cut(TString text, size_t capacity) {
    if (text.size() >= capacity) {
        return TString(text.view().substr(0, capacity - 1));
    }
    return text;
}

}  // namespace

// Matches the code's 32-bit pattern exactly against the table. Any code not listed, including 0,
// gives the generic key.
const char16_t* errorMessageKey(int32_t hr) {
    struct Row {
        uint32_t hr;
        const char16_t* key;
    };
    static constexpr Row kRows[] = {
        {0x82000001u, u"d3dapp.couldNotInit3DMsg"},
        {0x82000003u, u"d3dapp.noCompatibleDevices"},
        {0x82000004u, u"d3dapp.wrongDisplaySettings"},
        {0x82000005u, u"d3dapp.noHardwareAcceleratedDevices"},
        {0x82000006u, u"d3dapp.functionalityNotAvailable"},
        {0x82000007u, u"d3dapp.cannotRenderInWindow"},
        {0x82000008u, u"d3dapp.wrongDesktopDisplaySettings"},
        {0x82000009u, u"d3dapp.acceleratorAndSettingsWrong"},
        {0x8200000Au, u"d3dapp.d3dNotCleanedUp"},
        {0x8200000Bu, u"d3dapp.notLoadMedia"},
        {0x8200000Cu, u"d3dapp.notResetDevice"},
        {0x8200000Du, u"d3dapp.reducedReferenceDevice"},
        {0x8876017Cu, u"d3dapp.notEnoughVideoMemory"},
        {0x8007000Eu, u"d3dapp.notEnoughMemory"},
    };
    for (const Row& row : kRows) {
        if (row.hr == static_cast<uint32_t>(hr)) {
            return row.key;
        }
    }
    return u"d3dapp.genericAppError";
}

TString formatFrameStats(double fps, const TString& deviceStats) {
    // The text keeps to the statistics' capacity (less its terminator),
    // however long the adapter's description is.
    const FormatArg args[] = {FormatArg(fps), FormatArg(deviceStats), FormatArg(kVersionText),
                              FormatArg(kBuildTag)};
    // With fps 59.5 the text starts "59.50 FPS ", followed by the device stats, then "V" and the
    // version and build tag.
    return formatArgs(u"%.02f FPS %s V%s%s", args, CD3DApplication::kFrameStatsCapacity - 1);
}

// Places the loading screen around the back buffer's centre. For 1024x768 the centre is 512,384,
// so the bar runs from x 424 to 600 and y 446 to 462. The last frame hangs from the bottom edge,
// from h - 26 to h - 10.
LoadingLayout computeLoadingLayout(uint32_t backBufferWidth, uint32_t backBufferHeight) {
    const int w = static_cast<int>(backBufferWidth), h = static_cast<int>(backBufferHeight);
    const int cx = w / 2, cy = h / 2;
    LoadingLayout l;
    l.bar = FrameRect{cx - 88, cy + 62, cx + 88, cy + 78};
    l.frames = {FrameRect{cx - 88, cy + 62, cx + 88, cy + 78},
                FrameRect{cx - 94, cy + 56, cx + 94, cy + 84},
                FrameRect{cx - 88, cy + 62, cx + 88, cy + 78},
                FrameRect{cx - 88, cy + 85, cx + 89, cy + 93},
                FrameRect{cx - 92, cy + 48, cx - 82, cy + 57},
                FrameRect{cx - 25, cy - 211, cx + 100, cy + 46},
                FrameRect{cx - 109, h - 26, cx + 110, h - 10}};
    // One alpha per frame in the same order: the sixth gets 0 and the seventh 150 of 255.
    l.alpha = {255, 255, 255, 255, 255, 0, 150};
    return l;
}

// ---------------------------------------------------------------------------
// Construction and the init thread
// ---------------------------------------------------------------------------

CD3DApplication::CD3DApplication() {
    // The thread starts at once but only waits on quitEvent and initEvent until startBuild asks
    // for a build. The global is set even when it fails to start.
    if (!initThread.start([this] { initThreadProc(); })) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::CD3DApplication--> the init thread could not start");
    }
    gD3DApplication = this;
}

CD3DApplication::~CD3DApplication() {
    // The init thread must be stopped before the device and window it may be using are released.
    stopInitThread();
    // The device goes before the window it draws into.
    device.reset();
    hWnd.reset();
    if (gD3DApplication == this) {
        gD3DApplication = nullptr;
    }
}

void CD3DApplication::stopInitThread() {
    if (!initThread.stop(quitEvent)) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::stopInitThread--> the init thread did not stop");
    }
}

void CD3DApplication::loadSounds() {
    if (gSoundManager) {
        gSoundManager->loadSounds();
    }
}

// Each initEvent builds the device objects once, and quitEvent ends the loop. waitAny reports the
// index in the list's order, so 0 is quit and 1 is init; any other result waits again.
void CD3DApplication::initThreadProc() {
    for (;;) {
        const int which = plat::waitAny({&quitEvent, &initEvent}, plat::kWaitForever);
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::initThreadProc() wait released");
        if (which == 0) {
            gLog.logMessage(eLogLevelInfo,
                            u"CD3DApplication::initThreadProc() quit event notified");
            // A build asked for but never started is over too.
            if (initBusy) {
                loading = false;
                initBusy = false;
                initDoneEvent.set();
            }
            return;
        }
        if (which != 1) {
            continue;
        }
        // Sounds are loaded again on every build, before the device objects.
        loadSounds();
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::initThreadProc() init event notified");
        const int32_t hr = initDeviceObjects();
        if (!failed(hr)) {
            // active only turns on when both the init and the restore succeed. A failed restore
            // leaves active as it was and keeps the objects.
            if (!failed(restoreDeviceObjects())) {
                active = true;
            }
        } else {
            // The device stays: the window thread owns it and releases it
            // when the window closes; without objects nothing is drawn.
            invalidateDeviceObjects();
            deleteDeviceObjects();
            gLog.logMessage(eLogLevelInfo,
                            u"CD3DApplication::initThreadProc() initDeviceObjects failed [%x]",
                            static_cast<uint32_t>(hr));
        }
        // High scores open and loading ends after a failed build too. In that case neither active
        // nor loading is left set, so Render3DEnvironment draws nothing.
        openHighScores();
        loading = false;
        // During a reset the cursor is left alone; resize3DEnvironment picks the arrow itself once
        // the reset ends.
        if (!deviceResetting) {
            if (!usesSoftwareCursor()) {
                currentSystemCursor = plat::SystemCursor::Arrow;
            }
            currentCursorQuad = CursorQuad::Arrow;
        }
        // initBusy drops before the event is set, so a waiter woken by initDoneEvent finds the
        // build finished.
        initBusy = false;
        initDoneEvent.set();
    }
}

bool CD3DApplication::startBuild() {
    // A signal left from an earlier build must not end the wait for this one.
    initDoneEvent.reset();
    // initBusy goes up before initEvent wakes the thread, so a waitForInitDone called straight
    // after cannot see an idle flag and return early. The call always returns true.
    initBusy = true;
    initEvent.set();
    return true;
}

// Waits until initBusy drops, for at most ms milliseconds unless ms is kWaitForever, and returns
// false on time-out. Each pass waits on initDoneEvent for the rest of the budget and checks the
// flag again, so a wake with initBusy still set waits on. With ms 500 and 120 ms gone, the next
// wait is 380 ms.
bool CD3DApplication::waitForInitDone(uint32_t ms) {
    const double start = plat::monotonicSeconds();
    while (initBusy) {
        uint32_t left = plat::kWaitForever;
        if (ms != plat::kWaitForever) {
            const double waited = (plat::monotonicSeconds() - start) * 1000.0;
            if (waited >= ms) {
                return false;
            }
            left = ms - static_cast<uint32_t>(waited);
        }
        initDoneEvent.wait(left);
    }
    return true;
}

// ---------------------------------------------------------------------------
// create
// ---------------------------------------------------------------------------

int32_t CD3DApplication::create(std::unique_ptr<plat::DisplaySystem> displaySystem) {
    // loading goes up first, so size messages from creating the window take onSizeMessage's
    // loading path. Every early failure below lowers it again.
    loading = true;
    readScreenSize();
    plat::WindowPlacement placement;
    const bool placementStored = loadWindowPlacement(placement);

    // A display system passed in is used as given; otherwise the default one is created.
    d3d = displaySystem ? std::move(displaySystem) : plat::createSdlDisplaySystem();
    if (!d3d) {
        loading = false;
        return DisplayErrorMsg(kResultNoDisplaySystem, eErrorMustQuit);
    }

    const std::vector<plat::DisplayAdapter> reported = d3d->adapters();
    // Devices are enumerated against the depth and stencil needs in config, and each candidate is
    // checked through confirmDevice. A failed enumeration releases the display system and quits
    // with its code.
    EnumerationSettings settings{config.useDepthBuffer, config.minDepthBits, config.minStencilBits};
    Enumeration e =
        enumerateDevices(reported, settings,
                         [this](const gfx::DeviceCaps& c, uint32_t behaviour, gfx::PixelFormat f) {
                             return confirmDevice(c, behaviour, f);
                         });
    if (failed(e.result)) {
        d3d.reset();
        loading = false;
        return DisplayErrorMsg(e.result, eErrorMustQuit);
    }
    adapters = std::move(e.adapters);
    currentAdapter = e.currentAdapter;
    windowed = e.windowed;

    // An existing window is reused; only a missing one is created here.
    if (!hWnd) {
        bool fullscreen = gConfig.getConfigBool(u"cfgIsFullscreen", false);
        // A screen under 1024x768 cannot hold the window, so full screen is forced and written
        // back to the settings.
        if (!fullscreen && !canRunWindowed()) {
            fullscreen = true;
            gConfig.setConfigValue(u"cfgIsFullscreen", u"1");
            gConfig.saveConfigValue(u"cfgIsFullscreen");
        }
        // While ignoreRestore is set, the restore notice that comes during loading does not mark a
        // resize after load. In a window setting the first such notice clears the flag; with full
        // screen set it stays.
        ignoreRestore = true;
        if (fullscreen) {
            windowed = false;
            if (DeviceEntry* dev = currentDevice()) {
                dev->windowed = false;
            }
        }
        plat::WindowSettings ws;
        ws.title = config.windowTitle.toUtf8();
        // A stored normal rectangle takes precedence over the configured creation size.
        if (placementStored) {
            ws.x = placement.normal.left;
            ws.y = placement.normal.top;
            ws.width = placement.normal.width();
            ws.height = placement.normal.height();
        } else {
            ws.x = 0;
            ws.y = 0;
            ws.width = static_cast<int>(config.creationWidth);
            ws.height = static_cast<int>(config.creationHeight);
        }
        hWnd = plat::Window::create(ws);
        if (!hWnd) {
            d3d.reset();
            loading = false;
            return DisplayErrorMsg(kResultFail, eErrorMustQuit);
        }
        hWnd->setMinimumSize(kMinTrackWidth, kMinTrackHeight);
        if (!config.iconPath.empty()) {
            hWnd->setIconFromFile(config.iconPath);
        }
        hWnd->setSystemCursor(plat::SystemCursor::Arrow);
        // On a first run the new window's placement is stored, so the next run finds one.
        if (!placementStored) {
            saveWindowPlacement(hWnd->placement());
        }
    }

    windowBounds = hWnd->bounds();
    windowClient = hWnd->client();
    // The gap between the real client area and the requested creation size, which saveWindowState
    // subtracts when it saves the size. A 1024 request with a 1008-wide client gives -16, so a
    // later 1200-wide client is saved as 1216.
    clientSizeDelta[0] =
        static_cast<float>(windowClient.width() - static_cast<int>(config.creationWidth));
    clientSizeDelta[1] =
        static_cast<float>(windowClient.height() - static_cast<int>(config.creationHeight));

    // Scene setup comes before the device. A failure quits but returns kResultFail rather than hr.
    int32_t hr = OneTimeSceneInit();
    if (failed(hr)) {
        d3d.reset();
        loading = false;
        DisplayErrorMsg(hr, eErrorMustQuit);
        return kResultFail;
    }
    hr = Initialize3DEnvironment();
    if (failed(hr)) {
        // The device's own box has been shown; nothing was woken.
        d3d.reset();
        loading = false;
        // onCloseMessage turns failureExitCode into the quit code when it handles the posted
        // close.
        failureExitCode = 1;
        hWnd->postMessage(plat::WindowMessage{plat::Msg::Close, 0, 0});
        return kResultFail;
    }
    // ready together with active lets runOnce draw real frames. Until the init thread sets active,
    // only the loading screen is drawn.
    ready = true;
    return 0;
}

// ---------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------

DeviceEntry* CD3DApplication::currentDevice() {
    // An index out of range on either level, including an empty list, gives nullptr instead of a
    // bad reference.
    if (currentAdapter >= adapters.size()) {
        return nullptr;
    }
    AdapterEntry& a = adapters[currentAdapter];
    return a.currentDevice < a.devices.size() ? &a.devices[a.currentDevice] : nullptr;
}

const DisplayModeEntry* CD3DApplication::currentMode() {
    DeviceEntry* d = currentDevice();
    if (d == nullptr || d->currentMode >= d->modes.size()) {
        return nullptr;
    }
    return &d->modes[d->currentMode];
}

int32_t CD3DApplication::confirmDevice(const gfx::DeviceCaps& c, uint32_t behaviour,
                                       gfx::PixelFormat format) {
    (void)c;
    (void)behaviour;
    (void)format;
    return 0;
}

// Always returns 0, and changes nothing without a window.
int32_t CD3DApplication::AdjustWindowForChange() {
    if (!hWnd) {
        return 0;
    }
    if (windowed) {
        hWnd->setFullscreen(false);
        hWnd->setResizable(true);
        hWnd->setRelativeMouse(false);
    } else {
        hWnd->setFullscreen(true);
        // The software cursor follows raw movement, which the desktop's edges
        // do not stop.
        hWnd->setRelativeMouse(!config.showCursorWhenFullscreen);
    }
    return 0;
}

void CD3DApplication::showDeviceCursor() {
    if (!hWnd) {
        return;
    }
    // The system cursor shows in a window, and in full screen only when config asks for it. Full
    // screen confines the cursor only when clipCursorWhenFullscreen is set, and a window always
    // releases it.
    hWnd->showCursor(windowed || config.showCursorWhenFullscreen);
    if (windowed) {
        hWnd->clipCursor(false);
    } else if (config.clipCursorWhenFullscreen) {
        hWnd->clipCursor(true);
    }
}

int32_t CD3DApplication::Initialize3DEnvironment() {
    DeviceEntry* dev = currentDevice();
    const DisplayModeEntry* mode = currentMode();
    // Needs the display system, a current device and mode, and the window. Without any of them it
    // fails before touching anything.
    if (d3d == nullptr || dev == nullptr || mode == nullptr || !hWnd) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::Initialize3DEnvironment--> no device to create");
        return kResultFail;
    }
    gEventLog.writeLine(u" before AdjustWindowForChange");
    AdjustWindowForChange();
    gEventLog.writeLine(u" after AdjustWindowForChange");

    // The present parameters start from defaults each time, so nothing from an earlier device
    // carries over.
    presentParams = gfx::PresentParams{};
    presentParams.windowed = dev->windowed;
    presentParams.autoDepthStencil = config.useDepthBuffer;
    presentParams.depthStencilFormat = mode->depthStencilFormat;
    // A windowed back buffer takes the client area's size and the desktop's format. Full screen
    // takes the mode's size and format.
    if (dev->windowed) {
        windowClient = hWnd->client();
        presentParams.backBufferWidth = static_cast<uint32_t>(windowClient.width());
        presentParams.backBufferHeight = static_cast<uint32_t>(windowClient.height());
        presentParams.backBufferFormat = adapters[currentAdapter].desktop.format;
    } else {
        presentParams.backBufferWidth = mode->width;
        presentParams.backBufferHeight = mode->height;
        presentParams.backBufferFormat = mode->format;
    }

    device = d3d->createDevice(*hWnd, presentParams);
    if (!device) {
        gLog.logMessage(
            eLogLevelInfo,
            u"CD3DApplication::Initialize3DEnvironment--> the device could not be created");
        // A creation failure shows its own box and returns; the callers decide whether to quit.
        TString text = getText(u"d3dapp.couldNotInit3D");
        text += TString(u"  ");
        text += getText(u"netLoginDlg.generalFailureContact");
        showMessageBox(getText(u"d3dapp.error"), text);
        return kResultFail;
    }
    gLog.logMessage(eLogLevelInfo,
                    u"CD3DApplication::Initialize3DEnvironment() GetAvailableTextureMem =%u",
                    device->availableTextureMemory());
    caps = device->caps();
    // The multithreaded behaviour is added to the mode's own, since the init thread works with
    // this device while the window thread renders.
    createFlags = mode->behaviour | kBehaviourMultithreaded;

    // The adapter's description is appended to whatever deviceStats already holds, then cut to fit
    // its capacity.
    TString stats = deviceStats;
    stats += TString(u": ");
    stats += TString::fromUtf8(adapters[currentAdapter].description);
    deviceStats = cut(stats, kDeviceStatsCapacity);
    gEventLog.writeLine(tFormat(u" device stats are [%ls]", deviceStats));

    backBufferDesc = device->backBufferDesc();
    showDeviceCursor();

    // The layout depends on the back buffer's size, so it is computed once the device reports that
    // size and before frameObjects build with it.
    loadingLayout = computeLoadingLayout(backBufferDesc.width, backBufferDesc.height);
    if (frameObjects) {
        int x = 0, y = 0;
        // frameObjects receive the cursor position in back-buffer coordinates, as
        // systemCursorPosition maps it.
        systemCursorPosition(x, y);
        frameObjects->createDeviceObjects(*device, loadingLayout, x, y);
    }

    gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Initialize3DEnvironment() about to setEvent");
    // The build starts last, after everything the init thread reads has been set. This call does
    // not wait for it.
    startBuild();
    gLog.logMessage(eLogLevelInfo,
                    u"CD3DApplication::Initialize3DEnvironment() done with setEvent");
    return 0;
}

void CD3DApplication::releaseDevice() {
    // frameObjects give up their device resources before the device itself goes.
    if (frameObjects) {
        frameObjects->releaseDeviceObjects();
    }
    device.reset();
}

// ---------------------------------------------------------------------------
// Errors
// ---------------------------------------------------------------------------

TString CD3DApplication::getText(const TString& key) {
    (void)key;
    return TString();
}

void CD3DApplication::showMessageBox(const TString& caption, const TString& text) {
    if (!plat::showMessageBox(caption.toUtf8(), text.toUtf8())) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::showMessageBox--> no box could be shown [%ls]", text);
    }
}

// eErrorMustQuit shows a fixed message, sets exit code 1 and posts a close. Any other type shows
// the code's own text, with a note appended for eErrorReferenceDevice. hr is returned either way.
int32_t CD3DApplication::DisplayErrorMsg(int32_t hr, uint32_t type) {
    TString message = getText(errorMessageKey(hr));
    gLog.logMessage(eLogLevelInfo, u"CD3DApplication::DisplayErrorMsg msg [%ls] key [%ls] hr [%x]",
                    message, errorMessageKey(hr), static_cast<uint32_t>(hr));
    if (type == eErrorMustQuit) {
        gEventLog.writeLine(u"CD3DApplication::DisplayErrorMsg.  Forcing a quit.");
        showMessageBox(getText(u"d3dapp.no3DFound"), getText(u"d3dapp.errorOrvaneRecommends"));
        failureExitCode = 1;
        if (hWnd) {
            gLog.logMessage(eLogLevelInfo, u"CD3DApplication::DisplayErrorMsg--> quitting");
            hWnd->postMessage(plat::WindowMessage{plat::Msg::Close, 0, 0});
        }
        return hr;
    }
    if (type == eErrorReferenceDevice) {
        message += TString(u"\n\n");
        message += getText(u"d3dapp.switchingToReference");
    }
    showMessageBox(config.windowTitle, message);
    return hr;
}

// ---------------------------------------------------------------------------
// Window placement and screen size
// ---------------------------------------------------------------------------

bool CD3DApplication::loadWindowPlacement(plat::WindowPlacement& p) {
    p.length = 44;
    // The sentinel default tells a missing show-command key apart from a stored one; without that
    // key the placement counts as not stored.
    if (gConfig.getConfigValue(u"cfgWindowShowCmd", u"X") == TString(u"X")) {
        return false;
    }
    p.showCmd = gConfig.getConfigUnsigned(u"cfgWindowShowCmd", 0);
    p.flags = gConfig.getConfigUnsigned(u"cfgWindowFlags", 0);
    p.minX = gConfig.getConfigInt(u"cfgWindowMinimizedX", 0);
    p.minY = gConfig.getConfigInt(u"cfgWindowMinimizedY", 0);
    p.maxX = gConfig.getConfigInt(u"cfgWindowMaximizedX", 0);
    p.maxY = gConfig.getConfigInt(u"cfgWindowMaximizedY", 0);
    p.normal.top = gConfig.getConfigInt(u"cfgRestoreWindowMinY", 0);
    p.normal.left = gConfig.getConfigInt(u"cfgRestoreWindowMinX", 0);
    // Height and width are stored and turned back into bottom and right here. Missing values give
    // a size of 1.
    p.normal.bottom = p.normal.top + gConfig.getConfigInt(u"cfgRestoreWindowHeight", 1);
    p.normal.right = p.normal.left + gConfig.getConfigInt(u"cfgRestoreWindowWidth", 1);
    return true;
}

void CD3DApplication::saveWindowPlacement(const plat::WindowPlacement& p) {
    // Signed values are saved as their 32-bit unsigned pattern, so -8 is written as 4294967288.
    const auto asUnsigned = [](int value) { return uintToTString(static_cast<uint32_t>(value)); };
    const std::pair<const char16_t*, TString> values[] = {
        {u"cfgWindowShowCmd", uintToTString(p.showCmd)},
        {u"cfgWindowFlags", uintToTString(p.flags)},
        {u"cfgWindowMinimizedX", asUnsigned(p.minX)},
        {u"cfgWindowMinimizedY", asUnsigned(p.minY)},
        {u"cfgWindowMaximizedX", asUnsigned(p.maxX)},
        {u"cfgWindowMaximizedY", asUnsigned(p.maxY)},
        {u"cfgRestoreWindowMinY", asUnsigned(p.normal.top)},
        {u"cfgRestoreWindowMinX", asUnsigned(p.normal.left)},
        {u"cfgRestoreWindowHeight", asUnsigned(p.normal.bottom - p.normal.top)},
        {u"cfgRestoreWindowWidth", asUnsigned(p.normal.right - p.normal.left)},
    };
    // Each key is set and then saved on its own.
    for (const auto& [key, value] : values) {
        gConfig.setConfigValue(key, value);
        gConfig.saveConfigValue(key);
    }
}

void CD3DApplication::readScreenSize() {
    int w = 0, h = 0;
    // If the size cannot be read, the previous values stay.
    if (plat::primaryScreenSize(w, h)) {
        screenWidth = w;
        screenHeight = h;
    }
}

bool CD3DApplication::canRunWindowed() const {
    return canRunWindowed(screenWidth, screenHeight);
}

bool CD3DApplication::canRunWindowed(int screenWidth, int screenHeight) {
    // Both sides must reach 1024x768, so 1280x720 fails on height.
    return screenHeight >= 768 && screenWidth >= 1024;
}

// ---------------------------------------------------------------------------
// Message loop and frames
// ---------------------------------------------------------------------------

bool CD3DApplication::runOnce() {
    // One pass of the loop: it handles at most one message, or renders a frame when none waits. It
    // returns false once the window has closed, or when a quit message arrives, whose wParam
    // becomes the exit code.
    if (windowClosed || !hWnd) {
        return false;
    }
    plat::WindowMessage msg;
    if (hWnd->peekMessage(msg, true)) {
        if (msg.message == plat::Msg::Quit) {
            quitCode = static_cast<int>(msg.wParam);
            return false;
        }
        MsgProc(*hWnd, msg.message, msg.wParam, msg.lParam);
        return !windowClosed;
    }
    // Frames are drawn while loading, or once active and ready. A render failure posts a close
    // with exit code 1 instead of leaving the loop at once.
    if ((active && ready) || loading) {
        if (failed(Render3DEnvironment())) {
            gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Run().  Error rendering, quiting");
            failureExitCode = 1;
            hWnd->postMessage(plat::WindowMessage{plat::Msg::Close, 0, 0});
        }
    }
    return true;
}

int CD3DApplication::Run() {
    plat::WindowMessage msg;
    while (!windowClosed && hWnd) {
        // busy records whether a message was waiting. When none was, the pass sleeps 1 ms after
        // its frame so the loop does not spin.
        const bool busy = hWnd->peekMessage(msg, false);
        if (!runOnce()) {
            break;
        }
        if (!busy) {
            plat::sleepMs(1);
        }
    }
    onMessageLoopEnd();
    return quitCode;
}

int32_t CD3DApplication::Render3DEnvironment() {
    // With no device, or a lost one, the frame is skipped and still counts as success.
    if (!device) {
        return 0;
    }
    const gfx::DeviceStatus status = device->testCooperativeLevel();
    if (status == gfx::DeviceStatus::Lost) {
        return 0;
    }
    if (status == gfx::DeviceStatus::NotReset) {
        // A build on the init thread still uses the device objects; the
        // reset waits for a later frame.
        if (initBusy) {
            return 0;
        }
        // In a window the desktop mode is read again and its format used for the reset's back
        // buffer.
        if (windowed) {
            plat::DisplayMode desktop;
            if (d3d && d3d->desktopMode(currentAdapter, desktop)) {
                adapters[currentAdapter].desktop = desktop;
                presentParams.backBufferFormat = desktop.format;
            }
        }
        // This frame only resets the device; drawing resumes on the next one.
        const int32_t hr = resize3DEnvironment();
        if (failed(hr)) {
            gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment resize failed.");
        }
        return hr;
    }
    int32_t hr = frameMove();
    if (failed(hr)) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment frameMove failed");
        return hr;
    }
    // frameMove runs even while inactive; drawing needs active or loading.
    if (!active && !loading) {
        return 0;
    }
    hr = render();
    if (failed(hr)) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment render failed");
        return hr;
    }
    // The rate covers the time since the last update: 75 frames over 1.25 s give 60 fps. The stats
    // text is rebuilt only then.
    ++frameCount;
    const double now = gAppTime.load();
    if (now - lastStatsTime > kStatsInterval) {
        framesPerSecond = frameCount / (now - lastStatsTime);
        frameCount = 0;
        lastStatsTime = now;
        frameStats = formatFrameStats(framesPerSecond, deviceStats);
    }
    // A failed present returns 1, which is not negative, so runOnce does not take it as a render
    // failure.
    if (!device->present()) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment present failed");
        return 1;
    }
    return 0;
}

void CD3DApplication::chooseArrowCursor() {
    // The software cursor draws its own quad, so only the quad changes; otherwise the system
    // cursor follows too.
    if (!usesSoftwareCursor()) {
        currentSystemCursor = plat::SystemCursor::Arrow;
    }
    currentCursorQuad = CursorQuad::Arrow;
}

void CD3DApplication::chooseTextCursor() {
    if (!usesSoftwareCursor()) {
        currentSystemCursor = plat::SystemCursor::IBeam;
    }
    currentCursorQuad = CursorQuad::IBeam;
}

// Routes one window message. Handlers that answer set result, and the default procedure is
// skipped; the others fall through to it. Close, GetMinMaxInfo, title-bar double-clicks and some
// power and system cases return directly.
int64_t CD3DApplication::MsgProc(plat::Window& w, plat::Msg message, uint64_t wParam,
                                 int64_t lParam) {
    using plat::Msg;
    if (message == Msg::NcMouseMove) {
        mouseInNonClient = true;
    } else if (message == Msg::NcMouseLeave) {
        mouseInNonClient = false;
    }
    // The cursor is not re-chosen over the title bar and borders, nor during a drag or resize.
    if (!mouseInNonClient && !inSizeMove) {
        showCursorForMessage(w);
    }
    const plat::WindowMessage original{message, wParam, lParam};
    std::optional<int64_t> result;
    switch (message) {
        case Msg::Size:
            result = onSizeMessage(w, static_cast<uint32_t>(wParam));
            break;
        case Msg::Activate:
            onActivateMessage(plat::lowWord(wParam) != 0, plat::highWord(wParam) != 0);
            break;
        case Msg::ActivateApp:
            // Focus is recorded and the mouse acquired again on both gain and loss of activation.
            hasFocus = wParam != 0;
            if (gInputHandler) {
                gInputHandler->acquireMouse();
            }
            break;
        case Msg::Close:
            onCloseMessage();
            return 0;
        case Msg::SetCursor:
            // Only a ready, active full-screen game overrides the cursor here, and the message
            // still goes to the default procedure afterwards.
            if (active && ready && !windowed) {
                if (config.showCursorWhenFullscreen) {
                    gLog.logMessage(
                        eLogLevelGameResults,
                        u"$$$$$$$$$$$$$$$$$  SHOWCURSOR( TRUE )   $$$$$$$$$$$$$$$$$$$$");
                    w.showCursor(true);
                } else {
                    gLog.logMessage(
                        eLogLevelGameResults,
                        u"$$$$$$$$$$$$$$$$$  SHOWCURSOR( FALSE )   $$$$$$$$$$$$$$$$$$$");
                    w.showCursor(false);
                }
            }
            break;
        case Msg::GetMinMaxInfo:
            // The minimum size is applied again and the default handling skipped.
            w.setMinimumSize(kMinTrackWidth, kMinTrackHeight);
            return 0;
        case Msg::NcLeftDoubleClick:
            // While loading the double-click is swallowed. Otherwise the default runs first and
            // the stored rectangles are then re-read.
            if (loading) {
                return 1;
            }
            w.defaultProcedure(original);
            windowBounds = w.bounds();
            windowClient = w.client();
            return 1;
        case Msg::KeyDown:
            // Key presses and characters are ignored while loading.
            if (!loading) {
                onKeyDownMessage(static_cast<uint32_t>(wParam));
            }
            break;
        case Msg::Char:
            if (!loading) {
                onKey(static_cast<uint32_t>(wParam), true);
            }
            break;
        case Msg::SysCommand:
            result = onSysCommandMessage(w, original);
            break;
        case Msg::PowerBroadcast:
            // Suspend queries and resume notices are answered with 1, without default handling.
            if (wParam == plat::kPowerQuerySuspend || wParam == plat::kPowerResumeSuspend) {
                return 1;
            }
            break;
        case Msg::MouseMove:
            if (!usesSoftwareCursor()) {
                onMouseMove();
            }
            break;
        case Msg::LeftDown:
        case Msg::LeftUp:
        case Msg::RightDown:
        case Msg::RightUp:
        case Msg::MiddleDown:
        case Msg::MiddleUp:
        case Msg::MouseWheel:
            // Buttons and the wheel reach the game only with focus, active, ready, a device and no
            // loading.
            if (!loading && hasFocus && active && ready && device) {
                onMouseButtonMessage(message, wParam);
            }
            break;
        case Msg::CaptureChanged:
            onCaptureChanged();
            break;
        case Msg::EnterSizeMove:
            onEnterSizeMove();
            break;
        case Msg::ExitSizeMove:
            result = onExitSizeMove();
            break;
        default:
            break;
    }
    return result ? *result : w.defaultProcedure(original);
}

// The system cursor over the client area: hidden in full screen unless the
// game asks for it, otherwise the current choice (the arrow while loading or
// resetting, or when none was chosen).
void CD3DApplication::showCursorForMessage(plat::Window& w) {
    if (!windowed && !config.showCursorWhenFullscreen) {
        w.showCursor(false);
        return;
    }
    const plat::SystemCursor c = currentSystemCursor;
    // Loading, resetting, no choice and the wait cursor all fall back to the arrow, and
    // chooseArrowCursor resets the quad too.
    if (loading || deviceResetting || c == plat::SystemCursor::None ||
        c == plat::SystemCursor::Wait) {
        chooseArrowCursor();
    }
    // With the software cursor, chooseArrowCursor does not touch currentSystemCursor, so None is
    // still shown as the arrow here.
    w.setSystemCursor(currentSystemCursor == plat::SystemCursor::None ? plat::SystemCursor::Arrow
                                                                      : currentSystemCursor.load());
}

std::optional<int64_t> CD3DApplication::onSizeMessage(plat::Window& w, uint32_t kind) {
    const bool fullscreenSetting = gConfig.getConfigBool(u"cfgIsFullscreen", false);
    // While loading nothing is resized. A maximise, or a restore that ignoreRestore does not
    // swallow, only sets resizeAfterLoad, and maximising also raises the loading step total. The
    // default procedure runs in every case.
    if (loading) {
        if (kind == plat::kSizeMaximized) {
            resizeAfterLoad = true;
            gLoadingProgressTotal = kLoadingStepsMaximized;
        } else if (kind == plat::kSizeRestored) {
            if (ignoreRestore) {
                if (!fullscreenSetting) {
                    ignoreRestore = false;
                }
            } else {
                resizeAfterLoad = true;
            }
        }
        return std::nullopt;
    }
    // Minimised or kSizeMaxHide: drawing stops. In full screen the cursor is released and the
    // device marked lost.
    if (kind == plat::kSizeMinimized || kind == plat::kSizeMaxHide) {
        if (!windowed && config.clipCursorWhenFullscreen) {
            w.clipCursor(false);
        }
        active = false;
        // Full screen gives the display up while minimised: the device is
        // lost until the window comes back.
        if (!windowed && device) {
            device->setDisplayLost(true);
        }
    } else if (kind == plat::kSizeMaximized) {
        return onSizeShown();
    } else if (kind == plat::kSizeRestored) {
        // During a drag the restore notices only keep drawing; the resize happens on ExitSizeMove.
        if (inSizeMove) {
            active = true;
        } else if (ignoreRestore) {
            // With a window setting, the first restore clears ignoreRestore. With full screen set
            // the flag stays, so every later restore of the full-screen game comes through here.
            if (!fullscreenSetting) {
                ignoreRestore = false;
            } else if (!windowed) {
                // A full-screen window coming back from the taskbar draws
                // again (and resets its device first).
                active = true;
                if (device) {
                    device->setDisplayLost(false);
                }
            }
        } else {
            return onSizeShown();
        }
    } else if (kind == plat::kSizeMaxShow) {
        // kSizeMaxShow only resumes drawing.
        active = true;
    }
    return std::nullopt;
}

// Maximised, or restored by the user: the window draws again, full screen
// takes its display back and a window fits its device to the new size.
std::optional<int64_t> CD3DApplication::onSizeShown() {
    active = true;
    if (!windowed && device) {
        device->setDisplayLost(false);
    }
    // A failed size change answers 0 and skips the default procedure.
    if (windowed && !handleSizeChange()) {
        return 0;
    }
    return std::nullopt;
}

// While active, gaining or losing activation calls the matching handler. While inactive, only a
// change of minimised state counts, and always as a deactivation.
void CD3DApplication::onActivateMessage(bool becomesActive, bool nowMinimized) {
    hasFocus = becomesActive;
    if (active) {
        if (becomesActive) {
            onAppActivate();
        } else {
            onAppDeactivate();
        }
    } else if (nowMinimized != minimized) {
        onAppDeactivate();
    }
    minimized = nowMinimized;
}

void CD3DApplication::onCloseMessage() {
    gLog.logMessage(eLogLevelInfo, u"CD3DApplication::MsgProc WM_CLOSE received");
    quitRequested = true;
    // quitEvent ends the init thread's loop. If a build was asked for but never started, it also
    // lowers initBusy and releases waiters.
    quitEvent.set();
    if ((loading || initBusy) && !waitForInitDone(kCloseWaitMs)) {
        // Tearing the device down under a running build would pull it from
        // under the init thread: wait it out.
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::MsgProc--> still loading after %u ms; waiting",
                        kCloseWaitMs);
        waitForInitDone(plat::kWaitForever);
    }
    // Cleanup3DEnvironment waits once more and releases the device objects. The thread is stopped
    // next and the window goes last.
    Cleanup3DEnvironment();
    stopInitThread();
    device.reset();
    hWnd.reset();
    windowClosed = true;
    quitCode = failureExitCode;
}

// Only the arrows, the page and edit keys and the function keys reach the
// game as key presses; everything else arrives as characters.
void CD3DApplication::onKeyDownMessage(uint32_t key) {
    static constexpr uint32_t kPassedKeys[] = {
        plat::kVkUp,       plat::kVkDown, plat::kVkLeft, plat::kVkRight,  plat::kVkPageUp,
        plat::kVkPageDown, plat::kVkHome, plat::kVkEnd,  plat::kVkInsert, plat::kVkDelete};
    bool passed = key >= plat::kVkF1 && key <= plat::kVkF12;
    for (uint32_t k : kPassedKeys) {
        passed = passed || k == key;
    }
    if (passed) {
        onKey(key, false);
    }
}

// The window cannot be sized or moved by the system menu, and full screen
// keeps the monitor on.
std::optional<int64_t> CD3DApplication::onSysCommandMessage(plat::Window& w,
                                                            const plat::WindowMessage& original) {
    switch (original.wParam) {
        case plat::kSysCommandSize:
        case plat::kSysCommandMove:
        case plat::kSysCommandKeyMenu:
            return 1;
        case plat::kSysCommandMaximize:
            // Maximising from the system menu saves the window state first, runs the default
            // maximise at once and answers 1 so it does not run twice.
            saveWindowState();
            w.defaultProcedure(original);
            return 1;
        case plat::kSysCommandMonitorPower:
            if (!windowed) {
                return 1;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void CD3DApplication::onMouseButtonMessage(plat::Msg message, uint64_t wParam) {
    using plat::Msg;
    switch (message) {
        case Msg::LeftDown:
            onLeftMouseDown();
            break;
        case Msg::LeftUp:
            onLeftMouseUp();
            break;
        case Msg::RightDown:
            onRightMouseDown();
            break;
        case Msg::RightUp:
            onRightMouseUp();
            break;
        case Msg::MiddleDown:
            onMiddleMouseDown();
            break;
        case Msg::MiddleUp:
            onMiddleMouseUp();
            break;
        // MsgProc only sends the wheel here besides the buttons, so the default case is the wheel,
        // with its data in wParam.
        default:
            onMouseWheel(wParam);
            break;
    }
}

void CD3DApplication::onEnterSizeMove() {
    if (gInputHandler) {
        // The mouse is let go during a drag or resize, and the game pauses unless still loading.
        gInputHandler->unacquireMouse();
    }
    inSizeMove = true;
    if (!loading) {
        onPause();
    }
}

std::optional<int64_t> CD3DApplication::onExitSizeMove() {
    if (gInputHandler) {
        gInputHandler->acquireMouse();
    }
    if (!loading) {
        // After a drag a window resizes its back buffer at once, while loading only marks
        // resizeAfterLoad. A failed resize answers 0 straight away.
        if (active && windowed && !handleSizeChange()) {
            return 0;
        }
    } else if (active && windowed) {
        resizeAfterLoad = true;
    }
    onResume();
    inSizeMove = false;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Display changes and device reset
// ---------------------------------------------------------------------------

bool CD3DApplication::handleSizeChange() {
    // Resets the device only when the client area's size changed; a pure move keeps the back
    // buffer. ready is down during the reset, so runOnce draws only the loading screen, if any. A
    // failed reset quits through DisplayErrorMsg and returns false.
    if (!hWnd) {
        return false;
    }
    // deviceResetting makes showCursorForMessage show the arrow for the duration.
    deviceResetting = true;
    const plat::WindowRect old = windowClient;
    windowBounds = hWnd->bounds();
    windowClient = hWnd->client();
    if (windowClient.width() != old.width() || windowClient.height() != old.height()) {
        presentParams.backBufferWidth = static_cast<uint32_t>(windowClient.width());
        presentParams.backBufferHeight = static_cast<uint32_t>(windowClient.height());
        ready = false;
        if (failed(resize3DEnvironment())) {
            DisplayErrorMsg(kResultResetFailed, eErrorMustQuit);
            return false;
        }
        ready = true;
    }
    deviceResetting = false;
    if (!loading) {
        chooseArrowCursor();
    }
    return true;
}

// The steps run in a fixed order: device-bound objects are invalidated, the device is reset with
// presentParams, frameObjects are rebuilt on it, and the back buffer is read again before the
// objects are restored. Each failure returns its code at that step.
int32_t CD3DApplication::resize3DEnvironment() {
    if (!device) {
        return kResultFail;
    }
    deviceResetting = true;
    int32_t hr = invalidateDeviceObjects();
    if (failed(hr)) {
        return hr;
    }
    if (!device->reset(presentParams)) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::resize3DEnvironment--> the device reset was refused");
        return kResultFail;
    }
    if (frameObjects) {
        frameObjects->resetDeviceObjects(*device);
    }
    backBufferDesc = device->backBufferDesc();
    showDeviceCursor();
    hr = restoreDeviceObjects();
    if (failed(hr)) {
        return hr;
    }
    deviceResetting = false;
    if (!loading) {
        chooseArrowCursor();
    }
    return 0;
}

int32_t CD3DApplication::toggleFullscreen() {
    gLog.logMessage(eLogLevelInfo, u"Toggling full screen...");
    DeviceEntry* dev = currentDevice();
    const DisplayModeEntry* mode = currentMode();
    if (dev == nullptr || mode == nullptr || !hWnd) {
        return kResultFail;
    }
    // A full-screen device that cannot run windowed is not toggled; ForceWindowed looks for one
    // that can.
    if (!windowed && !dev->canDoWindowed) {
        return ForceWindowed();
    }
    ready = false;
    // The flag flips first because AdjustWindowForChange and the present parameters below both
    // read it.
    windowed = !windowed;
    dev->windowed = windowed;
    AdjustWindowForChange();

    presentParams.windowed = windowed;
    presentParams.depthStencilFormat = mode->depthStencilFormat;
    if (windowed) {
        // The stored placement gives the window its size back before the
        // back buffer is sized to it.
        plat::WindowPlacement placement;
        if (loadWindowPlacement(placement)) {
            hWnd->setPlacement(placement);
        }
        windowClient = hWnd->client();
        presentParams.backBufferWidth = static_cast<uint32_t>(windowClient.width());
        presentParams.backBufferHeight = static_cast<uint32_t>(windowClient.height());
        presentParams.backBufferFormat = adapters[currentAdapter].desktop.format;
    } else {
        presentParams.backBufferWidth = mode->width;
        presentParams.backBufferHeight = mode->height;
        presentParams.backBufferFormat = mode->format;
    }
    if (failed(resize3DEnvironment())) {
        // A failed switch to a window falls back to ForceWindowed's device search and rebuild. A
        // failed switch to full screen returns kResultFail with ready still down.
        return windowed ? ForceWindowed() : kResultFail;
    }
    windowBounds = hWnd->bounds();
    windowClient = hWnd->client();
    ready = true;
    hWnd->showCursor(windowed || config.showCursorWhenFullscreen);
    // Full screen has the input handler create its mouse. Back in a window, the screen size is
    // read again and the mouse released.
    if (!windowed) {
        if (gInputHandler) {
            gInputHandler->createMouse();
        }
        return 0;
    }
    readScreenSize();
    if (gInputHandler) {
        gInputHandler->releaseMouse();
    }
    return 0;
}

int32_t CD3DApplication::rebuildDevice() {
    // The init thread must be done with the old device before it goes.
    if (!waitForInitDone(kDeviceChangeWaitMs)) {
        // A time-out quits with code 0, which maps to the generic error text.
        return DisplayErrorMsg(0, eErrorMustQuit);
    }
    // Teardown order: device objects are invalidated and deleted, then frameObjects' resources and
    // the device released. Initialize3DEnvironment then starts a new build, which is waited for
    // below.
    invalidateDeviceObjects();
    deleteDeviceObjects();
    releaseDevice();
    const int32_t hr = Initialize3DEnvironment();
    if (failed(hr)) {
        return DisplayErrorMsg(hr, eErrorMustQuit);
    }
    if (!waitForInitDone(kDeviceChangeWaitMs)) {
        return DisplayErrorMsg(0, eErrorMustQuit);
    }
    return 0;
}

int32_t CD3DApplication::ForceWindowed() {
    // Already windowed returns 0 with no change.
    if (windowed) {
        return 0;
    }
    DeviceEntry* dev = currentDevice();
    if (dev == nullptr || !dev->canDoWindowed) {
        bool found = false;
        // Adapters are scanned in order, then their devices, and the first device that can run
        // windowed becomes current. !found stops the outer loop once the inner one has chosen.
        for (uint32_t a = 0; a < adapters.size() && !found; ++a) {
            for (uint32_t d = 0; d < adapters[a].devices.size(); ++d) {
                if (adapters[a].devices[d].canDoWindowed) {
                    currentAdapter = a;
                    adapters[a].currentDevice = d;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            gEventLog.writeLine(u"CD3DApplication::ForceWindowed could not find device");
            return kResultFail;
        }
        dev = currentDevice();
    }
    dev->windowed = true;
    windowed = true;
    ready = false;
    const int32_t hr = rebuildDevice();
    if (failed(hr)) {
        return hr;
    }
    ready = true;
    return 0;
}

int32_t CD3DApplication::UserSelectNewDevice() {
    // ready stays down and the game paused while the switch runs.
    ready = false;
    onPause();
    // A screen smaller than the window holds the game in full screen only,
    // as at the start and in the options panel.
    if (!windowed && canRunWindowed()) {
        if (failed(toggleFullscreen())) {
            onResume();
            return kResultFail;
        }
        // The settings still say full screen, which would have the window's
        // size messages swallowed as a full-screen window's: a window
        // resized from now on resizes the back buffer.
        ignoreRestore = false;
    }
    // There is no device selection dialog: the choice is the one the
    // enumeration made, so this ends as the dialog's cancel would.
    onResume();
    ready = true;
    return 0;
}

void CD3DApplication::Cleanup3DEnvironment() {
    // active and ready drop first. A running build is waited for, then frameObjects, the device
    // objects, the device and the display system are released. With no device only finalCleanup
    // runs.
    active = false;
    ready = false;
    if (!waitForInitDone(kCloseWaitMs)) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::Cleanup3DEnvironment--> waiting for the init thread");
        waitForInitDone(plat::kWaitForever);
    }
    if (device) {
        gEventLog.writeLine(
            tFormat(u"CD3DApplication::Cleanup3DEnvironment() GetAvailableTextureMem =%u",
                    device->availableTextureMemory()));
        if (frameObjects) {
            frameObjects->releaseDeviceObjects();
        }
        invalidateDeviceObjects();
        deleteDeviceObjects();
        device.reset();
        d3d.reset();
    }
    finalCleanup();
}

// Records whether the window is maximised. For a normal window it also saves the placement and the
// client size less clientSizeDelta (see create).
void CD3DApplication::saveWindowState() {
    if (!hWnd) {
        return;
    }
    const bool maximized = hWnd->isMaximized();
    gConfig.setConfigValue(u"cfgIsMaximized", maximized ? u"1" : u"0");
    gConfig.saveConfigValue(u"cfgIsMaximized");
    if (windowed && !maximized) {
        saveWindowPlacement(hWnd->placement());
        windowClient = hWnd->client();
        const int width =
            static_cast<int>(static_cast<float>(windowClient.width()) - clientSizeDelta[0]);
        const int height =
            static_cast<int>(static_cast<float>(windowClient.height()) - clientSizeDelta[1]);
        gConfig.setConfigValue(u"cfgWindowWidth", intToTString(width));
        gConfig.saveConfigValue(u"cfgWindowWidth");
        gConfig.setConfigValue(u"cfgWindowHeight", intToTString(height));
        gConfig.saveConfigValue(u"cfgWindowHeight");
    }
}

bool CD3DApplication::saveScreenshot(const TString& path) {
    if (!device) {
        return false;
    }
    return gfx::saveBackBufferToBmp(*device, path.toUtf8());
}

void CD3DApplication::requestQuit() {
    // The state is saved before the close is posted; onCloseMessage does the teardown when the
    // message arrives.
    saveWindowState();
    active = false;
    if (hWnd) {
        hWnd->postMessage(plat::WindowMessage{plat::Msg::Close, 0, 0});
    }
}

// ---------------------------------------------------------------------------
// Keys, clipboard, mouse host
// ---------------------------------------------------------------------------

bool CD3DApplication::isShiftDown() {
    return plat::isShiftKeyDown();
}
bool CD3DApplication::isControlDown() {
    return plat::isControlKeyDown();
}

void CD3DApplication::copyToClipboard(const TString& text) {
    if (!plat::copyTextToClipboard(text.view())) {
        gLog.logMessage(eLogLevelInfo,
                        u"CD3DApplication::copyToClipboard--> the clipboard refused the text");
    }
}

void CD3DApplication::pasteFromClipboard(TString& out) {
    std::u16string text;
    // out keeps its old value when the clipboard gives no text.
    if (plat::pasteTextFromClipboard(text)) {
        out = TString(std::u16string_view(text));
    }
}

namespace {

// The handler's device: the window feeds the shared buffer for as long as
// both exist, whichever goes first.
class WindowMouse : public plat::MouseDevice {
public:
    explicit WindowMouse(std::shared_ptr<plat::BufferedMouse> events) : buffer(std::move(events)) {}
    bool setBufferSize(uint32_t records) override { return buffer->setBufferSize(records); }
    plat::MouseStatus acquire() override { return buffer->acquire(); }
    void unacquire() override { buffer->unacquire(); }
    plat::MouseStatus read(std::span<plat::MouseRecord> out, uint32_t& count) override {
        return buffer->read(out, count);
    }

private:
    std::shared_ptr<plat::BufferedMouse> buffer;
};

}  // namespace

std::unique_ptr<plat::MouseDevice> CD3DApplication::createMouseDevice() {
    // The window and the returned device share one buffer. Without a window there is no device.
    if (!hWnd) {
        return nullptr;
    }
    auto buffer = std::make_shared<plat::BufferedMouse>();
    hWnd->attachMouse(buffer);
    return std::make_unique<WindowMouse>(std::move(buffer));
}

bool CD3DApplication::pictureOnWindow(gfx::PictureRect& out) const {
    // Fits the back buffer's picture into the client area; returns false without a window.
    if (!hWnd) {
        return false;
    }
    const plat::WindowRect client = hWnd->client();
    return gfx::fitPicture(static_cast<int>(backBufferDesc.width),
                           static_cast<int>(backBufferDesc.height), client.width(), client.height(),
                           out);
}

void CD3DApplication::systemCursorPosition(int& x, int& y) {
    // Without a window the position stays 0,0.
    x = y = 0;
    if (!hWnd) {
        return;
    }
    hWnd->cursorPosition(x, y);
    // In a window the back buffer is the client area. Full screen covers the
    // desktop, and the picture shows letterboxed on it as present() put it.
    gfx::PictureRect shown;
    if (!windowed && pictureOnWindow(shown)) {
        gfx::targetToPicture(shown, static_cast<int>(backBufferDesc.width),
                             static_cast<int>(backBufferDesc.height), x, y);
    }
}

void CD3DApplication::cursorArea(int& right, int& bottom) {
    // In a window the client rectangle's own right and bottom edges bound the cursor.
    if (windowed) {
        right = windowClient.right;
        bottom = windowClient.bottom;
    } else {
        // Full screen's window is the desktop's size; the cursor stays on the picture.
        right = static_cast<int>(backBufferDesc.width);
        bottom = static_cast<int>(backBufferDesc.height);
    }
}
