/*
 * Tests CLIGameInstance's card pool and where Speed Frog frogs stand. The pool test deals more
 * cards than kCardPoolSize, then returns them with releaseCard. The frog tests start games through
 * ClientGameFixture and move players with setProgress. runFrogs then steps every frog until all
 * hops finish, and the tests check path points, stacking levels 15 units apart and how frogs drop
 * when one below them leaves. The last tests rebuild the table from a saved game by undo, hint
 * take-back and a server game state, and expect each frog at its player's progress.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/FrogObject.h"
#include "tests/support/ClientGameFixture.h"

namespace {

TEST(ClientCardPool, DealingPastThePoolMakesNewCardsAndReleasingKeepsThem) {
    CLIGameInstance game;
    const int32_t pool = CLIGameInstance::kCardPoolSize;
    std::vector<CMNCard*> dealt;
    for (int32_t i = 0; i < pool + 30; ++i) {
        // Every card dealt must be a client-side CLICard, even when dealing goes past the pool's
        // size.
        CMNCard* card = game.createCard();
        ASSERT_NE(card, nullptr);
        EXPECT_NE(dynamic_cast<CLICard*>(card), nullptr);
        dealt.push_back(card);
    }
    EXPECT_EQ(game.getCardPoolSize(), 0u);
    // The number of cards made equals the number dealt, and none is left in the pool.
    EXPECT_EQ(game.getCardsAllocated(), pool + 30);

    for (CMNCard*& card : dealt) {
        game.releaseCard(card);
        // releaseCard takes the pointer by reference and sets the caller's copy to null.
        EXPECT_EQ(card, nullptr);
    }
    EXPECT_EQ(game.getCardPoolSize(), static_cast<size_t>(pool + 30));
    // Released cards go into the pool rather than being freed, so the number made stays the same.
    EXPECT_EQ(game.getCardsAllocated(), pool + 30);

    // The next deal reuses them: nothing new is made.
    CMNCard* again = game.createCard();
    EXPECT_EQ(game.getCardsAllocated(), pool + 30);
    game.releaseCard(again);
}

class ClientFrogPath : public ClientGameFixture {
protected:
    // Lets every frog finish its hops.
    void runFrogs() {
        // Up to 200 frames of 0.02 s each (4 s of app time) pass, stopping as soon as no frog is
        // mid-hop or has hops queued.
        for (int frame = 0; frame < 200; ++frame) {
            setTime(gAppTime.load() + 0.02);
            bool busy = false;
            for (int32_t p = 0; p < game->getNumPlayers(); ++p) {
                FrogObject* frog = player(p)->getFrog();
                frog->update(0.02f);
                // A frog counts as busy while it is not idle or still has queued hops.
                busy = busy || frog->getState() != eFrogIdle || frog->queuedHops() > 0;
            }
            if (!busy) {
                return;
            }
        }
        ADD_FAILURE() << "the frogs never came to rest";
    }

    // Where a player's frog should stand: the step's path point, 15 units up
    // per level.
    struct FrogPlace {
        int32_t step;
        int32_t level;
        gfx::Vec3 at;
    };
    void expectFrogAt(int32_t p, const FrogPlace& place, const std::string& when) {
        const FrogObject* frog = player(p)->getFrog();
        ASSERT_NE(frog, nullptr) << when;
        EXPECT_EQ(frog->getCurrentStep(), place.step) << when << ", player " << p;
        EXPECT_EQ(frog->getCurrentLevel(), place.level) << when << ", player " << p;
        EXPECT_FLOAT_EQ(frog->getPosition().x, place.at.x) << when << ", player " << p;
        EXPECT_FLOAT_EQ(frog->getPosition().y, place.at.y) << when << ", player " << p;
        EXPECT_FLOAT_EQ(frog->getPosition().z, place.at.z) << when << ", player " << p;
    }
};

TEST_F(ClientFrogPath, PathPointsBelowTheStartAndPastTheEnd) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 1));
    // Steps below the start give the start point, and step 50 gives the finish point.
    const gfx::Vec3 start = game->getFrogPathPoint(-3, 0);
    EXPECT_FLOAT_EQ(start.x, -505.0f);
    EXPECT_FLOAT_EQ(start.z, -100.0f);
    const gfx::Vec3 finish = game->getFrogPathPoint(50, 0);
    EXPECT_FLOAT_EQ(finish.x, 143.0f);
    EXPECT_FLOAT_EQ(finish.y, 19.0f);
    EXPECT_FLOAT_EQ(finish.z, 247.0f);
    const gfx::Vec3 raised = game->getFrogPathPoint(12, 2);
    // Level 2 at step 12 is 30 above level 0, whose height of 1 matches the start frogs' ground
    // level.
    EXPECT_FLOAT_EQ(raised.y, 31.0f);
    // The stack point of a step with several frogs stands on the others.
    EXPECT_FLOAT_EQ(game->getFrogStackPoint(46).y, 19.0f);
}

TEST_F(ClientFrogPath, TheFourthFrogOnAStepLandsOnTheOtherThree) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 4));
    for (int32_t p = 0; p < 3; ++p) {
        player(p)->setProgress(12, false);
        runFrogs();
        EXPECT_EQ(player(p)->getFrog()->getCurrentStep(), 12);
        // Each frog arriving at step 12 lands one level above the frogs already there, so player p
        // ends on level p.
        EXPECT_EQ(player(p)->getFrog()->getCurrentLevel(), p);
    }
    EXPECT_EQ(game->countFrogsAt(12), 3);

    gfx::Vec3 target;
    int32_t level = -1;
    game->findFrogLandingPoint(12, target, level, player(3));
    EXPECT_EQ(level, 3);
    // Three frogs below put the fourth on level 3, which is 3 × 15 = 45 above the ground point.
    EXPECT_FLOAT_EQ(target.y, game->getFrogPathPoint(12, 0).y + 45.0f);

    // The frogs stack 15 apart; the step's stack point is the top one's.
    EXPECT_FLOAT_EQ(game->getFrogStackPoint(12).y, game->getFrogPathPoint(12, 0).y + 30.0f);

    // At the start, frogs share the ground; past the end there is no level.
    game->findFrogLandingPoint(0, target, level, player(3));
    // At step 0 the landing point is the ground, even with three frogs there. Past the end the
    // level is 0.
    EXPECT_FLOAT_EQ(target.y, game->getFrogPathPoint(0, 0).y);
    game->findFrogLandingPoint(46, target, level, player(3));
    EXPECT_EQ(level, 0);
}

TEST_F(ClientFrogPath, AFrogLeavingAStepLetsTheOnesAboveItDrop) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    for (int32_t p = 0; p < 3; ++p) {
        player(p)->setProgress(5, false);
        runFrogs();
    }
    // The frog at level 0 on step 5 leaves; each frog above it gets one queued hop down, and the
    // leaving frog gets none.
    game->lowerFrogsAbove(5, 0);
    EXPECT_EQ(player(0)->getFrog()->queuedHops(), 0u);
    EXPECT_EQ(player(1)->getFrog()->queuedHops(), 1u);
    EXPECT_EQ(player(2)->getFrog()->queuedHops(), 1u);
}

TEST_F(ClientFrogPath, FrogsAtTheStartStandOnEachOtherAfterEveryBuildOfTheTable) {
    const FrogPlace start[] = {
        {0, 0, {-505, 1, -100}}, {0, 1, {-505, 16, -100}}, {0, 2, {-505, 31, -100}}};
    // A second build of the same table makes new frogs: the old ones are
    // not counted.
    for (const int builds : {1, 2}) {
        // Each pass starts a fresh game. The second pass then asks for one more load of the same
        // table.
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
        for (int again = 1; again < builds; ++again) {
            game->requestGameLoad();
            ASSERT_TRUE(waitForLoad());
        }
        for (int32_t p = 0; p < 3; ++p) {
            expectFrogAt(p, start[p], std::to_string(builds) + " build(s)");
        }
    }
}

TEST_F(ClientFrogPath, WhenTheBottomFrogLeavesTheStartTheOthersDropOntoIt) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 4));
    player(0)->setProgress(1, false);
    runFrogs();
    // Step 1 is 30 further along z than the start. The three frogs left behind each drop one
    // level.
    expectFrogAt(0, {1, 0, {-505, 1, -70}}, "hopped away");
    expectFrogAt(1, {0, 0, {-505, 1, -100}}, "dropped");
    expectFrogAt(2, {0, 1, {-505, 16, -100}}, "dropped");
    expectFrogAt(3, {0, 2, {-505, 31, -100}}, "dropped");
}

// Undo, the hint's take-back and an Internet game's state build the table
// again from a saved game: each frog stands at its player's progress.
TEST_F(ClientFrogPath, ATableBuiltFromASavedGamePutsEveryFrogAtItsProgress) {
    enum class Rebuild { Undo, HintTakeBack, InternetGameState };
    const struct {
        Rebuild how;
        const char* name;
    } rebuilds[] = {{Rebuild::Undo, "undo"},
                    {Rebuild::HintTakeBack, "hint take-back"},
                    {Rebuild::InternetGameState, "Internet game state"}};
    // Two frogs share step 10 and stack on levels 0 and 1, while the third stays at the start.
    const uint32_t progress[] = {10, 10, 0};
    const FrogPlace expected[] = {
        {10, 0, {-361, 1, 20}}, {10, 1, {-361, 16, 20}}, {0, 0, {-505, 1, -100}}};
    for (const auto& rebuild : rebuilds) {
        // Each pass starts idle, since the Internet pass logs the session in. The session is set
        // idle again after the loop for the same reason.
        session.setSessionState(eSessionIdle);
        game->resetGame();
        ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
        game->setState(GameState::Playing);
        CMNGameStateRecord saved;
        // Writing the live state gives a record with all three players, and only their progress is
        // changed below.
        game->writeGameState(saved);
        ASSERT_EQ(saved.players.size(), 3u);
        for (size_t p = 0; p < 3; ++p) {
            saved.players[p].progress = static_cast<int32_t>(progress[p]);
        }
        switch (rebuild.how) {
            case Rebuild::Undo:
                // A fresh undo ring gets one snapshot, whose slot 0 is then overwritten with the
                // edited record before undoing.
                game->resetUndoRing();
                game->saveUndoSnapshot();
                (*game->undoRing)[0] = saved;
                game->undoMove();
                break;
            case Rebuild::HintTakeBack:
                game->hintSavedState = saved;
                game->takeBackHintMove();
                break;
            case Rebuild::InternetGameState:
                // readServerGameState is called only with the session logged in. The rebuild
                // itself comes from the separate load request.
                session.setSessionState(eSessionLoggedIn);
                ASSERT_TRUE(game->readServerGameState(saved));
                game->requestGameLoad();
                break;
        }
        ASSERT_TRUE(waitForLoad()) << rebuild.name;
        for (int32_t p = 0; p < 3; ++p) {
            ASSERT_EQ(player(p)->getProgress(), progress[p]) << rebuild.name;
            expectFrogAt(p, expected[p], rebuild.name);
        }
    }
    session.setSessionState(eSessionIdle);
}

}  // namespace
