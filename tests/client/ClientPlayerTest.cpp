/*
 * Tests CLIPlayer on a client game from ClientGameFixture. They cover how SpeedFrog progress is
 * held to the frog path and followed by the frog, that progress outside SpeedFrog is only stored,
 * whether a player can go out while a hand is held from the thirteen pile, and what removing a
 * player does to its scene objects. Each test must have startGame succeed before it uses player(i)
 * or game.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "client/CLIPlayer.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FrogObject.h"
#include "engine/scene/PlayerZone.h"
#include "tests/support/ClientGameFixture.h"

namespace {

class ClientPlayer : public ClientGameFixture {};

// The cases show the range the stored progress keeps: anything above 45 becomes 45, so 46 and 1000
// both give 45, and anything below zero becomes 0.
TEST_F(ClientPlayer, ProgressStaysOnTheFrogPath) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    CLIPlayer* seat = player(1);
    const struct {
        int64_t given;
        uint32_t stored;
    } cases[] = {
        {0, 0},
        {12, 12},
        {45, 45},
        {46, 45},
        {1000, 45},
        // A negative progress (a take-back below zero) is the start, not the finish.
        {-1, 0},
        {-3, 0},
    };
    for (const auto& c : cases) {
        seat->setProgressClamped(c.given, true);
        EXPECT_EQ(seat->getProgress(), c.stored) << c.given;
        // The same through the unsigned slot the rules call.
        seat->setProgress(static_cast<uint32_t>(static_cast<int32_t>(c.given)), true);
        EXPECT_EQ(seat->getProgress(), c.stored) << c.given;
        // The frog's step follows the stored progress, not the given one.
        EXPECT_EQ(seat->getFrog()->getCurrentStep(), static_cast<int32_t>(c.stored)) << c.given;
    }
}

TEST_F(ClientPlayer, OutsideSpeedFrogProgressIsOnlyStored) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    player(1)->setProgress(7, false);
    EXPECT_EQ(player(1)->getProgress(), 7u);
    // A non-SpeedFrog game has no frog, so there is nothing for the progress to move.
    EXPECT_EQ(player(1)->getFrog(), nullptr);
}

TEST_F(ClientPlayer, AHopIsQueuedForEveryChangeInSpeedFrog) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 2));
    FrogObject* frog = player(1)->getFrog();
    ASSERT_NE(frog, nullptr);
    player(1)->setProgress(3, false);
    // Setting the same value twice still queues a second hop, so hops are counted per call and not
    // per distinct value.
    player(1)->setProgress(3, false);
    EXPECT_EQ(frog->queuedHops(), 2u);
}

TEST_F(ClientPlayer, WithNoHeldHandAPlayerCanGoOut) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    // A freshly dealt Klondike seat with no held hand may go out.
    EXPECT_TRUE(player(0)->canGoOut());
}

TEST_F(ClientPlayer, AHandHeldFromAPileNowEmptyStopsGoingOut) {
    ASSERT_TRUE(startGame(GameType::Thirteen, 1));
    CMNCardStack* middle = player(0)->getThirteenPile();
    ASSERT_NE(middle, nullptr);
    ASSERT_FALSE(middle->isEmpty());
    const int32_t shown = game->getThirteenPileCount(player(0));

    // Lift the top card: it still counts in the middle pile shown.
    std::unique_ptr<CMNCardStack> lifted = middle->splitAt(middle->getNumCards() - 1);
    CLIStack* hand = dynamic_cast<CLIStack*>(lifted.get());
    ASSERT_NE(hand, nullptr);
    // With the hand marked as held, the count shown still includes the lifted card, so the number
    // is unchanged.
    game->heldHand = hand;
    EXPECT_EQ(game->getThirteenPileCount(player(0)), shown);
    // Going out follows the real pile: if the pile held a single card, lifting it empties the pile
    // and going out is refused.
    EXPECT_EQ(player(0)->canGoOut(), !middle->isEmpty());

    // Lift everything that is left.
    std::unique_ptr<CMNCardStack> rest = middle->splitAt(0);
    EXPECT_TRUE(middle->isEmpty());
    EXPECT_FALSE(player(0)->canGoOut());

    // The hand is released before the cards go back. Appending the rest and then the lifted card
    // puts them back in their original bottom-to-top order.
    game->heldHand = nullptr;
    middle->appendStack(*rest);
    middle->appendStack(*lifted);
    EXPECT_TRUE(player(0)->canGoOut());
}

TEST_F(ClientPlayer, RemovingAPlayerMarksItsObjectsDeadAndFreesNothingTwice) {
    ASSERT_TRUE(startGame(GameType::SpeedFrog, 3));
    CLIPlayer* leaving = player(2);
    CharacterObject* character = leaving->getCharacterObject();
    PlayerZone* marker = leaving->getSeatMarker();
    FrogObject* frog = leaving->getFrog();
    CLIStack* tableau = dynamic_cast<CLIStack*>(leaving->getTableau(0));
    ASSERT_NE(character, nullptr);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(frog, nullptr);
    ASSERT_NE(tableau, nullptr);
    // The id is read before removal because the later checks look the player up only by id.
    const int32_t id = leaving->getID();

    game->removePlayer(id);

    EXPECT_EQ(game->getNumPlayers(), 2);
    EXPECT_EQ(game->findPlayer(id), nullptr);
    // Still listed, marked for the next frame's clean-up.
    ASSERT_TRUE(game->isInScene(character));
    EXPECT_TRUE(character->dead);
    EXPECT_TRUE(marker->dead);
    // The seat marker no longer points at the removed player.
    EXPECT_EQ(marker->zonePlayer, nullptr);
    ASSERT_TRUE(game->isInScene(tableau));
    EXPECT_TRUE(tableau->dead);
    // The frog stays, without its owner.
    EXPECT_FALSE(frog->dead);
    EXPECT_EQ(frog->getOwner(), nullptr);

    // An unknown id changes nothing.
    const size_t listed = game->sceneObjectCount();
    // This repeats a removal that is already done, then tries an id never used; neither may change
    // the player count or the scene list.
    game->removePlayer(id);
    game->removePlayer(987654);
    EXPECT_EQ(game->getNumPlayers(), 2);
    EXPECT_EQ(game->sceneObjectCount(), listed);

    // The reset frees everything once (AddressSanitizer watches).
    game->resetGame();
    // Objects marked dead but still listed are freed here, exactly once.
    EXPECT_EQ(game->sceneObjectCount(), 0u);
}

TEST_F(ClientPlayer, RemovingTheLocalPlayerForgetsIt) {
    ASSERT_TRUE(startGame(GameType::Klondike, 2));
    game->removePlayer(player(0)->getID());
    // Both accessors must drop the removed local player, not just one of them.
    EXPECT_EQ(game->getLocalClientPlayer(), nullptr);
    EXPECT_EQ(game->getLocalPlayer(), nullptr);
}

}  // namespace
