/*
 * Tests how a running game ends: which players keep their points, what the game-over message
 * reports, and when the winner's score reaches the high-score store. The EndGame fixture points
 * the global high-score store at a file opened in plat::dataWriteDirectory() and clears that
 * pointer in TearDown. start() builds a seeded test game, opens a series and moves the game to
 * Playing. A game then ends either through a move that empties a player's piles or through a
 * direct endGame call, after which the tests inspect the message, the winner and storedTable().
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AppClock.h"
#include "core/OVLog.h"
#include "net/CMNGameOverMessage.h"
#include "platform/Places.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/TempHome.h"

namespace {

class EndGame : public ::testing::Test {
protected:
    // The fixed seed keeps every deal repeatable. The store is opened before gHighScoreStore
    // points at it, and TearDown clears the pointer so that no later test sees a store destroyed
    // with this fixture.
    void SetUp() override {
        plat::randomSeed(17);
        store.setDirectory(TString::fromUtf8(plat::dataWriteDirectory()));
        store.openFile();
        gHighScoreStore = &store;
    }
    void TearDown() override { gHighScoreStore = nullptr; }

    // Replaces any earlier game, so one test may call it twice. The series is opened with one seat
    // per player before the state becomes Playing, and results are recorded against that seat
    // list.
    void start(GameType type, int32_t players, bool computers = false) {
        game = RulesTestGame::make(type, players, eDifficultyNormal, computers);
        int32_t duration = eDurationUnlimited;
        game->startSeries(duration, players);
        game->setState(GameState::Playing);
    }

    // Hands every stock, waste and tableau card back to the game and leaves the player with no
    // cards, so a single pushed card decides whether the player goes out.
    void emptyAll(CMNPlayer* p) {
        for (CMNCardStack* s : {p->getStock(), p->getWaste()}) {
            while (CMNCard* card = s->removeTopCard()) {
                game->releaseCard(card);
            }
        }
        for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
            while (CMNCard* card = p->getTableau(i)->removeTopCard()) {
                game->releaseCard(card);
            }
        }
    }

    // Reads the stored table for this game's type, difficulty and player count. The same object
    // supplies the key and receives the entries, so the key must be filled in before getTable is
    // called.
    CMNHighScoreTable storedTable() {
        CMNHighScoreTable table;
        table.key.gameType = static_cast<int32_t>(game->getSettingsRef().gameType);
        table.key.difficulty = game->getSettingsRef().difficulty;
        table.key.numPlayers = static_cast<uint8_t>(game->getSettingsRef().numPlayers);
        store.getTable(table, table);
        return table;
    }

    // Declared before the store, so it is built before the store and destroyed after it.
    TempHome home;
    CLIHighScoreFile store;
    std::unique_ptr<RulesTestGame> game;
    // Starts the app clock at 10.0, and the elapsed times in these tests count from that value.
    AppClockScope clock{10.0};
};

}  // namespace

// Player 1 is left with only an ace and plays it onto common stack 0, which ends the game with
// that player going out.
TEST_F(EndGame, WentOutTakesTheBonusAndTheOthersGetNothing) {
    start(GameType::Klondike, 3);
    CMNPlayer* out = game->getPlayer(1);
    emptyAll(out);
    CMNCardStack* t0 = out->getTableau(0);
    pushCard(*t0, eRankAce, Suit::Clubs);
    game->getPlayer(0)->setPoints(3000);
    game->getPlayer(2)->setPoints(4000);
    out->setPoints(1000);
    // From the clock's 10.0 to 75.9 is 65.9 seconds, which the entry below records as 65 whole
    // seconds.
    gAppTime = 75.9;
    // splitAt(0) lifts the whole tableau, which here is the single ace.
    ASSERT_TRUE(game->playHand(out, t0, game->getCommonStack(0), t0->splitAt(0), false));

    ASSERT_EQ(game->getState(), GameState::Over);
    const CMNGameOverMessage* message = game->getGameOverMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->type, eNetMsgGameOver);
    EXPECT_EQ(message->endReason, static_cast<int32_t>(EndReason::WinnerWentOut));
    EXPECT_EQ(message->commonStackBonus, 100);
    ASSERT_EQ(message->results.size(), 3u);
    EXPECT_EQ(message->results[0].playerId, 101);
    // The winner keeps 1000, gains 500 for going out and gains the 100 common-stack bonus, for
    // 1600 in all.
    EXPECT_EQ(message->results[0].points, 1000 + 500 + 100);
    // Both other players end at zero, even player 2, who had 4000.
    EXPECT_EQ(message->results[1].points, 0);
    EXPECT_EQ(message->results[2].points, 0);
    EXPECT_EQ(message->results[1].playerId, 100);  // equal points keep the list order
    EXPECT_EQ(game->getPlayer(2)->getPoints(), 0);
    EXPECT_EQ(game->getWinner(), out);

    // A human winner enters the table for the game's key.
    EXPECT_EQ(message->highScoreTable.key.gameType, static_cast<int32_t>(GameType::Klondike));
    EXPECT_EQ(message->highScoreTable.key.numPlayers, 3);
    EXPECT_EQ(message->highScoreTable.key.difficulty, eDifficultyNormal);
    const CMNHighScoreEntry& entry = game->getWinnerEntry();
    EXPECT_EQ(entry.id, 101);
    EXPECT_EQ(entry.points, 1600);
    EXPECT_EQ(entry.elapsedSeconds, 65);
    EXPECT_EQ(entry.playerIndex, 1);
    EXPECT_EQ(entry.getName(), u"Player 1");
    // 1600 beats only the last default entry (534 + 230).
    EXPECT_EQ(message->entered, 1);
    // Rank counts from 0, so 9 is the tenth and last slot of the table.
    EXPECT_EQ(message->rank, 9);
    EXPECT_EQ(storedTable().entries[9].getName(), u"Player 1");

    const CMNGameResults& series = message->seriesResults;
    EXPECT_EQ(series.gamesPlayed, 1);
    // Seat 1 holds the one win, and each seat's points list gains one value per game played.
    EXPECT_EQ(series.seatWins, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(series.seatPoints[1], (std::vector<int32_t>{1600}));
    EXPECT_EQ(series.seatPoints[2], (std::vector<int32_t>{0}));

    // The game is over: a second end (or a late going-out check) changes nothing.
    game->endGame(EndReason::ShotClock);
    EXPECT_EQ(game->getGameOverMessage(), message);
    EXPECT_EQ(game->getSeriesResults().gamesPlayed, 1);
    const CMNHighScoreTable table = storedTable();
    // Counts the winner's name across all entries, so a repeated entry would give 2.
    int entries = 0;
    for (const CMNHighScoreEntry& e : table.entries) {
        entries += e.getName() == u"Player 1" ? 1 : 0;
    }
    EXPECT_EQ(entries, 1);
}

// Ending on the shot clock keeps each player's points. The tie at 500 is broken by list order, so
// id 101 leads and wins, and player 0's 300 comes last.
TEST_F(EndGame, ShotClockKeepsEveryonesPoints) {
    start(GameType::Freecell, 3);
    game->getPlayer(0)->setPoints(300);
    game->getPlayer(1)->setPoints(500);
    game->getPlayer(2)->setPoints(500);
    game->endGame(EndReason::ShotClock);
    const CMNGameOverMessage* message = game->getGameOverMessage();
    ASSERT_EQ(message->results.size(), 3u);
    EXPECT_EQ(message->results[0].playerId, 101);
    EXPECT_EQ(message->results[1].playerId, 102);
    EXPECT_EQ(message->results[2].points, 300);
    EXPECT_EQ(message->commonStackBonus, 0);
    EXPECT_EQ(game->getWinner(), game->getPlayer(1));
    EXPECT_EQ(message->seriesResults.seatWins, (std::vector<int32_t>{0, 1, 0}));
    // 500 beats no default entry of a full table (the last is 534 - 123 + 230).
    EXPECT_EQ(message->entered, 0);
    // The message still carries all ten stored entries even though none was entered.
    EXPECT_EQ(message->highScoreTable.numEntries, 10);
}

// With computers requested, the winner's 90000 would top the table, yet nothing is entered. The
// message carries the unchanged stored table, and the stored first entry keeps its points.
TEST_F(EndGame, AComputerWinnerOnlyReadsTheTable) {
    start(GameType::Klondike, 2, true);
    game->getPlayer(1)->setPoints(90000);
    const CMNHighScoreTable before = storedTable();
    game->endGame(EndReason::ShotClock);
    const CMNGameOverMessage* message = game->getGameOverMessage();
    EXPECT_EQ(game->getWinner(), game->getPlayer(1));
    EXPECT_EQ(message->entered, 0);
    EXPECT_EQ(message->highScoreTable.numEntries, 10);
    EXPECT_EQ(message->highScoreTable.entries[0].points, before.entries[0].points);
    EXPECT_EQ(storedTable().entries[0].points, before.entries[0].points);
}

// With adding turned off, endGame still works out that 90000 enters at rank 0, the top slot, but
// leaves the store alone.
TEST_F(EndGame, LocalGamesEnterTheScoreLater) {
    start(GameType::Klondike, 1);
    game->setAddHighScore(false);
    game->getPlayer(0)->setPoints(90000);
    game->endGame(EndReason::ShotClock);
    CMNGameOverMessage* message = game->getGameOverMessage();
    EXPECT_EQ(message->entered, 1);
    EXPECT_EQ(message->rank, 0);
    EXPECT_EQ(storedTable().entries[0].points, 34821 + 210);  // not entered yet

    // Writing now puts 90000 into the top stored slot, and the message keeps entered at 1.
    game->writeHighScores();
    EXPECT_EQ(message->entered, 1);
    EXPECT_EQ(storedTable().entries[0].points, 90000);
}

// After every player is removed, an EveryoneQuit end gives no winner and an empty results list but
// still builds a message.
TEST_F(EndGame, NoPlayersAndStrangersAreGuarded) {
    start(GameType::Klondike, 2);
    game->removePlayer(100);
    game->removePlayer(101);
    game->endGame(EndReason::EveryoneQuit);
    EXPECT_EQ(game->getWinner(), nullptr);
    ASSERT_NE(game->getGameOverMessage(), nullptr);
    EXPECT_TRUE(game->getGameOverMessage()->results.empty());
    game->writeHighScores();  // nothing to enter, nothing breaks

    // A player who joined after the series started has no seat.
    start(GameType::Klondike, 1);
    // The new player takes index 1 after the series opened with one seat, so the series records
    // one points value for seat 0 and none for the late player.
    ASSERT_TRUE(game->addPlayer(555, u"Late", 0, false, 0));
    game->getPlayer(1)->setPoints(10);
    game->endGame(EndReason::ShotClock);
    EXPECT_EQ(game->getSeriesResults().seatPoints[0].size(), 1u);
    EXPECT_EQ(game->getSeriesResults().gamesPlayed, 1);
}

// Turns on the log file and checks that endGame writes each player's points at level 4, the
// winner, the high-score winner, the table before scoring and the closing line.
TEST_F(EndGame, ResultsAreLoggedAtLevelFour) {
    ASSERT_TRUE(gLog.startLogging());
    start(GameType::Klondike, 1);
    game->getPlayer(0)->setPoints(90000);
    game->endGame(EndReason::ShotClock);
    const std::string text = readFileText(OVLog::logFilePath(1));
    EXPECT_NE(text.find(" 4 CMNGameInstance::endGame--> [Player 0]'s points: [90000]"),
              std::string::npos);
    EXPECT_NE(text.find("CMNGameInstance::endGame--> The winner [Player 0]'s points: [90000]"),
              std::string::npos);
    EXPECT_NE(text.find("CMNGameInstance::endGame--> The high score player winner [Player 0]'s "
                        "points: [90000]"),
              std::string::npos);
    EXPECT_NE(text.find("CMNGameInstance::endGame-->\tHigh scores before calculating:\n\n-----"),
              std::string::npos);
    EXPECT_NE(text.find("CMNGameInstance::endGame--> Winning Player: [Player 0 won with 90000 "
                        "points.]"),
              std::string::npos);
}
