/*
 * Exercises the scene pile: fan offsets and spacing by pile kind and scale, where dealt, moved and
 * sliding cards end up, its world box, the overlap and projection used for drops, which presses
 * lift a hand, stock clicks, the release and double click of a held hand, and the Speed Frog
 * change clock. Every test builds piles in a recording scene game and reads its recorded lists and
 * fields (cardsMoves, handMoves, golfPlays, heldHand) to see what a pile asked for. Picks are
 * straight-down pointers from height 500, and the clock scope starts at 50, so pick-up times and
 * pauses are absolute clock readings.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/AppClock.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "net/CMNStackRecord.h"
#include "rules/CMNPlayer.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/RulesPrinters.h"
#include "tests/support/SoundRecorder.h"

using gfx::Vec3;

namespace {

// Offsets are sums of float products such as 15.2 × 0.4, so a small tolerance is allowed; `what`
// tells which check in a loop failed.
void expectNear(const Vec3& actual, const Vec3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A straight-down pick at (x, z).
ScenePointer pickAt(float x, float z) {
    ScenePointer pointer;
    // From height 500 the ray starts above every pile these tests make, whose cards lie at heights
    // of a few units.
    pointer.origin = {x, 500, z};
    pointer.direction = {0, -1, 0};
    return pointer;
}

struct StackFixture : ::testing::Test {
    // Two players, ids 100 and 101 as the card tests use them.
    void SetUp() override { game = RecordingSceneGame::make(GameType::Klondike, 2); }

    std::unique_ptr<RecordingSceneGame> game;
    AppClockScope clock{50.0};
};

}  // namespace

TEST_F(StackFixture, FanVectorsByPileKindAndFaceOfTheCardBelow) {
    struct Case {
        PileKind kind;
        bool belowFaceUp;
        Vec3 expected;
    };
    // Stock, common, free cell and spider stock piles stack straight up, one unit per card;
    // tableau kinds fan -15.2 in z over a face-up card and -5 over a face-down one; the middle
    // pile steps -3; the golf waste steps 13 in x whatever the face; the Speed Frog common pile
    // steps 20 in x only over a face-down card.
    const Case cases[] = {
        {PileKind::Stock, true, {0, 1, 0}},
        {PileKind::Tableau, true, {0, 1, -15.2f}},
        {PileKind::Tableau, false, {0, 1, -5}},
        {PileKind::GolfTableau, true, {0, 1, -15.2f}},
        {PileKind::SpeedFrogTableau, false, {0, 1, -5}},
        {PileKind::SpiderTableau, true, {0, 1, -15.2f}},
        {PileKind::Common, true, {0, 1, 0}},
        {PileKind::FreeCell, false, {0, 1, 0}},
        {PileKind::Thirteen, true, {0, 1, -3}},
        {PileKind::GolfWaste, true, {13, 1, 0}},
        {PileKind::GolfWaste, false, {13, 1, 0}},
        {PileKind::SpeedFrogCommon, true, {0, 1, 0}},
        {PileKind::SpeedFrogCommon, false, {20, 1, 0}},
        {PileKind::SpiderStock, false, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        CLIStack* pile = game->makePile(c.kind, {0, 0, 0});
        game->deal(*pile, 9, Suit::Clubs, c.belowFaceUp);
        game->deal(*pile, 8, Suit::Hearts, true);
        Vec3 offset;
        // The offset of the second card, index 1, from the one below it.
        pile->getCardOffset(offset, 1, -1, true);
        expectNear(offset, c.expected, "kind");
        // The card lies where the fan puts it.
        expectNear(pile->cardAt(1)->position, pile->cardAt(0)->position + c.expected, "place");
    }
}

TEST_F(StackFixture, SmallPilesPackTheirCardsBySpacingFactor) {
    struct Case {
        PileKind kind;
        float factor;
    };
    const Case cases[] = {
        {PileKind::Tableau, 0.4f},         {PileKind::Thirteen, 0.4f},
        {PileKind::GolfTableau, 0.4f},     {PileKind::SpeedFrogTableau, 0.4f},
        {PileKind::Waste, 0.2f},           {PileKind::GolfWaste, 0.2f},
        {PileKind::SpeedFrogCommon, 0.2f}, {PileKind::Stock, 0.1f},
        {PileKind::Common, 0.1f},          {PileKind::FreeCell, 0.1f},
    };
    for (const Case& c : cases) {
        CLIStack* pile = game->makePile(c.kind, {0, 0, 0});
        // At full scale every kind spaces by 1.
        EXPECT_FLOAT_EQ(pile->getSpacingFactor(nullptr), 1.0f);
        pile->setScale(CLIStack::kSmallScale);
        EXPECT_FLOAT_EQ(pile->getSpacingFactor(nullptr), c.factor) << c.kind;
        Vec3 first;
        pile->getFirstCardPosition(first);
        // The first card sits the spacing factor above the pile, where at full scale it would sit
        // 1 above.
        expectNear(first, {0, c.factor, 0});
    }
    // A small tableau steps 0.4 × the fan and rises 0.1 per card.
    CLIStack* tableau = game->makePile(PileKind::Tableau, {0, 0, 0});
    tableau->setScale(CLIStack::kSmallScale);
    game->deal(*tableau, 13, Suit::Spades, true);
    Vec3 offset;
    tableau->getCardOffset(offset, 1, -1, true);
    // The fan is scaled by 0.4 (-15.2 × 0.4 = -6.08 in z), but the rise per card is 0.1.
    expectNear(offset, {0, 0.1f, -15.2f * 0.4f});
}

TEST_F(StackFixture, ACardAddedToASmallPileKeepsItsOffsetScaledOnce) {
    struct Case {
        PileKind kind;
        bool fromLargePile;  // the card comes off a full-size pile
        Vec3 offset;         // the fan vector × the spacing factor, rising 0.1
    };
    // The golf waste, for one, steps 13 × 0.2 = 2.6 in x.
    const Case cases[] = {
        {PileKind::Tableau, false, {0, 0.1f, -15.2f * 0.4f}},
        {PileKind::Tableau, true, {0, 0.1f, -15.2f * 0.4f}},
        {PileKind::Thirteen, false, {0, 0.1f, -3 * 0.4f}},
        {PileKind::GolfWaste, false, {13 * 0.2f, 0.1f, 0}},
    };
    for (const Case& c : cases) {
        CLIStack* pile = game->makePile(c.kind, {0, 0, 0});
        pile->setScale(CLIStack::kSmallScale);
        game->deal(*pile, 9, Suit::Clubs, true);
        CLICard* top = nullptr;
        if (c.fromLargePile) {
            CLIStack* large = game->makePile(PileKind::Tableau, {0, 0, 0});
            game->deal(*large, 5, Suit::Spades, true);
            top = game->deal(*large, 8, Suit::Hearts, true);
            // The card arrives carrying a full-size pile's placement; the checks below show it is
            // scaled to the small pile once and only once.
            pile->addCard(large->removeTopCard());
        } else {
            top = game->deal(*pile, 8, Suit::Hearts, true);
        }
        expectNear(top->position, pile->cardAt(0)->position + c.offset, "placed");
        expectNear(top->parentOffset, c.offset, "offset kept");
        // The offset is kept twice, as the parent offset and as the slide target, and both must
        // match.
        expectNear(top->slideTargetOffset, c.offset, "slide target");
        // Moved, the pile puts the card back at that offset from the one below.
        pile->setPosition(-520, 4.3f, 301);
        // After the pile moves, the card is back at its kept offset from the card below.
        expectNear(top->position, pile->cardAt(0)->position + c.offset, "after a move");
    }
}

// Seat 0's piles where the table puts them, each with eight cards laid out
// with a slide: once the slides have ended, no card starts another (reading
// a resting card's offset back off float positions is a rounding error
// away from the offset it keeps, which is no move of its parent).
TEST_F(StackFixture, CardsAtRestStartNoSlides) {
    struct Case {
        PileKind kind;
        Vec3 at;
    };
    const Case cases[] = {
        {PileKind::Tableau, {-350, 2, -100}}, {PileKind::Tableau, {-80, 2, -100}},
        {PileKind::Tableau, {190, 2, -100}},  {PileKind::Waste, {-375, 2, 20}},
        {PileKind::FreeCell, {-444, 2, 20}},  {PileKind::Thirteen, {-80, 2, -146}},
    };
    std::vector<CLIStack*> piles;
    for (const Case& c : cases) {
        CLIStack* pile = game->makePile(c.kind, c.at);
        for (int32_t rank = 1; rank <= 8; ++rank) {
            game->deal(*pile, rank, rank % 2 == 0 ? Suit::Hearts : Suit::Spades, rank > 3);
        }
        // Slides take 0.2 s, and the checks only begin 0.5 s in, so every slide of the layout has
        // ended by then.
        pile->layoutSlideDuration = 0.2;
        pile->layoutCards(true);
        piles.push_back(pile);
    }
    constexpr double kFrame = 1.0 / 60.0;
    const double settled = gAppTime.load() + 0.5;
    int restarts = 0;
    // 600 frames at 60 per second is ten seconds of rest.
    for (int frame = 0; frame < 600; ++frame) {
        gAppTime = gAppTime.load() + kFrame;
        for (CLIStack* pile : piles) {
            for (int32_t i = 0; i < pile->getNumCards(); ++i) {
                const bool wasSliding = pile->cardAt(i)->sliding;
                pile->cardAt(i)->update(static_cast<float>(kFrame));
                // Only a card that was not sliding and now is counts, so a slide that began before
                // the settle time and runs on is not a restart.
                if (gAppTime.load() > settled && !wasSliding && pile->cardAt(i)->sliding) {
                    ++restarts;
                }
            }
        }
    }
    EXPECT_EQ(restarts, 0);
    for (CLIStack* pile : piles) {
        for (int32_t i = 1; i < pile->getNumCards(); ++i) {
            Vec3 offset;
            pile->getCardOffset(offset, i, -1, true);
            // After ten seconds every card still sits at its pile's offset from the card below.
            expectNear(pile->cardAt(i)->position, pile->cardAt(i - 1)->position + offset);
        }
    }
}

TEST_F(StackFixture, WasteFansOnlyItsTopThreeCards) {
    CLIStack* waste = game->makePile(PileKind::Waste, {0, 0, 0});
    for (int32_t rank = 1; rank <= 5; ++rank) {
        game->deal(*waste, rank, Suit::Diamonds, true);
        // The fanned count never exceeds three, nor the number of cards.
        EXPECT_LE(waste->fannedCount, std::min(3, waste->getNumCards()));
    }
    EXPECT_EQ(waste->fannedCount, 3);
    waste->layoutCards(false);
    const float x0 = waste->cardAt(0)->position.x;
    // With five cards the top three are fanned: card 2 stays at the base place, cards 3 and 4 step
    // 15 and 30 in x, and the lower two lie under card 2.
    const float expected[] = {0, 0, 0, 15, 30};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(waste->cardAt(i)->position.x - x0, expected[i]) << i;
    }
    // Taking the top card leaves two cards fanned; the card is then put back.
    std::unique_ptr<CMNCardStack> hand = waste->splitAt(4);
    EXPECT_EQ(waste->fannedCount, 2);
    waste->appendStack(*hand);

    waste->fannedCount = 9;
    // Clamping brings an oversized count back to three when the pile has at least three cards, and
    // to the number of cards when it has fewer, as the one-card pile shows.
    waste->clampFannedCount();
    EXPECT_EQ(waste->fannedCount, 3);
    CLIStack* few = game->makePile(PileKind::Waste, {0, 0, 0});
    game->deal(*few, 1, Suit::Clubs, true);
    few->fannedCount = 3;
    few->clampFannedCount();
    EXPECT_EQ(few->fannedCount, 1);
}

TEST_F(StackFixture, OffsetsAboveTheTopAreSummed) {
    CLIStack* tableau = game->makePile(PileKind::Tableau, {0, 0, 0});
    game->deal(*tableau, 13, Suit::Spades, false);
    game->deal(*tableau, 12, Suit::Hearts, true);
    Vec3 offset;
    // The top card is index 1, so index 4 is three steps of (0, 1, -15.2) over face-up cards,
    // summed to (0, 3, -45.6).
    tableau->getCardOffset(offset, 4, -1, true);  // three steps past the top
    expectNear(offset, {0, 3, -15.2f * 3});
    // With false the steps are not summed, and only one step is returned.
    tableau->getCardOffset(offset, 4, -1, false);
    expectNear(offset, {0, 1, -15.2f});
    // With 0 where the others pass -1, index 1 gets no offset.
    tableau->getCardOffset(offset, 1, 0, true);
    expectNear(offset, {0, 0, 0});
}

TEST_F(StackFixture, EmptyPileShowsItsPlaceholder) {
    CLIStack* pile = game->makePile(PileKind::Tableau, {100, 4, 200});
    // An empty pile's base card is a placeholder card with the placeholder rank.
    CLICard* placeholder = dynamic_cast<CLICard*>(pile->getBaseCard());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getRank(), eRankPlaceholder);
    Vec3 boxMin, boxMax, cardMin, cardMax;
    pile->getWorldBox(boxMin, boxMax);
    placeholder->getWorldBox(cardMin, cardMax);
    // While the pile is empty its box is the placeholder's box.
    expectNear(boxMin, cardMin);
    expectNear(boxMax, cardMax);
    CLICard* first = game->deal(*pile, 13, Suit::Spades, true);
    // The first card lies one unit above the pile.
    expectNear(first->position, {100, 5, 200});
    game->deal(*pile, 12, Suit::Hearts, true);
    pile->getWorldBox(boxMin, boxMax);
    // The cards are 50 wide and 80 deep around their centres: x runs 75 to 125, z from the second
    // card's far edge at 200 - 15.2 - 40 to the first card's at 240, and y from the pile at 4 to
    // the top card at 6.
    expectNear(boxMin, {75, 4, 200 - 15.2f - 40});
    expectNear(boxMax, {125, 6, 240});
}

TEST_F(StackFixture, OverlapOfAHandWithACandidate) {
    GameCamera camera;
    camera.slots[0].eye = {0, 800, 0};
    camera.currentSlot = 0;
    CLIStack* target = game->makePile(PileKind::Common, {0, -1, 0});
    game->deal(*target, 1, Suit::Hearts, true);  // its top lies at y 0
    struct Case {
        float handX;
        bool overlaps;
        float area;
    };
    // The hand's cards lie at the candidate's top height, so the projection
    // leaves them where they are.
    const Case cases[] = {{49, true, 80}, {50, true, 0}, {51, false, 0}, {0, true, 4000}};
    for (const Case& c : cases) {
        CLIStack* hand = game->makePile(PileKind::Common, {c.handX, -1, 0});
        // The overlap test projects through this camera, so each hand is given it.
        hand->camera = &camera;
        game->deal(*hand, 1, Suit::Clubs, true);
        float area = -1;
        EXPECT_EQ(hand->computeOverlap(*target, area), c.overlaps) << c.handX;
        EXPECT_FLOAT_EQ(area, c.area) << c.handX;
    }
    // From above, a raised hand is seen further out from the eye.
    Vec3 p{0, 0, 0};
    // The ray from (0, 100, 0) through (10, 50, 20) falls 50 in height for each (10, 20) across,
    // so it meets height 0, p's height, at (20, 0, 40).
    CLIStack::projectToHeight(p, {0, 100, 0}, {10, 50, 20});
    expectNear(p, {20, 0, 40});
    Vec3 level{0, 100, 0};
    // A point already at the target height comes back unchanged, although its ray from the eye is
    // level.
    CLIStack::projectToHeight(level, {0, 100, 0}, {10, 100, 20});
    expectNear(level, {10, 100, 20});
}

TEST_F(StackFixture, PressLiftsByPileKind) {
    struct Case {
        const char* what;
        PileKind kind;
        bool lowerFaceUp;
        bool pickLower;  // press on the lower card's uncovered strip
        int32_t lifted;  // cards lifted, 0 for none
    };
    // On a tableau a face-up lower card lifts itself and the card above it; a face-down one lifts
    // nothing. The middle pile's lower card and both deck kinds lift nothing; elsewhere the top
    // card lifts alone.
    const Case cases[] = {
        {"tableau, face-up card", PileKind::Tableau, true, true, 2},
        {"tableau, face-down card", PileKind::Tableau, false, true, 0},
        {"tableau, top card", PileKind::Tableau, false, false, 1},
        {"free cell", PileKind::FreeCell, true, false, 1},
        {"common, top card", PileKind::Common, true, false, 1},
        {"middle pile, lower card", PileKind::Thirteen, true, true, 0},
        {"waste, top card", PileKind::Waste, true, false, 1},
        {"deck", PileKind::Deck, true, false, 0},
        {"shared deck", PileKind::SpeedFrogDeck, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLIStack* pile = game->makePile(c.kind, {0, 0, 0});
        game->deal(*pile, 9, Suit::Clubs, c.lowerFaceUp);
        game->deal(*pile, 8, Suit::Hearts, true);
        game->heldHand = nullptr;
        // A lift adds exactly one object, the hand, to the scene, which the checks below count.
        const size_t sceneBefore = game->scene.size();
        const Vec3 lower = pile->cardAt(0)->position;
        const Vec3 top = pile->cardAt(1)->position;
        // The middle pile steps 3 in z: its lower card shows a thin strip.
        const ScenePointer pointer =
            c.pickLower ? pickAt(lower.x, lower.z + 39) : pickAt(top.x, top.z);
        pile->onLeftMouseDown(pointer);
        if (c.lifted == 0) {
            EXPECT_EQ(game->heldHand, nullptr);
            EXPECT_EQ(game->scene.size(), sceneBefore);
            EXPECT_EQ(pile->getNumCards(), 2);
            continue;
        }
        ASSERT_NE(game->heldHand, nullptr);
        EXPECT_EQ(game->scene.size(), sceneBefore + 1);
        EXPECT_EQ(game->heldHand->getNumCards(), c.lifted);
        EXPECT_EQ(game->heldHand->getSourceStack(), pile);
        EXPECT_EQ(pile->getNumCards(), 2 - c.lifted);
        // The hand is stamped with the clock at the press, the scope's 50.
        EXPECT_DOUBLE_EQ(game->heldHand->pickUpTime, 50.0);
    }
}

TEST_F(StackFixture, GolfTableauPressPlaysOnlyItsTopCard) {
    CLIStack* pile = game->makePile(PileKind::GolfTableau, {0, 0, 0});
    game->deal(*pile, 4, Suit::Clubs, true);
    game->deal(*pile, 5, Suit::Hearts, true);
    const Vec3 lower = pile->cardAt(0)->position;
    pile->onLeftMouseDown(pickAt(lower.x, lower.z + 39));
    // A press on the lower card plays nothing.
    EXPECT_TRUE(game->golfPlays.empty());
    const Vec3 top = pile->cardAt(1)->position;
    pile->onLeftMouseDown(pickAt(top.x, top.z));
    ASSERT_EQ(game->golfPlays.size(), 1u);
    EXPECT_EQ(game->golfPlays[0], pile);
    // A press on the top card records one golf play for the pile and takes no card off it.
    EXPECT_EQ(pile->getNumCards(), 2);
}

TEST_F(StackFixture, StockClickIsRefusedWhileTheWasteIsLockedOrTheLessonSaysNo) {
    CMNPlayer* player = game->getLocalPlayer();
    CLIStack* stock = dynamic_cast<CLIStack*>(player->getStock());
    CLIStack* waste = dynamic_cast<CLIStack*>(player->getWaste());
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(waste, nullptr);
    game->deal(*stock, 3, Suit::Spades, false);

    waste->locked = true;
    stock->onLeftMouseDown(pickAt(0, 0));
    // While the waste is locked a stock click records no move.
    EXPECT_TRUE(game->cardsMoves.empty());

    waste->locked = false;
    game->tutorialRunning = true;
    game->tutorial.allowStockClick = false;
    // A running lesson that forbids stock clicks refuses it too.
    stock->onLeftMouseDown(pickAt(0, 0));
    EXPECT_TRUE(game->cardsMoves.empty());

    // A locked stock does not refuse: only its waste decides.
    game->tutorial.allowStockClick = true;
    stock->locked = true;
    stock->onLeftMouseDown(pickAt(0, 0));
    ASSERT_EQ(game->cardsMoves.size(), 1u);
    EXPECT_EQ(game->cardsMoves[0].source, stock);
    EXPECT_EQ(game->cardsMoves[0].dest, waste);
}

TEST(CLIStackSpider, SpiderStockDealsARowUnlessLocked) {
    AppClockScope clock(5.0);
    auto game = RecordingSceneGame::make(GameType::Spider, 1);
    CMNPlayer* player = game->getLocalPlayer();
    CLIStack* stock = dynamic_cast<CLIStack*>(player->getSpiderStock());
    ASSERT_NE(stock, nullptr);
    for (int32_t i = 0; i < 3; ++i) {
        game->deal(*stock, 1 + i, Suit::Spades, false);
    }
    // Unlike the ordinary stock, the spider stock refuses while it is itself locked.
    stock->locked = true;
    stock->onLeftMouseDown(pickAt(0, 0));
    EXPECT_TRUE(game->cardsMoves.empty());
    stock->locked = false;
    stock->onLeftMouseDown(pickAt(0, 0));
    EXPECT_FALSE(game->cardsMoves.empty());
    // Unlocked, the click records moves, the first from this stock.
    EXPECT_EQ(game->cardsMoves[0].source, stock);
}

// A hand of one card lifted off a tableau at the time.
struct ReleaseFixture : StackFixture {
    void SetUp() override {
        StackFixture::SetUp();
        sounds = std::make_unique<SoundRecorder>();
        source = game->makePile(PileKind::Tableau, {0, 0, 0});
        game->deal(*source, 13, Suit::Spades, true);
        game->deal(*source, 12, Suit::Hearts, true);
        other = game->makePile(PileKind::Tableau, {200, 0, 0});
        // The 12 of hearts lies 15.2 behind the 13 at z -15.2, so this press lifts that one card
        // at clock 50.
        source->onLeftMouseDown(pickAt(0, -15.2f));
        hand = game->heldHand;
        ASSERT_NE(hand, nullptr);
    }
    void TearDown() override {
        // The game is released before the sound recorder, the reverse of the order their members
        // would be destroyed in.
        game.reset();
        sounds.reset();
        StackFixture::TearDown();
    }

    std::unique_ptr<SoundRecorder> sounds;
    CLIStack* source = nullptr;
    CLIStack* other = nullptr;
    CLIStack* hand = nullptr;
};

TEST_F(ReleaseFixture, QuickReleaseOnTheSourcePutsTheCardsBackAtOnce) {
    game->dropTarget = source;
    // Released 0.49 s after the pick-up, just under the 0.5 s the next test uses.
    gAppTime = 50.0 + 0.49;
    hand->onLeftMouseUp(pickAt(0, 0));
    EXPECT_TRUE(game->handMoves.empty());
    EXPECT_EQ(source->getNumCards(), 2);
    EXPECT_EQ(hand->getNumCards(), 0);
    // The cards go straight back without a recorded move, the hand is emptied and marked dead, and
    // one sound plays.
    EXPECT_TRUE(hand->dead);
    EXPECT_EQ(sounds->played().size(), 1u);
}

TEST_F(ReleaseFixture, SlowMovedOrTargetlessReleasesFlyBack) {
    struct Case {
        const char* what;
        double heldFor;
        bool moved;
        // A member pointer to the fixture pile under the pointer; null for none.
        CLIStack* ReleaseFixture::*target;
        bool recentlyChanged;
    };
    const Case cases[] = {
        {"after the double-click time", 0.5, false, &ReleaseFixture::source, false},
        {"pointer moved", 0.1, true, &ReleaseFixture::source, false},
        {"nothing under it", 0.1, false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->handMoves.clear();
        sounds->clear();
        // The same hand serves every case, so its flags are reset first.
        hand->dead = false;
        hand->movedWhileHeld = false;
        if (c.moved) {
            hand->onMouseMove(pickAt(5, 5));
        }
        game->dropTarget = c.target ? this->*(c.target) : nullptr;
        game->dropRecentlyChanged = c.recentlyChanged;
        // Held times are counted from the hand's own pick-up time.
        gAppTime = hand->pickUpTime + c.heldFor;
        hand->onLeftMouseUp(pickAt(0, 0));
        ASSERT_EQ(game->handMoves.size(), 1u);
        const RecordingSceneGame::HandMove& move = game->handMoves[0];
        EXPECT_TRUE(move.pushed);
        EXPECT_EQ(move.source, source);
        EXPECT_EQ(move.dest, source);
        EXPECT_EQ(move.hand, hand);
        EXPECT_TRUE(move.how.dragged);
        EXPECT_EQ(move.how.noTarget, c.target == nullptr);
        EXPECT_EQ(move.how.recentlyChanged, c.recentlyChanged);
        EXPECT_EQ(sounds->played().size(), 1u);
        EXPECT_FALSE(hand->dead);
        // Each case records one pushed move from the source back to the source, plays one sound
        // and keeps the hand alive with its card, so the source still holds one card.
        EXPECT_EQ(source->getNumCards(), 1);
    }
}

TEST_F(ReleaseFixture, ReleaseOnAnotherPileMovesTheHandThere) {
    game->dropTarget = other;
    // The clock has not moved since the pick-up, so this is a quick release, but onto another
    // pile.
    hand->onLeftMouseUp(pickAt(200, 0));
    ASSERT_EQ(game->handMoves.size(), 1u);
    EXPECT_FALSE(game->handMoves[0].pushed);
    EXPECT_EQ(game->handMoves[0].source, source);
    EXPECT_EQ(game->handMoves[0].dest, other);
    EXPECT_TRUE(game->handMoves[0].how.dragged);
    // The move there is recorded as dragged and not pushed, and no sound plays.
    EXPECT_TRUE(sounds->played().empty());
}

TEST_F(ReleaseFixture, DoubleClickSendsTableauHandsToACommonPile) {
    CLIStack* common = game->makePile(PileKind::Common, {0, 0, 300});
    game->commonTarget = common;
    // A hand lifted off a tableau goes to the game's common target along an arc and is marked
    // released.
    hand->onLeftDoubleClick(pickAt(0, 0));
    ASSERT_EQ(game->handMoves.size(), 1u);
    EXPECT_EQ(game->handMoves[0].dest, common);
    EXPECT_TRUE(game->handMoves[0].how.arc);
    EXPECT_TRUE(hand->released);

    // A hand off a common pile stays where it is.
    game->handMoves.clear();
    game->deal(*common, 1, Suit::Hearts, true);
    // Pressing the common pile lifts its top card into a new hand.
    common->onLeftMouseDown(pickAt(0, 300));
    CLIStack* fromCommon = game->heldHand;
    ASSERT_NE(fromCommon, nullptr);
    ASSERT_NE(fromCommon, hand);
    fromCommon->onLeftDoubleClick(pickAt(0, 300));
    EXPECT_TRUE(game->handMoves.empty());
    EXPECT_FALSE(fromCommon->released);
}

TEST_F(StackFixture, PendingMoveIdsAndPickableDefaults) {
    CLIStack* pile = game->makePile(PileKind::Common, {0, 0, 0});
    // With nothing queued the pending id reads -1.
    EXPECT_EQ(pile->getPendingMoveId(), -1);
    pile->popPendingMoveId();  // nothing queued: nothing happens
    pile->pushPendingMoveId(7);
    pile->pushPendingMoveId(9);
    // Ids come out in the order they were pushed: 7, then 9.
    EXPECT_EQ(pile->getPendingMoveId(), 7);
    pile->popPendingMoveId();
    EXPECT_EQ(pile->getPendingMoveId(), 9);

    pile->setPickable(false);
    pile->setPickable(true);
    pile->setPickable(false);
    pile->restorePickable();
    // The later setPickable calls do not move the default that restorePickable returns to.
    EXPECT_FALSE(pile->isPickable());  // the first value set is the default
    pile->setDefaultPickable(true);
    pile->restorePickable();
    EXPECT_TRUE(pile->isPickable());

    game->deal(*pile, 1, Suit::Hearts, true);
    game->deal(*pile, 2, Suit::Hearts, false);
    pile->setCardsRoll(1.5f);
    EXPECT_FLOAT_EQ(pile->cardAt(0)->roll, 1.5f);
    // Every card takes the roll, the face-down one too, which would otherwise lie at half a turn.
    EXPECT_FLOAT_EQ(pile->cardAt(1)->roll, 1.5f);
}

// The change clock of a shared Speed Frog pile: a pause holds its age, a
// resume gives it back shifted by the paused time unless cards landed on the
// pile meanwhile, and an age read with the pile's record is where the clock
// restarts when the table is ready.
TEST_F(StackFixture, TheChangeClockHoldsItsAgeThroughAPauseAndARecord) {
    struct Case {
        const char* what;
        bool pause;
        double landsAt;  // 0: nothing lands while the clock stands
        double changeTimeAfterResume;
    };
    // Changed at 40, paused at 50, resumed at 53 (3 s paused).
    const Case cases[] = {
        {"left alone: 10 s old at the pause, 10 s old at the resume", true, 0.0, 43.0},
        {"a card lands at 51 while the clock stands: afresh at the resume", true, 51.0, 53.0},
        {"never paused: a resume does not move it", false, 0.0, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gAppTime = 50.0;
        CLIStack* pile = game->makePile(PileKind::SpeedFrogCommon, {0, 0, 0});
        pile->setChangeTime(40.0);
        if (c.pause) {
            pile->pauseChangeClock();
            EXPECT_TRUE(pile->paused);
            EXPECT_DOUBLE_EQ(pile->pauseTime, 50.0);
        }
        if (c.landsAt > 0.0) {
            gAppTime = c.landsAt;
            // A card landing sets the change time even while the clock stands.
            pile->setChangeTime(c.landsAt);
        }
        gAppTime = 53.0;
        pile->resumeChangeClock(3.0);
        EXPECT_FALSE(pile->paused);
        // Paused at 50 when 10 s old, resumed at 53 after 3 s: 40 + 3 = 43 keeps the age at 10; a
        // landing during the pause gives 53, the resume time; an unpaused clock stays at 40.
        EXPECT_DOUBLE_EQ(pile->getChangeTime(), c.changeTimeAfterResume);
    }

    // A pile written 8 s after its last change and read into a fresh pile
    // takes that age when the table is ready, whatever a pause in between
    // did with its own kept time.
    gAppTime = 60.0;
    CLIStack* written = game->makePile(PileKind::SpeedFrogCommon, {0, 0, 0});
    written->setChangeTime(52.0);
    CMNStackRecord record;
    written->getRecord(record);
    // Written at 60 with its last change at 52: 8 s.
    ASSERT_DOUBLE_EQ(record.secondsSinceChange, 8.0);
    CLIStack* read = game->makePile(PileKind::SpeedFrogCommon, {0, 0, 0});
    read->setRecord(record);
    read->pauseChangeClock();
    gAppTime = 65.0;
    read->resumeChangeClock(5.0);
    gAppTime = 70.0;
    read->restoreChangeClock();
    // Restored at 70 with the recorded age of 8 s: 70 - 8 = 62, whatever the pause and resume
    // before it did.
    EXPECT_DOUBLE_EQ(read->getChangeTime(), 62.0);
}
