/*
 * Drives the table's mouse input through CLIGameInstance in games that each test builds with
 * makeGame. The covered behaviour is picking scene objects by ray, lifting face-up cards into a
 * held hand that follows the pointer, choosing a drop target, double clicks, releases that land at
 * once or fly back, seat zones that aim the camera, and clicks after the game is over. Tests lay
 * out piles with clearPile, deal and place. They then feed rays from rayAt into onLeftMouseDown,
 * onMouseMove, onLeftMouseUp and onLeftDoubleClick. Flights are advanced with frame or frames, and
 * the tests then read heldHand, animatedMoves, card counts and pile locks.
 */
#include <gtest/gtest.h>

#include "engine/scene/PlayerZone.h"
#include "tests/client/FlightTableFixture.h"
#include "tests/support/RulesPrinters.h"

namespace {

// A lesson whose checkZoomStart answers false for every player, so a press on a seat zone must not
// start aiming the camera while it is the active tutorial.
class RefusingLesson : public ClientTutorial {
public:
    bool checkZoomStart(CMNPlayer*) override { return false; }
};

// Adds readyTableau to the flight fixture so most tests start from the same three-card tableau.
class TableInput : public FlightTableTest {
protected:
    // The local player's first tableau at the origin holding 9 of spades
    // face down, 8 of hearts and 7 of clubs face up.
    CLIStack* readyTableau() {
        CLIStack* t = tableau(0, 0);
        // The pile is cleared first so it holds exactly the three dealt cards, whatever the deal
        // put there.
        clearPile(*t);
        deal(*t, 9, Suit::Spades, false);
        deal(*t, 8, Suit::Hearts, true);
        deal(*t, 7, Suit::Clubs, true);
        // The tests press rayAt(0, 30) to hit the 8 of hearts and rayAt(0, 39) to hit the
        // face-down 9, so those offsets depend on the pile sitting at the origin.
        place(*t, 0, 0);
        return t;
    }
};

}  // namespace

// pickSceneObject returns the nearest pickable object the ray hits, and between two objects at
// equal distance it returns the one added later.
TEST_F(TableInput, PicksTheNearestPickableObjectAndOnATieTheLaterOne) {
    makeGame(GameType::Klondike, 2);
    auto box = [&](float y) {
        auto object = std::make_unique<SceneObject>();
        object->localBoxMin = {-10, 0, -10};
        object->localBoxMax = {10, 1, 10};
        object->setPosition(0, y, 0);
        SceneObject* raw = object.get();
        game->addSceneObject(std::move(object));
        return raw;
    };
    // The downward ray meets the boxes raised to 5 before the one at 0, and the two raised boxes
    // tie on distance.
    SceneObject* low = box(0);
    SceneObject* high = box(5);
    SceneObject* highLater = box(5);
    const ScenePointer down = rayAt(0, 0);
    EXPECT_EQ(game->pickSceneObject(down.origin, down.direction), highLater);
    // An object that is not pickable is passed over, so the tie falls to the earlier box and then
    // to the lower one.
    highLater->setPickable(false);
    EXPECT_EQ(game->pickSceneObject(down.origin, down.direction), high);
    high->setPickable(false);
    EXPECT_EQ(game->pickSceneObject(down.origin, down.direction), low);
    // A ray far outside every box hits nothing and yields nullptr.
    const ScenePointer nowhere = rayAt(5000, 5000);
    EXPECT_EQ(game->pickSceneObject(nowhere.origin, nowhere.direction), nullptr);
}

TEST_F(TableInput, PressLiftsTheFaceUpCardsAndTheHandFollowsThePointerOverTallerPiles) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = readyTableau();
    // On the 8 of hearts, where the 7 of clubs does not cover it.
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    CLIStack* hand = game->heldHand;
    // The press splits the 8 and the 7 off into a new hand and leaves only the face-down 9 in the
    // tableau.
    EXPECT_EQ(t->getNumCards(), 1);
    ASSERT_EQ(hand->getNumCards(), 2);
    EXPECT_EQ(hand->getBottomCard()->getRank(), 8);
    EXPECT_TRUE(game->isInScene(hand));
    EXPECT_TRUE(game->isHeldHand(hand));
    // The height is checked as 2 + 20 = 22, and the follow steps below keep it at 22 until a
    // taller pile passes under the hand.
    EXPECT_FLOAT_EQ(hand->position.y, 2.0f + 20.0f);
    EXPECT_FLOAT_EQ(hand->position.x, 0.0f);
    // pickUpTime is stamped with the app time at the moment of the press.
    EXPECT_FLOAT_EQ(hand->pickUpTime, gAppTime.load());

    // The hand keeps its offset from the grab point.
    game->pickRayOrigin = {100, 700, 30};
    game->pickRayDir = {0, -1, 0};
    // followHeldHand uses pickRayOrigin and pickRayDir as they are set here, not a ray passed to
    // it.
    game->followHeldHand();
    EXPECT_FLOAT_EQ(hand->position.x, 100.0f);
    EXPECT_FLOAT_EQ(hand->position.z, -5.0f);
    EXPECT_FLOAT_EQ(hand->position.y, 22.0f);

    // Over the stock of 24 cards (top at 24) it rises to 3 above, and stays up.
    CLIStack* stock = pile(player(0)->getStock());
    ASSERT_EQ(stock->getNumCards(), 24);
    // Placing the stock at x 100, z -5 puts it right under the hand, so the hand has to clear its
    // 24 cards.
    place(*stock, 100, -5);
    game->followHeldHand();
    EXPECT_FLOAT_EQ(hand->position.y, 27.0f);
    game->pickRayOrigin = {400, 700, 30};
    game->followHeldHand();
    EXPECT_FLOAT_EQ(hand->position.x, 400.0f);
    EXPECT_FLOAT_EQ(hand->position.y, 27.0f);
}

TEST_F(TableInput, PressesThatLiftNothing) {
    makeGame(GameType::Klondike, 2);
    readyTableau();
    // A face-down card, empty table, a locked pile.
    game->onLeftMouseDown(rayAt(0, 39));
    game->onLeftMouseUp(rayAt(0, 39));
    EXPECT_EQ(game->heldHand, nullptr);
    // y 500 is off every pile, so the press lifts nothing and starts no flight.
    game->onLeftMouseDown(rayAt(0, 500));
    EXPECT_EQ(game->heldHand, nullptr);
    EXPECT_TRUE(game->animatedMoves.empty());
}

TEST_F(TableInput, EveryInputBlockerIgnoresPressReleaseAndDoubleClick) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = readyTableau();
    // Pointer-to-member flags let one loop set each blocker through (*game).*blocker, check that
    // the press lifts nothing, and clear the flag again before the next one.
    bool CLIGameInstance::*blockers[] = {
        &CLIGameInstance::finalMovePlaying, &CLIGameInstance::finishingRound,
        &CLIGameInstance::pausedMark, &CLIGameInstance::hintMode, &CLIGameInstance::undoPrompt};
    for (bool CLIGameInstance::*blocker : blockers) {
        (*game).*blocker = true;
        game->onLeftMouseDown(rayAt(0, 30));
        EXPECT_EQ(game->heldHand, nullptr);
        // The tableau keeps all 3 cards, so the ignored press did not split anything off.
        EXPECT_EQ(t->getNumCards(), 3);
        (*game).*blocker = false;
    }
    // A held hand is not released while a blocker is set.
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // hintMode is one of the blockers: both the release and the double click are ignored while it
    // is set, so the hand stays held.
    game->hintMode = true;
    game->onLeftMouseUp(rayAt(0, 30));
    game->onLeftDoubleClick(rayAt(0, 30));
    EXPECT_NE(game->heldHand, nullptr);
    game->hintMode = false;
    // With the blocker cleared, the quick release puts the two cards straight back and the tableau
    // has 3 again.
    game->onLeftMouseUp(rayAt(0, 30));
    EXPECT_EQ(game->heldHand, nullptr);
    EXPECT_EQ(t->getNumCards(), 3);
}

TEST_F(TableInput, DropTargetByLargestOverlapInListOrderUnlessTheLastDestinationTies) {
    makeGame(GameType::Klondike, 2);
    CLIStack* foundation = common(0);
    CLIStack* t0 = tableau(0, 0);
    CLIStack* t1 = tableau(0, 1);
    clearPile(*t0);
    clearPile(*t1);
    // The ace of clubs on the foundation and the 3 of hearts on t0 both accept the 2 of clubs, so
    // both are valid targets.
    deal(*foundation, 1, Suit::Clubs, true);
    deal(*t0, 3, Suit::Hearts, true);
    deal(*t1, 2, Suit::Clubs, true);
    // Both candidates under the hand alike: equal overlap.
    place(*foundation, 0, 0);
    place(*t0, 0, 0);
    // t1 held only the 2 of clubs, so the split hand is that single card and t1 is left empty.
    CLIStack* hand = splitHand(*t1, 1);
    // At 30 above the shared origin, the hand overlaps the foundation and t0 equally.
    hand->setPosition(0, 30, 0);

    bool recently = false;
    // On equal overlap the foundation wins because it comes first in the candidate list.
    EXPECT_EQ(game->findDropStack(*hand, recently), foundation);
    EXPECT_TRUE(recently);  // the common stacks were touched when play began
    // Two seconds later the common stacks no longer count as recently changed, so recently comes
    // back false.
    gAppTime = gAppTime.load() + 2.0;
    EXPECT_EQ(game->findDropStack(*hand, recently), foundation);
    EXPECT_FALSE(recently);

    // Once t0 is the player's last destination, it wins the tie over the foundation.
    player(0)->setLastDestStack(t0);
    EXPECT_EQ(game->findDropStack(*hand, recently), t0);
    // Locked piles are skipped: with t0 locked the foundation is chosen, and with both locked
    // there is no target.
    t0->locked = true;
    EXPECT_EQ(game->findDropStack(*hand, recently), foundation);
    foundation->locked = true;
    EXPECT_EQ(game->findDropStack(*hand, recently), nullptr);
    foundation->locked = false;
    t0->locked = false;

    // A pile that refuses the hand is never the target, however large its overlap.
    t0->getTopCard()->setSuit(Suit::Spades);
    EXPECT_EQ(game->findDropStack(*hand, recently), foundation);
    // Off to the side: less overlap loses to more.
    place(*foundation, 20, 0);
    t0->getTopCard()->setSuit(Suit::Hearts);
    player(0)->setLastDestStack(nullptr);
    EXPECT_EQ(game->findDropStack(*hand, recently), t0);
}

TEST_F(TableInput, DoubleClickSendsATableauCardToTheFirstCommonStackThatTakesIt) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = tableau(0, 0);
    clearPile(*t);
    // The tableau holds only the 2 of clubs. common(0) has a heart ace and refuses it, while
    // common(1) and common(2) both accept it, so the first one that accepts must be chosen.
    deal(*t, 2, Suit::Clubs, true);
    place(*t, 0, 0);
    deal(*common(0), 1, Suit::Hearts, true);
    deal(*common(1), 1, Suit::Clubs, true);
    deal(*common(2), 1, Suit::Clubs, true);
    const int32_t pointsBefore = player(0)->getPoints();

    game->onLeftMouseDown(rayAt(0, 0));
    ASSERT_NE(game->heldHand, nullptr);
    game->onLeftDoubleClick(rayAt(0, 0));
    EXPECT_EQ(game->heldHand, nullptr);
    // A local click lands at once, through the rules.
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(common(1)->getNumCards(), 2);
    EXPECT_EQ(common(2)->getNumCards(), 1);
    EXPECT_TRUE(t->isEmpty());
    // Playing to a common stack adds points, and the move leaves both piles unlocked because it
    // lands without a flight.
    EXPECT_GT(player(0)->getPoints(), pointsBefore);
    EXPECT_FALSE(common(1)->locked);
    EXPECT_FALSE(t->locked);
    // The release that follows the double click finds no held hand and changes nothing more.
    game->onLeftMouseUp(rayAt(0, 0));
    EXPECT_EQ(common(1)->getNumCards(), 2);

    // From a common stack a double click does nothing beyond the press.
    place(*common(1), 300, 0);
    game->onLeftMouseDown(rayAt(300, 0));
    ASSERT_NE(game->heldHand, nullptr);
    game->onLeftDoubleClick(rayAt(300, 0));
    // The hand lifted from the common stack stays held after the double click.
    EXPECT_NE(game->heldHand, nullptr);
}

// A double click as the mouse gives it: the first click puts the card back at
// once, and the second press, before any frame, lifts it again and plays it.
TEST_F(TableInput, ADoubleClickAfterAQuickPutBackPlaysTheCard) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = tableau(0, 0);
    clearPile(*t);
    deal(*t, 2, Suit::Clubs, true);
    place(*t, 0, 0);
    // The common stacks are spread from x 400 in steps of 100, so none lies under the tableau at
    // the origin and only the double click can reach them.
    for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
        place(*common(i), 400 + 100 * i, 0);
    }
    // Only common(1) gets the ace of clubs, so it is the one stack that takes the 2.
    deal(*common(1), 1, Suit::Clubs, true);

    game->onLeftMouseDown(rayAt(0, 0));
    CLIStack* first = game->heldHand;
    ASSERT_NE(first, nullptr);
    // A quick release kills the first hand and returns its card to the tableau at once, without
    // waiting for a frame.
    game->onLeftMouseUp(rayAt(0, 0));
    ASSERT_TRUE(first->dead);
    ASSERT_EQ(t->getNumCards(), 1);

    // The second press comes before any frame, so it must lift a new hand rather than reuse the
    // dead one.
    game->onLeftMouseDown(rayAt(0, 0));
    ASSERT_NE(game->heldHand, nullptr) << "the second press lifted nothing";
    EXPECT_NE(game->heldHand, first);
    game->onLeftDoubleClick(rayAt(0, 0));
    game->onLeftMouseUp(rayAt(0, 0));
    EXPECT_EQ(common(1)->getNumCards(), 2);
    EXPECT_TRUE(t->isEmpty());
}

TEST_F(TableInput, ReleaseOnTheOwnPileQuickAtOnceSlowFlyingAndNowhereByTheRecentChange) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = readyTableau();

    // Quick, without moving: back at once, no flight.
    game->onLeftMouseDown(rayAt(0, 30));
    CLIStack* hand = game->heldHand;
    ASSERT_NE(hand, nullptr);
    // A release without movement puts the cards back at once and marks the hand dead.
    game->onLeftMouseUp(rayAt(0, 30));
    EXPECT_EQ(t->getNumCards(), 3);
    EXPECT_TRUE(hand->dead);
    EXPECT_TRUE(game->animatedMoves.empty());
    // The dead hand is removed from the scene on the next frame.
    frame();
    EXPECT_FALSE(game->isInScene(hand));

    // After moving the pointer: a short flight back.
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // A pointer move of even 1 unit turns the release into a 0.025 s flight back, and the pile
    // stays locked until the flight lands.
    game->onMouseMove(rayAt(0, 31));
    game->onLeftMouseUp(rayAt(0, 31));
    ASSERT_EQ(game->animatedMoves.size(), 1u);
    EXPECT_DOUBLE_EQ(game->animatedMoves.front()->duration, 0.025);
    EXPECT_TRUE(t->locked);
    // 0.05 s of frames outlasts the 0.025 s flight.
    frames(0.05);
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(t->getNumCards(), 3);
    EXPECT_FALSE(t->locked);

    // Released over an empty common stack that changed a moment ago and
    // refuses it: flies back over 0.19 s.
    CLIStack* foundation = common(0);
    // The foundation is empty, so it refuses the 8, and its change time is set to now so the
    // release takes the recent-change path.
    place(*foundation, 600, 0);
    foundation->setChangeTime(gAppTime.load());
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // The hand is moved by setting its position directly, so the foundation lies under it when the
    // release happens.
    game->heldHand->setPosition(600, 30, 0);
    game->onMouseMove(rayAt(600, 0));
    game->onLeftMouseUp(rayAt(600, 0));
    ASSERT_EQ(game->animatedMoves.size(), 1u);
    EXPECT_DOUBLE_EQ(game->animatedMoves.front()->duration, 0.19);
    frames(0.25);
    EXPECT_EQ(t->getNumCards(), 3);

    // Over nothing at all: back at once.
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // Far outside every pile, the release finds no target and puts the cards back at once.
    game->heldHand->setPosition(3000, 30, 0);
    game->onMouseMove(rayAt(3000, 0));
    game->onLeftMouseUp(rayAt(3000, 0));
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(t->getNumCards(), 3);
}

// A quick hand moves the pointer and lets go between two frames: the card
// lands where the pointer let go, not where the last frame drew the hand.
TEST_F(TableInput, AReleaseBeforeTheNextFrameDropsTheHandUnderThePointer) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = tableau(0, 0);
    clearPile(*t);
    deal(*t, 2, Suit::Clubs, true);
    place(*t, 0, 0);
    for (int32_t i = 0; i < game->getNumCommonStacks(); ++i) {
        // The common stacks sit at x 400, 600 and 800, so common(1) is the one under x 600.
        place(*common(i), 400 + 200 * i, 0);
    }
    CLIStack* foundation = common(1);
    deal(*foundation, 1, Suit::Clubs, true);
    gAppTime = gAppTime.load() + 2.0;  // no pile changed a moment ago

    struct Way {
        const char* what;
        bool frameOnTheWay;  // a frame draws the hand half-way first
    };
    // rank starts at 2 and rises each pass, so the foundation builds ace, 2, 3 across the two
    // ways.
    int32_t rank = 2;
    for (const Way& way : {Way{"motion and release in one frame", false},
                           Way{"a frame half-way, then release", true}}) {
        SCOPED_TRACE(way.what);
        clearPile(*t);
        deal(*t, rank, Suit::Clubs, true);
        place(*t, 0, 0);
        game->onLeftMouseDown(rayAt(0, 0));
        ASSERT_NE(game->heldHand, nullptr);
        if (way.frameOnTheWay) {
            // In the second way a frame draws the hand at x 300 before the final move, so the last
            // drawn position differs from the release point.
            game->onMouseMove(rayAt(300, 0));
            game->pickRayOrigin = rayAt(300, 0).origin;
            game->pickRayDir = rayAt(300, 0).direction;
            frame();
        }
        game->onMouseMove(rayAt(600, 0));
        // The release comes right after the move to x 600, with no frame between them.
        game->onLeftMouseUp(rayAt(600, 0));
        EXPECT_EQ(game->heldHand, nullptr);
        // A full second of frames lets any flight land before the foundation is checked.
        frames(1.0);
        EXPECT_EQ(foundation->getNumCards(), rank);
        EXPECT_EQ(foundation->getTopCard()->getRank(), rank);
        EXPECT_TRUE(t->isEmpty());
        ++rank;
    }
}

TEST_F(TableInput, CancelAndReturnSendTheHeldHandHome) {
    makeGame(GameType::Klondike, 2);
    CLIStack* t = readyTableau();
    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // cancelMouseInput drops the held hand and sends the cards home in one flight.
    game->cancelMouseInput();
    EXPECT_EQ(game->heldHand, nullptr);
    ASSERT_EQ(game->animatedMoves.size(), 1u);
    frames(0.1);
    EXPECT_EQ(t->getNumCards(), 3);

    game->onLeftMouseDown(rayAt(0, 30));
    ASSERT_NE(game->heldHand, nullptr);
    // returnHeldHand(true) puts the cards back at once: no flight, and the pile is left unlocked.
    game->returnHeldHand(true);
    EXPECT_EQ(game->heldHand, nullptr);
    EXPECT_TRUE(game->animatedMoves.empty());
    EXPECT_EQ(t->getNumCards(), 3);
    EXPECT_FALSE(t->locked);
}

TEST_F(TableInput, APressOnASeatZoneAimsTheCameraUnlessTheLessonRefuses) {
    makeGame(GameType::Klondike, 4);
    struct Case {
        int32_t seat;
        int32_t slot;
    };
    // Each case pairs a seat with the camera slot the press must select.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 5}};
    for (const Case& c : cases) {
        // One PlayerZone is added per listed seat, with its bounding box computed so that rays can
        // pick it.
        auto zone = std::make_unique<PlayerZone>();
        zone->setPlayer(player(c.seat));
        zone->computeBoundingBox();
        game->addSceneObject(std::move(zone));
    }
    // Seat 0 has no camera slot and answers -1.
    EXPECT_EQ(CLIGameInstance::cameraSlotForSeat(0), -1);
    // x positions at y 260 where the tests expect each seat's zone to be hit.
    const float seatX[] = {0.0f, -487.0f, -347.0f, -207.0f};
    for (const Case& c : cases) {
        game->onMouseMove(rayAt(seatX[c.seat], 260));
        EXPECT_EQ(game->hoveredPlayer, c.seat);
        game->onLeftMouseDown(rayAt(seatX[c.seat], 260));
        EXPECT_TRUE(game->aimingAtPlayer);
        EXPECT_EQ(camera.currentSlot, c.slot);
        // The view is on its way: a release brings it back to the own seat.
        camera.current()->eye.x += 1.0f;
        game->onLeftMouseUp(rayAt(seatX[c.seat], 260));
        EXPECT_FALSE(game->aimingAtPlayer);
        EXPECT_EQ(camera.currentSlot, 0);
    }
    // A ray that misses every zone clears hoveredPlayer back to -1.
    game->onMouseMove(rayAt(0, 5000));
    EXPECT_EQ(game->hoveredPlayer, -1);

    // With tutorial mode on and a lesson that refuses, the press neither aims nor moves the camera
    // off slot 0.
    RefusingLesson lesson;
    game->setTutorial(&lesson);
    game->tutorialMode = true;
    game->onLeftMouseDown(rayAt(seatX[1], 260));
    EXPECT_FALSE(game->aimingAtPlayer);
    EXPECT_EQ(camera.currentSlot, 0);
    game->tutorialMode = false;
    game->setTutorial(nullptr);
}

TEST_F(TableInput, ClicksAfterTheGameWaitForTheResultsThenContinueOrLeave) {
    makeGame(GameType::Klondike, 2);
    game->setState(GameState::Over);
    // In end stages 0 to 4 a click leaves the stage unchanged and makes no app call.
    for (int32_t stage = 0; stage <= 4; ++stage) {
        game->endStage = stage;
        game->onLeftMouseDown(rayAt(0, 0));
        EXPECT_EQ(game->endStage, stage);
    }
    EXPECT_TRUE(app.calls.empty());
    // From stage 5, a click asks the app to restart.
    game->endStage = 5;
    game->onLeftMouseDown(rayAt(0, 0));
    EXPECT_EQ(app.calls, std::vector<std::string>{"restart"});

    // The next round is built on the loader thread.
    ASSERT_TRUE(game->waitUntilLoaded(30000));
    game->setState(GameState::Over);
    app.calls.clear();
    // A two-player series result is filled in before continueAfterGameOver, which moves the stage
    // from 5 to 7 without calling the app.
    game->seriesResults.duration = 1;
    game->seriesResults.numPlayers = 2;
    game->seriesResults.seatWins = {1, 0};
    game->endStage = 5;
    game->continueAfterGameOver();
    EXPECT_EQ(game->endStage, 7);
    EXPECT_TRUE(app.calls.empty());
    // At stage 7, a click leads back out through goBack instead of a restart.
    game->onLeftMouseDown(rayAt(0, 0));
    EXPECT_EQ(app.calls, std::vector<std::string>{"goBack"});
}

TEST_F(TableInput, GolfClickPlaysTheTopCardToTheWasteWhenItFits) {
    makeGame(GameType::Golf, 1);
    CLIStack* waste = pile(player(0)->getWaste());
    CLIStack* t = tableau(0, 0);
    ASSERT_NE(waste, nullptr);
    ASSERT_EQ(t->pileKind(), PileKind::GolfTableau);
    clearPile(*waste);
    clearPile(*t);
    // The waste shows the 5 of hearts, and the tableau has the 6 of clubs on top of the 9 of
    // clubs.
    deal(*waste, 5, Suit::Hearts, true);
    deal(*t, 9, Suit::Clubs, true);
    deal(*t, 6, Suit::Clubs, true);
    place(*t, 0, 0);

    // A locked waste ignores the click, so nothing moves.
    waste->locked = true;
    game->onLeftMouseDown(rayAt(0, -30));
    EXPECT_EQ(waste->getNumCards(), 1);
    waste->locked = false;
    // Only a click on the top card counts.
    game->onLeftMouseDown(rayAt(0, 35));
    EXPECT_EQ(waste->getNumCards(), 1);
    // The 6 is one rank from the 5, so the click plays it onto the waste without leaving a held
    // hand.
    game->onLeftMouseDown(rayAt(0, -30));
    EXPECT_EQ(waste->getNumCards(), 2);
    EXPECT_EQ(waste->getTopCard()->getRank(), 6);
    EXPECT_EQ(t->getNumCards(), 1);
    EXPECT_EQ(game->heldHand, nullptr);
    // 9 does not follow 6.
    game->onLeftMouseDown(rayAt(0, 0));
    EXPECT_EQ(waste->getNumCards(), 2);
    EXPECT_EQ(t->getNumCards(), 1);
}
