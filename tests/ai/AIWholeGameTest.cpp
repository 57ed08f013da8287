#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/AISolverManager.h"
#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNMovePlanner.h"
#include "tests/ai/AIPlannedGame.h"

namespace {
constexpr double kFrameSeconds = 0.25;
constexpr double kDeckPlaySeconds = 4.0;
// A game is over long before this; the bound turns a hang into a failure.
constexpr int kMaxFrames = 40000;

struct Outcome {
    int32_t state = 0;
    int32_t reason = 0;
    std::vector<AIMoveRecord> moves;
};

// Plays one whole game of computer players in memory on the given manager,
// the way the client runs it: countdown, play until someone goes out or the
// shot clock runs out, the Speed Frog deck's timed plays, every move reported
// to the planner, and the planning stopped as soon as the game is over (the
// last move's work signal still pending). The clock is the test's own; after
// every frame of play the AI thread is let catch up, so a seed gives one game.
Outcome playGame(AISolverManager& manager, int32_t gameType, int32_t players, uint32_t seed) {
    Outcome out;
    setMovePlanner(&manager);
    gAppTime.store(1000.0);
    plat::randomSeed(seed);
    auto game = AIPlannedGame::make(manager, gameType, players);
    const int32_t cards = game->countCardsOnTable();
    const size_t live = game->liveCards();
    for (int32_t p = 0; p < players; ++p) {
        game->getPlayer(p)->setHold(false);
    }
    manager.startGame(*game);
    game->setState(eGameStateCountdown);
    gAppTime.store(game->getCountdownEnd() + 0.01);
    game->setState(eGameStatePlaying);
    manager.waitForIdle();

    double nextDeckPlay = gAppTime.load() + kDeckPlaySeconds;
    int32_t nextCommon = 0;
    int frame = 0;
    for (; frame < kMaxFrames && game->getState() == eGameStatePlaying; ++frame) {
        const double now = gAppTime.load() + kFrameSeconds;
        gAppTime.store(now);
        for (int32_t p = 0; p < players && game->getState() == eGameStatePlaying; ++p) {
            game->getPlayer(p)->update(kFrameSeconds);
            if (game->getState() == eGameStatePlaying) {
                manager.waitForIdle();
            }
        }
        if (gameType == eGameTypeSpeedFrog && now >= nextDeckPlay &&
            game->getState() == eGameStatePlaying) {
            if (game->playDeckCard(nextCommon)) {
                game->updateShotClock();
            }
            nextCommon = (nextCommon + 1) % game->getNumSpeedFrogCommonStacks();
            nextDeckPlay = now + kDeckPlaySeconds;
            manager.waitForIdle();
        }
        if (game->getState() == eGameStatePlaying && now > game->getShotClockDeadline()) {
            game->endGame(eEndReasonShotClock);
        }
        EXPECT_EQ(game->countCardsOnTable(), cards) << "frame " << frame;
        EXPECT_EQ(game->liveCards(), live) << "frame " << frame;
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_LT(frame, kMaxFrames);
    manager.stopGame();
    setMovePlanner(nullptr);
    out.state = game->getState();
    out.reason = game->endReason;
    out.moves = game->reported;
    return out;
}

Outcome playGame(int32_t gameType, int32_t players, uint32_t seed) {
    AISolverManager manager;
    manager.setSleepFunction([](uint32_t) {});
    EXPECT_TRUE(manager.startThread());
    Outcome out = playGame(manager, gameType, players, seed);
    manager.shutdown();
    return out;
}

size_t countComputerMoves(const Outcome& outcome) {
    size_t n = 0;
    for (const AIMoveRecord& r : outcome.moves) {
        n += r.player != 255 && r.player > 0 ? 1 : 0;
    }
    return n;
}
}  // namespace

class AIWholeGameTest : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

TEST_P(AIWholeGameTest, ComputersPlayFromTheDealToTheEnd) {
    const auto [gameType, players] = GetParam();
    const Outcome first = playGame(gameType, players, 7);
    EXPECT_EQ(first.state, eGameStateOver);
    EXPECT_TRUE(first.reason == eEndReasonWinnerWentOut || first.reason == eEndReasonShotClock)
        << first.reason;
    for (const AIMoveRecord& r : first.moves) {
        EXPECT_NE(r.player, 0) << "the local seat stays idle";
    }
    EXPECT_GT(countComputerMoves(first), 5u);
    if (gameType == eGameTypeGolf) {
        EXPECT_EQ(first.reason, eEndReasonShotClock);  // a Golf waste always holds a card
    }
    const Outcome again = playGame(gameType, players, 7);
    EXPECT_EQ(again.moves, first.moves) << "a seed gives one game";
}

INSTANTIATE_TEST_SUITE_P(EveryType, AIWholeGameTest,
                         ::testing::Values(std::make_tuple(eGameTypeKlondike, 3),
                                           std::make_tuple(eGameTypeFreecell, 2),
                                           std::make_tuple(eGameTypeThirteen, 4),
                                           std::make_tuple(eGameTypeGolf, 3),
                                           std::make_tuple(eGameTypeSpeedFrog, 4)));

// The client keeps one manager for the whole session: every game after the
// first must be planned as well, whatever was signalled while no game ran
// (the last move of the game before, a hint asked for between games).
TEST(AIWholeGameSeriesTest, OneManagerPlansGameAfterGame) {
    struct Game {
        int32_t type, players;
    };
    const Game games[] = {
        {eGameTypeKlondike, 2}, {eGameTypeGolf, 2}, {eGameTypeKlondike, 2}, {eGameTypeFreecell, 2}};
    AISolverManager manager;
    manager.setSleepFunction([](uint32_t) {});
    ASSERT_TRUE(manager.startThread());
    const Outcome fresh = playGame(eGameTypeKlondike, 2, 7);
    int n = 0;
    for (const Game& g : games) {
        SCOPED_TRACE(::testing::Message() << "game " << n << " of type " << g.type);
        const Outcome outcome = playGame(manager, g.type, g.players, 7);
        EXPECT_EQ(outcome.state, eGameStateOver);
        EXPECT_GT(countComputerMoves(outcome), 5u);
        if (g.type == eGameTypeKlondike) {
            EXPECT_EQ(outcome.moves, fresh.moves) << "a used manager plans as a new one";
        }
        if (n++ == 1) {
            // A hint asked for between games waits for the next game.
            manager.requestMoves(true);
        }
    }
    manager.shutdown();
}
