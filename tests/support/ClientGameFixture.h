#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/CLIApplication.h"
#include "client/CLIGameInstance.h"
#include "client/ClientTutorial.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SceneObject.h"
#include "net/CLIServerSession.h"
#include "platform/Event.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/SoundRecorder.h"

// The application as the client game sees it: every call is recorded by name
// (with its flag where it has one, "setHintEnabled 1"), the button states are
// kept, and the pick ray and back buffer are what the test sets.
class RecordingClientApplication : public CLIApplication {
public:
    void setUndoEnabled(bool enabled) override { flag("setUndoEnabled", undoEnabled, enabled); }
    void setHintEnabled(bool enabled) override { flag("setHintEnabled", hintEnabled, enabled); }
    void setGameMenuOpen(bool open) override { flag("setGameMenuOpen", gameMenuOpen, open); }
    void setChatEnabled(bool enabled) override { flag("setChatEnabled", chatEnabled, enabled); }
    void setTutorialEnabled(bool enabled) override {
        flag("setTutorialEnabled", tutorialEnabled, enabled);
    }
    void setHintButtonVisible(bool visible) override {
        flag("setHintButtonVisible", hintButtonVisible, visible);
    }
    void setUndoButtonVisible(bool visible) override {
        flag("setUndoButtonVisible", undoButtonVisible, visible);
    }
    void setRestartPending(bool pending) override {
        flag("setRestartPending", restartPending, pending);
    }
    void disableGameMenuButton() override { flag("disableGameMenuButton", gameMenuButton, false); }
    void enableGameMenuButton() override { flag("enableGameMenuButton", gameMenuButton, true); }
    void hideThinkingBox() override { calls.push_back("hideThinkingBox"); }
    void showHintResult(bool moveFound) override {
        calls.push_back(std::string("showHintResult ") + (moveFound ? "1" : "0"));
    }
    void showHoldButtonCountdown(double seconds) override {
        calls.push_back("showHoldButtonCountdown " + std::to_string(seconds));
    }
    void hideHoldButtonCountdown() override { calls.push_back("hideHoldButtonCountdown"); }
    void setLessonDialogLeft(bool left) override {
        calls.push_back(std::string("setLessonDialogLeft ") + (left ? "1" : "0"));
    }
    void showHighScoreEntry() override { calls.push_back("showHighScoreEntry"); }
    void hideHighScoreEntry() override { calls.push_back("hideHighScoreEntry"); }
    void goBack() override { calls.push_back("goBack"); }
    void getPickRay(ScenePointer& out) override {
        ++pickRayAsks;
        out = pointer;
    }
    int32_t getBackBufferWidth() override { return width; }
    int32_t getBackBufferHeight() override { return height; }
    TString getCardBackTexture() override { return u"cardBack01.png"; }
    void toggleMusicStyle() override {
        musicStyle = 1 - musicStyle;
        calls.push_back("toggleMusicStyle");
    }

    // How many calls of that name (the flag included when given: "setHintEnabled 1").
    int count(const std::string& call) const;
    void clear() { calls.clear(); }

    std::vector<std::string> calls;
    bool undoEnabled = false;
    bool hintEnabled = false;
    bool gameMenuOpen = false;
    bool chatEnabled = false;
    bool tutorialEnabled = false;
    bool hintButtonVisible = false;
    bool undoButtonVisible = false;
    bool restartPending = false;
    bool gameMenuButton = true;
    int musicStyle = 0;
    int pickRayAsks = 0;
    // Straight down onto the middle of the table, far above it.
    ScenePointer pointer{{0, 1000, 0}, {0, -1, 0}, {512, 0, -384}};
    int32_t width = 1024;
    int32_t height = 768;

private:
    void flag(const char* name, bool& state, bool value) {
        state = value;
        calls.push_back(std::string(name) + (value ? " 1" : " 0"));
    }
};

// The recording application that can hold the client game's loader thread in
// the middle of a build. After holdNextBuild(), the first card back the loader
// asks for (the cards get their pictures last, when every character, frog and
// pile of the table is in place) waits there until letGo() or the game's quit
// event. Telling the test that the loader is held goes through a relaxed
// flag on purpose: it must not order the loader's work before what the test
// thread does next, so that the thread sanitizer still reports any data both
// threads touch.
//
//   BuildHoldingApplication holding(game->quitEvent);
//   game->app = &holding;
//   holding.holdNextBuild();
//   game->requestGameLoad();
//   ASSERT_TRUE(holding.waitUntilHeld());
//   ... the window thread's work during a build ...
//   holding.letGo();
class BuildHoldingApplication : public RecordingClientApplication {
public:
    explicit BuildHoldingApplication(plat::Event& gameQuit) : quit(gameQuit) {}

    TString getCardBackTexture() override;
    void holdNextBuild() { holdWanted.store(true); }
    // False (with a test failure) when the loader did not arrive in time.
    bool waitUntilHeld(uint32_t limitMs = 30000);
    void letGo() { release.set(); }

private:
    std::thread::id windowThread = std::this_thread::get_id();
    std::atomic<bool> holdWanted{false};
    std::atomic<bool> held{false};
    plat::Event release{plat::Event::Reset::Manual};
    plat::Event& quit;
};

// A lesson that answers what the test sets (by default what a running lesson
// that lets everything happen would say) and counts what it is told.
class RecordingClientTutorial : public ClientTutorial {
public:
    bool checkMove(CMNPlayer*, CMNCardStack*, CMNCardStack*, CMNCardStack*) override {
        ++moveChecks;
        return allowMove;
    }
    bool checkStockClick(CMNPlayer*) override { return allowStockClick; }
    bool checkZoomStart(CMNPlayer*) override { return allowZoom; }
    void onZoomReleased() override { ++zoomReleases; }
    void onStackLifted(CLIStack*) override { ++stacksLifted; }
    void onStackReleased() override { ++stacksReleased; }
    bool allowGameEnd(int32_t endReason) override {
        endReasonsAsked.push_back(endReason);
        return allowEnd;
    }
    bool isViewLocked() override { return viewLocked; }
    bool isClockStopped() override { return clockStopped; }
    bool isGamePaused() override { return gamePaused; }
    bool showsTimeLeft() override { return timeLeftShown; }
    bool allowsBonusBalls() override { return bonusBalls; }
    void onRender(gfx::RenderDevice*) override { ++renders; }
    void onBonusBallExpired() override { ++ballsExpired; }
    void onBonusBallClicked() override { ++ballsClicked; }

    bool allowMove = true;
    bool allowStockClick = true;
    bool allowZoom = true;
    bool allowEnd = true;
    bool viewLocked = false;
    bool clockStopped = false;
    bool gamePaused = false;
    bool timeLeftShown = true;
    bool bonusBalls = true;
    int moveChecks = 0;
    int zoomReleases = 0;
    int stacksLifted = 0;
    int stacksReleased = 0;
    int renders = 0;
    int ballsExpired = 0;
    int ballsClicked = 0;
    std::vector<int32_t> endReasonsAsked;
};

// A server session that is never connected; a test puts it in any state
// (eSessionLoggedIn makes the client game an Internet game).
class ClientTestSession : public CLIServerSession {
public:
    void setSessionState(int32_t value) { sessionState.store(value); }
};

/*
================================================================================
ClientGameFixture

A client game on a recording render device (or the device the test gives,
the GL device of a pixel test), with the generated data, a recording sound
manager, a camera, a particle manager, a local (unconnected) server session,
a recording application and, on request, a recording lesson. The
application clock starts at 100 s and the random generator at seed 1, so
deals and names repeat. The loader thread runs for real: startGame() sets a
game up and waits until the loader has built it, then runs the end of the
build on the "window thread" (the test's), as the first frame update would.

  class ClientGameRounds : public ClientGameFixture {};
  TEST_F(ClientGameRounds, Something) {
      startGame(GameType::Klondike, 2);
      game->onPause();
      ...
  }

Own thread rules: between requestGameLoad and waitForLoad the test leaves
the players, piles and scene alone, as the window thread must.
================================================================================
*/
class ClientGameFixture : public ::testing::Test {
protected:
    static constexpr double kStartTime = 100.0;
    static constexpr uint32_t kLoadWaitMs = 30000;

    explicit ClientGameFixture(gfx::RenderDevice* device = nullptr);
    ~ClientGameFixture() override;

    // setupGame, then waitForLoad. False (with a test failure) when the
    // build did not finish.
    bool startGame(GameType type, int32_t numPlayers, int32_t difficulty = eDifficultyNormal,
                   int32_t duration = eDurationOneGame, bool continueSeries = false);
    // Waits until the loader has built what was asked, then runs the end of
    // the build on this thread.
    bool waitForLoad();
    // Sets gAppTime (and gFrameDelta to the step from the old time).
    void setTime(double seconds);
    // Attaches the recording lesson and puts the game in tutorial mode.
    void attachTutorial();
    // Every pile of the game: the common ones, the Speed Frog ones and the
    // players', in the order the table build places them.
    std::vector<CLIStack*> allPiles() const;
    CLIPlayer* player(int32_t index) const;

    AppClockScope appClock{kStartTime};
    ResourceScope resources;
    SoundRecorder sound;
    GameCamera camera;
    ParticleManager particles;
    ClientTestSession session;
    RecordingClientApplication app;
    RecordingClientTutorial lesson;
    std::unique_ptr<CLIGameInstance> game;
};
