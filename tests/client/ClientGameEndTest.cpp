/*
 * Tests how a client game ends and resets. endGame clears the continue prompt, stamps endStamp
 * with the app clock and moves the game to Over. An attached tutorial lesson is asked with the end
 * reason and, through allowEnd, can keep play going. resetGame empties the sent, reverted and
 * deferred message lists.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "net/CMNGamePlayMessages.h"
#include "net/CMNMoveMessage.h"
#include "tests/support/ClientGameFixture.h"

namespace {

class ClientGameEnd : public ClientGameFixture {};

TEST_F(ClientGameEnd, AnEndingGameClearsThePromptAndEndsByTheRules) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    game->continuePromptShown = true;
    // Moving the clock on 12 s shows that endStamp takes the time of the end, not of the start.
    setTime(gAppTime.load() + 12.0);
    game->endGame(EndReason::ShotClock);
    EXPECT_FALSE(game->continuePromptShown);
    EXPECT_DOUBLE_EQ(game->endStamp, gAppTime.load());
    EXPECT_EQ(game->getState(), GameState::Over);
}

TEST_F(ClientGameEnd, ALessonMayKeepTheGameGoing) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    attachTutorial();
    lesson.allowEnd = false;
    game->continuePromptShown = true;
    // The scene's way in (a bonus suit ending the game) reaches the same end.
    game->requestEndGame(static_cast<int32_t>(EndReason::WinnerWentOut));
    EXPECT_EQ(game->getState(), GameState::Playing);
    EXPECT_FALSE(game->continuePromptShown);
    ASSERT_EQ(lesson.endReasonsAsked.size(), 1u);
    EXPECT_EQ(lesson.endReasonsAsked[0], static_cast<int32_t>(EndReason::WinnerWentOut));

    lesson.allowEnd = true;
    game->endGame(EndReason::WinnerCheated);
    EXPECT_EQ(game->getState(), GameState::Over);
}

TEST_F(ClientGameEnd, AResetDropsTheNetworkBookkeeping) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    auto pending = std::make_unique<CLIPendingMove>();
    pending->message = std::make_unique<CMNMoveMessage>();
    game->sentMoves.push_back(std::move(pending));
    game->revertedMoves.push_back(std::make_unique<CLIPendingMove>());
    game->deferredMessages.push_back({std::make_unique<CMNStockClickMessage>(), true, false});
    game->deferredMessages.push_back({std::make_unique<CMNMoveMessage>(), true, false});
    // One reset must clear all three lists, whatever kind of message each entry holds.
    game->resetGame();
    EXPECT_TRUE(game->sentMoves.empty());
    EXPECT_TRUE(game->revertedMoves.empty());
    EXPECT_TRUE(game->deferredMessages.empty());
}

}  // namespace
