/*
 * Tests CLIGameInstance's device-object lifecycle through ClientGameFixture. Each test first runs
 * oneTimeSceneInit and then initDeviceObjects, then drives restoreDeviceObjects,
 * invalidateDeviceObjects and deleteDeviceObjects. A CountingObject added to the scene records
 * which of these calls reach scene objects. Other tests read the HUD quads' places, rows and
 * textures after a restore, and the player list's rows across a device reset in a game. They also
 * check the table mode chosen by game type, and show that a device reset during a table build
 * leaves the scene alone.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneLight.h"
#include "engine/scene/TerrainObject.h"
#include "tests/support/ClientGameFixture.h"

namespace {

// A scene object that counts its device events.
class CountingObject : public SceneObject {
public:
    int restoreDeviceObjects() override {
        ++restores;
        return 0;
    }
    int invalidateDeviceObjects() override {
        ++invalidates;
        return 0;
    }
    int deleteDeviceObjects() override {
        ++deletes;
        return 0;
    }
    // Counts only calls that enable. setEnabled(false) leaves the count unchanged.
    void setEnabled(bool on) override { enabledCalls += on ? 1 : 0; }

    int restores = 0;
    int invalidates = 0;
    int deletes = 0;
    int enabledCalls = 0;
};

class ClientGameDevice : public ClientGameFixture {
protected:
    CountingObject* addCounter() {
        // The game takes ownership of the object; the test keeps the raw pointer only to read the
        // counts.
        auto object = std::make_unique<CountingObject>();
        CountingObject* counter = object.get();
        game->addSceneObject(std::move(object));
        return counter;
    }
    void startDevice() {
        // One-time scene set-up runs before the device objects are made, and every test here
        // starts this way.
        game->oneTimeSceneInit();
        game->initDeviceObjects();
    }
};

TEST_F(ClientGameDevice, OneTimeSetUpMakesTheTableLightAndPanelAlphas) {
    startDevice();
    ASSERT_EQ(game->lights.size(), 1u);
    const SceneLight& light = *game->lights.front();
    EXPECT_EQ(light.lightIndex, 0);
    EXPECT_FLOAT_EQ(light.position.y, 250.0f);
    EXPECT_FLOAT_EQ(light.position.x, 0.0f);
    // The strip and player list are drawn at alpha 210. Every quad from the high-score title
    // through the series rows is drawn at 240.
    EXPECT_EQ(game->hudQuads[CLIGameInstance::kHudStrip].alpha, 210);
    EXPECT_EQ(game->hudQuads[CLIGameInstance::kHudPlayerList].alpha, 210);
    // The loop relies on the quad constants from kHudHighScoreTitle to kHudSeriesRows being
    // consecutive.
    for (int32_t quad = CLIGameInstance::kHudHighScoreTitle;
         quad <= CLIGameInstance::kHudSeriesRows; ++quad) {
        EXPECT_EQ(game->hudQuads[static_cast<size_t>(quad)].alpha, 240) << quad;
    }
}

TEST_F(ClientGameDevice, TwoRestoresInARowInvalidateOnceInBetween) {
    startDevice();
    CountingObject* counter = addCounter();
    game->restoreDeviceObjects();
    game->restoreDeviceObjects();
    // The second restore came without an invalidate, so the game invalidated in between. The
    // object also saw one enabling call per restore.
    EXPECT_EQ(counter->restores, 2);
    EXPECT_EQ(counter->invalidates, 1);
    EXPECT_EQ(counter->enabledCalls, 2);
    EXPECT_TRUE(game->deviceObjectsRestored);

    EXPECT_EQ(game->invalidateDeviceObjects(), 0);
    EXPECT_EQ(counter->invalidates, 2);
    EXPECT_FALSE(game->deviceObjectsRestored);
    // A second invalidate has nothing left to release.
    EXPECT_EQ(game->invalidateDeviceObjects(), 0);
    EXPECT_EQ(counter->invalidates, 2);

    // Delete after invalidate still releases the scene's device objects.
    EXPECT_EQ(game->deleteDeviceObjects(), 0);
    EXPECT_EQ(counter->deletes, 1);
    EXPECT_FALSE(game->deviceObjectsRestored);
}

TEST_F(ClientGameDevice, AnInvalidateBeforeAnyRestoreReleasesNothing) {
    // deviceObjectsRestored starts false, so the invalidate below does not reach the scene.
    startDevice();
    CountingObject* counter = addCounter();
    EXPECT_EQ(game->invalidateDeviceObjects(), 0);
    EXPECT_EQ(counter->invalidates, 0);
}

TEST_F(ClientGameDevice, ARestorePutsTheHudQuadsBackWhereTheyStart) {
    startDevice();
    game->restoreDeviceObjects();
    const UIQuadManager& strip = game->hudQuads[CLIGameInstance::kHudStrip];
    // The strip is 128 wide against the right edge of a 1024-wide screen: it runs from 896 to
    // 1024, and from 0 to 18 high.
    EXPECT_FLOAT_EQ(strip.getLeft(), 1024.0f - 128.0f);
    EXPECT_FLOAT_EQ(strip.getRight(), 1024.0f);
    EXPECT_FLOAT_EQ(strip.getTop(), 0.0f);
    EXPECT_FLOAT_EQ(strip.getBottom(), 18.0f);
    const UIQuadManager& list = game->hudQuads[CLIGameInstance::kHudPlayerList];
    // With no game started, the player list has 5 extra rows.
    EXPECT_EQ(list.getExtraRows(), 5);
    EXPECT_FLOAT_EQ(list.getTop(), 18.0f);
    EXPECT_FLOAT_EQ(list.getBottom(), 36.0f);
    EXPECT_EQ(list.getTextureName(), TString(u"ingamehud.png"));
    const UIQuadManager& footer = game->hudQuads[CLIGameInstance::kHudHighScoreFooter];
    EXPECT_FLOAT_EQ(footer.getTop(), 170.0f);
    EXPECT_FLOAT_EQ(footer.getBottom(), 210.0f);
    const UIQuadManager& seriesRows = game->hudQuads[CLIGameInstance::kHudSeriesRows];
    EXPECT_FLOAT_EQ(seriesRows.getLeft(), 400.0f);
    EXPECT_FLOAT_EQ(seriesRows.getTop(), 500.0f);
    EXPECT_EQ(seriesRows.getTextureName(), TString(u"highscore.png"));

    // Another width moves the right-hand quads with it.
    app.width = 800;
    game->restoreDeviceObjects();
    EXPECT_FLOAT_EQ(strip.getLeft(), 800.0f - 128.0f);
}

// A device reset in a game (F8, the switch between full screen and a
// window) keeps the player list at one row per player below its first; once
// the game is reset the list starts over.
TEST_F(ClientGameDevice, ARestoreInAGameKeepsTheRowOfEachPlayer) {
    startDevice();
    game->restoreDeviceObjects();
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    const UIQuadManager& list = game->hudQuads[CLIGameInstance::kHudPlayerList];
    // Two players give two extra rows. The restore after the invalidate must keep that count
    // instead of going back to the default 5.
    EXPECT_EQ(list.getExtraRows(), 2);

    game->invalidateDeviceObjects();
    game->restoreDeviceObjects();
    EXPECT_EQ(list.getExtraRows(), 2);
    EXPECT_FLOAT_EQ(list.getTop(), 18.0f);
    EXPECT_FLOAT_EQ(list.getBottom(), 36.0f);

    game->resetGame();
    game->restoreDeviceObjects();
    // After resetGame the next restore gives the default 5 rows again.
    EXPECT_EQ(list.getExtraRows(), 5);
}

TEST_F(ClientGameDevice, TheTableModelFollowsTheGameType) {
    startDevice();
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    game->restoreDeviceObjects();
    // Speed Frog selects its own table mode. After a reset and a Golf game, the mode goes back to
    // normal.
    EXPECT_EQ(game->terrain.tableMode, eTableSpeedFrog);
    game->resetGame();
    ASSERT_TRUE(startGame(GameType::Golf, 2));
    game->restoreDeviceObjects();
    EXPECT_EQ(game->terrain.tableMode, eTableNormal);
}

TEST_F(ClientGameDevice, WhileATableIsBuiltADeviceResetLeavesTheSceneToTheBuild) {
    startDevice();
    CountingObject* counter = addCounter();
    game->restoreDeviceObjects();
    // setLoaded(false) marks a table build in progress. The invalidate and restore below must
    // leave the counting object alone.
    game->setLoaded(false);
    game->invalidateDeviceObjects();
    game->restoreDeviceObjects();
    game->setLoaded(true);
    // Only the first restore, made before the build began, reached the object.
    EXPECT_EQ(counter->restores, 1);
    EXPECT_EQ(counter->invalidates, 0);
}

}  // namespace
