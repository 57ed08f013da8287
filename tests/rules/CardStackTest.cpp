/*
 * Tests the rules and bookkeeping of card piles in a test game. Two case tables drive the
 * placement rules: canAcceptCard judges one card against a pile's kind and top card, and canAccept
 * judges a lifted hand by its source kind, size and whole-pile flag. Other tests cover the
 * Freecell run limit, deck building and a seeded shuffle, splitting and appending, object ids,
 * round trips through CMNStackRecord, and the return of every card to the game when a pile is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "core/AppClock.h"
#include "net/CMNStackRecord.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

// Card fields are raw integers handed to pushCard. faceUp defaults to true, so the two-field
// initializers in the tables below describe face-up cards.
struct CardSpec {
    int32_t rank;
    int32_t suit;
    bool faceUp = true;
};

// One case of the sequence rule: a pile of a kind, its current top card (none
// when empty), and the card offered.
struct SequenceCase {
    const char* what;
    PileKind kind;
    // This is passed to makePile as the pile's kings-only setting. The one case with false shows
    // an empty tableau then taking a 5.
    bool kingsOnly;
    // When this is empty the pile stays empty, so the case tests the rule for an empty pile of
    // that kind.
    std::optional<CardSpec> lower;
    CardSpec upper;
    bool accepted;
};

// Each label names the ranks, suits and outcome in words; the integers follow the suit encoding
// pushCard takes. Several cases differ in one field only, such as red 7 on black 8 against red 7
// on red 8, so a failure points at one check.
const SequenceCase kSequenceCases[] = {
    {"tableau: empty takes a King", PileKind::Tableau, true, {}, {13, 1}, true},
    {"tableau: empty takes the wild rank", PileKind::Tableau, true, {}, {15, 3}, true},
    {"tableau: empty kings-only refuses a Queen", PileKind::Tableau, true, {}, {12, 1}, false},
    {"tableau: empty takes anything without kings-only",
     PileKind::Tableau,
     false,
     {},
     {5, 2},
     true},
    {"tableau: face-down card refused", PileKind::Tableau, false, {}, {5, 2, false}, false},
    {"tableau: red 7 on black 8", PileKind::Tableau, true, CardSpec{8, 4}, {7, 2}, true},
    {"tableau: red 7 on red 8", PileKind::Tableau, true, CardSpec{8, 1}, {7, 2}, false},
    {"tableau: black 6 on red 8", PileKind::Tableau, true, CardSpec{8, 1}, {6, 3}, false},
    {"tableau: on a face-down card", PileKind::Tableau, true, CardSpec{8, 4, false}, {7, 2}, false},
    {"tableau: wild suit on any face-up", PileKind::Tableau, true, CardSpec{9, 2}, {3, 5}, true},
    {"tableau: wild suit not on an Ace", PileKind::Tableau, true, CardSpec{1, 3}, {3, 5}, false},
    {"tableau: black 7 on wild 8", PileKind::Tableau, true, CardSpec{8, 5}, {7, 4}, true},
    {"spider: same colour down", PileKind::SpiderTableau, true, CardSpec{8, 4}, {7, 4}, true},
    {"spider: not up", PileKind::SpiderTableau, true, CardSpec{8, 4}, {9, 4}, false},
    {"spider: empty kings-only refuses a 5", PileKind::SpiderTableau, true, {}, {5, 4}, false},
    {"common: empty takes an Ace", PileKind::Common, true, {}, {1, 2}, true},
    {"common: empty refuses a Two", PileKind::Common, true, {}, {2, 2}, false},
    {"common: empty refuses a face-down Ace", PileKind::Common, true, {}, {1, 2, false}, false},
    {"common: hearts 6 on hearts 5", PileKind::Common, true, CardSpec{5, 2}, {6, 2}, true},
    {"common: diamonds 6 on hearts 5", PileKind::Common, true, CardSpec{5, 2}, {6, 1}, false},
    {"common: hearts 7 on hearts 5", PileKind::Common, true, CardSpec{5, 2}, {7, 2}, false},
    {"common: nothing on a King", PileKind::Common, true, CardSpec{13, 2}, {14, 2}, false},
    {"free cell: empty takes anything", PileKind::FreeCell, true, {}, {9, 3, false}, true},
    {"free cell: full", PileKind::FreeCell, true, CardSpec{1, 1}, {9, 3}, false},
    {"golf waste: 6 on 7", PileKind::GolfWaste, true, CardSpec{7, 1}, {6, 3}, true},
    {"golf waste: 8 on 7", PileKind::GolfWaste, true, CardSpec{7, 1}, {8, 4}, true},
    {"golf waste: 9 on 7", PileKind::GolfWaste, true, CardSpec{7, 1}, {9, 4}, false},
    {"golf waste: Queen on King", PileKind::GolfWaste, true, CardSpec{13, 1}, {12, 4}, true},
    {"golf waste: Ace not on King", PileKind::GolfWaste, true, CardSpec{13, 1}, {1, 4}, false},
    {"golf waste: Two on Ace", PileKind::GolfWaste, true, CardSpec{1, 1}, {2, 4}, true},
    {"golf waste: wild suit on Ace", PileKind::GolfWaste, true, CardSpec{1, 1}, {9, 5}, true},
    {"golf waste: King not on Ace", PileKind::GolfWaste, true, CardSpec{1, 1}, {13, 4}, false},
    {"golf waste: empty takes nothing", PileKind::GolfWaste, true, {}, {7, 4}, false},
    {"speed frog common: 6 on 5", PileKind::SpeedFrogCommon, true, CardSpec{5, 1}, {6, 2}, true},
    {"speed frog tableau: anything",
     PileKind::SpeedFrogTableau,
     true,
     CardSpec{5, 1},
     {11, 1, false},
     true},
    {"deck takes nothing", PileKind::Deck, true, {}, {1, 1}, false},
    {"stock takes no card", PileKind::Stock, true, {}, {1, 1}, false},
    {"middle pile takes nothing", PileKind::Thirteen, true, {}, {1, 1}, false},
    {"golf tableau takes nothing", PileKind::GolfTableau, true, CardSpec{5, 1}, {4, 1}, false},
    {"speed frog deck takes nothing", PileKind::SpeedFrogDeck, true, {}, {1, 1}, false},
    {"spider stock takes nothing", PileKind::SpiderStock, true, {}, {1, 1}, false},
};

}  // namespace

// Each case gets a fresh destination pile and a separate Deck pile for the offered card. That
// gives the card a holder of its own, so it is never the destination's top card.
TEST(CardStack, SequenceRuleByKind) {
    RulesTestGame game;
    for (const SequenceCase& c : kSequenceCases) {
        auto pile = makePile(game, c.kind, c.kingsOnly);
        if (c.lower) {
            pushCard(*pile, c.lower->rank, c.lower->suit, c.lower->faceUp);
        }
        auto other = makePile(game, PileKind::Deck);
        CMNCard* upper = pushCard(*other, c.upper.rank, c.upper.suit, c.upper.faceUp);
        // c.what labels the failing case, since one test runs the whole table.
        EXPECT_EQ(pile->canAcceptCard(upper), c.accepted) << c.what;
    }
}

namespace {

// One case of the acceptance rule: a destination (with an optional top card)
// and a hand lifted from a pile of some kind.
struct AcceptCase {
    const char* what;
    PileKind destKind;
    std::optional<CardSpec> destTop;
    // This is the kind of pile the hand was lifted from. The same cards can be accepted from one
    // kind and refused from another, as the waste and Golf cases show.
    PileKind handKind;
    std::vector<CardSpec> hand;
    // This sets the hand's whole-pile flag, which the Speed Frog tableau cases need: an empty frog
    // tableau takes a hand only when it is a whole pile.
    bool wholePile;
    bool accepted;
};

// Each case reads as destination kind, its top card, source kind, hand cards bottom first,
// whole-pile flag and expected result. For example, a tableau topped by a black 9 takes a two-card
// run from a tableau but only a single card from a waste. A Golf waste takes a 2 from the stock
// yet refuses the same 2 from a Golf tableau, where 2 on 9 is judged by sequence.
const AcceptCase kAcceptCases[] = {
    {"stock takes the waste back",
     PileKind::Stock,
     {},
     PileKind::Waste,
     {{5, 1, false}, {9, 2, false}},
     false,
     true},
    {"stock refuses a Golf waste",
     PileKind::Stock,
     {},
     PileKind::GolfWaste,
     {{5, 1}},
     false,
     false},
    {"waste takes three from the stock",
     PileKind::Waste,
     {},
     PileKind::Stock,
     {{5, 1}, {9, 3}, {1, 2}},
     false,
     true},
    {"waste refuses a tableau card",
     PileKind::Waste,
     {},
     PileKind::Tableau,
     {{5, 1}},
     false,
     false},
    {"tableau takes a run from a tableau",
     PileKind::Tableau,
     CardSpec{9, 4},
     PileKind::Tableau,
     {{8, 1}, {7, 3}},
     false,
     true},
    {"tableau refuses a broken run",
     PileKind::Tableau,
     CardSpec{9, 4},
     PileKind::Tableau,
     {{8, 1}, {7, 2}},
     false,
     false},
    {"tableau refuses two waste cards",
     PileKind::Tableau,
     CardSpec{9, 4},
     PileKind::Waste,
     {{8, 1}, {7, 3}},
     false,
     false},
    {"tableau takes one waste card",
     PileKind::Tableau,
     CardSpec{9, 4},
     PileKind::Waste,
     {{8, 1}},
     false,
     true},
    {"common refuses two cards",
     PileKind::Common,
     CardSpec{1, 2},
     PileKind::Common,
     {{2, 2}, {3, 2}},
     false,
     false},
    {"common takes one",
     PileKind::Common,
     CardSpec{1, 2},
     PileKind::Tableau,
     {{2, 2}},
     false,
     true},
    {"free cell refuses two",
     PileKind::FreeCell,
     {},
     PileKind::Tableau,
     {{8, 1}, {7, 3}},
     false,
     false},
    {"golf waste refuses two",
     PileKind::GolfWaste,
     CardSpec{9, 4},
     PileKind::Tableau,
     {{8, 1}, {7, 3}},
     false,
     false},
    {"golf waste takes any stock card",
     PileKind::GolfWaste,
     CardSpec{9, 4},
     PileKind::Stock,
     {{2, 1}},
     false,
     true},
    {"golf waste judges a tableau card",
     PileKind::GolfWaste,
     CardSpec{9, 4},
     PileKind::GolfTableau,
     {{2, 1}},
     false,
     false},
    {"empty frog tableau takes a whole frog pile",
     PileKind::SpeedFrogTableau,
     {},
     PileKind::SpeedFrogTableau,
     {{2, 1}, {9, 3}},
     true,
     true},
    {"empty frog tableau refuses part of a pile",
     PileKind::SpeedFrogTableau,
     {},
     PileKind::SpeedFrogTableau,
     {{2, 1}},
     false,
     false},
    {"full frog tableau refuses a whole pile",
     PileKind::SpeedFrogTableau,
     CardSpec{4, 4},
     PileKind::SpeedFrogTableau,
     {{2, 1}},
     true,
     false},
    {"frog common takes any deck card",
     PileKind::SpeedFrogCommon,
     CardSpec{9, 4},
     PileKind::SpeedFrogDeck,
     {{2, 1}},
     false,
     true},
    {"frog common refuses two",
     PileKind::SpeedFrogCommon,
     CardSpec{9, 4},
     PileKind::SpeedFrogTableau,
     {{8, 1}, {10, 1}},
     false,
     false},
    {"spider tableau takes the stock's card",
     PileKind::SpiderTableau,
     CardSpec{9, 4},
     PileKind::SpiderStock,
     {{2, 1}},
     false,
     true},
    {"spider tableau takes a run by its bottom",
     PileKind::SpiderTableau,
     CardSpec{9, 4},
     PileKind::SpiderTableau,
     {{8, 4}, {7, 4}},
     false,
     true},
    {"middle pile refuses", PileKind::Thirteen, {}, PileKind::Tableau, {{2, 1}}, false, false},
    {"empty hand refused", PileKind::FreeCell, {}, PileKind::Tableau, {}, false, false},
};

}  // namespace

TEST(CardStack, AcceptanceRuleByKind) {
    RulesTestGame game;
    for (const AcceptCase& c : kAcceptCases) {
        auto dest = makePile(game, c.destKind);
        if (c.destTop) {
            pushCard(*dest, c.destTop->rank, c.destTop->suit, c.destTop->faceUp);
        }
        auto hand = makePile(game, c.handKind);
        hand->setWholePile(c.wholePile);
        for (const CardSpec& spec : c.hand) {
            pushCard(*hand, spec.rank, spec.suit, spec.faceUp);
        }
        // The empty-hand case checks that a hand with no cards is refused even by an empty free
        // cell, which takes any single card.
        EXPECT_EQ(dest->canAccept(*hand), c.accepted) << c.what;
    }
}

// The single card is accepted and the two-card run refused, although 8 of hearts then 7 of clubs
// is a valid sequence on the 9 of spades. With no free space, the run's length alone decides.
TEST(CardStack, FreecellLimitsRunsByFreeSpaces) {
    auto game = RulesTestGame::make(GameType::Freecell, 1);
    CMNPlayer* player = game->getPlayer(0);
    // No free cell and no tableau empty: only one card may move.
    for (int32_t i = 0; i < player->getNumFreeCells(); ++i) {
        pushCard(*player->getFreeCell(i), 13, Suit::Clubs);
    }
    CMNCardStack* dest = player->getTableau(0);
    while (!dest->isEmpty()) {
        // Cards taken off the destination are handed back to the game with releaseCard rather than
        // dropped, since the game's deck owns them.
        CMNCard* card = dest->removeTopCard();
        game->releaseCard(card);
    }
    pushCard(*dest, 9, Suit::Spades);
    auto hand = makePile(*game, PileKind::Tableau);
    pushCard(*hand, 8, Suit::Hearts);
    EXPECT_TRUE(dest->canAccept(*hand));
    pushCard(*hand, 7, Suit::Clubs);
    EXPECT_FALSE(dest->canAccept(*hand));
}

// buildDeck(1, 4) turns the Stock pile into a Deck and lays out suits in blocks of 13, Ace first.
// Position i has suit suits[i / 13] and rank i % 13 + 1, so position 14 is the 2 of Diamonds.
// Every card is face down and held by the pile.
TEST(CardStack, BuildDeckOrderAndNoRebuild) {
    RulesTestGame game;
    auto deck = makePile(game, PileKind::Stock);
    deck->buildDeck(1, 4);
    ASSERT_EQ(deck->getNumCards(), 52);
    EXPECT_EQ(deck->getKind(), PileKind::Deck);
    const Suit suits[4] = {Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};
    for (int32_t i = 0; i < 52; ++i) {
        EXPECT_EQ(deck->getCard(i)->getSuit(), suits[i / 13]) << i;
        EXPECT_EQ(deck->getCard(i)->getRank(), i % 13 + 1) << i;
        EXPECT_FALSE(deck->getCard(i)->isFaceUp());
        EXPECT_EQ(deck->getCard(i)->getHoldingStack(), deck.get());
    }
    // A second build on a pile that already holds cards leaves its 52 cards unchanged.
    deck->buildDeck(2, 4);
    EXPECT_EQ(deck->getNumCards(), 52);

    auto spider = makePile(game, PileKind::Deck);
    // A suit count of 1 over two decks still gives 104 cards, not 2 * 1 * 13 = 26.
    spider->buildDeck(2, 1);
    EXPECT_EQ(spider->getNumCards(), 104);
}

TEST(CardStack, SeededShuffleGivesOneExactPermutation) {
    RulesTestGame game;
    auto deck = makePile(game, PileKind::Deck);
    deck->buildDeck(1, 4);
    // Seeding the platform generator with 1 fixes the shuffle. The head and tail pairs (suit as an
    // integer, then rank) pin the exact permutation, so any change to the generator or to the
    // shuffle's draws changes them.
    plat::randomSeed(1);
    deck->shuffle();
    const std::pair<int32_t, int32_t> head[] = {{3, 10}, {4, 6}, {1, 8}, {4, 4},
                                                {1, 13}, {4, 8}, {2, 6}, {1, 12}};
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(static_cast<int32_t>(deck->getCard(i)->getSuit()), head[i].first) << i;
        EXPECT_EQ(deck->getCard(i)->getRank(), head[i].second) << i;
    }
    const std::pair<int32_t, int32_t> tail[] = {{2, 9}, {1, 10}, {1, 6}, {1, 1}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int32_t>(deck->getCard(48 + i)->getSuit()), tail[i].first) << i;
        EXPECT_EQ(deck->getCard(48 + i)->getRank(), tail[i].second) << i;
    }
}

TEST(CardStack, ShuffleNeverSwapsWithTheTopForTheLargestDraw) {
    // j never reaches n - 1, even for the largest draw: in a two-card pile
    // every pass swaps the bottom with itself and then the top with the
    // bottom, so an even number of passes restores the order.
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Deck);
    CMNCard* a = pushCard(*pile, 1, 1);
    CMNCard* b = pushCard(*pile, 2, 1);
    plat::randomSeed(1);
    pile->shuffle();
    EXPECT_EQ(pile->getCard(0), a);
    EXPECT_EQ(pile->getCard(1), b);
}

TEST(CardStack, SplitAtAndAppend) {
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Tableau);
    CMNCard* cards[4];
    // The ranks run 13, 12, 11, 10, and the suit is 1 + i % 2 * 2, alternating 1 and 3.
    for (int32_t i = 0; i < 4; ++i) {
        cards[i] = pushCard(*pile, 13 - i, 1 + i % 2 * 2);
    }
    // splitAt(2) moves the cards from index 2 up into a new pile of the same kind. The new pile
    // remembers its source and is not flagged whole, and the moved cards' holding stack becomes
    // the new pile.
    auto hand = pile->splitAt(2);
    ASSERT_EQ(hand->getNumCards(), 2);
    EXPECT_EQ(hand->getKind(), PileKind::Tableau);
    EXPECT_EQ(hand->getSourceStack(), pile.get());
    EXPECT_FALSE(hand->isWholePile());
    EXPECT_EQ(hand->getCard(0), cards[2]);
    EXPECT_EQ(cards[3]->getHoldingStack(), hand.get());
    EXPECT_EQ(pile->getNumCards(), 2);

    // Splitting at the pile's size moves nothing and returns an empty pile.
    auto none = pile->splitAt(2);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(pile->getNumCards(), 2);

    pile->appendStack(*hand);
    EXPECT_TRUE(hand->isEmpty());
    EXPECT_EQ(pile->getCard(3), cards[3]);

    // Splitting at 0 takes every card, marks the result as a whole pile and leaves the source
    // empty.
    auto whole = pile->splitAt(0);
    EXPECT_TRUE(whole->isWholePile());
    EXPECT_TRUE(pile->isEmpty());
    EXPECT_EQ(whole->getNumCards(), 4);

    // reverse(true) puts the old top, cards[3], at index 0 and leaves it face down. getCardAt
    // returns nullptr outside 0 to size - 1. findCard matches both rank and suit, so the rank 12
    // card (cards[1], suit 3) is found only as Clubs.
    whole->reverse(true);
    EXPECT_EQ(whole->getCard(0), cards[3]);
    EXPECT_FALSE(whole->getCard(0)->isFaceUp());
    EXPECT_EQ(pile->getCardAt(-1), nullptr);
    EXPECT_EQ(whole->getCardAt(4), nullptr);
    EXPECT_EQ(whole->findCard(12, Suit::Clubs), cards[1]);
    EXPECT_EQ(whole->findCard(12, Suit::Diamonds), nullptr);
}

TEST(CardStack, PlaceholderAndObjectIds) {
    RulesTestGame game;
    auto pile = game.createStack();
    // The stack takes id 0; its placeholder is made with id 1 and then
    // renumbered 2.
    EXPECT_EQ(pile->getID(), 0);
    // The base card has the placeholder rank and the suit Spades. It is a single object, returned
    // again by each getBaseCard call.
    CMNCard* base = pile->getBaseCard();
    EXPECT_EQ(base->getRank(), eRankPlaceholder);
    EXPECT_EQ(base->getSuit(), Suit::Spades);
    EXPECT_EQ(base->getID(), 2);
    EXPECT_EQ(pile->getBaseCard(), base);
}

TEST(CardStack, RecordRoundTrip) {
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Tableau, false);
    pile->setSecondFlag(true);
    pushCard(*pile, 9, 4, false);
    CMNCard* top = pushCard(*pile, 8, 2);
    top->setPlayedToTableau(true);
    // The clock reads 10.0 inside this scope, so a change time of 7.5 is recorded as 10.0 - 7.5 =
    // 2.5 seconds since the change.
    AppClockScope clock(10.0);
    pile->setChangeTime(7.5);

    CMNStackRecord record;
    pile->getRecord(record);
    EXPECT_DOUBLE_EQ(record.secondsSinceChange, 2.5);

    // On restore, the copy's change time becomes the current clock, 40.0. The record's 2.5 seconds
    // is kept apart as the received age rather than subtracted.
    gAppTime = 40.0;
    auto copy = makePile(game, PileKind::Tableau);
    // setRecord carries the id, the kings-only and second flags, the base card id and each card's
    // id, rank, face and played-to-tableau flag, and it makes copy the holder of every card.
    copy->setRecord(record);
    EXPECT_EQ(copy->getID(), pile->getID());
    EXPECT_FALSE(copy->isKingsOnly());
    EXPECT_TRUE(copy->getSecondFlag());
    EXPECT_DOUBLE_EQ(copy->getChangeTime(), 40.0);
    EXPECT_DOUBLE_EQ(copy->getReceivedAge(), 2.5);
    EXPECT_EQ(copy->getBaseCard()->getID(), pile->getBaseCard()->getID());
    ASSERT_EQ(copy->getNumCards(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->getCard(i)->getID(), pile->getCard(i)->getID());
        EXPECT_EQ(copy->getCard(i)->getRank(), pile->getCard(i)->getRank());
        EXPECT_EQ(copy->getCard(i)->isFaceUp(), pile->getCard(i)->isFaceUp());
        EXPECT_EQ(copy->getCard(i)->getHoldingStack(), copy.get());
    }
    EXPECT_TRUE(copy->getCard(1)->isPlayedToTableau());
}

TEST(CardStack, DestroyingAPileGivesEveryCardBack) {
    RulesTestGame game;
    {
        auto pile = makePile(game, PileKind::Deck);
        pile->buildDeck(1, 4);
        // The 52 cards plus the pile's placeholder are live while the pile exists. Leaving the
        // scope destroys the pile and hands all 53 back.
        EXPECT_EQ(game.liveCards(), 53u);
    }
    EXPECT_EQ(game.liveCards(), 0u);
}

TEST(CardStack, SetRecordGoesThroughTheSlots) {
    // This subclass overrides two virtual setters to count how setRecord restores a pile.
    // setRecord must call setID once and addCard once per card, so a derived stack sees the
    // restored id and cards through its own overrides.
    struct CountingStack : CMNCardStack {
        void setID(int32_t value) override {
            ++idCalls;
            CMNCardStack::setID(value);
        }
        void addCard(CMNCard* card) override {
            ++addCalls;
            CMNCardStack::addCard(card);
        }
        int idCalls = 0;
        int addCalls = 0;
    };
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Waste);
    pushCard(*pile, 3, Suit::Clubs);
    pushCard(*pile, 4, Suit::Clubs);
    CMNStackRecord record;
    pile->getRecord(record);

    // The copy is built directly rather than through makePile, so its game and kind are set by
    // hand before setRecord.
    CountingStack copy;
    copy.setGame(&game);
    copy.setKind(PileKind::Waste);
    copy.setRecord(record);
    EXPECT_EQ(copy.idCalls, 1);
    EXPECT_EQ(copy.addCalls, 2);
    EXPECT_EQ(copy.getID(), pile->getID());
    EXPECT_EQ(copy.getBaseCard()->getID(), pile->getBaseCard()->getID());
}
