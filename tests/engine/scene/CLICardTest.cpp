/*
 * Checks the scene card through a recording scene game: the face texture name it builds from suit,
 * rank and the card-set setting, the roll of face-down cards, the touch highlight's fade, timed
 * moves and parent-following slides, the points charged on landing, and what a render sends to a
 * recording device. The fixture deals one card onto a common pile and drives each frame by setting
 * gAppTime before update, so every time in these tests is an absolute clock reading, starting from
 * the scope's 100.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "platform/gfx/RecordingDevice.h"
#include "rules/CMNPlayer.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/ResourceScope.h"
#include "tests/support/RulesPrinters.h"

using gfx::RenderState;
using gfx::Vec3;

namespace {

// Each coordinate is compared within a few float ulps, so positions reached by interpolation pass;
// tests that need an exact landing use EXPECT_EQ instead.
void expectAt(const Vec3& actual, const Vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// One card on a common pile of a two-player game, at rest at the origin.
struct CardFixture : ::testing::Test {
    void SetUp() override {
        game = RecordingSceneGame::make(GameType::Klondike, 2);
        pile = game->makePile(PileKind::Common, {0, 0, 0});
        // The fixture keeps raw pointers; the pile and the card belong to the game, so they are
        // valid only while game lives.
        card = game->deal(*pile, 5, Suit::Hearts, true);
    }

    // One frame at the given clock.
    void frameAt(double now) {
        // The card's timing follows gAppTime; the step handed to update is the same fixed 0.016
        // every frame.
        gAppTime = now;
        card->update(0.016f);
    }

    std::unique_ptr<RecordingSceneGame> game;
    CLIStack* pile = nullptr;
    CLICard* card = nullptr;
    // The clock reads 100 from construction on, so a touch or move made without setting it is
    // stamped 100.
    AppClockScope clock{100.0};
};

}  // namespace

TEST(CLICardNames, FaceTextureFollowsSuitRankAndCardSet) {
    struct Case {
        const char16_t* cardSet;  // null: the key is absent
        Suit suit;
        int32_t rank;
        const char16_t* expected;
    };
    // Set 1 leaves the set digit out ("cardHA.png"), other sets put it after "card"
    // ("card2S10.png"); rank 1 is A, 11 to 13 are J, Q and K, 10 stays a number, and a wild card
    // is "cardWC.png" whatever its set or rank.
    const Case cases[] = {
        {u"1", Suit::Hearts, 1, u"cardHA.png"},     {u"2", Suit::Spades, 10, u"card2S10.png"},
        {nullptr, Suit::Hearts, 1, u"card2HA.png"},  // the settings' default set is 2
        {u"3", Suit::Diamonds, 11, u"card3DJ.png"}, {u"1", Suit::Clubs, 12, u"cardCQ.png"},
        {u"1", Suit::Spades, 13, u"cardSK.png"},    {u"1", Suit::Wild, 1, u"cardWC.png"},
        {u"2", Suit::Wild, 13, u"cardWC.png"},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so the absent-key case sees the settings' default rather than
        // the set of the case before.
        gConfig.clearConfig();
        if (c.cardSet != nullptr) {
            gConfig.setConfigValue(u"cfgCardSet", c.cardSet);
        }
        CLICard card;
        card.setSuit(c.suit);
        card.setRank(c.rank);
        EXPECT_EQ(card.faceTextureName(), TString(c.expected))
            << "suit " << c.suit << " rank " << c.rank;
    }
    // Cleared again so later tests do not inherit the last case's card set.
    gConfig.clearConfig();
}

TEST(CLICardNames, BuildNameAddsNothingForUnknownSuitOrRank) {
    TString name;
    // Suit 0 and rank 0 add no letters, leaving just the prefix and ".png".
    buildCardTextureName(name, u"mini", 0, 0);
    EXPECT_EQ(name, TString(u"mini.png"));
    // The placeholder rank is written as K, as the expected name shows.
    buildCardTextureName(name, u"card", static_cast<int32_t>(Suit::Diamonds), eRankPlaceholder);
    EXPECT_EQ(name, TString(u"cardDK.png"));
}

TEST_F(CardFixture, FaceDownCardsLieRolledOver) {
    // A card dealt face up lies flat, with no roll.
    EXPECT_EQ(card->roll, 0.0f);
    card->setFaceUp(false);
    EXPECT_FLOAT_EQ(card->roll, CLICard::kPi);
    card->init();
    EXPECT_FLOAT_EQ(card->roll, CLICard::kPi);
    EXPECT_EQ(card->kind, eSceneObjectCard);
    EXPECT_EQ(card->parentCard, nullptr);
}

// Touched at 100: the alpha reads 0.9 at once, 0.5 one second later, and 0.2 from 101.75 on, still
// 0.2 at 102.4.
TEST_F(CardFixture, HighlightFadesAndEndsAfterTwoAndAHalfSeconds) {
    card->touch();
    EXPECT_TRUE(card->liftHighlight);
    EXPECT_FLOAT_EQ(card->highlightAlpha(100.0), 0.9f);
    EXPECT_FLOAT_EQ(card->highlightAlpha(101.0), 0.5f);
    EXPECT_FLOAT_EQ(card->highlightAlpha(101.75), 0.2f);
    EXPECT_FLOAT_EQ(card->highlightAlpha(102.4), 0.2f);

    // Exactly 2.5 s after the touch the highlight still holds; 102.51 ends it, so the end needs
    // more than 2.5 s to have passed.
    frameAt(102.5);
    EXPECT_TRUE(card->liftHighlight);
    frameAt(102.51);
    EXPECT_FALSE(card->liftHighlight);
}

TEST_F(CardFixture, HighlightTakesTheLastMoversSeatColour) {
    // Slot 4 stands for no mover, and also for a mover id no player in the game has.
    EXPECT_EQ(card->colourSlot(), 4);  // nobody moved it: the dealer's
    card->setLastMoverId(101);
    EXPECT_EQ(card->colourSlot(), game->findPlayer(101)->getSeat());
    card->setLastMoverId(999);  // a player who has left
    EXPECT_EQ(card->colourSlot(), 4);
}

TEST_F(CardFixture, TimedMoveWaitsForItsStartAndLandsExactlyOnTarget) {
    // Target (10, 20, -30), pitch 1, duration 1 s, not before clock 101.
    card->startMove(10, 20, -30, 1.0f, 1.0f, 101.0);
    frameAt(100.5);
    // Before its start time the card stays where it was dealt, one unit above the pile.
    expectAt(card->position, pile->getPosition() + Vec3{0, 1, 0});
    EXPECT_FALSE(card->moveStarted);

    // The move starts from this frame's clock, 101.2, not from 101, so it ends at 102.2.
    frameAt(101.2);  // begins: the start time is replaced by now
    EXPECT_TRUE(card->moveStarted);
    EXPECT_DOUBLE_EQ(card->moveStartTime, 101.2);

    frameAt(101.7);  // half way
    // From (0, 1, 0) to (10, 20, -30), half way is (5, 10.5, -15), and pitch goes from 0 to 0.5.
    expectAt(card->position, {5, 10.5f, -15});
    EXPECT_FLOAT_EQ(card->pitch, 0.5f);

    frameAt(102.3);  // over
    EXPECT_FALSE(card->moving);
    // Past the end the card sits exactly on the target, checked with exact equality, not near it.
    EXPECT_EQ(card->position.x, 10.0f);
    EXPECT_EQ(card->position.y, 20.0f);
    EXPECT_EQ(card->position.z, -30.0f);
    EXPECT_EQ(card->pitch, 1.0f);
}

TEST_F(CardFixture, ZeroTimeAndZeroLengthMovesStayFinite) {
    struct Case {
        Vec3 target;
        float duration;
    };
    // A move onto the card's own place, and a move of no time, each given
    // two frames at one clock reading.
    const Case cases[] = {{{0, 1, 0}, 0.5f}, {{40, 1, 40}, 0.0f}, {{0, 1, 0}, 0.0f}};
    double now = 200.0;
    for (const Case& c : cases) {
        card->setPosition(0, 1, 0);
        // Each move starts at `now` with pitch 0; `now` then moves on a second so the first frame
        // is already past the start.
        card->startMove(c.target.x, c.target.y, c.target.z, 0, c.duration, now);
        now += 1.0;
        frameAt(now);  // begins
        frameAt(now);  // same clock: no time has passed
        EXPECT_TRUE(std::isfinite(card->position.x) && std::isfinite(card->position.z));
        EXPECT_TRUE(std::isfinite(card->pitch));
        now += 1.0;
        frameAt(now);
        EXPECT_FALSE(card->moving);
        // A later frame must still end the move on its target, in every case.
        expectAt(card->position, c.target);
    }
}

TEST_F(CardFixture, LandingChargesTheLastMoverOnlyWhenPresent) {
    CMNPlayer* mover = game->findPlayer(100);
    mover->setPoints(50);
    card->setLastMoverId(100);
    card->pointsToSettle = 20;
    // A 0.1 s move from clock 100: the frame at 100.1 begins it and the frame at 100.5 is past its
    // end, so it lands.
    card->startMove(1, 1, 1, 0, 0.1f, 100.0);
    frameAt(100.1);
    frameAt(100.5);
    // 50 points less the 20 to settle leaves 30.
    EXPECT_EQ(mover->getPoints(), 30);

    // The mover left the game before the card landed.
    card->setLastMoverId(555);
    card->pointsToSettle = 20;
    card->startMove(2, 2, 2, 0, 0.1f, 100.5);
    frameAt(100.6);
    frameAt(101.0);
    EXPECT_FALSE(card->moving);
    EXPECT_EQ(mover->getPoints(), 30);
}

TEST_F(CardFixture, SlidesToItsOffsetAndFollowsAMovedParent) {
    CLICard* upper = game->deal(*pile, 6, Suit::Clubs, true);
    // Slides that follow a moved parent take this pile-wide time, 1 s here.
    pile->layoutSlideDuration = 1.0;

    // A negative duration places the card in the next frame.
    upper->setPosition(100, 0, 100);
    upper->startSlide(card, {0, 1, -5}, -1.0);
    gAppTime = 100.0;
    upper->update(0.016f);
    // The lower card rests at (0, 1, 0), so the upper one lands at (0, 2, -5).
    expectAt(upper->position, card->position + Vec3{0, 1, -5});
    EXPECT_FALSE(upper->sliding);

    // The parent moves: the card slides after it with the pile's slide time.
    card->setPosition(10, 1, 0);
    gAppTime = 101.0;
    upper->update(0.016f);
    EXPECT_TRUE(upper->sliding);
    EXPECT_DOUBLE_EQ(upper->slideDuration, 1.0);
    gAppTime = 101.5;
    upper->update(0.016f);
    // Half way from (0, 2, -5) to (10, 2, -5) is (5, 2, -5).
    expectAt(upper->position, Vec3{10, 1, 0} + Vec3{-5, 1, -5});
    gAppTime = 102.0;
    upper->update(0.016f);
    // One second after the slide began it has landed on the parent's new place plus the kept
    // offset.
    expectAt(upper->position, Vec3{10, 2, -5});
    Vec3 world;
    upper->getWorldPosition(world);
    expectAt(world, Vec3{10, 2, -5});
}

TEST(CLICardDraw, DrawsFaceOnlyAtRestAndBackWithWhiteAmbientWhenFaceDown) {
    ResourceScope resources;
    // The card's vertices are drawn from this buffer, so it is made before any render.
    resources.manager().createCardVertexBuffer();
    gfx::RecordingDevice& device = resources.recording();
    AppClockScope clock(10.0);
    auto game = RecordingSceneGame::make(GameType::Klondike, 1);
    CLIStack* pile = game->makePile(PileKind::Common, {0, 0, 0});
    CLICard* card = game->deal(*pile, 1, Suit::Spades, true);

    card->render(&device);
    ASSERT_EQ(device.draws().size(), 1u);
    // Face up and at rest: one draw, with ambient 0.
    EXPECT_EQ(device.draws()[0].state.get(RenderState::Ambient), 0u);

    device.forgetCalls();
    card->setFaceUp(false);
    card->render(&device);
    ASSERT_EQ(device.draws().size(), 2u);
    // Face down, the second draw is lit with white ambient.
    EXPECT_EQ(device.draws()[1].state.get(RenderState::Ambient), 0xFFFFFFFFu);
    // The white ambient is set for that draw only and the device is left with ambient 0
    // afterwards.
    EXPECT_EQ(device.state().get(RenderState::Ambient), 0u);

    // The highlight draws the face a second time in the owner colour.
    device.forgetCalls();
    card->setFaceUp(true);
    card->touch();
    gAppTime = 11.0;
    // Touched at 10 and drawn at 11, the highlight is one second old, so its alpha is 0.5, as in
    // the fade test, and it is drawn alpha-blended.
    card->render(&device);
    ASSERT_EQ(device.draws().size(), 2u);
    EXPECT_FLOAT_EQ(device.draws()[1].state.material.diffuse.a, 0.5f);
    EXPECT_EQ(device.draws()[1].state.get(RenderState::AlphaBlend), 1u);
}
