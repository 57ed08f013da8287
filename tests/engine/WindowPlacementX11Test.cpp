#include <gtest/gtest.h>

#include <memory>

#include "core/OVConfig.h"
#include "tests/engine/FrameTestApp.h"
#include "tests/support/FakeDisplaySystem.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TempHome.h"
#include "tests/support/X11Desktop.h"

namespace {

using Rect = X11Desktop::Rect;

// What the player does with the window in the first of the starts.
enum class FirstRun { LeavesIt, MovesIt, MovesItThenFullScreenAndBack };

struct Case {
    const char* name;
    FirstRun action;
    int frameLeft, frameTop;  // where the frame is at the end of every start
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kMovedLeft = 300, kMovedTop = 200;

// The game's window under openbox on a 1280 x 1024 desktop, started three
// times in a row with the settings file the run before left.
class WindowPlacementX11 : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << desktop.failure();
        gConfig.clearConfig();
    }
    void TearDown() override { gConfig.clearConfig(); }

    // The frame around the window, once the window manager has put it there
    // and the game has heard it: SDL's position, size and frame borders for
    // the window are those the server shows, as they are long before a
    // player clicks Exit.
    bool framed(FrameTestApp& app, unsigned long window, Rect& frame) {
        return framedWhere(app, window, frame, [](const Rect&) { return true; });
    }
    // The same, once the frame's corner is (left, top): a move takes the
    // window manager a moment, and the window passes other places on the way.
    bool framedAt(FrameTestApp& app, unsigned long window, Rect& frame, int left, int top) {
        return framedWhere(app, window, frame,
                           [&](const Rect& f) { return f.left == left && f.top == top; });
    }
    template <class Where>
    bool framedWhere(FrameTestApp& app, unsigned long window, Rect& frame, Where where) {
        return runLoopWithin(app, [&] {
            int left = 0, top = 0;
            return desktop.shown(window) && desktop.frameExtents(window, left, top) && top > 0 &&
                   desktop.frameOf(window, frame) && where(frame) &&
                   desktop.heardAsShown(app.window()->nativeHandle());
        });
    }

    // One start: the settings file is read as the program does, the window
    // opens and is framed, the player does `action`, and Exit stores the
    // placement. Returns where the frame was when the game ended.
    Rect oneStart(FirstRun action) {
        gConfig.clearConfig();
        gConfig.loadConfig();
        FrameTestApp app;
        EXPECT_EQ(app.create(std::make_unique<FakeDisplaySystem>()), 0);
        app.gate.set();
        EXPECT_TRUE(app.waitForInitDone(CD3DApplication::kDeviceChangeWaitMs));
        const unsigned long window = x11WindowOf(app.window()->nativeHandle());
        Rect frame;
        EXPECT_TRUE(framed(app, window, frame)) << "the window manager framed no window";

        if (action != FirstRun::LeavesIt) {
            desktop.moveFrame(window, kMovedLeft, kMovedTop);
            EXPECT_TRUE(framedAt(app, window, frame, kMovedLeft, kMovedTop))
                << "the frame did not move: " << frame.left << ", " << frame.top;
        }
        if (action == FirstRun::MovesItThenFullScreenAndBack) {
            // As the options panel does it.
            app.saveWindowState();
            EXPECT_EQ(app.toggleFullscreen(), 0);
            // The player switches back once full screen has settled: the
            // window covers the desktop, the manager has taken its frame
            // away, and the game has heard both.
            EXPECT_TRUE(runLoopWithin(app, [&] {
                int left = -1, top = -1;
                return app.window()->client() ==
                           plat::WindowRect{0, 0, desktop.width(), desktop.height()} &&
                       desktop.frameExtents(window, left, top) && left == 0 && top == 0 &&
                       desktop.heardAsShown(app.window()->nativeHandle());
            }));
            app.drainMessages();
            EXPECT_EQ(app.toggleFullscreen(), 0);
            const Rect before = frame;
            EXPECT_TRUE(framedAt(app, window, frame, before.left, before.top) && frame == before)
                << "back from full screen at " << frame.left << ", " << frame.top;
        }
        app.requestQuit();
        app.drainMessages();
        return frame;
    }

    TempHome home;
    X11Desktop desktop{1280, 1024};
};

}  // namespace

// Each start opens the window where the last one left its frame: a window left
// where it opened stays there, one the player moved (or switched to full
// screen and back) comes back where it was, start after start. The inside
// keeps its size.
TEST_P(WindowPlacementX11, TheFrameComesBackWhereTheLastStartLeftIt) {
    const Case& c = GetParam();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(testing::Message() << "start " << start);
        const Rect frame = oneStart(start == 1 ? c.action : FirstRun::LeavesIt);
        EXPECT_EQ(frame.left, c.frameLeft);
        EXPECT_EQ(frame.top, c.frameTop);
        plat::WindowPlacement stored;
        FrameTestApp reader;
        ASSERT_TRUE(reader.loadWindowPlacement(stored));
        EXPECT_EQ(stored.normal.left, c.frameLeft);
        EXPECT_EQ(stored.normal.top, c.frameTop);
        EXPECT_EQ(stored.normal.width(), 1024);
        EXPECT_EQ(stored.normal.height(), 768);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnderAWindowManager, WindowPlacementX11,
    ::testing::Values(Case{"LeftWhereItOpened", FirstRun::LeavesIt, 0, 0},
                      Case{"Moved", FirstRun::MovesIt, kMovedLeft, kMovedTop},
                      Case{"MovedThenFullScreenAndBack", FirstRun::MovesItThenFullScreenAndBack,
                           kMovedLeft, kMovedTop}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
