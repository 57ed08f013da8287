/*
 * Tests the game instance's deals, piles, lookups and player list through RulesTestGame. For each
 * game type a seeded game is built, and the tests count the cards per pile, check which cards are
 * face up and which pile kinds exist, and add the counts up to whole decks. Later tests drive
 * stock clicks, Spider rows, difficulty settings and stack lock timing. Others cover lookups by
 * id, kind and index, player removal and seat assignment, and check that each dealt card sits once
 * in the pile it names as its holder. The fixture seeds the random generator and starts the app
 * clock at 100.0 for each test.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/AppClock.h"
#include "platform/Random.h"
#include "rules/CMNGameSetup.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

// Counts the face-up cards wherever they sit in the pile.
int32_t faceUpCount(const CMNCardStack* pile) {
    int32_t n = 0;
    for (const CMNCard* card : pile->getCards()) {
        n += card->isFaceUp() ? 1 : 0;
    }
    return n;
}

// Card counts of the player's tableaus, in index order.
std::vector<int32_t> tableauSizes(const CMNPlayer* player) {
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < player->getNumTableaus(); ++i) {
        sizes.push_back(player->getTableau(i)->getNumCards());
    }
    return sizes;
}

class GameInstance : public ::testing::Test {
protected:
    void SetUp() override { plat::randomSeed(11); }
    AppClockScope clock{100.0};
};

}  // namespace

// Object IDs come from a counter that starts at 0 and rises by one per call.
TEST_F(GameInstance, FirstObjectIdIsZero) {
    RulesTestGame game;
    EXPECT_EQ(game.getNextObjectID(), 0);
    EXPECT_EQ(game.getNextObjectID(), 1);
}

// A one-player Klondike deal puts 1+2+…+7 = 28 cards on the tableaus and 24 in the stock, 52 in
// all, leaving the deck empty. Only each tableau's top card is face up, and the one player brings
// 4 common stacks.
TEST_F(GameInstance, DealKlondike) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    const CMNPlayer* p = game->getPlayer(0);
    EXPECT_EQ(game->getNumCommonStacks(), 4);
    EXPECT_EQ(tableauSizes(p), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(faceUpCount(p->getTableau(i)), 1);
        EXPECT_TRUE(p->getTableau(i)->getTopCard()->isFaceUp());
        EXPECT_TRUE(p->getTableau(i)->isKingsOnly());
    }
    EXPECT_EQ(p->getStock()->getNumCards(), 24);
    EXPECT_EQ(faceUpCount(p->getStock()), 0);
    EXPECT_TRUE(p->getWaste()->isEmpty());
    EXPECT_EQ(p->getWaste()->getKind(), PileKind::Waste);
    EXPECT_TRUE(p->getDeck()->isEmpty());
    EXPECT_EQ(p->getSeat(), 0);
    EXPECT_EQ(p->getPlayerIndex(), 0);
}

// Freecell deals all 52 cards face up, as 4×7 + 4×6. The free-cell count follows difficulty, 6 on
// Easy, and there is no stock or waste.
TEST_F(GameInstance, DealFreecell) {
    auto game = RulesTestGame::make(GameType::Freecell, 1, eDifficultyEasy);
    const CMNPlayer* p = game->getPlayer(0);
    EXPECT_EQ(tableauSizes(p), (std::vector<int32_t>{7, 7, 7, 7, 6, 6, 6, 6}));
    for (int32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(faceUpCount(p->getTableau(i)), p->getTableau(i)->getNumCards());
        EXPECT_FALSE(p->getTableau(i)->isKingsOnly());
    }
    EXPECT_EQ(p->getNumFreeCells(), 6);  // Easy
    EXPECT_EQ(p->getStock(), nullptr);
    EXPECT_EQ(p->getWaste(), nullptr);
}

// 13 face-up cards in the pile plus 39 in the stock make 52, and the four tableaus start empty.
TEST_F(GameInstance, DealThirteen) {
    auto game = RulesTestGame::make(GameType::Thirteen, 1);
    const CMNPlayer* p = game->getPlayer(0);
    EXPECT_EQ(p->getThirteenPile()->getNumCards(), 13);
    EXPECT_EQ(faceUpCount(p->getThirteenPile()), 13);
    EXPECT_EQ(tableauSizes(p), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(p->getStock()->getNumCards(), 39);
    EXPECT_EQ(game->getThirteenPileCount(game->getPlayer(0)), 13);
}

// Seven tableaus of 5 hold 35 cards; with one face-up waste card and 16 in the stock that makes
// 52. Golf has no common stacks.
TEST_F(GameInstance, DealGolf) {
    auto game = RulesTestGame::make(GameType::Golf, 1);
    const CMNPlayer* p = game->getPlayer(0);
    EXPECT_EQ(tableauSizes(p), std::vector<int32_t>(7, 5));
    EXPECT_EQ(p->getTableau(0)->getKind(), PileKind::GolfTableau);
    EXPECT_EQ(p->getWaste()->getKind(), PileKind::GolfWaste);
    EXPECT_EQ(p->getWaste()->getNumCards(), 1);
    EXPECT_TRUE(p->getWaste()->getTopCard()->isFaceUp());
    EXPECT_EQ(p->getStock()->getNumCards(), 16);
    EXPECT_EQ(game->getNumCommonStacks(), 0);
}

// Each player's deck splits as 7×7 + 1 + 2 = 52 on Easy and Normal and as 7×6 + 1 + 9 = 52 on
// Hard. A separate shared deck puts one face-up card on each of the 4 shared common stacks and
// keeps 48 face down, again 52. Ordinary common stacks stay at 0.
TEST_F(GameInstance, DealSpeedFrog) {
    struct Case {
        int32_t difficulty, perTableau, stockLeft;
    };
    for (const Case c : {Case{eDifficultyEasy, 7, 2}, Case{eDifficultyNormal, 7, 2},
                         Case{eDifficultyHard, 6, 9}}) {
        auto game = RulesTestGame::make(GameType::SpeedFrog, 2, c.difficulty);
        for (int32_t i = 0; i < 2; ++i) {
            const CMNPlayer* p = game->getPlayer(i);
            EXPECT_EQ(tableauSizes(p), std::vector<int32_t>(7, c.perTableau));
            EXPECT_EQ(p->getTableau(0)->getKind(), PileKind::SpeedFrogTableau);
            EXPECT_TRUE(p->getTableau(0)->getSecondFlag());
            EXPECT_EQ(p->getWaste()->getNumCards(), 1);
            EXPECT_EQ(p->getStock()->getNumCards(), c.stockLeft);
        }
        ASSERT_EQ(game->getNumSpeedFrogCommonStacks(), 4);
        for (int32_t i = 0; i < 4; ++i) {
            const CMNCardStack* common = game->getSpeedFrogCommonStack(i);
            EXPECT_EQ(common->getKind(), PileKind::SpeedFrogCommon);
            EXPECT_EQ(common->getIndex(), i);
            ASSERT_EQ(common->getNumCards(), 1);
            EXPECT_TRUE(common->getTopCard()->isFaceUp());
        }
        EXPECT_EQ(game->getSpeedFrogDeck()->getNumCards(), 48);
        EXPECT_EQ(faceUpCount(game->getSpeedFrogDeck()), 0);
        EXPECT_EQ(game->getNumExtraStacks(), 1);
        EXPECT_EQ(game->getNumCommonStacks(), 0);
    }
    EXPECT_DOUBLE_EQ(
        RulesTestGame::make(GameType::SpeedFrog, 1, eDifficultyHard)->getStackLockTime(), 0.25);
}

// Two decks are dealt: tableaus of 5,5,5,6,6,6,6,5,5,5 hold 54 cards and the Spider stock holds
// 50, 104 in all. Only each top card is face up.
TEST_F(GameInstance, DealSpider) {
    auto game = RulesTestGame::make(GameType::Spider, 1, eDifficultyHard);
    const CMNPlayer* p = game->getPlayer(0);
    EXPECT_EQ(tableauSizes(p), (std::vector<int32_t>{5, 5, 5, 6, 6, 6, 6, 5, 5, 5}));
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(faceUpCount(p->getTableau(i)), 1);
        EXPECT_EQ(p->getTableau(i)->getKind(), PileKind::SpiderTableau);
    }
    EXPECT_EQ(p->getSpiderStock()->getNumCards(), 50);
    EXPECT_EQ(p->getStock(), nullptr);
}

// Common stacks are shared, 4 per player, numbered 0 to 7 across both players, and have no owner.
TEST_F(GameInstance, CommonStacksGrowWithPlayers) {
    for (GameType type : {GameType::Klondike, GameType::Freecell, GameType::Thirteen}) {
        auto game = RulesTestGame::make(type, 2);
        ASSERT_EQ(game->getNumCommonStacks(), 8);
        for (int32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(game->getCommonStack(i)->getIndex(), i);
            EXPECT_EQ(game->getCommonStack(i)->getKind(), PileKind::Common);
            EXPECT_EQ(game->getCommonStack(i)->getOwner(), nullptr);
        }
        EXPECT_EQ(game->getPlayer(1)->getSeat(), 1);
    }
}

// Id 100 already belongs to the first player, so the refused add leaves the player count and the 4
// common stacks as they were.
TEST_F(GameInstance, AddPlayerRefusesADuplicateId) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    EXPECT_FALSE(game->addPlayer(100, u"again", 0, false, 0));
    EXPECT_EQ(game->getNumPlayers(), 1);
    EXPECT_EQ(game->getNumCommonStacks(), 4);
}

// With the same seed, setupNewGame deals the same cards to each seat even when the random
// generator was reseeded in between. It applies the settings' difficulty and stops at the first
// player it refuses.
TEST_F(GameInstance, SetupNewGameDealsBySeedAndStopsAtARefusedPlayer) {
    CMNGameSettings settings;
    setupGameSettings(GameType::Klondike, settings);
    settings.numPlayers = 2;
    settings.numOpponents = 1;
    settings.difficulty = eDifficultyHard;
    // The deck order of every card a seat was dealt, bottom first.
    auto dealt = [](const CMNPlayer* player) {
        std::vector<int32_t> order;
        for (int32_t t = 0; t < player->getNumTableaus(); ++t) {
            for (const CMNCard* card : player->getTableau(t)->getCards()) {
                // Packs rank and suit into one number per card so that two deals compare as plain
                // vectors.
                order.push_back(card->getRank() * 10 + static_cast<int32_t>(card->getSuit()));
            }
        }
        return order;
    };
    const std::vector<CMNNewPlayer> seats = {{100, u"Ann", 0, false, 0}, {101, u"Bob", 1, true, 0}};
    RulesTestGame first;
    RulesTestGame second;
    ASSERT_TRUE(setupNewGame(first, settings, seats, 7u));
    plat::randomSeed(99);  // overruled by the seed
    ASSERT_TRUE(setupNewGame(second, settings, seats, 7u));
    EXPECT_EQ(dealt(first.getPlayer(0)), dealt(second.getPlayer(0)));
    EXPECT_EQ(dealt(first.getPlayer(1)), dealt(second.getPlayer(1)));
    EXPECT_EQ(first.getPlayer(1)->getName(), u"Bob");
    EXPECT_TRUE(first.getPlayer(1)->isComputer());
    EXPECT_EQ(first.getSettingsRef().difficulty, eDifficultyHard);
    EXPECT_DOUBLE_EQ(first.getStackLockTime(), 0.5);  // the difficulty applied

    RulesTestGame refused;
    const std::vector<CMNNewPlayer> twice = {
        {100, u"Ann", 0, false, 0}, {100, u"Ann again", 1, false, 0}, {102, u"Cy", 2, true, 0}};
    // The second entry repeats id 100, so setup fails there, Cy is never added, and only Ann
    // remains.
    EXPECT_FALSE(setupNewGame(refused, settings, twice, std::nullopt));
    EXPECT_EQ(refused.getNumPlayers(), 1);
}

// Klondike's 24-card stock turns over 3 cards per click.
TEST_F(GameInstance, StockClicksDealAndRecycle) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    game->setState(GameState::Playing);
    CMNPlayer* p = game->getPlayer(0);
    std::vector<CMNCard*> stockOrder = p->getStock()->getCards();

    game->clickStock(p);
    ASSERT_EQ(p->getWaste()->getNumCards(), 3);
    // Dealt face up, the stock's top card lowest.
    EXPECT_EQ(p->getWaste()->getCard(0), stockOrder[23]);
    EXPECT_EQ(p->getWaste()->getCard(2), stockOrder[21]);
    EXPECT_EQ(faceUpCount(p->getWaste()), 3);
    // One click plus 7 more, at 3 cards each, moves all 24 cards.
    for (int i = 0; i < 7; ++i) {
        game->clickStock(p);
    }
    EXPECT_TRUE(p->getStock()->isEmpty());
    EXPECT_EQ(p->getWaste()->getNumCards(), 24);

    // A click on the empty stock turns the waste back into the stock, face down and in the
    // original order.
    game->clickStock(p);  // recycles
    EXPECT_TRUE(p->getWaste()->isEmpty());
    EXPECT_EQ(p->getStock()->getCards(), stockOrder);
    EXPECT_EQ(faceUpCount(p->getStock()), 0);

    // Nothing to deal and nothing to recycle.
    auto hand = p->getStock()->splitAt(0);
    CMNCardStack* tableau = p->getTableau(0);
    tableau->appendStack(*hand);
    // With stock and waste both empty, the click leaves them both empty.
    game->clickStock(p);
    EXPECT_TRUE(p->getStock()->isEmpty());
    EXPECT_TRUE(p->getWaste()->isEmpty());
}

// Golf turns one card per click. Sixteen clicks empty the stock, so the waste holds its first card
// plus 16, which is 17, and a further click recycles nothing.
TEST_F(GameInstance, GolfNeverRecyclesItsWaste) {
    auto game = RulesTestGame::make(GameType::Golf, 1);
    game->setState(GameState::Playing);
    CMNPlayer* p = game->getPlayer(0);
    for (int i = 0; i < 16; ++i) {
        game->clickStock(p);
    }
    EXPECT_TRUE(p->getStock()->isEmpty());
    EXPECT_EQ(p->getWaste()->getNumCards(), 17);
    game->clickStock(p);
    EXPECT_EQ(p->getWaste()->getNumCards(), 17);
}

// One row takes 10 cards from the Spider stock, from 50 down to 40, and places one face up on each
// tableau.
TEST_F(GameInstance, SpiderRowDealsOneCardPerTableau) {
    auto game = RulesTestGame::make(GameType::Spider, 1);
    game->setState(GameState::Playing);
    CMNPlayer* p = game->getPlayer(0);
    game->dealSpiderRow(p, true);
    EXPECT_EQ(p->getSpiderStock()->getNumCards(), 40);
    EXPECT_EQ(tableauSizes(p), (std::vector<int32_t>{6, 6, 6, 7, 7, 7, 7, 6, 6, 6}));
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_TRUE(p->getTableau(i)->getTopCard()->isFaceUp());
    }
}

// Difficulty sets the stack lock time and, in Freecell, the free-cell count: Easy 2.0 s and 6
// cells, Normal 1.0 s and 5, Hard 0.5 s and 4. Speed Frog on Hard drops to 0.25 s. The
// out-of-range difficulty 9 in Klondike gets 1.0 s, and games without free cells keep 0.
TEST_F(GameInstance, ApplyDifficulty) {
    struct Case {
        GameType type;
        int32_t difficulty;
        double lockTime;
        int32_t freeCells;
    };
    const Case cases[] = {
        {GameType::Freecell, eDifficultyEasy, 2.0, 6},
        {GameType::Freecell, eDifficultyNormal, 1.0, 5},
        {GameType::Freecell, eDifficultyHard, 0.5, 4},
        {GameType::SpeedFrog, eDifficultyHard, 0.25, 0},
        {GameType::SpeedFrog, eDifficultyEasy, 2.0, 0},
        {GameType::Klondike, 9, 1.0, 0},
    };
    for (const Case& c : cases) {
        RulesTestGame game;
        CMNGameSettings s;
        setupGameSettings(c.type, s);
        s.difficulty = c.difficulty;
        game.setSettings(s);
        game.applyDifficulty();
        EXPECT_DOUBLE_EQ(game.getStackLockTime(), c.lockTime) << c.type << c.difficulty;
        EXPECT_EQ(game.getSettingsRef().numFreeCells, c.freeCells) << c.type << c.difficulty;
    }
}

// b changed at 90.0 but a changed at 99.5, so at 100.0 only 0.5 s has passed since a's change and
// the pair stays locked. At 100.6, 1.1 s has passed and both are free, so the lock time here is
// above 0.5 s and at most 1.1 s.
TEST_F(GameInstance, StacksUnlockAfterTheLockTime) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    CMNCardStack* a = game->getPlayer(0)->getTableau(0);
    CMNCardStack* b = game->getCommonStack(0);
    a->setChangeTime(99.5);
    b->setChangeTime(90.0);
    EXPECT_FALSE(game->areStacksUnlocked(a, b));
    gAppTime = 100.6;
    EXPECT_TRUE(game->areStacksUnlocked(a, b));
}

// In a two-player Freecell game, findStack finds any stack by id, findCommonStack finds only
// common stacks, and unknown ids give null. getStack answers common stacks by their shared index
// and refuses out-of-range indices, kinds this game lacks and a null owner.
TEST_F(GameInstance, Lookups) {
    auto game = RulesTestGame::make(GameType::Freecell, 2);
    CMNPlayer* second = game->getPlayer(1);
    CMNCardStack* cell = second->getFreeCell(2);
    EXPECT_EQ(game->findStack(cell->getID()), cell);
    EXPECT_EQ(game->findStack(game->getCommonStack(5)->getID()), game->getCommonStack(5));
    EXPECT_EQ(game->findCommonStack(game->getCommonStack(5)->getID()), game->getCommonStack(5));
    EXPECT_EQ(game->findCommonStack(cell->getID()), nullptr);
    EXPECT_EQ(game->findStack(999999), nullptr);

    EXPECT_EQ(game->getStack(PileKind::FreeCell, 2, second), cell);
    EXPECT_EQ(game->getStack(PileKind::Common, 7, second), game->getCommonStack(7));
    EXPECT_EQ(game->getStack(PileKind::Tableau, 7, second), second->getTableau(7));
    // Out of range or no such kind: refused.
    EXPECT_EQ(game->getStack(PileKind::Common, 8, second), nullptr);
    EXPECT_EQ(game->getStack(PileKind::Tableau, 200, second), nullptr);
    EXPECT_EQ(game->getStack(PileKind::SpiderTableau, 0, second), nullptr);
    EXPECT_EQ(game->getStack(PileKind::Stock, 0, second), nullptr);
    EXPECT_EQ(game->getStack(PileKind::Tableau, 0, nullptr), nullptr);

    CMNCardStack* tableau = second->getTableau(3);
    // getCardAt takes a kind, pile index, card index and player index, and here looks in player
    // 1's tableau 3. A card index past the pile or a player index with no player gives null.
    EXPECT_EQ(game->getCardAt(PileKind::Tableau, 3, 0, 1), tableau->getCard(0));
    EXPECT_EQ(game->getCardAt(PileKind::Tableau, 3, 50, 1), nullptr);
    EXPECT_EQ(game->getCardAt(PileKind::Tableau, 3, 0, 2), nullptr);  // no third player
    EXPECT_EQ(game->getCardAt(PileKind::Common, 0, 0, kNoPlayerIndexBit), nullptr);

    const CMNCard* top = tableau->getTopCard();
    // findCard searches by rank and suit within the given player index, and 9 names no player.
    EXPECT_EQ(game->findCard(top->getRank(), top->getSuit(), 1), top);
    EXPECT_EQ(game->findCard(top->getRank(), top->getSuit(), 9), nullptr);
}

// Passing kNoPlayerIndexBit as the player index searches the shared Speed Frog piles.
TEST_F(GameInstance, FindCardWithoutAPlayerSearchesTheSharedFrogPiles) {
    auto game = RulesTestGame::make(GameType::SpeedFrog, 1);
    const CMNCard* top = game->getSpeedFrogCommonStack(2)->getTopCard();
    EXPECT_EQ(game->findCard(top->getRank(), top->getSuit(), kNoPlayerIndexBit), top);
    const CMNCard* deep = game->getSpeedFrogDeck()->getCard(0);
    // A player's search falls back to the shared piles in Speed Frog.
    const CMNCard* found = game->findCard(deep->getRank(), deep->getSuit(), 0);
    ASSERT_NE(found, nullptr);
    // Only the rank is compared, because player 0's own 52 cards include one of the same rank and
    // suit, so the card found need not be the shared one.
    EXPECT_EQ(found->getRank(), deep->getRank());
}

// Removing id 101 from a three-player Klondike game returns that player's cards and piles to the
// game.
TEST_F(GameInstance, RemovePlayerAndSeats) {
    auto game = RulesTestGame::make(GameType::Klondike, 3);
    const size_t cardsBefore = game->liveCards();
    game->removePlayer(101);
    EXPECT_EQ(game->getNumPlayers(), 2);
    EXPECT_EQ(game->findPlayer(101), nullptr);
    // 52 cards and 10 placeholders (deck, stock, waste, 7 tableaus) went back.
    EXPECT_EQ(game->liveCards(), cardsBefore - 52 - 10);
    // An unknown id removes nothing.
    game->removePlayer(555);
    EXPECT_EQ(game->getNumPlayers(), 2);
    // assignSeats renumbers player indices to match list order, so 102 moves to index 1 while
    // keeping seat 2.
    game->assignSeats();
    EXPECT_EQ(game->getPlayer(1)->getID(), 102);
    EXPECT_EQ(game->getPlayer(1)->getPlayerIndex(), 1);
    EXPECT_EQ(game->getPlayer(1)->getSeat(), 2);  // seats stay where they were
    EXPECT_EQ(game->getPlayer(2), nullptr);
    EXPECT_EQ(game->getPlayer(-1), nullptr);

    // resetGame drops every player, every common stack and every live card.
    game->resetGame();
    EXPECT_EQ(game->getNumPlayers(), 0);
    EXPECT_EQ(game->getNumCommonStacks(), 0);
    EXPECT_EQ(game->liveCards(), 0u);
}

// A state is stored only on a known player, but every call is recorded in stateChanges, including
// the one for unknown id 999.
TEST_F(GameInstance, PlayerStateIsStoredAndReported) {
    auto game = RulesTestGame::make(GameType::Klondike, 1);
    game->setPlayerState(100, 3);
    game->setPlayerState(999, 4);
    EXPECT_EQ(game->getPlayer(0)->getPlayerState(), 3);
    ASSERT_EQ(game->stateChanges.size(), 2u);
    EXPECT_EQ(game->stateChanges[1].playerId, 999);
    EXPECT_EQ(game->stateChanges[1].state, 4);
}

// The series copies ids, names and characters from the player list in order, starts every seat at
// 0 wins and 0 games, and keeps the duration it was given.
TEST_F(GameInstance, StartSeriesFollowsThePlayerList) {
    auto game = RulesTestGame::make(GameType::Klondike, 3);
    int32_t duration = eDurationFirstToTwo;
    game->startSeries(duration, 3);
    const CMNGameResults& r = game->getSeriesResults();
    EXPECT_EQ(r.seatPlayerIds, (std::vector<int32_t>{100, 101, 102}));
    EXPECT_EQ(r.seatWins, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(r.seatCharacters, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(r.seatNames[2], u"Player 2");
    EXPECT_EQ(r.duration, eDurationFirstToTwo);
    EXPECT_EQ(r.numPlayers, 3);
    EXPECT_EQ(r.gamesPlayed, 0);
}

// With two players, each card in every player pile and shared Speed Frog pile must be counted once
// and must name that pile as its holder. The totals are 2×52 = 104, 104 plus the shared 52 = 156
// for Speed Frog, and 2×104 = 208 for Spider.
TEST_F(GameInstance, EveryCardIsOnTheTableOnce) {
    for (GameType type : {GameType::Klondike, GameType::Freecell, GameType::Thirteen,
                          GameType::Golf, GameType::SpeedFrog, GameType::Spider}) {
        auto game = RulesTestGame::make(type, 2);
        std::set<const CMNCard*> seen;
        size_t count = 0;
        auto visit = [&](const CMNCardStack* pile) {
            // Piles that a game type lacks come back null and are skipped.
            if (pile == nullptr) {
                return;
            }
            for (const CMNCard* card : pile->getCards()) {
                EXPECT_EQ(card->getHoldingStack(), pile);
                seen.insert(card);
                ++count;
            }
        };
        for (int32_t i = 0; i < 2; ++i) {
            const CMNPlayer* p = game->getPlayer(i);
            for (const CMNCardStack* s : {p->getDeck(), p->getStock(), p->getWaste(),
                                          p->getThirteenPile(), p->getSpiderStock()}) {
                visit(s);
            }
            for (int32_t t = 0; t < p->getNumTableaus(); ++t) {
                visit(p->getTableau(t));
            }
        }
        for (int32_t i = 0; i < game->getNumSpeedFrogCommonStacks(); ++i) {
            visit(game->getSpeedFrogCommonStack(i));
        }
        visit(game->getSpeedFrogDeck());
        // A card visited twice would make the count exceed the size of the set.
        EXPECT_EQ(count, seen.size());
        const size_t expected = type == GameType::Spider      ? 208u
                                : type == GameType::SpeedFrog ? 156u
                                                              : 104u;
        EXPECT_EQ(count, expected) << type;
    }
}
