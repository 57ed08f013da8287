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
    GameState state = GameState::NotStarted;
    EndReason reason = EndReason::WinnerWentOut;
    std::vector<AIMoveRecord> moves;
};

// Plays one whole game of computer players in memory, the way the client
// runs it: countdown, play until someone goes out or the shot clock runs
// out, the Speed Frog deck's timed plays, every move reported to the planner.
// The clock is the test's own; after every frame the AI thread is let catch
// up, so a seed gives one game.
Outcome playGame(GameType gameType, int32_t players, uint32_t seed) {
    Outcome out;
    AISolverManager manager;
    manager.setSleepFunction([](uint32_t) {});
    EXPECT_TRUE(manager.startThread());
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
    game->setState(GameState::Countdown);
    gAppTime.store(game->getCountdownEnd() + 0.01);
    game->setState(GameState::Playing);
    manager.waitForIdle();

    double nextDeckPlay = gAppTime.load() + kDeckPlaySeconds;
    int32_t nextCommon = 0;
    int frame = 0;
    for (; frame < kMaxFrames && game->getState() == GameState::Playing; ++frame) {
        const double now = gAppTime.load() + kFrameSeconds;
        gAppTime.store(now);
        for (int32_t p = 0; p < players && game->getState() == GameState::Playing; ++p) {
            game->getPlayer(p)->update(kFrameSeconds);
            manager.waitForIdle();
        }
        if (gameType == GameType::SpeedFrog && now >= nextDeckPlay &&
            game->getState() == GameState::Playing) {
            if (game->playDeckCard(nextCommon)) {
                game->updateShotClock();
            }
            nextCommon = (nextCommon + 1) % game->getNumSpeedFrogCommonStacks();
            nextDeckPlay = now + kDeckPlaySeconds;
            manager.waitForIdle();
        }
        if (game->getState() == GameState::Playing && now > game->getShotClockDeadline()) {
            game->endGame(EndReason::ShotClock);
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
    manager.shutdown();
    return out;
}
}  // namespace

class AIWholeGameTest : public ::testing::TestWithParam<std::tuple<GameType, int32_t>> {};

TEST_P(AIWholeGameTest, ComputersPlayFromTheDealToTheEnd) {
    const auto [gameType, players] = GetParam();
    const Outcome first = playGame(gameType, players, 7);
    EXPECT_EQ(first.state, GameState::Over);
    EXPECT_TRUE(first.reason == EndReason::WinnerWentOut || first.reason == EndReason::ShotClock)
        << static_cast<int32_t>(first.reason);
    size_t computerMoves = 0;
    for (const AIMoveRecord& r : first.moves) {
        computerMoves += r.player != 255 && r.player > 0 ? 1 : 0;
        EXPECT_NE(r.player, 0) << "the local seat stays idle";
    }
    EXPECT_GT(computerMoves, 5u);
    if (gameType == GameType::Golf) {
        EXPECT_EQ(first.reason, EndReason::ShotClock);  // a Golf waste always holds a card
    }
    const Outcome again = playGame(gameType, players, 7);
    EXPECT_EQ(again.moves, first.moves) << "a seed gives one game";
}

INSTANTIATE_TEST_SUITE_P(EveryType, AIWholeGameTest,
                         ::testing::Values(std::make_tuple(GameType::Klondike, 3),
                                           std::make_tuple(GameType::Freecell, 2),
                                           std::make_tuple(GameType::Thirteen, 4),
                                           std::make_tuple(GameType::Golf, 3),
                                           std::make_tuple(GameType::SpeedFrog, 4)));
