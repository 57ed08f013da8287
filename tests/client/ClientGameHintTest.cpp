/*
 * Tests the client game's hint flow, seat order in an internet game, quitting, the pausable shot
 * clock and the undo prompt, each on a table built by ClientGameFixture. The hint tests give the
 * game a QueuedPlanner whose queued moves it plays, and drive the hint state machine one stepHint
 * call at a time. Some tests write hintState directly to the values a landing reports, so each
 * branch can be reached without a real flight. The clock is moved with setTime, and calls the game
 * makes on the application are counted through app.
 */
#include <gtest/gtest.h>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "net/CMNGameOverMessage.h"
#include "net/CMNGameStateRecord.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/support/ClientGameFixture.h"

namespace {

// A Klondike table where the local player's king can go to an empty tableau.
class ClientHint : public ClientGameFixture {
protected:
    // Empties tableaus 0 and 1 and puts a lone king on tableau 1, so the only planned move is the
    // king onto the empty tableau 0. The 2000 points let a 500-point charge show as 1500. Clearing
    // app means the tests count only the calls made after this setup.
    void SetUp() override {
        ASSERT_TRUE(startGame(GameType::Klondike, 2));
        game->setState(GameState::Playing);
        local = player(0);
        ASSERT_EQ(local, game->getLocalClientPlayer());
        emptyPile(*game, local->getTableau(0));
        emptyPile(*game, local->getTableau(1));
        pushCard(*game, local->getTableau(1), eRankKing, Suit::Spades);
        local->setPoints(2000);
        app.clear();
    }

    // Gives the planner one answer: the king from tableau 1 to the empty tableau 0, a move that
    // scores when it lands.
    void queueKingMove() {
        planner.moves.push_back({QueuedPlanner::pile(PileKind::Tableau, 1),
                                 QueuedPlanner::pile(PileKind::Tableau, 0), 1});
    }
    // Gives the planner one answer: a stock-to-waste click, which lands without points.
    void queueStockClick() {
        planner.moves.push_back(
            {QueuedPlanner::pile(PileKind::Stock, 0), QueuedPlanner::pile(PileKind::Waste, 0), 1});
    }
    // requestHint puts the game in state 1, and onHintSearchShown moves it to 2, the state in
    // which stepHint asks the planner. A failed ASSERT here returns only from this helper, not
    // from the test that called it.
    void startSearch() {
        game->requestHint();
        ASSERT_EQ(game->hintState, 1);
        game->onHintSearchShown();
        ASSERT_EQ(game->hintState, 2);
    }

    QueuedPlanner planner;
    CLIPlayer* local = nullptr;
};

// The 500-point charge is written into the saved snapshot at once (2000 becomes 1500, with
// hintCount 1). A take-back that restores that snapshot therefore still pays for the hint.
TEST_F(ClientHint, TheSavedPositionAlreadyPaysForTheHint) {
    game->requestHint();
    EXPECT_TRUE(game->hintMode);
    EXPECT_TRUE(local->getHintFlag());
    ASSERT_FALSE(game->hintSavedState.players.empty());
    EXPECT_EQ(game->hintSavedState.players.front().points, 2000 - 500);
    EXPECT_EQ(game->hintSavedState.hintCount, 1);
    // The table itself is not charged until a hint move scores.
    EXPECT_EQ(local->getPoints(), 2000);
    EXPECT_EQ(game->hintsUsed, 0);
}

// Path traced here: 2, then 5 (scoring move in flight), then 6 (charged, waiting), then 8 after
// more than a second, then 0 with the result shown.
TEST_F(ClientHint, AScoringMoveIsChargedAndOfferedAfterASecond) {
    startSearch();
    queueKingMove();
    game->stepHint();
    EXPECT_EQ(game->hintState, 5);
    EXPECT_EQ(app.count("hideThinkingBox"), 1);
    // The king is in flight: off its pile.
    EXPECT_TRUE(local->getTableau(1)->isEmpty());

    game->hintState = 7;  // the landing scored
    game->stepHint();
    EXPECT_EQ(game->hintState, 6);
    EXPECT_EQ(local->getPoints(), 1500);
    EXPECT_EQ(game->hintsUsed, 1);

    // The wait is strict: at exactly one second the state stays 6, and only at 1.01 seconds does
    // it move to 8. The result is shown on the step after that.
    setTime(gAppTime.load() + 1.0);
    game->stepHint();
    EXPECT_EQ(game->hintState, 6) << "waits more than a second";
    setTime(gAppTime.load() + 0.01);
    game->stepHint();
    EXPECT_EQ(game->hintState, 8);
    EXPECT_EQ(app.count("showHintResult"), 0);
    game->stepHint();
    EXPECT_EQ(game->hintState, 0);
    EXPECT_EQ(app.count("showHintResult 1"), 1);

    game->endHint();
    EXPECT_FALSE(game->hintMode);
    EXPECT_FALSE(local->getHintFlag());
}

// A click that lands with no points sends the state back to 2, so the search goes on with the
// planner's next answer. The charge comes only from a landing that scores.
TEST_F(ClientHint, AStockClickThatScoredNothingSearchesOn) {
    startSearch();
    queueStockClick();
    const int32_t stockBefore = local->getStock()->getNumCards();
    game->stepHint();
    EXPECT_EQ(game->hintState, 3);
    EXPECT_LT(local->getStock()->getNumCards(), stockBefore);

    game->hintState = 4;  // the click landed without points
    game->stepHint();
    EXPECT_EQ(game->hintState, 2);
    queueKingMove();
    game->stepHint();
    EXPECT_EQ(game->hintState, 5);
    EXPECT_EQ(local->getPoints(), 2000) << "nothing charged for a move that scored nothing";
}

// The ten-second search limit is strict as well: 10.0 seconds keeps searching, 10.01 ends it with
// result 0 and no charge.
TEST_F(ClientHint, TenSecondsWithoutAPlanEndWithoutAHintOrCost) {
    startSearch();
    setTime(gAppTime.load() + 10.0);
    game->stepHint();
    EXPECT_EQ(game->hintState, 2) << "still searching at exactly ten seconds";
    setTime(gAppTime.load() + 0.01);
    game->stepHint();
    EXPECT_EQ(game->hintState, 0);
    EXPECT_EQ(app.count("showHintResult 0"), 1);
    EXPECT_EQ(local->getPoints(), 2000);
    EXPECT_EQ(game->hintsUsed, 0);
}

// Setting noMoveLeft makes the planner's attempt fail at once, which ends the hint with result 0.
// The game's move planner must then be this planner again.
TEST_F(ClientHint, APlannerWithNoMoveEndsTheHintAtOnce) {
    startSearch();
    planner.noMoveLeft = true;
    game->stepHint();
    EXPECT_EQ(game->hintState, 0);
    EXPECT_EQ(app.count("showHintResult 0"), 1);
    EXPECT_EQ(getMovePlanner(), &planner) << "the planner is put back after the try";
}

// takeBackHintMove reloads the saved snapshot, which already holds the 1500 points. The reload
// builds new player objects, so the local player is fetched again after waitForLoad instead of
// reusing local. The king's card ID shows the same card is back on tableau 1.
TEST_F(ClientHint, ATakenBackHintRestoresThePositionButKeepsTheCost) {
    const int32_t kingId = local->getTableau(1)->getTopCard()->getID();
    startSearch();
    queueKingMove();
    game->stepHint();
    game->hintState = 7;
    game->stepHint();

    game->takeBackHintMove();
    ASSERT_TRUE(waitForLoad());
    CLIPlayer* restored = game->getLocalClientPlayer();
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(game->hintMode);
    EXPECT_EQ(restored->getPoints(), 1500);
    EXPECT_EQ(game->hintsUsed, 1);
    ASSERT_EQ(restored->getTableau(1)->getNumCards(), 1);
    EXPECT_EQ(restored->getTableau(1)->getTopCard()->getID(), kingId);
    EXPECT_TRUE(restored->getTableau(0)->isEmpty());
}

class ClientSeats : public ClientGameFixture {};

// Once the session is logged in, assignSeats moves the player whose ID is the session's local ID
// to index 0 and seat 0, and the old first player moves to index 1.
TEST_F(ClientSeats, TheLocalPlayerOfAnInternetGameTakesSeatZero) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    const int32_t secondId = game->getPlayer(1)->getID();
    const int32_t firstId = game->getPlayer(0)->getID();
    session.localPlayerId = secondId;
    session.setSessionState(eSessionLoggedIn);
    game->assignSeats();
    ASSERT_NE(game->getLocalClientPlayer(), nullptr);
    EXPECT_EQ(game->getLocalClientPlayer()->getID(), secondId);
    EXPECT_EQ(game->getPlayer(0)->getID(), secondId);
    EXPECT_EQ(game->getPlayer(0)->getPlayerIndex(), 0);
    EXPECT_EQ(game->getPlayer(0)->getSeat(), 0);
    EXPECT_EQ(game->getPlayer(1)->getID(), firstId);
    EXPECT_EQ(game->getPlayer(1)->getPlayerIndex(), 1);
    // Puts the session back to idle so the following tests do not run as logged in.
    session.setSessionState(eSessionIdle);
}

class ClientQuit : public ClientGameFixture {};

// While pausedMark is set, quitGame leaves the state at Playing. Once it is cleared, quitting ends
// the game and the game-over message gives WinnerCheated as its end reason.
TEST_F(ClientQuit, QuittingWhilePlayingEndsTheGameAndWhilePausedDoesNothing) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    game->pausedMark = true;
    game->quitGame();
    EXPECT_EQ(game->getState(), GameState::Playing);
    game->pausedMark = false;
    game->quitGame();
    EXPECT_EQ(game->getState(), GameState::Over);
    ASSERT_NE(game->getGameOverMessage(), nullptr);
    EXPECT_EQ(game->getGameOverMessage()->endReason,
              static_cast<int32_t>(EndReason::WinnerCheated));
}

class ClientShotClock : public ClientGameFixture {};

// Time left is the remaining time truncated to whole seconds; for example 100 seconds less 3.5 is
// 96.5, shown as 96, which is 4 below the start. After pauseClock, 30 seconds of app time change
// nothing, and resumeClock carries on from the frozen value.
TEST_F(ClientShotClock, AFrozenLocalClockKeepsTheSecondsItHadWhenItFroze) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->setState(GameState::Playing);
    const int32_t atStart = game->getTimeLeft();
    setTime(gAppTime.load() + 3.5);
    const int32_t beforePause = game->getTimeLeft();
    EXPECT_EQ(beforePause, atStart - 4) << "truncated towards zero";
    game->pauseClock();
    setTime(gAppTime.load() + 30.0);
    EXPECT_EQ(game->getTimeLeft(), beforePause);
    game->resumeClock();
    EXPECT_EQ(game->getTimeLeft(), beforePause);
}

class ClientUndoPrompt : public ClientGameFixture {};

// beginUndoPrompt freezes the clock. endUndoPrompt(true) then takes musicLevel from the snapshot
// (3 becomes 1) and starts the undo reload.
TEST_F(ClientUndoPrompt, ATakenBackUndoRestoresTheMusicOfTheSnapshot) {
    ASSERT_TRUE(startGame(GameType::Klondike, 1));
    game->setState(GameState::Playing);
    game->musicLevel = 3;
    game->snapshotMusicLevel = 1;
    game->beginUndoPrompt();
    EXPECT_TRUE(game->undoPrompt);
    EXPECT_TRUE(game->isClockFrozen());
    game->endUndoPrompt(true);
    EXPECT_FALSE(game->undoPrompt);
    EXPECT_EQ(game->musicLevel, 1);
    EXPECT_TRUE(game->undoReloadActive);
}

}  // namespace
