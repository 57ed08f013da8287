#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/TString.h"
#include "engine/DisplayModeChoice.h"
#include "engine/FrameDeviceObjects.h"
#include "engine/InputHandler.h"
#include "platform/Event.h"
#include "platform/Thread.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/PictureRect.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/window/DisplaySystem.h"
#include "platform/window/Window.h"

// Result codes of the framework (negative as 32-bit signed values).
inline constexpr int32_t kResultFail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t kResultNoDisplaySystem = static_cast<int32_t>(0x82000001u);
inline constexpr int32_t kResultDeviceNotCleanedUp = static_cast<int32_t>(0x8200000Au);
inline constexpr int32_t kResultResetFailed = static_cast<int32_t>(0x8200000Cu);
inline constexpr int32_t kResultReducedReferenceDevice = static_cast<int32_t>(0x8200000Du);
inline constexpr int32_t kResultOutOfVideoMemory = static_cast<int32_t>(0x8876017Cu);
inline constexpr int32_t kResultOutOfMemory = static_cast<int32_t>(0x8007000Eu);

enum ErrorType : uint32_t { eErrorWarning = 0, eErrorMustQuit = 1, eErrorReferenceDevice = 2 };

// The picture the application draws as its software cursor.
enum class CursorQuad : uint8_t { Arrow, IBeam };

// The message key of a framework result code.
const char16_t* errorMessageKey(int32_t hr);

// "%.02f FPS %s V%s%s" with the frame rate, the device statistics, the
// version and the build tag, cut to the statistics' capacity.
TString formatFrameStats(double framesPerSecond, const TString& deviceStats);

/*
================================================================================
CD3DApplication

The application framework: the one main window, the display system and the
render device, the list of usable adapters and 1024 x 768 modes, the message
loop, the frame cycle and the init thread that builds the heavy device
objects while the loading animation runs. The game's application derives
from it and overrides the virtual operations.

Life:
  app.create()        window, device list, device; wakes the init thread
                      (loading = true until it has built everything)
  app.Run()           message loop until the window closes; its result is
                      the process's exit status (non-zero after an error
                      that forced the end)
  ~CD3DApplication    stops the init thread (quit event, 7000 ms)

Frames: on every pass with no message waiting the loop renders one frame
(frameMove, then render, then present) when active and ready, or while
loading, then sleeps 1 ms. runOnce() is one pass of the loop without the
sleep, for callers that drive it themselves.

Threads: the init thread waits for its init or quit event; each build loads
the sounds, runs initDeviceObjects and restoreDeviceObjects, then clears
`loading` and signals init-done. The window thread never releases or
replaces the device while a build runs: it waits for init-done first.
`loading`, `active`, `deviceResetting` and the cursor choice are atomics.
================================================================================
*/
class CD3DApplication : public InputHandler::Host {
public:
    static constexpr int kMinTrackWidth = 935;
    static constexpr int kMinTrackHeight = 690;
    static constexpr uint32_t kCloseWaitMs = 5000;
    static constexpr uint32_t kDeviceChangeWaitMs = 10000;
    static constexpr size_t kDeviceStatsCapacity = 150;
    static constexpr size_t kFrameStatsCapacity = 90;

    CD3DApplication();
    virtual ~CD3DApplication();
    CD3DApplication(const CD3DApplication&) = delete;
    CD3DApplication& operator=(const CD3DApplication&) = delete;

    // Builds the window and the device. Null: the SDL display system.
    virtual int32_t create(std::unique_ptr<plat::DisplaySystem> displaySystem = nullptr);
    virtual int Run();
    virtual int64_t MsgProc(plat::Window& window, plat::Msg message, uint64_t wParam,
                            int64_t lParam);

    // One pass of the message loop: one message, or one idle frame. False once
    // the quit message was taken (exitCode() then holds its code).
    bool runOnce();
    int exitCode() const { return quitCode; }

    int32_t Initialize3DEnvironment();
    int32_t Render3DEnvironment();
    int32_t DisplayErrorMsg(int32_t hr, uint32_t type);
    bool loadWindowPlacement(plat::WindowPlacement& placement);
    void saveWindowPlacement(const plat::WindowPlacement& placement);
    void readScreenSize();
    bool canRunWindowed() const;

    // Display changes.
    bool handleSizeChange();
    int32_t resize3DEnvironment();
    int32_t toggleFullscreen();
    int32_t ForceWindowed();
    int32_t UserSelectNewDevice();
    void Cleanup3DEnvironment();
    void saveWindowState();
    bool saveScreenshot(const TString& path);

    // Waits up to `ms` for the init thread's current build; true when none runs.
    bool waitForInitDone(uint32_t ms);
    // Set when the window closes: a long build may watch it and stop early.
    plat::Event& quitSignal() { return quitEvent; }
    // Ends the init thread (quit event, then up to 7000 ms). The window's
    // close does it; a derived application whose destructor may run while a
    // build is still going (create without Run) calls it first, since the
    // build calls the derived overrides.
    void stopInitThread();

    static bool isShiftDown();
    static bool isControlDown();
    void copyToClipboard(const TString& text);
    void pasteFromClipboard(TString& out);

    // InputHandler::Host
    std::unique_ptr<plat::MouseDevice> createMouseDevice() override;
    // The system cursor as a picture position: its client position in a
    // window; in full screen, the pixel of the picture shown under it.
    void systemCursorPosition(int& x, int& y) override;
    // The picture's size in full screen; the client's in a window.
    void cursorArea(int& right, int& bottom) override;
    // Where present() shows the back buffer on the window's client area,
    // in client coordinates; false (logged) while either has no size.
    bool pictureOnWindow(gfx::PictureRect& out) const;

    plat::Window* window() const { return hWnd.get(); }
    gfx::RenderDevice* getDevice() const { return device.get(); }
    const std::vector<AdapterEntry>& getAdapters() const { return adapters; }
    bool isWindowed() const { return windowed; }

    // --- virtual operations the application overrides -------------------------
    virtual void onPause() {}
    virtual void onResume() {}
    virtual void requestQuit();
    virtual bool usesSoftwareCursor() { return false; }
    virtual int32_t AdjustWindowForChange();
    virtual int32_t confirmDevice(const gfx::DeviceCaps& caps, uint32_t behaviour,
                                  gfx::PixelFormat format);
    virtual int32_t OneTimeSceneInit() { return 0; }
    virtual int32_t initDeviceObjects() { return 0; }
    virtual int32_t restoreDeviceObjects() { return 0; }
    virtual int32_t frameMove() { return 0; }
    virtual int32_t render() { return 0; }
    virtual int32_t invalidateDeviceObjects() { return 0; }
    virtual int32_t deleteDeviceObjects() { return 0; }
    virtual int32_t finalCleanup() { return 0; }
    virtual void onAppActivate() {}
    virtual void onAppDeactivate() {}
    virtual void onLeftMouseDown() {}
    virtual void onLeftMouseUp() {}
    virtual void onRightMouseDown() {}
    virtual void onRightMouseUp() {}
    virtual void onMiddleMouseDown() {}
    virtual void onMiddleMouseUp() {}
    virtual void onMouseWheel(uint64_t wParam) { (void)wParam; }
    virtual void onCaptureChanged() {}
    virtual void onKey(uint32_t code, bool isCharacter) {
        (void)code;
        (void)isCharacter;
    }
    virtual void onMouseMove() {}
    virtual void onMessageLoopEnd() {}
    // The init thread's first step: the sounds (the sound manager when one
    // exists).
    virtual void loadSounds();
    // The init thread's high-score step; the client opens its file here.
    virtual void openHighScores() {}
    // Text of a message key in the current language; empty when unknown.
    virtual TString getText(const TString& key);
    // A modal message box (warning icon, OK).
    virtual void showMessageBox(const TString& caption, const TString& text);

    // --- how the application sets the framework up (before create) ------------
    struct Config {
        TString windowTitle;
        bool useDepthBuffer = false;
        uint32_t minDepthBits = 16;
        uint32_t minStencilBits = 0;
        uint32_t creationWidth = 640;
        uint32_t creationHeight = 480;
        bool showCursorWhenFullscreen = false;
        bool clipCursorWhenFullscreen = true;
        std::string iconPath;  // the window icon (a BMP); empty: none
    };
    Config config;
    // The framework's fonts and pictures; none: nothing of the kind is drawn.
    void setFrameObjects(std::unique_ptr<FrameDeviceObjects> objects) {
        frameObjects = std::move(objects);
    }

    // --- what the framework keeps track of ----------------------------------------
    bool isActive() const { return active; }
    bool isReady() const { return ready; }
    bool isLoading() const { return loading; }
    bool isDeviceResetting() const { return deviceResetting; }
    bool hasKeyboardFocus() const { return hasFocus; }
    bool isMinimized() const { return minimized; }
    uint32_t getCurrentAdapter() const { return currentAdapter; }
    const gfx::PresentParams& getPresentParams() const { return presentParams; }
    const gfx::DeviceCaps& getCaps() const { return caps; }
    const gfx::SurfaceDesc& getBackBufferDesc() const { return backBufferDesc; }
    uint32_t getCreateFlags() const { return createFlags; }
    double getFramesPerSecond() const { return framesPerSecond; }
    const TString& getDeviceStats() const { return deviceStats; }
    const TString& getFrameStats() const { return frameStats; }
    plat::SystemCursor getSystemCursor() const { return currentSystemCursor; }
    CursorQuad getCursorQuad() const { return currentCursorQuad; }
    // The window changed size while loading; the application resizes the
    // device once loading ends.
    bool isResizeAfterLoadPending() const { return resizeAfterLoad; }
    bool ignoresNextRestore() const { return ignoreRestore; }
    int getLoadingState() const { return loadingState; }
    const LoadingLayout& getLoadingLayout() const { return loadingLayout; }
    bool isLoadingFrameVisible(int frame) const { return loadingFrameVisible[frame]; }
    int getScreenWidth() const { return screenWidth; }
    int getScreenHeight() const { return screenHeight; }
    // True when a screen of this size shows the whole 1024 x 768 window.
    static bool canRunWindowed(int screenWidth, int screenHeight);

private:
    // The window messages MsgProc handles itself; a result is returned as
    // the message's, none passes the message on to the default procedure.
    void showCursorForMessage(plat::Window& window);
    std::optional<int64_t> onSizeMessage(plat::Window& window, uint32_t kind);
    std::optional<int64_t> onSizeShown();
    void onActivateMessage(bool becomesActive, bool nowMinimized);
    void onCloseMessage();
    void onKeyDownMessage(uint32_t key);
    std::optional<int64_t> onSysCommandMessage(plat::Window& window,
                                               const plat::WindowMessage& original);
    void onMouseButtonMessage(plat::Msg message, uint64_t wParam);
    void onEnterSizeMove();
    std::optional<int64_t> onExitSizeMove();

    // Declared before the threads and the device below, so that it outlives them.
    bool inSizeMove = false;
    uint32_t currentAdapter = 0;
    bool windowed = true;
    std::atomic<bool> active{false};
    bool ready = false;
    bool hasFocus = false;
    bool minimized = false;
    gfx::PresentParams presentParams;
    gfx::DeviceCaps caps;
    gfx::SurfaceDesc backBufferDesc;
    uint32_t createFlags = 0;
    plat::WindowRect windowBounds;
    plat::WindowRect windowClient;
    double framesPerSecond = 0;
    TString deviceStats;
    TString frameStats;
    std::atomic<plat::SystemCursor> currentSystemCursor{plat::SystemCursor::None};
    std::atomic<CursorQuad> currentCursorQuad{CursorQuad::Arrow};
    std::atomic<bool> loading{false};
    bool resizeAfterLoad = false;
    int loadingState = 0;
    LoadingLayout loadingLayout;
    bool loadingFrameVisible[LoadingLayout::kFrameCount] = {true,  true, false, false,
                                                            false, true, true};
    float clientSizeDelta[2] = {0, 0};
    int screenWidth = 0;
    int screenHeight = 0;
    bool ignoreRestore = false;
    bool mouseInNonClient = false;
    std::atomic<bool> deviceResetting{false};
    // Set while the window closes: a long build may stop early.
    std::atomic<bool> quitRequested{false};
    std::unique_ptr<FrameDeviceObjects> frameObjects;

protected:
    DeviceEntry* currentDevice();
    const DisplayModeEntry* currentMode();
    void showDeviceCursor();
    void chooseArrowCursor();
    // The I-beam over text: the system cursor in a window, the cursor picture
    // the application draws in full screen.
    void chooseTextCursor();
    void releaseDevice();
    bool startBuild();
    int32_t rebuildDevice();
    void initThreadProc();

    // The application has resized the device after loading.
    void clearResizeAfterLoad() { resizeAfterLoad = false; }

    std::unique_ptr<plat::DisplaySystem> d3d;
    std::unique_ptr<gfx::RenderDevice> device;
    std::unique_ptr<plat::Window> hWnd;
    std::vector<AdapterEntry> adapters;

    plat::Event quitEvent{plat::Event::Reset::Manual};
    plat::Event initEvent{plat::Event::Reset::Auto};
    plat::Event initDoneEvent{plat::Event::Reset::Auto};
    plat::Thread initThread;
    // A build was asked for and has not signalled init-done yet.
    std::atomic<bool> initBusy{false};

    int frameCount = 0;
    double lastStatsTime = 0;
    int quitCode = 0;
    int failureExitCode = 0;
    bool windowClosed = false;
};

// The one application object (set by the constructor, cleared by the
// destructor); not owned.
extern CD3DApplication* gD3DApplication;
// Loading steps done (the widgets' init and restore broadcasts count one per
// widget) out of the expected total, for the loading display while the init
// thread builds the tree.
extern std::atomic<int32_t> gLoadingProgressCount;
extern std::atomic<int32_t> gLoadingProgressTotal;
