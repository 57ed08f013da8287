/*
 * Checks CMNPlayer against deals built by RulesTestGame::make, covering progress limits,
 * free-space counts, dealt flags, going out in each game type, the seeded low-card raise,
 * collecting cards, card lookup and the record round trip. The helpers change or read the dealt
 * piles directly: emptyPile hands cards back to the game, and faces flattens a player's stock and
 * tableaus into rank/suit pairs. Tests that compare arrangements call plat::randomSeed before
 * making the game, because the deal and the raise both draw from that generator.
 */
#include <gtest/gtest.h>

#include <optional>

#include <map>
#include <utility>
#include <vector>

#include "core/AppClock.h"
#include "net/CMNPlayerRecord.h"
#include "platform/Random.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"

namespace {

// Pops the top card until removeTopCard yields null and returns each card to the game. A null pile
// ends the loop at once, so callers can pass a pile that the game type does not have.
void emptyPile(CMNGameInstance& game, CMNCardStack* pile) {
    while (CMNCard* card = pile ? pile->removeTopCard() : nullptr) {
        game.releaseCard(card);
    }
}

// rank/suit of every card of a player, in pile order.
std::vector<std::pair<int32_t, int32_t>> faces(const CMNPlayer* p) {
    std::vector<std::pair<int32_t, int32_t>> out;
    // The stock comes first and then tableaus 0 to n-1, each from getCards in order. Two results
    // are therefore equal only when every position holds the same rank and suit, so cards that
    // merely changed places are caught too. A null stock is skipped.
    auto add = [&](const CMNCardStack* s) {
        if (s != nullptr) {
            for (const CMNCard* c : s->getCards()) {
                out.emplace_back(c->getRank(), static_cast<int32_t>(c->getSuit()));
            }
        }
    };
    add(p->getStock());
    for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
        add(p->getTableau(i));
    }
    return out;
}

}  // namespace

// With the flag false, any value above 45 is stored as 45. The cast of -3 gives 4294967293, which
// is also held at 45; the flagged call then stores 12.
TEST(Player, ProgressIsCapped) {
    CMNPlayer player;
    player.setProgress(46, false);
    EXPECT_EQ(player.getProgress(), 45u);
    player.setProgress(static_cast<uint32_t>(-3), false);
    EXPECT_EQ(player.getProgress(), 45u);
    player.setProgress(12, true);
    EXPECT_EQ(player.getProgress(), 12u);
}

TEST(Player, CountFreeSpaces) {
    auto game = RulesTestGame::make(GameType::Freecell, 1, eDifficultyHard);
    CMNPlayer* p = game->getPlayer(0);
    // Fills cells 0 and 1 and leaves the other cells empty for the count below.
    for (int32_t i = 0; i < 2; ++i) {
        pushCard(*p->getFreeCell(i), 5, 1);
    }
    // Tableau 0 is the destination passed below, so only tableau 1 counts as another empty
    // tableau.
    emptyPile(*game, p->getTableau(0));
    emptyPile(*game, p->getTableau(1));
    // An ownerless tableau pile used as the hand; a plain stack is not overridden to report an
    // emptied source.
    auto hand = makePile(*game, PileKind::Tableau);
    // 2 empty cells + 1 other empty tableau + 1.
    EXPECT_EQ(p->countFreeSpaces(p->getTableau(0), hand.get()), 4u);

    // Reports that the hand's source pile was emptied, so that pile is not counted as a free space
    // as well.
    struct EmptiedHand : CMNCardStack {
        bool isSourceEmptied() override { return true; }
    };
    // With cells 2 and 3 filled too, no free cell is left.
    for (int32_t i = 2; i < 4; ++i) {
        pushCard(*p->getFreeCell(i), 5, 1);
    }
    EmptiedHand emptied;
    // No empty cell, the destination empty, the hand emptied its source
    // (tableau 1, now the only other empty tableau): 0 + 1 - 1 + 1.
    EXPECT_EQ(p->countFreeSpaces(p->getTableau(0), &emptied), 1u);
}

TEST(Player, MarkDealtFlagsNeverMarksTheBottomCard) {
    auto game = RulesTestGame::make(GameType::Freecell, 1);
    CMNPlayer* p = game->getPlayer(0);
    // Rebuild tableau 0 as K(black) Q(red) J(black) on top of a red Queen in
    // tableau 1's top position.
    CMNCardStack* t0 = p->getTableau(0);
    CMNCardStack* t1 = p->getTableau(1);
    emptyPile(*game, t0);
    emptyPile(*game, t1);
    // A red Queen on top of tableau 1, so the Jack at the bottom of tableau 0 could be played onto
    // it.
    pushCard(*t1, 12, Suit::Hearts);
    CMNCard* bottom = pushCard(*t0, 11, Suit::Spades);  // would lie on t1's Queen
    CMNCard* middle = pushCard(*t0, 10, Suit::Hearts);
    CMNCard* broken = pushCard(*t0, 3, Suit::Clubs);
    // Expected: the bottom card is never marked, the Ten of Hearts on the black Jack is a
    // descending alternate-colour step and is marked, and the Three of Clubs breaks the run, so it
    // stays unmarked but is the uncovered top card.
    p->markDealtFlags();
    EXPECT_FALSE(bottom->isPlayedToTableau());
    EXPECT_TRUE(middle->isPlayedToTableau());
    EXPECT_FALSE(broken->isPlayedToTableau());
    EXPECT_TRUE(broken->isUncovered());
    EXPECT_FALSE(middle->isUncovered());
}

TEST(Player, HasGoneOut) {
    {
        auto game = RulesTestGame::make(GameType::SpeedFrog, 1);
        CMNPlayer* p = game->getPlayer(0);
        EXPECT_FALSE(p->hasGoneOut());
        // Reaching progress 45 counts as going out in Speed Frog. The second case drops to 44 and
        // clears every tableau, which also counts.
        p->setProgress(45, false);
        EXPECT_TRUE(p->hasGoneOut());
        p->setProgress(44, false);
        for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
            emptyPile(*game, p->getTableau(i));
        }
        EXPECT_TRUE(p->hasGoneOut());
    }
    {
        auto game = RulesTestGame::make(GameType::Golf, 1);
        CMNPlayer* p = game->getPlayer(0);
        // In Golf, empty stock and tableaus are still expected not to be out.
        emptyPile(*game, p->getStock());
        for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
            emptyPile(*game, p->getTableau(i));
        }
        EXPECT_FALSE(p->hasGoneOut());
    }
    {
        auto game = RulesTestGame::make(GameType::Thirteen, 1);
        CMNPlayer* p = game->getPlayer(0);
        // In Thirteen, the player is out once the thirteen pile is empty.
        emptyPile(*game, p->getThirteenPile());
        EXPECT_TRUE(p->hasGoneOut());
    }
    {
        auto game = RulesTestGame::make(GameType::Klondike, 1);
        CMNPlayer* p = game->getPlayer(0);
        EXPECT_FALSE(p->hasGoneOut());
        emptyPile(*game, p->getStock());
        for (int32_t i = 0; i < p->getNumTableaus(); ++i) {
            emptyPile(*game, p->getTableau(i));
        }
        EXPECT_TRUE(p->hasGoneOut());
        // With everything cleared, a move from a tableau to common stack 0 is a going-out move,
        // while a move between two tableaus is not.
        EXPECT_TRUE(p->isGoingOutMove(p->getTableau(0), game->getCommonStack(0)));
        EXPECT_FALSE(p->isGoingOutMove(p->getTableau(0), p->getTableau(1)));
    }
}

TEST(Player, RaiseLowCardsLeavesTheLocalPlayerAlone) {
    plat::randomSeed(5);
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    const auto before = faces(game->getPlayer(0));
    // Raising for index 0 must leave player 0's cards exactly as dealt.
    game->getPlayer(0)->raiseLowCards(0);
    EXPECT_EQ(faces(game->getPlayer(0)), before);
}

TEST(Player, RaiseLowCardsWithAFixedSeed) {
    for (GameType type : {GameType::Klondike, GameType::Freecell}) {
        for (uint32_t seed : {1u, 2u, 77u}) {
            plat::randomSeed(seed);
            // Player 1 of two is raised below, and each game is made after seeding so the deal is
            // the same for every repeat with that seed.
            auto game = RulesTestGame::make(type, 2);
            CMNPlayer* p = game->getPlayer(1);
            const auto before = faces(p);
            p->raiseLowCards(1);
            const auto after = faces(p);
            ASSERT_EQ(before.size(), after.size());
            // Only values are exchanged: the multiset of cards stays the same.
            std::map<std::pair<int32_t, int32_t>, int> count;
            for (const auto& f : before) {
                ++count[f];
            }
            for (const auto& f : after) {
                --count[f];
            }
            for (const auto& [face, n] : count) {
                EXPECT_EQ(n, 0);
            }
            int changed = 0;
            // An exchange of two values changes at least two positions, which is why at least 2 is
            // required.
            for (size_t i = 0; i < before.size(); ++i) {
                changed += before[i] != after[i] ? 1 : 0;
            }
            EXPECT_GE(changed, 2) << type << " seed " << seed;
            if (type == GameType::Freecell) {
                // The spade Ace and Two always move up to a top-three place.
                for (int32_t rank : {eRankAce, eRankTwo}) {
                    bool nearTop = false;
                    for (int32_t t = 0; t < p->getNumTableaus(); ++t) {
                        const CMNCardStack* s = p->getTableau(t);
                        // Starts at max(0, n - 3) so that piles with fewer than three cards are
                        // scanned whole; for 7 cards that is indices 4, 5 and 6.
                        for (int32_t k = std::max(0, s->getNumCards() - 3); k < s->getNumCards();
                             ++k) {
                            nearTop |= s->getCard(k)->getRank() == rank &&
                                       s->getCard(k)->getSuit() == Suit::Spades;
                        }
                    }
                    EXPECT_TRUE(nearTop) << "rank " << rank << " seed " << seed;
                }
            }
            // The same seed gives the same exchange.
            plat::randomSeed(seed);
            auto again = RulesTestGame::make(type, 2);
            again->getPlayer(1)->raiseLowCards(1);
            EXPECT_EQ(faces(again->getPlayer(1)), after);
        }
    }

    // A seed reproduces a deal across builds, not only within one run: the
    // whole arrangement after the raise is pinned, as the classic random
    // sequence gives it (pile -1 is the stock, 0 to 7 the tableaux).
    struct Exchanged {
        // pile is -1 for the stock or a tableau index; at is the index in that pile's getCards
        // order.
        int32_t pile, at;
        std::pair<int32_t, int32_t> dealt, raised;  // rank, suit
    };
    constexpr int32_t D = 1, H = 2, C = 3, S = 4;  // suit numbers
    struct Pinned {
        GameType type;
        uint32_t seed;
        std::vector<Exchanged> changes;  // every other place keeps its dealt card
    };
    // Each row is read as: at this place the deal puts `dealt`, and after raiseLowCards(1) the
    // place holds `raised`. For example, Klondike seed 2 has (2, C) at stock index 1 turning into
    // (3, D).
    const Pinned pinned[] = {
        {GameType::Klondike,
         2,
         {{-1, 1, {2, C}, {3, D}},
          {-1, 21, {1, H}, {2, S}},
          {0, 0, {3, H}, {1, D}},
          {1, 1, {3, D}, {2, C}},
          {3, 3, {2, S}, {1, H}},
          {4, 0, {1, C}, {4, H}},
          {4, 2, {1, D}, {3, H}},
          {5, 4, {4, H}, {1, C}}}},
        {GameType::Freecell,
         1,
         {{0, 4, {1, D}, {5, H}},
          {1, 5, {6, C}, {2, D}},
          {1, 6, {4, C}, {1, S}},
          {3, 1, {2, H}, {4, C}},
          {4, 0, {2, S}, {4, D}},
          {4, 3, {2, D}, {6, C}},
          {6, 0, {1, S}, {2, H}},
          {6, 4, {4, D}, {2, S}},
          {6, 5, {5, H}, {1, D}}}},
    };
    for (const Pinned& pin : pinned) {
        SCOPED_TRACE(::testing::Message() << "type " << pin.type << " seed " << pin.seed);
        plat::randomSeed(pin.seed);
        auto game = RulesTestGame::make(pin.type, 2);
        CMNPlayer* p = game->getPlayer(1);
        // A negative pile number selects the stock, matching Exchanged::pile.
        auto pileOf = [p](int32_t pile) { return pile < 0 ? p->getStock() : p->getTableau(pile); };
        auto cardsOf = [&pileOf](int32_t pile) {
            std::vector<std::pair<int32_t, int32_t>> out;
            for (const CMNCard* c : pileOf(pile)->getCards()) {
                out.emplace_back(c->getRank(), static_cast<int32_t>(c->getSuit()));
            }
            return out;
        };
        // Klondike's comparison starts at the stock (-1); Freecell's starts at tableau 0, so
        // `expected` is indexed by pile - firstPile.
        const int32_t firstPile = pin.type == GameType::Klondike ? -1 : 0;
        std::vector<std::vector<std::pair<int32_t, int32_t>>> expected;
        for (int32_t pile = firstPile; pile < p->getNumTableaus(); ++pile) {
            expected.push_back(cardsOf(pile));
        }
        // Each pinned dealt card is checked first, so a changed deal shows up here rather than as
        // a confusing mismatch after the raise. The place is then overwritten with the raised
        // card.
        for (const Exchanged& e : pin.changes) {
            auto& place =
                expected[static_cast<size_t>(e.pile - firstPile)][static_cast<size_t>(e.at)];
            EXPECT_EQ(place, e.dealt) << "dealt card of pile " << e.pile << " at " << e.at;
            place = e.raised;
        }
        p->raiseLowCards(1);
        // Every pile is compared in full, so any change outside the pinned places also fails.
        for (int32_t pile = firstPile; pile < p->getNumTableaus(); ++pile) {
            EXPECT_EQ(cardsOf(pile), expected[static_cast<size_t>(pile - firstPile)])
                << "pile " << pile;
        }
    }
}

TEST(Player, CollectAllCards) {
    auto game = RulesTestGame::make(GameType::Thirteen, 1);
    CMNPlayer* p = game->getPlayer(0);
    // Afterwards all 52 cards are expected in the deck, with the stock and thirteen pile empty and
    // each card face up with last mover -1.
    p->collectAllCards();
    EXPECT_EQ(p->getDeck()->getNumCards(), 52);
    EXPECT_TRUE(p->getStock()->isEmpty());
    EXPECT_TRUE(p->getThirteenPile()->isEmpty());
    for (const CMNCard* card : p->getDeck()->getCards()) {
        EXPECT_TRUE(card->isFaceUp());
        EXPECT_EQ(card->getLastMoverId(), -1);
    }
}

TEST(Player, FindStackOfCard) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    CMNPlayer* p = game->getPlayer(0);
    // The third card of Klondike tableau 4, which must exist in the deal used here.
    const CMNCard* card = p->getTableau(4)->getCard(2);
    EXPECT_EQ(p->findStackOfCard(card->getID()), p->getTableau(4));
    EXPECT_EQ(p->findStackOfCard(p->getStock()->getCard(0)->getID()), p->getStock());
    // An ID held by no pile gives nullptr; findCard by rank and suit must return the very same
    // card object.
    EXPECT_EQ(p->findStackOfCard(-50), nullptr);
    EXPECT_EQ(p->findCard(card->getRank(), card->getSuit()), card);
}

TEST(Player, RecordRoundTripRebuildsThePilesOfTheGameType) {
    struct Case {
        GameType type;
        // nullopt means the player must have no waste pile at all.
        std::optional<PileKind> wasteKind;  // none: no waste
        PileKind tableauKind;
    };
    for (const Case c : {Case{GameType::Klondike, PileKind::Waste, PileKind::Tableau},
                         Case{GameType::SpeedFrog, PileKind::GolfWaste, PileKind::SpeedFrogTableau},
                         Case{GameType::Golf, PileKind::GolfWaste, PileKind::GolfTableau},
                         Case{GameType::Spider, std::nullopt, PileKind::SpiderTableau},
                         Case{GameType::Freecell, std::nullopt, PileKind::Tableau}}) {
        auto game = RulesTestGame::make(c.type, 1);
        CMNPlayer* p = game->getPlayer(0);
        p->setPoints(1234);
        p->setStreak(2);
        // Stored by pile ID, so the copy is checked with getLastDestStackId against the original
        // tableau's ID.
        p->setLastDestStack(p->getTableau(1));
        CMNPlayerRecord record;
        p->getRecord(record);

        // A fresh player on the same game, rebuilt only from the record, so every check below
        // tests what the record carries.
        CMNPlayer copy(game.get());
        copy.setRecord(record);
        EXPECT_EQ(copy.getID(), 100);
        EXPECT_EQ(copy.getPoints(), 1234);
        EXPECT_EQ(copy.getStreak(), 2);
        EXPECT_EQ(copy.getName(), p->getName());
        EXPECT_EQ(copy.getSeat(), 0);
        EXPECT_EQ(copy.getLastDestStackId(), p->getTableau(1)->getID());
        if (!c.wasteKind) {
            EXPECT_EQ(copy.getWaste(), nullptr);
        } else {
            ASSERT_NE(copy.getWaste(), nullptr);
            EXPECT_EQ(copy.getWaste()->getKind(), *c.wasteKind);
        }
        // Only Spider is expected to have a spider stock.
        EXPECT_EQ(copy.getSpiderStock() != nullptr, c.type == GameType::Spider);
        ASSERT_EQ(copy.getNumTableaus(), p->getNumTableaus());
        EXPECT_EQ(copy.getNumFreeCells(), p->getNumFreeCells());
        // Each rebuilt tableau must have its game type's kind and keep its index, ID, flags and
        // card IDs in order, and it must be owned by the copy rather than by the original.
        for (int32_t i = 0; i < copy.getNumTableaus(); ++i) {
            const CMNCardStack* a = p->getTableau(i);
            const CMNCardStack* b = copy.getTableau(i);
            EXPECT_EQ(b->getKind(), c.tableauKind);
            EXPECT_EQ(b->getIndex(), i);
            EXPECT_EQ(b->getOwner(), &copy);
            EXPECT_EQ(b->getID(), a->getID());
            EXPECT_EQ(b->isKingsOnly(), a->isKingsOnly());
            EXPECT_EQ(b->getSecondFlag(), a->getSecondFlag());
            ASSERT_EQ(b->getNumCards(), a->getNumCards());
            for (int32_t k = 0; k < a->getNumCards(); ++k) {
                EXPECT_EQ(b->getCard(k)->getID(), a->getCard(k)->getID());
            }
        }
    }
}
