#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/OVLog.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "tests/support/ClientGameFixture.h"
#include "tests/support/FakeLobbyServer.h"
#include "tests/support/TempHome.h"

namespace {

TEST(ClientGameLife, StartsLoadedWithItsCardPoolAndStopsItsLoader) {
    CLIGameInstance game;
    EXPECT_TRUE(game.hasLoaderThread());
    EXPECT_TRUE(game.isLoaded());
    EXPECT_EQ(game.getCardPoolSize(), static_cast<size_t>(CLIGameInstance::kCardPoolSize));
    EXPECT_EQ(game.getCardsAllocated(), CLIGameInstance::kCardPoolSize);
    EXPECT_EQ(game.musicLevel, 1);
}

class ClientGameLoader : public ClientGameFixture {
protected:
    // How often each object is listed in the scene.
    std::map<const SceneObject*, int> sceneCounts() const {
        std::map<const SceneObject*, int> counts;
        for (const CLIGameInstance::SceneEntry& entry : game->getSceneObjects()) {
            ++counts[entry.object];
        }
        return counts;
    }
    // Draws since the device forgot its calls made in world space: the
    // table's labels, timers and scene objects (the HUD and the banners are
    // drawn in screen space).
    size_t worldDraws() {
        size_t count = 0;
        for (const auto& draw : resources.recording().draws()) {
            if ((draw.vertexFormat & gfx::vf::kXyz) != 0) {
                ++count;
            }
        }
        return count;
    }
    // A drawn Speed Frog game (players, characters, frogs and the shared
    // piles) in play, with an undo snapshot to go back to.
    void startGameToUndo(int32_t numPlayers) {
        ASSERT_TRUE(startGame(GameType::SpeedFrog, numPlayers));
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        game->setState(GameState::Playing);
        game->resetUndoRing();
        game->saveUndoSnapshot();
        ASSERT_TRUE(game->canUndo());
    }
};

TEST_F(ClientGameLoader, ALoadRequestTellsTheGameScreenAndTheEndOfTheBuildToo) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    EXPECT_EQ(app.count("disableGameMenuButton"), 1);
    EXPECT_EQ(app.count("enableGameMenuButton"), 1);
    EXPECT_TRUE(app.gameMenuButton);
    // The end of a build is told once only.
    game->finishBuildOnWindowThread();
    EXPECT_EQ(app.count("enableGameMenuButton"), 1);
}

TEST_F(ClientGameLoader, TwoLoadsInARowListEveryObjectOnce) {
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game->setupGame(3, GameType::SpeedFrog, difficulty, duration, false);
    game->requestGameLoad();
    ASSERT_TRUE(waitForLoad());

    for (const auto& [object, count] : sceneCounts()) {
        EXPECT_EQ(count, 1) << "an object is listed " << count << " times";
    }
    // A character, marker or frog of the first build that the second one
    // replaced is marked dead; each player has one living of each.
    for (int32_t p = 0; p < 3; ++p) {
        EXPECT_FALSE(player(p)->getCharacterObject()->dead);
        EXPECT_FALSE(player(p)->getFrog()->dead);
    }
}

TEST_F(ClientGameLoader, AResetWhileTheLoaderBuildsLeavesAnEmptyLoadedTable) {
    for (int round = 0; round < 5; ++round) {
        int32_t difficulty = eDifficultyEasy;
        int32_t duration = eDurationOneGame;
        game->setupGame(4, GameType::SpeedFrog, difficulty, duration, false);
        // No wait: the reset meets the build wherever it is.
        game->resetGame();
        EXPECT_TRUE(game->isLoaded());
        EXPECT_EQ(game->getNumPlayers(), 0);
        EXPECT_EQ(game->sceneObjectCount(), 0u);
        EXPECT_EQ(game->getLocalClientPlayer(), nullptr);
    }
    // The loader is still there for the next game.
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    EXPECT_EQ(game->getNumPlayers(), 2);
}

TEST_F(ClientGameLoader, ResetTwiceIsHarmless) {
    ASSERT_TRUE(startGame(GameType::Thirteen, 4));
    game->resetGame();
    game->resetGame();
    EXPECT_EQ(game->getNumPlayers(), 0);
    EXPECT_EQ(game->sceneObjectCount(), 0u);
    EXPECT_EQ(game->getState(), GameState::NotStarted);
    // Every card dealt is back in the pool.
    EXPECT_EQ(game->getCardPoolSize(), static_cast<size_t>(game->getCardsAllocated()));
}

// The game goes while its loader is in the middle of a build: the loader
// ends, once, before the game is gone. The build still asks the application
// (for the card backs) up to its end: under the thread sanitizer, the
// destructor lets go of the application only after the loader has ended.
TEST_F(ClientGameLoader, DestroyingTheGameDuringABuildEndsTheLoader) {
    ASSERT_TRUE(gLog.startLogging());
    BuildHoldingApplication holding(game->quitEvent);
    game->app = &holding;
    holding.holdNextBuild();
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game->setupGame(4, GameType::Spider, difficulty, duration, false);
    ASSERT_TRUE(holding.waitUntilHeld());
    game.reset();

    const std::string log = readFileText(OVLog::logFilePath(1));
    const std::string ended = "CLIGameInstance::loadGameThreadProc() quit event notified";
    const size_t first = log.find(ended);
    EXPECT_NE(first, std::string::npos) << "the loader had not ended";
    EXPECT_EQ(log.find(ended, first + 1), std::string::npos) << "the loader ended twice";
}

// The loader writes the characters, frogs, piles and the scene list while
// it builds: a frame drawn then draws none of the table, only the HUD.
TEST_F(ClientGameLoader, AFrameDrawnWhileTheLoaderBuildsDrawsNothingOfTheTable) {
    startGameToUndo(3);
    resources.recording().forgetCalls();
    game->render();
    ASSERT_GT(worldDraws(), 0u) << "a built table draws in world space";

    BuildHoldingApplication holding(game->quitEvent);
    game->app = &holding;
    holding.holdNextBuild();
    game->undoMove();
    ASSERT_TRUE(holding.waitUntilHeld());
    resources.recording().forgetCalls();
    game->render();
    const size_t drawnWhileBuilding = worldDraws();
    const bool hudDrawn = !resources.recording().draws().empty();
    holding.letGo();
    ASSERT_TRUE(waitForLoad());
    game->app = &app;
    EXPECT_EQ(drawnWhileBuilding, 0u) << "labels, frog names, deck timers or scene objects";
    EXPECT_TRUE(hudDrawn);
}

// The game is paused and resumed (the window losing the focus, a middle
// click, the menu, the device change of F8) while the loader builds a Speed
// Frog table again, with its frogs: the loader removes them and makes new
// ones then, so they are left to the end of the build, which settles what
// the pause means for them (under the thread sanitizer: the window thread
// never reaches a frog the loader is making). The rest of the pause does not
// wait for the build.
TEST_F(ClientGameLoader, PausingDuringABuildLeavesTheFrogsToItsEnd) {
    struct Case {
        const char* name;
        bool pausedBefore;  // when the build starts
        bool pauseDuring;
        bool resumeDuring;
        bool pausedAfter;  // the frogs of the new table, when it ends
    };
    const Case cases[] = {
        {"paused and resumed within the build", false, true, true, false},
        {"paused during the build", false, true, false, true},
        {"paused before the build, resumed during it", true, false, true, false},
        {"paused before the build", true, false, false, true},
    };
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 4));
    BuildHoldingApplication holding(game->quitEvent);
    game->app = &holding;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pausedBefore) {
            game->onPause();
        }
        holding.holdNextBuild();
        game->requestGameLoad();
        ASSERT_TRUE(holding.waitUntilHeld());
        setTime(gAppTime.load() + 5.0);
        if (c.pauseDuring) {
            game->onPause();
            EXPECT_TRUE(game->isMenuPaused());
            EXPECT_TRUE(holding.gameMenuOpen);
        }
        setTime(gAppTime.load() + 5.0);
        if (c.resumeDuring) {
            game->onResume();
            EXPECT_FALSE(game->isMenuPaused());
            EXPECT_FALSE(holding.gameMenuOpen);
        }
        holding.letGo();
        ASSERT_TRUE(waitForLoad());
        for (int32_t p = 0; p < 4; ++p) {
            const FrogObject* frog = player(p)->getFrog();
            ASSERT_NE(frog, nullptr);
            EXPECT_EQ(frog->paused, c.pausedAfter) << "player " << p;
        }
        if (c.pausedAfter) {
            game->onResume();
            for (int32_t p = 0; p < 4; ++p) {
                EXPECT_FALSE(player(p)->getFrog()->paused) << "player " << p;
            }
        }
        EXPECT_FALSE(game->isMenuPaused());
        EXPECT_FALSE(game->isPaused());
    }
    game->app = &app;
}

// Frames go on while the loader builds the table again after an undo (under
// the thread sanitizer: the window thread and the loader never touch the
// same data unordered).
TEST_F(ClientGameLoader, FramesRunThroughAnUndoReload) {
    startGameToUndo(4);
    game->undoMove();
    const auto frame = [this] {
        setTime(gAppTime.load() + 0.02);
        game->update(0.02);
        game->renderBoard();
        game->render();
    };
    frame();
    // A reload that never ends fails here, within seconds.
    ASSERT_TRUE(runUntil(frame, [this] { return game->isLoaded(); }))
        << "the reload did not finish";
    ASSERT_TRUE(waitForLoad());
    resources.recording().forgetCalls();
    game->update(0.02);
    game->render();
    EXPECT_GT(worldDraws(), 0u);
}

}  // namespace
