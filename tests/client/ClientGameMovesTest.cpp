/*
 * Tests what the client game does when doMove lands a move: sounds, floating point texts, bonus
 * suits thrown, the pending bonus card, and the local player's bonus-streak counter, along with
 * moves replayed through animateMove. The land helper copies what a flight's landing does. It cuts
 * the top cards of the source into a hand, passes that hand to doMove, and puts back any cards
 * doMove did not take. Cases that need a given layout first empty a pile, then push the cards they
 * want onto it.
 */
#include <gtest/gtest.h>

#include "client/CLIPlayer.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/CharacterObject.h"
#include "engine/scene/FloatingTextObject.h"
#include "engine/scene/FlyingSuitObject.h"
#include "platform/Random.h"
#include "tests/client/ClientTestHelpers.h"
#include "tests/support/ClientGameFixture.h"

namespace {

// Lands a hand of the top `count` cards as the landing of a flight does.
CMNMoveResult land(CLIGameInstance& game, CMNPlayer* player, CMNCardStack* source,
                   CMNCardStack* dest, int32_t count = 1, bool firstCard = true) {
    // Splitting at numCards minus count takes the top count cards; from a pile of 5 with count 1,
    // the split is at index 4.
    std::unique_ptr<CMNCardStack> hand = source->splitAt(source->getNumCards() - count);
    CMNMoveRequest move{.player = player, .source = source, .dest = dest, .clientFlagA = firstCard};
    CMNMoveResult result = game.doMove(move, *hand);
    // A made move empties the hand. A refused move leaves its cards there, and they go back on the
    // source so the pile looks untouched, which ARefusedMoveMakesNoEffects checks.
    if (!hand->isEmpty()) {
        source->appendStack(*hand);
    }
    return result;
}

class ClientMoves : public ClientGameFixture {
protected:
    // Clearing the sound recorder means countPlays sees only the plays made by the test's own
    // moves.
    void SetUp() override {
        ASSERT_TRUE(startGame(GameType::Klondike, 2));
        game->setState(GameState::Playing);
        local = player(0);
        other = player(1);
        sound.clear();
    }

    CMNPlayer* local = nullptr;
    CMNPlayer* other = nullptr;
};

// The local player's ace going onto a common stack plays Explosion2 and the player's stinger once
// each. It also floats exactly one "+points" text, drawn without its own (red) material.
TEST_F(ClientMoves, AnOwnCardOnACommonStackExplodesAndFloatsItsPoints) {
    ASSERT_GT(game->getNumCommonStacks(), 0);
    CMNCardStack* tableau = local->getTableau(0);
    emptyPile(*game, tableau);
    pushCard(*game, tableau, eRankAce, Suit::Hearts);
    CMNCardStack* common = game->getCommonStack(0);

    const CMNMoveResult result = land(*game, local, tableau, common);
    ASSERT_TRUE(result.made);
    ASSERT_GT(result.points, 0);
    EXPECT_EQ(countPlays(sound, eSoundExplosion2), 1);
    EXPECT_EQ(countPlays(sound, SoundManager::getYouPlayStinger()), 1);
    const auto texts = sceneObjectsOf<FloatingTextObject>(*game);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text.toUtf8(), std::string("+").append(std::to_string(result.points)));
    EXPECT_FALSE(texts[0]->useOwnMaterial) << "positive points are not red";
}

// A stock click that turns a card over scores 0, so it plays the local switch-action sound but
// floats no text and leaves the music level as it was.
TEST_F(ClientMoves, AMoveWithoutPointsOrTextStillSoundsButFloatsNothing) {
    CMNCardStack* stock = local->getStock();
    CMNCardStack* waste = local->getWaste();
    ASSERT_FALSE(stock->isEmpty());
    const int32_t levelBefore = game->musicLevel;
    std::unique_ptr<CMNCardStack> hand = stock->splitAt(stock->getNumCards() - 1);
    CMNMoveRequest click{
        .player = local, .source = stock, .dest = waste, .turnOver = true, .clientFlagA = true};
    const CMNMoveResult result = game->doMove(click, *hand);
    ASSERT_TRUE(result.made);
    ASSERT_EQ(result.points, 0);
    EXPECT_TRUE(sceneObjectsOf<FloatingTextObject>(*game).empty());
    EXPECT_EQ(countPlays(sound, eSoundSwitchActionLocal), 1);
    EXPECT_EQ(game->musicLevel, levelBefore) << "no music change";
}

// The local player holds a two of hearts. The opponent's ace of hearts plays Explosion3 without a
// groan. Their two of hearts, the card the local player had, groans once.
TEST_F(ClientMoves, AnOpponentTakingACardTheLocalPlayerHadGroansButAnAceDoesNot) {
    CMNCardStack* common = game->getCommonStack(0);
    CMNCardStack* theirs = other->getTableau(0);
    CMNCardStack* mine = local->getTableau(0);
    emptyPile(*game, theirs);
    emptyPile(*game, mine);
    pushCard(*game, mine, eRankTwo, Suit::Hearts);

    pushCard(*game, theirs, eRankAce, Suit::Hearts);
    ASSERT_TRUE(land(*game, other, theirs, common).made);
    EXPECT_EQ(countPlays(sound, eSoundGroan), 0);
    EXPECT_EQ(countPlays(sound, eSoundExplosion3), 1);

    pushCard(*game, theirs, eRankTwo, Suit::Hearts);
    ASSERT_TRUE(land(*game, other, theirs, common).made);
    EXPECT_EQ(countPlays(sound, eSoundGroan), 1);
    // Their points float over their character, not over the pile.
    const auto texts = sceneObjectsOf<FloatingTextObject>(*game);
    ASSERT_FALSE(texts.empty());
    ASSERT_NE(player(1)->getCharacterObject(), nullptr);
    const gfx::Vec3 at = player(1)->getCharacterObject()->getPosition();
    EXPECT_FLOAT_EQ(texts.back()->getPosition().x, at.x);
    // The text sits 20 units above the opponent's character, with the same x.
    EXPECT_FLOAT_EQ(texts.back()->getPosition().y, at.y + 20.0f);
}

// The common stack holds the ace to six of hearts. The six of spades goes onto the seven of
// diamonds and uncovers the seven of hearts, a card of the same rank as the seven just played on.
// That seven becomes the pending bonus card, and playing it onto the six of hearts throws five
// bonus suits.
TEST_F(ClientMoves, UncoveringTheTwinOfTheCardPlayedOnEarnsBonusSuitsWhenItGoesUpNext) {
    CMNCardStack* from = local->getTableau(0);
    CMNCardStack* to = local->getTableau(1);
    CMNCardStack* common = game->getCommonStack(0);
    emptyPile(*game, from);
    emptyPile(*game, to);
    emptyPile(*game, common);
    for (int32_t rank = eRankAce; rank <= 6; ++rank) {
        pushCard(*game, common, rank, Suit::Hearts);
    }
    pushCard(*game, to, 7, Suit::Diamonds);
    CMNCard* twin = pushCard(*game, from, 7, Suit::Hearts);
    pushCard(*game, from, 6, Suit::Spades);

    // The six goes on the red seven of the other tableau and uncovers a red seven.
    ASSERT_TRUE(land(*game, local, from, to).made);
    EXPECT_TRUE(game->bonusCardPending);
    EXPECT_EQ(game->bonusCard, twin);
    EXPECT_TRUE(sceneObjectsOf<FlyingSuitObject>(*game).empty());

    ASSERT_TRUE(land(*game, local, from, common).made);
    EXPECT_FALSE(game->bonusCardPending);
    EXPECT_EQ(sceneObjectsOf<FlyingSuitObject>(*game).size(), 5u);
}

// A five of hearts onto a nine of clubs is refused. No sound is played, and land puts the five
// back so the source still holds one card.
TEST_F(ClientMoves, ARefusedMoveMakesNoEffects) {
    CMNCardStack* from = local->getTableau(0);
    CMNCardStack* to = local->getTableau(1);
    emptyPile(*game, from);
    emptyPile(*game, to);
    pushCard(*game, to, 9, Suit::Clubs);
    pushCard(*game, from, 5, Suit::Hearts);
    EXPECT_FALSE(land(*game, local, from, to).made);
    EXPECT_TRUE(sound.played().empty());
    EXPECT_EQ(from->getNumCards(), 1);
}

// A move of the local player that the server had taken back and then ruled
// valid after all lands with the server's points and says so beside them; a
// replayed move that was never taken back shows its points alone.
TEST_F(ClientMoves, AnOwnMoveRuledValidAfterATakeBackSaysSoBesideItsPoints) {
    // Logged in, so the moves are treated as coming from the server. The loop runs once with a
    // replayed move and once with a move the server had taken back and then ruled valid.
    session.setSessionState(eSessionLoggedIn);
    CMNCardStack* tableau = local->getTableau(0);
    CMNCardStack* common = game->getCommonStack(0);
    for (const bool takenBack : {false, true}) {
        SCOPED_TRACE(takenBack);
        emptyPile(*game, tableau);
        emptyPile(*game, common);
        pushCard(*game, tableau, eRankAce, Suit::Hearts);
        std::unique_ptr<CMNCardStack> split = tableau->splitAt(tableau->getNumCards() - 1);
        // The split hand is handed to the scene list, which owns it from here, and animateMove's
        // spec points at it.
        auto* hand = dynamic_cast<CLIStack*>(split.release());
        ASSERT_NE(hand, nullptr);
        game->addSceneObject(std::unique_ptr<SceneObject>(hand));
        AnimatedMoveSpec spec;
        spec.player = player(0);
        spec.source = dynamic_cast<CLIStack*>(tableau);
        spec.dest = dynamic_cast<CLIStack*>(common);
        spec.hand = hand;
        spec.serverClockSeconds = 30.0;  // the server's figures, as its moves carry them
        spec.points = 10;
        // With progress at 1, a second of app time is enough for stepFlights to land the move and
        // clear animatedMoves.
        spec.progress = 1;
        spec.announceValid = takenBack;
        const size_t textsBefore = sceneObjectsOf<FloatingTextObject>(*game).size();
        game->animateMove(spec);
        setTime(gAppTime.load() + 1.0);
        game->stepFlights();
        ASSERT_TRUE(game->animatedMoves.empty());
        ASSERT_EQ(common->getNumCards(), 1);
        const auto texts = sceneObjectsOf<FloatingTextObject>(*game);
        ASSERT_EQ(texts.size(), textsBefore + 1);
        EXPECT_EQ(texts.back()->text.toUtf8(), takenBack ? "+10 Move ruled valid" : "+10");
    }
    session.setSessionState(eSessionIdle);
}

// Each bonus suit of a throw is set up once: one throw's random numbers, and
// for a small suit one smoke trail.
TEST_F(ClientMoves, EachThrownSuitIsSetUpOnce) {
    // Both draws start from seed 5. If the number drawn after throwSuits(1) matches the number
    // drawn after one FlyingSuitObject::init, the throw used exactly one suit's random numbers.
    // Its x and z must then match that lone suit.
    plat::randomSeed(5);
    game->throwSuits(1);
    const int afterThrow = plat::randomNext();
    plat::randomSeed(5);
    FlyingSuitObject alone;
    alone.init(&resources.device());
    EXPECT_EQ(plat::randomNext(), afterThrow);
    const auto suits = sceneObjectsOf<FlyingSuitObject>(*game);
    ASSERT_EQ(suits.size(), 1u);
    EXPECT_EQ(suits[0]->getPosition().x, alone.getPosition().x);
    EXPECT_EQ(suits[0]->getPosition().z, alone.getPosition().z);

    // One small suit adds exactly one particle emitter, its smoke trail.
    const size_t emittersBefore = particles.emitterCount();
    game->throwSmallSuits(1);
    EXPECT_EQ(particles.emitterCount(), emittersBefore + 1);
}

// The local player's bonus-streak counter starts again where a bonus run
// pays out for the first time (Golf's 5th play in a row; Speed Frog's 4th,
// on Hard its 5th, play in a row onto one common stack) and where a move
// breaks the run a bonus waits on (Klondike and Freecell: no shortcut bonus
// left pending; 13 In The Middle: a move from elsewhere than the middle pile).
class ClientBonusStreak : public ClientGameFixture {};

// Each case sets the bonus streak to 7 before one made move, then expects it back at 0 if that
// move resets it, or still 7 if it does not. The preset rules streak lines up with each case name:
// Golf 4 makes the 5th play, Speed Frog 2 the 4th, and Speed Frog Hard 3 the 5th.
TEST_F(ClientBonusStreak, StartsAgainWhereABonusRunPaysOutOrBreaks) {
    struct Case {
        const char* name;
        GameType type;
        int32_t difficulty;
        int32_t streakBefore;  // Golf and Speed Frog: the rules' move streak
        bool runGoesOn;        // Klondike: a twin uncovered; 13: from the middle pile
        bool resets;
    };
    const Case cases[] = {
        {"Golf, 5th play in a row", GameType::Golf, eDifficultyNormal, 4, false, true},
        {"Golf, 10th play in a row", GameType::Golf, eDifficultyNormal, 9, false, false},
        {"Golf, 3rd play in a row", GameType::Golf, eDifficultyNormal, 2, false, false},
        {"Speed Frog, 4th play in a row", GameType::SpeedFrog, eDifficultyNormal, 2, false, true},
        {"Speed Frog, 8th play in a row", GameType::SpeedFrog, eDifficultyNormal, 6, false, false},
        {"Speed Frog Hard, 5th play", GameType::SpeedFrog, eDifficultyHard, 3, false, true},
        {"Speed Frog Hard, 4th play", GameType::SpeedFrog, eDifficultyHard, 2, false, false},
        {"Klondike, nothing uncovered", GameType::Klondike, eDifficultyNormal, 0, false, true},
        {"Klondike, a twin uncovered", GameType::Klondike, eDifficultyNormal, 0, true, false},
        {"13, from a tableau", GameType::Thirteen, eDifficultyNormal, 0, false, true},
        {"13, from the middle pile", GameType::Thirteen, eDifficultyNormal, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // resetGame between cases so that each startGame builds a new table of the case's game
        // type and difficulty.
        game->resetGame();
        // Golf is started with one player and the other games with two.
        ASSERT_TRUE(startGame(c.type, c.type == GameType::Golf ? 1 : 2, c.difficulty));
        game->setState(GameState::Playing);
        CMNPlayer* me = player(0);
        CMNCardStack* from = me->getTableau(0);
        CMNCardStack* to = nullptr;
        emptyPile(*game, from);
        switch (c.type) {
            case GameType::Golf:
                to = me->getWaste();
                emptyPile(*game, to);
                pushCard(*game, to, eRankTwo, Suit::Clubs);
                pushCard(*game, from, 3, Suit::Hearts);
                me->setStreak(c.streakBefore);
                break;
            case GameType::SpeedFrog:
                // The play goes on the pile this player played on last.
                to = game->getSpeedFrogCommonStack(0);
                emptyPile(*game, to);
                pushCard(*game, to, 5, Suit::Clubs);
                pushCard(*game, from, 6, Suit::Hearts);
                // Recording this pile as the player's last destination, and the player as its last
                // player, lets the play count as continuing the run onto one common stack.
                me->setLastDestStack(to);
                to->setLastPlayer(me);
                me->setStreak(c.streakBefore);
                break;
            case GameType::Klondike:
                to = me->getTableau(1);
                emptyPile(*game, to);
                pushCard(*game, to, 7, Suit::Diamonds);
                // With a seven of hearts under the six, the move uncovers a card of the same rank
                // as the seven of diamonds, which leaves a shortcut bonus pending, so the streak
                // stays at 7.
                if (c.runGoesOn) {
                    pushCard(*game, from, 7, Suit::Hearts);
                }
                pushCard(*game, from, 6, Suit::Spades);
                break;
            default:
                to = game->getCommonStack(0);
                emptyPile(*game, to);
                // From the thirteen pile the run goes on; from a tableau it breaks.
                if (c.runGoesOn) {
                    from = me->getThirteenPile();
                    emptyPile(*game, from);
                }
                pushCard(*game, from, eRankAce, Suit::Hearts);
                break;
        }
        me->setBonusStreak(7);
        ASSERT_TRUE(land(*game, me, from, to).made);
        EXPECT_EQ(me->getBonusStreak(), c.resets ? 0 : 7);
    }
}

class ClientGolfMoves : public ClientGameFixture {};

// Cards of rank 3 and 2 take turns going onto the waste, which starts with a two of clubs, so
// every play is one rank away from the top card. Five suits appear at the 5th play and no more at
// the 6th, so suitsThrown ends at 5.
TEST_F(ClientGolfMoves, EveryFifthPlayInARowThrowsFiveBonusSuits) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    game->setState(GameState::Playing);
    CMNPlayer* golfer = player(0);
    CMNCardStack* waste = golfer->getWaste();
    CMNCardStack* tableau = golfer->getTableau(0);
    emptyPile(*game, waste);
    emptyPile(*game, tableau);
    pushCard(*game, waste, eRankTwo, Suit::Clubs);
    int32_t suitsAfter[6] = {};
    for (int32_t play = 1; play <= 6; ++play) {
        pushCard(*game, tableau, play % 2 == 1 ? 3 : eRankTwo, Suit::Hearts);
        ASSERT_TRUE(land(*game, golfer, tableau, waste).made) << "play " << play;
        suitsAfter[play - 1] = static_cast<int32_t>(sceneObjectsOf<FlyingSuitObject>(*game).size());
    }
    EXPECT_EQ(suitsAfter[3], 0);
    EXPECT_EQ(suitsAfter[4], 5);
    EXPECT_EQ(suitsAfter[5], 5);
    EXPECT_EQ(game->suitsThrown, 5);
}

// Every tableau holds a king of clubs, and tableau 2 also has a seven of diamonds on top, which
// can go onto the waste's six of spades. Turning a stock card over while that play is still open
// groans once.
TEST_F(ClientGolfMoves, AStockClickThatLeftAPlayGroans) {
    ASSERT_TRUE(startGame(GameType::Golf, 1));
    game->setState(GameState::Playing);
    CMNPlayer* golfer = player(0);
    CMNCardStack* waste = golfer->getWaste();
    CMNCardStack* stock = golfer->getStock();
    emptyPile(*game, waste);
    for (int32_t t = 0; t < golfer->getNumTableaus(); ++t) {
        emptyPile(*game, golfer->getTableau(t));
        pushCard(*game, golfer->getTableau(t), eRankKing, Suit::Clubs);
    }
    pushCard(*game, waste, 6, Suit::Spades);
    pushCard(*game, golfer->getTableau(2), 7, Suit::Diamonds);
    ASSERT_FALSE(stock->isEmpty());
    sound.clear();
    std::unique_ptr<CMNCardStack> hand = stock->splitAt(stock->getNumCards() - 1);
    CMNMoveRequest click{
        .player = golfer, .source = stock, .dest = waste, .turnOver = true, .clientFlagA = true};
    game->doMove(click, *hand);
    EXPECT_EQ(countPlays(sound, eSoundGroan), 1);
}

}  // namespace
