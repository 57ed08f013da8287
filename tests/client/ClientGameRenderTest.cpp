#include <gtest/gtest.h>

#include "client/CLIGameFigures.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/scene/CLIStack.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/support/ClientGameFixture.h"

namespace {

// With the application's two system fonts, which the client game borrows,
// and its own device objects made.
class ClientRender : public ClientGameFixture {
protected:
    ClientRender() {
        for (CD3DFont* font : {&large, &smallBold}) {
            font->initDeviceObjects(&resources.device());
            font->restoreDeviceObjects();
        }
        game->largeFont = &large;
        game->smallBoldFont = &smallBold;
    }
    ~ClientRender() override {
        game->largeFont = nullptr;
        game->smallBoldFont = nullptr;
    }
    bool startDrawnGame(GameType type, int32_t numPlayers) {
        if (!startGame(type, numPlayers)) {
            return false;
        }
        game->initDeviceObjects();
        game->restoreDeviceObjects();
        return true;
    }

    CD3DFont large{u"Arial", 48, kFontBold};
    CD3DFont smallBold{u"Arial", 9, kFontBold};
};

// The timer counts down from the game's own deck interval (an Internet
// server may set another than the usual 10 s).
TEST_F(ClientRender, ASpeedFrogTimerStartsBelowTheIntervalAndStopsWithTheClock) {
    for (const double interval : {10.0, 6.0}) {
        SCOPED_TRACE(interval);
        ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
        CMNGameSettings settings;
        game->getSettings(settings);
        settings.speedFrogIdleTime = interval;
        game->setSettings(settings);
        game->setState(GameState::Playing);  // every common stack changes now
        ASSERT_GT(game->getNumSpeedFrogCommonStacks(), 0);
        const CMNCardStack& stack = *game->getSpeedFrogCommonStack(0);
        const int32_t full = static_cast<int32_t>(interval);
        EXPECT_EQ(game->speedFrogTimerShown(stack), full - 1);
        setTime(gAppTime.load() + 3.2);
        EXPECT_EQ(game->speedFrogTimerShown(stack), full - 4);
        game->pauseClock();
        setTime(gAppTime.load() + 5.0);
        EXPECT_EQ(game->speedFrogTimerShown(stack), full - 4)
            << "a frozen clock keeps the value of the freeze";
        game->resumeClock();
        EXPECT_EQ(game->speedFrogTimerShown(stack), full - 4);
        setTime(gAppTime.load() + 30.0);
        EXPECT_EQ(game->speedFrogTimerShown(stack), 0);
        game->resetGame();
    }
}

TEST_F(ClientRender, AGuestsHudNameIsMarkedAndAWideNameShortened) {
    ASSERT_TRUE(startDrawnGame(GameType::Klondike, 2));
    player(0)->setName(TString(u"guest"));
    EXPECT_EQ(game->hudName(*player(0)).toUtf8().front(), '*');
    player(1)->setName(TString(u"Wwwwwwwwwwwwwwwwwwww"));
    const std::string cut = game->hudName(*player(1)).toUtf8();
    EXPECT_LT(cut.size(), 20u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "..");
    player(1)->setName(TString(u"Al"));
    EXPECT_EQ(game->hudName(*player(1)).toUtf8(), "Al");
}

// Every state the game screen draws, for each game type: labels, timers,
// banners, panels and the HUD reach the device without a fault.
TEST_F(ClientRender, EveryShownStateDrawsForEveryGameType) {
    for (const GameType type : {GameType::Klondike, GameType::Thirteen, GameType::SpeedFrog}) {
        ASSERT_TRUE(startDrawnGame(type, 3)) << static_cast<int>(type);
        game->setState(GameState::Countdown);
        setTime(gAppTime.load() + 1.5);
        resources.recording().forgetCalls();
        game->renderBoard();
        game->render();
        EXPECT_FALSE(resources.recording().draws().empty());
        game->setState(GameState::Playing);
        player(1)->setPlayerState(5);  // lost its connection: a red second label
        game->render();
        game->endGame(EndReason::ShotClock);
        for (const int32_t stage : {0, 5, 7}) {
            game->endStage = stage;
            game->continuePromptShown = true;
            game->render();
        }
        EXPECT_EQ(game->getState(), GameState::Over);
        setTime(gAppTime.load() + 1.0);
    }
}

}  // namespace
