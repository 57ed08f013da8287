/*
 * Drives the application frame through a fake display system. It checks the init build behind the
 * loading flag, the routing of window messages, size and full-screen changes with their device
 * resets, failure reports, frame statistics and the stored window placement. Each FrameTestApp
 * logs its stages as strings and records message boxes as text built from message keys. The fake
 * system keeps the last device and creation parameters for inspection. Because the init build is
 * held at the gate, loadedApp releases it, waits, drains pending messages and empties the log
 * before a test starts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/OVConfig.h"
#include "tests/engine/FrameTestApp.h"
#include "tests/support/FakeDisplaySystem.h"
#include "tests/support/TempHome.h"

using plat::Msg;
using Calls = std::vector<std::string>;

namespace {

struct ApplicationFrame : ::testing::Test {
    TempHome home;
    void SetUp() override { gConfig.clearConfig(); }
    void TearDown() override { gConfig.clearConfig(); }

    // A created application whose init build has finished.
    std::unique_ptr<FrameTestApp> loadedApp(FakeDisplaySystem** system = nullptr) {
        // The optional out-parameter hands back the fake system, which the app then owns, so a
        // test can still reach its device.
        auto app = std::make_unique<FrameTestApp>();
        auto fake = std::make_unique<FakeDisplaySystem>();
        if (system) {
            *system = fake.get();
        }
        EXPECT_EQ(app->create(std::move(fake)), 0);
        app->gate.set();
        EXPECT_TRUE(app->waitForInitDone(CD3DApplication::kDeviceChangeWaitMs));
        // Draining removes the messages queued by the window's creation, so later sends show only
        // their own effect.
        app->drainMessages();
        app->log.take();
        return app;
    }
};

bool contains(const Calls& calls, const std::string& entry) {
    return std::find(calls.begin(), calls.end(), entry) != calls.end();
}

}  // namespace

TEST_F(ApplicationFrame, InitThreadBuildsBehindTheLoadingFlag) {
    FrameTestApp app;
    auto fake = std::make_unique<FakeDisplaySystem>();
    FakeDisplaySystem* system = fake.get();
    ASSERT_EQ(app.create(std::move(fake)), 0);
    EXPECT_TRUE(app.isLoading());
    EXPECT_TRUE(app.isReady());
    EXPECT_FALSE(app.isActive());
    ASSERT_NE(system->lastDevice, nullptr);
    // The device is first made windowed at 1024 x 768.
    EXPECT_TRUE(system->lastParams.windowed);
    EXPECT_EQ(system->lastParams.backBufferWidth, 1024u);
    EXPECT_EQ(system->lastParams.backBufferHeight, 768u);
    EXPECT_EQ(app.getCreateFlags(), kBehaviourHardware | kBehaviourPure | kBehaviourMultithreaded);
    // The device stats start with ': ' before the adapter name; the frame statistics later append
    // this text.
    EXPECT_EQ(app.getDeviceStats(), TString(u": fake adapter"));

    // The loading animation runs while the build waits; keys reach nobody.
    app.send(Msg::KeyDown, plat::kVkF1);
    app.send(Msg::Char, 'a');
    app.runFrames(3);
    Calls calls = app.log.take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "render.loading"), 3);
    EXPECT_FALSE(contains(calls, "key 112"));
    EXPECT_FALSE(contains(calls, "char 97"));
    // The frame's own creation is logged before any loading frame.
    EXPECT_EQ(calls[0], "frame.create");

    app.gate.set();
    ASSERT_TRUE(app.waitForInitDone(CD3DApplication::kDeviceChangeWaitMs));
    EXPECT_FALSE(app.isLoading());
    EXPECT_TRUE(app.isActive());
    EXPECT_EQ(app.getSystemCursor(), plat::SystemCursor::Arrow);
    const Calls later = app.log.take();
    calls.insert(calls.end(), later.begin(), later.end());
    Calls build;
    // Only the build stages are kept, since frames and other entries interleave with them.
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(build), [](const std::string& c) {
        return c == "sounds" || c == "init" || c == "restore" || c == "highScores";
    });
    EXPECT_EQ(build, (Calls{"sounds", "init", "restore", "highScores"}));

    app.runFrames(2);
    EXPECT_EQ(app.log.take(), (Calls{"frameMove", "render", "frameMove", "render"}));
    // Five presents: three loading frames and two game frames.
    EXPECT_EQ(system->lastDevice->presents(), 5);
}

TEST_F(ApplicationFrame, MessageTable) {
    auto app = loadedApp();
    struct Case {
        Msg message;
        uint64_t wParam;
        Calls expected;
    };
    // Each message goes to the same app in turn, so earlier cases set state for later ones, as
    // Activate does before the second LeftDown. The wheel delta rides in the top 16 bits: -120
    // cast to 16 bits and shifted up is read back as -120.
    const Case cases[] = {
        // Only the listed keys pass as key-downs; letters come as characters.
        {Msg::KeyDown, 'A', {}},
        {Msg::KeyDown, plat::kVkReturn, {}},
        {Msg::KeyDown, plat::kVkUp, {"key 38"}},
        {Msg::KeyDown, plat::kVkDown, {"key 40"}},
        {Msg::KeyDown, plat::kVkLeft, {"key 37"}},
        {Msg::KeyDown, plat::kVkRight, {"key 39"}},
        {Msg::KeyDown, plat::kVkPageUp, {"key 33"}},
        {Msg::KeyDown, plat::kVkPageDown, {"key 34"}},
        {Msg::KeyDown, plat::kVkHome, {"key 36"}},
        {Msg::KeyDown, plat::kVkEnd, {"key 35"}},
        {Msg::KeyDown, plat::kVkInsert, {"key 45"}},
        {Msg::KeyDown, plat::kVkDelete, {"key 46"}},
        {Msg::KeyDown, plat::kVkF1, {"key 112"}},
        {Msg::KeyDown, plat::kVkF12, {"key 123"}},
        {Msg::KeyDown, plat::kVkF12 + 1, {}},
        {Msg::Char, 'a', {"char 97"}},
        {Msg::Char, 3, {"char 3"}},
        // Mouse buttons need the focus.
        {Msg::LeftDown, 0, {}},
        {Msg::Activate, 1, {}},
        {Msg::LeftDown, 0, {"leftDown"}},
        {Msg::MouseWheel, uint64_t{static_cast<uint16_t>(-120)} << 16, {"wheel -120"}},
        {Msg::EnterSizeMove, 0, {"pause"}},
        {Msg::ExitSizeMove, 0, {"resume"}},
    };
    // The log must match exactly, including being empty; the message number and wParam name any
    // failing case.
    for (const Case& c : cases) {
        app->send(c.message, c.wParam);
        EXPECT_EQ(app->log.take(), c.expected) << int(c.message) << " " << c.wParam;
    }

    struct Swallowed {
        Msg message;
        uint64_t wParam;
        int64_t result;
    };
    // SysCommand is swallowed for the key-menu, move and size commands exactly, so move with a low
    // bit set returns 0; PowerBroadcast is swallowed for the query-suspend and resume-suspend
    // codes but not for the other code tried.
    const Swallowed swallowed[] = {
        {Msg::SysCommand, plat::kSysCommandKeyMenu, 1},
        {Msg::SysCommand, plat::kSysCommandMove, 1},
        {Msg::SysCommand, plat::kSysCommandSize, 1},
        {Msg::SysCommand, plat::kSysCommandMove | 2, 0},
        {Msg::PowerBroadcast, plat::kPowerQuerySuspend, 1},
        {Msg::PowerBroadcast, plat::kPowerResumeSuspend, 1},
        {Msg::PowerBroadcast, 4, 0},
    };
    // MsgProc is called directly to read its return: 1 where the message is swallowed, 0 where it
    // is not.
    for (const Swallowed& s : swallowed) {
        EXPECT_EQ(app->MsgProc(*app->window(), s.message, s.wParam, 0), s.result)
            << int(s.message) << " " << s.wParam;
    }
    // A double click on the title bar is swallowed too.
    EXPECT_EQ(app->MsgProc(*app->window(), Msg::NcLeftDoubleClick, 0, 0), 1);
}

TEST_F(ApplicationFrame, SizeMessagesWhileLoading) {
    FrameTestApp app;
    ASSERT_EQ(app.create(std::make_unique<FakeDisplaySystem>()), 0);
    // Right after creation the app is set to ignore one restore size message.
    EXPECT_TRUE(app.ignoresNextRestore());
    // The restore that follows the window's creation is swallowed once.
    app.drainMessages();
    EXPECT_FALSE(app.ignoresNextRestore());
    EXPECT_FALSE(app.isResizeAfterLoadPending());

    // A size change during loading does not reset the device; it sets a flag to resize once
    // loading is done.
    app.send(Msg::Size, plat::kSizeRestored, plat::packPoint(1000, 700));
    EXPECT_TRUE(app.isResizeAfterLoadPending()) << "the device follows once loading is done";
    // Clearing the flag first shows that a maximise on its own sets it again.
    app.clearResizeAfterLoad();
    app.send(Msg::Size, plat::kSizeMaximized, plat::packPoint(1280, 1000));
    EXPECT_TRUE(app.isResizeAfterLoadPending());
    EXPECT_EQ(gLoadingProgressTotal.load(), 2192);
    gLoadingProgressTotal = 1382;

    // The title bar cannot maximise the window while loading.
    EXPECT_EQ(app.MsgProc(*app.window(), Msg::NcLeftDoubleClick, 0, 0), 1);
    EXPECT_FALSE(app.window()->isMaximized());
    EXPECT_EQ(app.log.count("invalidate"), 0) << "nothing is reset while the build runs";
    // Releasing the gate lets the held build finish.
    app.gate.set();
}

TEST_F(ApplicationFrame, FrameStatisticsChangeOncePerSecondOfDrawing) {
    auto app = loadedApp();
    // Each frame of the test application is a quarter second of game time.
    app->runFrames(4);
    EXPECT_EQ(app->getFrameStats().size(), 0u) << "exactly one second is not more than one";
    // The fifth frame passes one second, so the stats are filled: quarter-second frames give 4.00
    // frames per second.
    app->runFrames(1);
    EXPECT_EQ(app->getFrameStats(), TString(u"4.00 FPS : fake adapter V1.60.r.n"));
    EXPECT_DOUBLE_EQ(app->getFramesPerSecond(), 4.0);
    const TString before = app->getFrameStats();
    // While minimised the loop draws nothing, so the stats text keeps its last value.
    app->send(plat::Msg::Size, plat::kSizeMinimized);
    app->runOnce();
    app->runOnce();
    EXPECT_EQ(app->getFrameStats(), before) << "nothing drawn, nothing counted";
}

TEST_F(ApplicationFrame, MinimisingStopsFramesAndRestoringResumesThem) {
    auto app = loadedApp();
    // The minimise message alone makes the app inactive, so runOnce logs no frame.
    app->send(Msg::Size, plat::kSizeMinimized);
    EXPECT_FALSE(app->isActive());
    app->runOnce();
    app->runOnce();
    EXPECT_TRUE(app->log.take().empty()) << "no frame and no frame move while minimised";
    const plat::WindowRect client = app->window()->client();
    // Restoring at the current client size brings frames back without a device reset.
    app->send(Msg::Size, plat::kSizeRestored, plat::packPoint(client.width(), client.height()));
    EXPECT_TRUE(app->isActive());
    app->runFrames(1);
    EXPECT_EQ(app->log.take(), (Calls{"frameMove", "render"})) << "same size: no reset";
}

TEST_F(ApplicationFrame, ResizeResetsTheDeviceInOrder) {
    FakeDisplaySystem* system = nullptr;
    auto app = loadedApp(&system);
    gfx::RecordingDevice* device = system->lastDevice;
    // The placement is updated before the size message, so the reset uses 1000 x 700.
    plat::WindowPlacement p = app->window()->placement();
    p.normal.right = p.normal.left + 1000;
    p.normal.bottom = p.normal.top + 700;
    app->window()->setPlacement(p);
    app->send(Msg::Size, plat::kSizeRestored, plat::packPoint(1000, 700));
    // The reset logs invalidate, then frame reset, then restore, in that order.
    EXPECT_EQ(app->log.take(), (Calls{"invalidate", "frame.reset", "restore"}));
    EXPECT_EQ(device->resets(), 1);
    EXPECT_EQ(app->getBackBufferDesc().width, 1000u);
    EXPECT_EQ(app->getBackBufferDesc().height, 700u);
    EXPECT_TRUE(app->isReady());
    EXPECT_FALSE(app->isDeviceResetting());

    // A lost device skips frames; once back it is reset before drawing.
    device->setDisplayLost(true);
    // While the display is lost, runOnce logs nothing at all.
    app->runOnce();
    EXPECT_TRUE(app->log.take().empty());
    device->setDisplayLost(false);
    // The first run after the display returns only resets; drawing waits for the next frame.
    app->runOnce();
    EXPECT_EQ(app->log.take(), (Calls{"invalidate", "frame.reset", "restore"}));
    app->runFrames(1);
    EXPECT_EQ(app->log.take(), (Calls{"frameMove", "render"}));
    // Two resets: one for the resize and one for the return from loss.
    EXPECT_EQ(device->resets(), 2);
}

TEST_F(ApplicationFrame, FullScreenAndBack) {
    FakeDisplaySystem* system = nullptr;
    auto app = loadedApp(&system);
    // A global input handler bound to the app shows that going full screen creates it and going
    // back releases it.
    gInputHandler = std::make_unique<InputHandler>();
    gInputHandler->setHost(app.get());
    plat::WindowPlacement stored;
    // The placement stored during creation is where the window must return to.
    ASSERT_TRUE(app->loadWindowPlacement(stored));

    ASSERT_EQ(app->toggleFullscreen(), 0);
    EXPECT_FALSE(app->isWindowed());
    EXPECT_TRUE(app->window()->isFullscreen());
    // Full screen uses the 1024 x 768 mode, not the windowed size.
    EXPECT_EQ(app->getPresentParams().backBufferWidth, 1024u);
    EXPECT_EQ(app->getPresentParams().backBufferHeight, 768u);
    EXPECT_FALSE(app->getPresentParams().windowed);
    EXPECT_TRUE(gInputHandler->isCreated());
    EXPECT_EQ(app->log.take(), (Calls{"invalidate", "frame.reset", "restore"}));

    // Minimised in full screen the display is gone; restored, the device is
    // reset and frames resume.
    app->send(Msg::Size, plat::kSizeMinimized);
    // Minimising in full screen loses the device.
    EXPECT_EQ(system->lastDevice->testCooperativeLevel(), gfx::DeviceStatus::Lost);
    app->send(Msg::Size, plat::kSizeRestored);
    EXPECT_TRUE(app->isActive());
    app->runFrames(1);
    // The restore's reset waits for the next run, which then also draws a frame.
    EXPECT_EQ(app->log.take(),
              (Calls{"invalidate", "frame.reset", "restore", "frameMove", "render"}));

    ASSERT_EQ(app->toggleFullscreen(), 0);
    EXPECT_TRUE(app->isWindowed());
    EXPECT_FALSE(app->window()->isFullscreen());
    EXPECT_FALSE(gInputHandler->isCreated());
    // Back in a window, both the placement and the back-buffer width come from the stored
    // placement.
    EXPECT_EQ(app->window()->placement().normal, stored.normal);
    EXPECT_EQ(app->getPresentParams().backBufferWidth,
              static_cast<uint32_t>(stored.normal.width()));
    // The global handler is dropped so that it does not outlive this test's app.
    gInputHandler.reset();

    // F8 in full screen: back to windowed, no dialog, ready again.
    ASSERT_EQ(app->toggleFullscreen(), 0);
    EXPECT_EQ(app->UserSelectNewDevice(), 0);
    EXPECT_TRUE(app->isWindowed());
    EXPECT_TRUE(app->isReady());
}

TEST_F(ApplicationFrame, AFailedDeviceEndsWithAMessageAndAnErrorStatus) {
    FrameTestApp app;
    auto fake = std::make_unique<FakeDisplaySystem>();
    // The fake refuses to make a device, so create returns a negative status.
    fake->failDeviceCreation = true;
    EXPECT_LT(app.create(std::move(fake)), 0);
    ASSERT_EQ(app.boxes.size(), 1u);
    // Boxes are recorded as title | text, with message keys in brackets.
    EXPECT_EQ(app.boxes[0],
              "[d3dapp.error] | [d3dapp.couldNotInit3D]  [netLoginDlg.generalFailureContact]");
    EXPECT_FALSE(app.isLoading());
    EXPECT_EQ(app.getDevice(), nullptr);
    EXPECT_NE(app.Run(), 0) << "the loop ends at once, with an error status";
    const Calls calls = app.log.take();
    EXPECT_FALSE(contains(calls, "init")) << "the init thread was never woken";
    EXPECT_TRUE(contains(calls, "finalCleanup"));
}

TEST_F(ApplicationFrame, NoUsableAdapterIsReportedAndCreateFails) {
    struct Case {
        std::vector<plat::DisplayAdapter> adapters;
        int32_t expected;
        const char* key;
    };
    plat::DisplayAdapter noMode = FakeDisplaySystem::standardAdapter();
    // An adapter whose only mode is 800 x 600 has no compatible device, and one that cannot draw
    // in a window has no windowed device; both show the same box but return different statuses.
    noMode.modes = {{800, 600, gfx::PixelFormat::X8R8G8B8, 60}};
    plat::DisplayAdapter noWindow = FakeDisplaySystem::standardAdapter();
    noWindow.caps.canRenderWindowed = false;
    const Case cases[] = {{{noMode}, kResultNoCompatibleDevices, "[d3dapp.noCompatibleDevices]"},
                          {{noWindow}, kResultNoWindowedDevice, "[d3dapp.wrongDisplaySettings]"}};
    for (const Case& c : cases) {
        FrameTestApp app;
        EXPECT_EQ(app.create(std::make_unique<FakeDisplaySystem>(c.adapters)), c.expected);
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0], "[d3dapp.no3DFound] | [d3dapp.errorOrvaneRecommends]");
        EXPECT_EQ(app.window(), nullptr) << "no window was made, so no close is sent";
        // errorMessageKey maps each status to the key named in its case.
        EXPECT_EQ(TString(u"[") + TString(errorMessageKey(c.expected)) + TString(u"]"),
                  TString::fromUtf8(c.key));
    }
}

TEST_F(ApplicationFrame, ClosingWhileLoadingStopsTheBuildFirst) {
    FrameTestApp app;
    ASSERT_EQ(app.create(std::make_unique<FakeDisplaySystem>()), 0);
    app.runFrames(2);
    ASSERT_TRUE(app.buildStarted.wait(CD3DApplication::kDeviceChangeWaitMs));
    // Close is posted while the build has started but is still held at the gate; Run must still
    // end with 0.
    app.window()->postMessage(plat::WindowMessage{Msg::Close, 0, 0});
    EXPECT_EQ(app.Run(), 0);
    const Calls calls = app.log.take();
    const auto at = [&](const std::string& e) {
        return std::find(calls.begin(), calls.end(), e) - calls.begin();
    };
    ASSERT_TRUE(contains(calls, "init.stopped"));
    ASSERT_TRUE(contains(calls, "frame.release"));
    EXPECT_LT(at("init.stopped"), at("frame.release")) << "the build ended before the teardown";
    // Final cleanup comes after the device is released, and both the window and the device are
    // gone.
    EXPECT_LT(at("frame.release"), at("finalCleanup"));
    EXPECT_EQ(app.window(), nullptr);
    EXPECT_EQ(app.getDevice(), nullptr);
}

TEST_F(ApplicationFrame, AMustQuitErrorClosesWithAnErrorStatus) {
    auto app = loadedApp();
    // DisplayErrorMsg returns the code it was given, and a must-quit error makes the next Run end
    // with status 1.
    EXPECT_EQ(app->DisplayErrorMsg(kResultResetFailed, eErrorMustQuit), kResultResetFailed);
    EXPECT_EQ(app->boxes.back(), "[d3dapp.no3DFound] | [d3dapp.errorOrvaneRecommends]");
    EXPECT_EQ(app->Run(), 1);

    // An app that was never created puts its own title on the box; an unknown code falls back to
    // the generic text, and the reference-device type adds a switching notice.
    FrameTestApp plain;
    plain.DisplayErrorMsg(kResultOutOfMemory, eErrorWarning);
    plain.DisplayErrorMsg(0x12345678, eErrorReferenceDevice);
    EXPECT_EQ(plain.boxes,
              (std::vector<std::string>{
                  "Frame test | [d3dapp.notEnoughMemory]",
                  "Frame test | [d3dapp.genericAppError]\n\n[d3dapp.switchingToReference]"}));
}

TEST_F(ApplicationFrame, WindowPlacementRoundTripKeepsNegativeCoordinates) {
    FrameTestApp app;
    plat::WindowPlacement none;
    // With nothing stored, the load reports false.
    EXPECT_FALSE(app.loadWindowPlacement(none));

    plat::WindowPlacement p;
    p.showCmd = plat::kShowNormal;
    p.flags = 2;
    p.minX = -32000;
    p.minY = -32000;
    p.maxX = -1;
    p.maxY = -1;
    p.normal = plat::WindowRect{-1300, -25, -1300 + 1024, -25 + 740};
    app.saveWindowPlacement(p);
    // The stored text for the -1300 left edge is 2^32 - 1300 = 4294965996, and the width is stored
    // as 1024.
    EXPECT_EQ(gConfig.getConfigValue(u"cfgRestoreWindowMinX", u""), TString(u"4294965996"));
    EXPECT_EQ(gConfig.getConfigValue(u"cfgRestoreWindowWidth", u""), TString(u"1024"));

    // Read back from the settings file, as the next run does.
    gConfig.clearConfig();
    gConfig.loadConfig();
    plat::WindowPlacement back;
    ASSERT_TRUE(app.loadWindowPlacement(back));
    // The whole placement, negative values included, comes back equal after reloading the settings
    // file.
    EXPECT_EQ(back, p);
}

TEST_F(ApplicationFrame, FirstRunStoresThePlacementAndTheNextRunUsesIt) {
    {
        // A first run with no stored placement saves a 1024 x 768 window at the origin.
        FrameTestApp first;
        ASSERT_EQ(first.create(std::make_unique<FakeDisplaySystem>()), 0);
        plat::WindowPlacement stored;
        ASSERT_TRUE(first.loadWindowPlacement(stored));
        EXPECT_EQ(stored.normal, (plat::WindowRect{0, 0, 1024, 768}));
        // Opening the gate lets this app's held build finish.
        first.gate.set();
    }
    plat::WindowPlacement moved;
    moved.normal = plat::WindowRect{-200, 40, -200 + 1000, 40 + 720};
    FrameTestApp probe;
    // A separate app saves a moved placement into the shared config.
    probe.saveWindowPlacement(moved);

    FrameTestApp next;
    ASSERT_EQ(next.create(std::make_unique<FakeDisplaySystem>()), 0);
    // The next create takes its window bounds and back-buffer size from that saved placement.
    EXPECT_EQ(next.window()->bounds(), moved.normal);
    EXPECT_EQ(next.getPresentParams().backBufferWidth, 1000u);
    EXPECT_EQ(next.getPresentParams().backBufferHeight, 720u);
    next.gate.set();
}

TEST(ApplicationFrameText, StatisticsAndLayout) {
    // Frames per second print with two decimals, followed by the device stats and a version
    // suffix.
    EXPECT_EQ(formatFrameStats(59.5, u": fake adapter"),
              TString(u"59.50 FPS : fake adapter V1.60.r.n"));
    const TString longStats(std::u16string(300, u'x'));
    // A long stats text is cut to one less than kFrameStatsCapacity.
    EXPECT_EQ(formatFrameStats(1000.0, longStats).size(), CD3DApplication::kFrameStatsCapacity - 1);

    // For 1024 x 768 the bar is 176 wide around x 512 (424 to 600) and 16 high from 62 below y 384
    // (446 to 462), and frame 1 is the bar grown by 6 on each side; for 1001 x 701 the centre
    // rounds down to (500, 350), giving 412 to 588 and 412 to 428.
    const LoadingLayout l = computeLoadingLayout(1024, 768);
    EXPECT_EQ(l.bar, (FrameRect{424, 446, 600, 462}));
    EXPECT_EQ(l.frames[1], (FrameRect{418, 440, 606, 468}));
    EXPECT_EQ(l.frames[5], (FrameRect{487, 173, 612, 430}));
    EXPECT_EQ(l.frames[6], (FrameRect{403, 742, 622, 758}));
    EXPECT_EQ(l.alpha[5], 0);
    EXPECT_EQ(l.alpha[6], 150);
    // Odd sizes round the centre down.
    EXPECT_EQ(computeLoadingLayout(1001, 701).bar, (FrameRect{412, 412, 588, 428}));
}

TEST(ApplicationFrameText, CanRunWindowedNeedsTheWholeWindow) {
    struct Case {
        int w, h;
        bool windowed;
    };
    // Windowed play needs at least 1024 by 768: 1023 wide or 720 high is refused, while the larger
    // sizes pass.
    const Case cases[] = {
        {1024, 768, true}, {1920, 1080, true}, {1023, 768, false}, {1280, 720, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CD3DApplication::canRunWindowed(c.w, c.h), c.windowed) << c.w << "x" << c.h;
    }
}
