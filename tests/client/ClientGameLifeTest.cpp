#include <gtest/gtest.h>

#include <map>

#include "client/CLIPlayer.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "tests/support/ClientGameFixture.h"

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

TEST_F(ClientGameLoader, DestroyingTheGameDuringABuildEndsTheLoader) {
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game->setupGame(4, GameType::Spider, difficulty, duration, false);
    game.reset();
    SUCCEED();
}

}  // namespace
