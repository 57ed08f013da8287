#include <gtest/gtest.h>

#include "net/CMNGameStateRecord.h"
#include "tests/client/ClientTableFixture.h"

namespace {

// A Klondike table where the local player's king can go to an empty tableau.
class ClientHint : public ::testing::Test {
protected:
    ClientHint() : table(GameType::Klondike, 1) {
        table.game.setState(GameState::Playing);
        player = table.local();
        table.empty(player->getTableau(0));
        table.empty(player->getTableau(1));
        table.push(player->getTableau(1), eRankKing, Suit::Spades);
        player->setPoints(2000);
    }

    void queueKingMove() {
        planner.moves.push_back({QueuedPlanner::pile(PileKind::Tableau, 1),
                                 QueuedPlanner::pile(PileKind::Tableau, 0), 1});
    }
    void queueStockClick() {
        planner.moves.push_back(
            {QueuedPlanner::pile(PileKind::Stock, 0), QueuedPlanner::pile(PileKind::Waste, 0), 1});
    }
    void startSearch() {
        table.game.requestHint();
        ASSERT_EQ(table.game.hintState, 1);
        table.game.onHintSearchShown();
        ASSERT_EQ(table.game.hintState, 2);
    }

    QueuedPlanner planner;
    ClientTable table;
    CLIPlayer* player = nullptr;
};

TEST_F(ClientHint, TheSavedPositionAlreadyPaysForTheHint) {
    ASSERT_NE(player, nullptr);
    table.game.requestHint();
    EXPECT_TRUE(table.game.hintMode);
    EXPECT_TRUE(player->getHintFlag());
    ASSERT_FALSE(table.game.hintSavedState.players.empty());
    EXPECT_EQ(table.game.hintSavedState.players.front().points, 2000 - 500);
    EXPECT_EQ(table.game.hintSavedState.hintCount, 1);
    // The table itself is not charged until a hint move scores.
    EXPECT_EQ(player->getPoints(), 2000);
    EXPECT_EQ(table.game.hintsUsed, 0);
}

TEST_F(ClientHint, AScoringMoveIsChargedAndOfferedAfterASecond) {
    startSearch();
    queueKingMove();
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 5);
    EXPECT_EQ(table.app.thinkingBoxHidden, 1);
    // The king is in flight: off its pile and in the scene.
    EXPECT_TRUE(player->getTableau(1)->isEmpty());

    table.game.hintState = 7;  // the landing scored
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 6);
    EXPECT_EQ(player->getPoints(), 1500);
    EXPECT_EQ(table.game.hintsUsed, 1);

    gAppTime = gAppTime.load() + 1.0;
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 6) << "waits more than a second";
    gAppTime = gAppTime.load() + 0.01;
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 8);
    EXPECT_TRUE(table.app.hintResults.empty());
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 0);
    EXPECT_EQ(table.app.hintResults, std::vector<bool>{true});

    table.game.endHint();
    EXPECT_FALSE(table.game.hintMode);
    EXPECT_FALSE(player->getHintFlag());
}

TEST_F(ClientHint, AStockClickThatScoredNothingSearchesOn) {
    startSearch();
    queueStockClick();
    const int32_t stockBefore = player->getStock()->getNumCards();
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 3);
    EXPECT_EQ(player->getStock()->getNumCards(), stockBefore - 1);

    table.game.hintState = 4;  // the click landed without points
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 2);
    queueKingMove();
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 5);
    EXPECT_EQ(player->getPoints(), 2000) << "nothing charged for a move that scored nothing";
}

TEST_F(ClientHint, TenSecondsWithoutAPlanEndWithoutAHintOrCost) {
    startSearch();
    gAppTime = gAppTime.load() + 10.0;
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 2) << "still searching at exactly ten seconds";
    gAppTime = gAppTime.load() + 0.01;
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 0);
    EXPECT_EQ(table.app.hintResults, std::vector<bool>{false});
    EXPECT_EQ(player->getPoints(), 2000);
    EXPECT_EQ(table.game.hintsUsed, 0);
}

TEST_F(ClientHint, APlannerWithNoMoveEndsTheHintAtOnce) {
    startSearch();
    planner.noMoveLeft = true;
    table.game.stepHint();
    EXPECT_EQ(table.game.hintState, 0);
    EXPECT_EQ(table.app.hintResults, std::vector<bool>{false});
    EXPECT_EQ(getMovePlanner(), &planner) << "the planner is put back after the try";
}

TEST_F(ClientHint, ATakenBackHintRestoresThePositionButKeepsTheCost) {
    const int32_t kingId = player->getTableau(1)->getTopCard()->getID();
    startSearch();
    queueKingMove();
    table.game.stepHint();
    table.game.hintState = 7;
    table.game.stepHint();

    table.game.takeBackHintMove();
    CLIPlayer* restored = table.local();
    ASSERT_NE(restored, nullptr);
    EXPECT_FALSE(table.game.hintMode);
    EXPECT_TRUE(table.game.reloadAfterUndo);
    EXPECT_EQ(restored->getPoints(), 1500);
    ASSERT_EQ(restored->getTableau(1)->getNumCards(), 1);
    EXPECT_EQ(restored->getTableau(1)->getTopCard()->getID(), kingId);
    EXPECT_TRUE(restored->getTableau(0)->isEmpty());
}

TEST(ClientSeats, TheLocalPlayerOfAnInternetGameTakesSeatZero) {
    ClientTable table(GameType::Klondike, 2);
    table.session.localPlayerId = 101;
    table.session.sessionState = eSessionLoggedIn;
    table.game.assignSeats();
    ASSERT_NE(table.local(), nullptr);
    EXPECT_EQ(table.local()->getID(), 101);
    EXPECT_EQ(table.game.getPlayer(0)->getID(), 101);
    EXPECT_EQ(table.game.getPlayer(0)->getPlayerIndex(), 0);
    EXPECT_EQ(table.game.getPlayer(0)->getSeat(), 0);
    EXPECT_EQ(table.game.getPlayer(1)->getID(), 100);
    EXPECT_EQ(table.game.getPlayer(1)->getPlayerIndex(), 1);
    table.session.sessionState = eSessionIdle;
}

TEST(ClientQuit, QuittingWhilePlayingEndsTheGameAndWhilePausedDoesNothing) {
    ClientTable table(GameType::Klondike, 2);
    table.game.setState(GameState::Playing);
    table.game.pausedMark = true;
    table.game.quitGame();
    EXPECT_EQ(table.game.getState(), GameState::Playing);
    table.game.pausedMark = false;
    table.game.quitGame();
    EXPECT_EQ(table.game.getState(), GameState::Over);
    ASSERT_NE(table.game.getGameOverMessage(), nullptr);
    EXPECT_EQ(table.game.getGameOverMessage()->endReason,
              static_cast<int32_t>(EndReason::WinnerCheated));
}

TEST(ClientUndoPrompt, ATakenBackUndoRestoresTheMusicOfTheSnapshot) {
    ClientTable table(GameType::Klondike, 1);
    table.game.musicLevel = 3;
    table.game.snapshotMusicLevel = 1;
    table.game.beginUndoPrompt();
    EXPECT_TRUE(table.game.undoPrompt);
    table.game.endUndoPrompt(true);
    EXPECT_FALSE(table.game.undoPrompt);
    EXPECT_EQ(table.game.musicLevel, 1);
    EXPECT_TRUE(table.game.undoReloadActive);
}

}  // namespace
