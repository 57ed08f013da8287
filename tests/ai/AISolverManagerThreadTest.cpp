#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <thread>

#include "ai/AISolverManager.h"
#include "core/AppClock.h"
#include "platform/Event.h"
#include "platform/Random.h"
#include "tests/ai/AIPlannedGame.h"

namespace {
// The sleep seam of the searches, steered by each test.
std::atomic<AISolverManager*> steered{nullptr};
plat::Event* entered = nullptr;
plat::Event* release = nullptr;
std::atomic<bool> hintAsked{false};

void noSleep(uint32_t) {}

// Holds the first computer search at its first sleep until released.
void blockingSleep(uint32_t) {
    entered->set();
    release->wait(plat::kWaitForever);
}

// Asks for a hint from inside the first computer expansion.
void hintingSleep(uint32_t ms) {
    if (ms == 20 && !hintAsked.exchange(true)) {
        steered.load()->requestMoves(true);
    }
}

class AISolverManagerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAppTime.store(500.0);
        plat::randomSeed(3);
        manager = std::make_unique<AISolverManager>();
        steered.store(manager.get());
        manager->setSleepFunction(noSleep);
        hintAsked.store(false);
    }
    void TearDown() override {
        manager->shutdown();
        game.reset();
        steered.store(nullptr);
    }
    void makeGame(int32_t type, int32_t players) {
        game = AIPlannedGame::make(*manager, type, players);
    }

    std::unique_ptr<AISolverManager> manager;
    std::unique_ptr<AIPlannedGame> game;
};
}  // namespace

TEST_F(AISolverManagerThreadTest, StopBeforeAnyCycleReturns) {
    makeGame(eGameTypeKlondike, 2);
    // No thread at all: no cycle ever ran, so no idle was ever signalled.
    manager->startGame(*game);
    EXPECT_TRUE(manager->hasSolver());
    manager->stopGame();
    EXPECT_FALSE(manager->hasSolver());
    EXPECT_FALSE(manager->isActive());
    // And with the thread racing the stop.
    ASSERT_TRUE(manager->startThread());
    manager->startGame(*game);
    manager->stopGame();
    EXPECT_FALSE(manager->hasSolver());
    EXPECT_FALSE(manager->isCycleRunning());
}

TEST_F(AISolverManagerThreadTest, StopDuringACycleWaitsForItsEnd) {
    plat::Event in(plat::Event::Reset::Manual);
    plat::Event out(plat::Event::Reset::Manual);
    entered = &in;
    release = &out;
    manager->setSleepFunction(blockingSleep);
    makeGame(eGameTypeKlondike, 3);
    ASSERT_TRUE(manager->startThread());
    manager->startGame(*game);
    ASSERT_TRUE(in.wait(plat::kWaitForever));
    EXPECT_TRUE(manager->isCycleRunning());
    std::atomic<bool> returned{false};
    std::atomic<bool> runningAtReturn{true};
    std::thread stopper([&] {
        manager->stopGame();
        runningAtReturn.store(manager->isCycleRunning());
        returned.store(true);
    });
    // The cycle is held inside a search: stopGame cannot have returned.
    EXPECT_FALSE(returned.load());
    out.set();
    stopper.join();
    EXPECT_TRUE(returned.load());
    EXPECT_FALSE(runningAtReturn.load());
    EXPECT_FALSE(manager->hasSolver());
    for (uint8_t p = 0; p < 4; ++p) {
        EXPECT_EQ(manager->getQueuedMoveCount(p), 0u);
    }
}

TEST_F(AISolverManagerThreadTest, StopBetweenCyclesAndAPlanForEveryComputer) {
    makeGame(eGameTypeFreecell, 4);
    ASSERT_TRUE(manager->startThread());
    manager->startGame(*game);
    manager->waitForIdle();
    EXPECT_GE(manager->getCycleCount(), 1u);
    EXPECT_EQ(manager->getQueuedMoveCount(0), 0u);  // no hint asked for
    for (uint8_t p = 1; p < 4; ++p) {
        EXPECT_GT(manager->getQueuedMoveCount(p), 0u) << int(p);
    }
    manager->stopGame();
    EXPECT_FALSE(manager->hasSolver());
    // Work after the stop starts no cycle.
    const uint32_t cycles = manager->getCycleCount();
    manager->signalWork();
    manager->waitForIdle();
    EXPECT_EQ(manager->getCycleCount(), cycles);
}

TEST_F(AISolverManagerThreadTest, NoCycleBeforeTheFirstGame) {
    makeGame(eGameTypeKlondike, 3);
    ASSERT_TRUE(manager->startThread());
    // Work signalled before any game (a think step's re-plan, a hint) must
    // not run a cycle: the settings it would read are not written yet.
    manager->replan(1);
    manager->requestMoves(true);
    manager->waitForIdle();
    EXPECT_EQ(manager->getCycleCount(), 0u);
    EXPECT_FALSE(manager->isCycleRunning());
    // Nor keep the first game from being planned.
    manager->startGame(*game);
    manager->waitForIdle();
    EXPECT_GE(manager->getCycleCount(), 1u);
    EXPECT_FALSE(manager->isMoveRequested());
    for (uint8_t p = 0; p < 3; ++p) {
        EXPECT_GT(manager->getQueuedMoveCount(p), 0u) << int(p);
    }
}

TEST_F(AISolverManagerThreadTest, WorkAroundAStopDoesNotStallTheNextGame) {
    struct Case {
        const char* what;
        bool signalBeforeStop;  // the game's last move, reported just before the stop
        bool signalWhileStopped;
        bool hintWhileStopped;
    };
    const Case cases[] = {
        {"work pending at the stop", true, false, false},
        {"work signalled between games", false, true, false},
        {"a hint asked for between games", false, false, true},
        {"all of them", true, true, true},
    };
    makeGame(eGameTypeFreecell, 3);
    manager->startGame(*game);  // no thread yet: the signal stays pending
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.signalBeforeStop) {
            manager->signalWork();
            EXPECT_GT(manager->getPendingWork(), 0);
        }
        manager->stopGame();
        if (c.signalWhileStopped) {
            manager->replan(2);
        }
        if (c.hintWhileStopped) {
            manager->requestMoves(true);
        }
        EXPECT_FALSE(manager->getWorkEvent().isSet());
        manager->startGame(*game);
        EXPECT_TRUE(manager->getWorkEvent().isSet()) << "the new game wakes the thread";
        EXPECT_EQ(manager->getPendingWork(), 1);
    }
    // And the thread plans it.
    ASSERT_TRUE(manager->startThread());
    manager->waitForIdle();
    for (uint8_t p = 0; p < 3; ++p) {
        EXPECT_GT(manager->getQueuedMoveCount(p), 0u) << int(p);
    }
}

TEST_F(AISolverManagerThreadTest, ReplanWakesTheThreadForThatPlayerOnly) {
    makeGame(eGameTypeKlondike, 3);
    ASSERT_TRUE(manager->startThread());
    manager->startGame(*game);
    manager->waitForIdle();
    ASSERT_GT(manager->getQueuedMoveCount(1), 0u);
    ASSERT_GT(manager->getQueuedMoveCount(2), 0u);
    // Player 2 drops the rest of its plan: one more cycle plans it again.
    const size_t keptByPlayer1 = manager->getQueuedMoveCount(1);
    const uint32_t cycles = manager->getCycleCount();
    manager->replan(2);
    manager->waitForIdle();
    EXPECT_EQ(manager->getCycleCount(), cycles + 1);
    EXPECT_GT(manager->getQueuedMoveCount(2), 0u);
    EXPECT_EQ(manager->getQueuedMoveCount(1), keptByPlayer1);
    EXPECT_EQ(manager->getQueuedMoveCount(0), 0u);
}

TEST_F(AISolverManagerThreadTest, HintRequestInterruptsAComputerSearch) {
    manager->setSleepFunction(hintingSleep);
    makeGame(eGameTypeKlondike, 2);
    ASSERT_TRUE(manager->startThread());
    manager->startGame(*game);
    manager->waitForIdle();
    EXPECT_TRUE(hintAsked.load());
    EXPECT_FALSE(manager->isMoveRequested());
    // Player 0 got its hint, and the interrupted computer was searched again.
    EXPECT_GT(manager->getQueuedMoveCount(0), 0u);
    EXPECT_GT(manager->getQueuedMoveCount(1), 0u);
    // Clearing the flag signalled work: one more cycle followed.
    EXPECT_GE(manager->getCycleCount(), 2u);
}

TEST_F(AISolverManagerThreadTest, MovesMadeClearTheRightQueues) {
    struct Case {
        const char* what;
        bool onePile;
        uint8_t player, sourceKind, destinationKind;
        bool cleared[4];
    };
    const Case cases[] = {
        {"player 2 onto a common stack", false, 2, 2, 3, {true, true, false, true}},
        {"player 2 off a common stack", false, 2, 3, 2, {true, true, false, true}},
        {"player 2 between own tableaus", false, 2, 2, 2, {false, false, false, false}},
        {"a card put on a common stack", true, 255, 0, 3, {true, true, true, true}},
        {"a card put on a Speed Frog common stack", true, 255, 0, 11, {true, true, true, true}},
    };
    makeGame(eGameTypeKlondike, 4);
    std::deque<AIMoveRecord> taken;
    // Before startGame nothing is recorded.
    manager->onMakeMove(1, 2, 0, 3, 0, 1, 10, 5.0f);
    manager->onMakeMove(3, 0, 0x15, 5.0f);
    manager->takeMovesMade(taken);
    EXPECT_TRUE(taken.empty());
    manager->startGame(*game);  // no thread: the queues stay as pushed
    for (const Case& c : cases) {
        for (uint8_t p = 0; p < 4; ++p) {
            std::deque<AIMove> plan{AIMove{0x12, 0x22, 1}};
            manager->clearMoves(p);
            manager->pushMoves(plan, p);
        }
        if (c.onePile) {
            manager->onMakeMove(c.destinationKind, 1, 0x15, 5.0f);
        } else {
            manager->onMakeMove(c.player, c.sourceKind, 0, c.destinationKind, 1, 1, 40, 5.0f);
        }
        for (uint8_t p = 0; p < 4; ++p) {
            EXPECT_EQ(manager->getQueuedMoveCount(p), c.cleared[p] ? 0u : 1u)
                << c.what << ", player " << int(p);
        }
    }
    manager->takeMovesMade(taken);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0], (AIMoveRecord{0x02, 0x13, 1, 2}));
    EXPECT_EQ(taken[3], (AIMoveRecord{254, 0x13, 0x15, 255}));
    EXPECT_EQ(manager->getPoints(2), 40);
    EXPECT_FLOAT_EQ(manager->getShotClockDeadline(), 5.0f);
}

TEST(AISolverManagerProcessTest, BuiltStartedAndStoppedExplicitly) {
    EXPECT_EQ(gAISolverManager, nullptr);
    createAISolverManager();
    ASSERT_NE(gAISolverManager, nullptr);
    EXPECT_TRUE(gAISolverManager->isThreadRunning());
    EXPECT_EQ(getMovePlanner(), gAISolverManager);
    destroyAISolverManager();
    EXPECT_EQ(gAISolverManager, nullptr);
    EXPECT_EQ(getMovePlanner(), nullptr);
    destroyAISolverManager();  // twice is harmless
}
