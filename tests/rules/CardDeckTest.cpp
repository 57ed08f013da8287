// The game's card deck owns every card: piles refer to cards, a card given
// back is reset and reused, and whatever is still out is freed with the game.
// The leak checks are the sanitizer's: these tests leak under LeakSanitizer
// if a card escapes the deck.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/CMNCard.h"
#include "rules/CMNCardDeck.h"
#include "rules/CMNCardStack.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/RulesTestGame.h"

namespace {

// A card class of its own, to see which factory made a card.
struct MarkedCard : CMNCard {};

class MarkedCardGame : public RulesTestGame {
public:
    std::unique_ptr<CMNCard> makeCard() override {
        ++made;
        return std::make_unique<MarkedCard>();
    }
    int made = 0;
};

}  // namespace

TEST(CardDeck, GivenBackCardsAreReusedOldestFirst) {
    CMNCardDeck deck;
    CMNCard* first = deck.adopt(std::make_unique<CMNCard>());
    CMNCard* second = deck.adopt(std::make_unique<CMNCard>());
    EXPECT_EQ(deck.takeSpare(), nullptr);
    first->setRank(7);
    first->setFaceUp(true);
    deck.giveBack(first);
    deck.giveBack(second);
    EXPECT_EQ(deck.size(), 2u);
    EXPECT_EQ(deck.spareCount(), 2u);
    EXPECT_EQ(deck.liveCount(), 0u);
    // Reset on the way back: a reused card starts as a new one.
    EXPECT_EQ(first->getRank(), 0);
    EXPECT_FALSE(first->isFaceUp());
    EXPECT_EQ(deck.takeSpare(), first);
    EXPECT_EQ(deck.takeSpare(), second);
    EXPECT_EQ(deck.takeSpare(), nullptr);
    EXPECT_EQ(deck.adopt(nullptr), nullptr);
    EXPECT_EQ(deck.size(), 2u);
}

TEST(CardDeck, SparesGoOutBeforeTheFactoryMakesMore) {
    MarkedCardGame game;
    CMNCard* none = nullptr;
    game.releaseCard(none);  // ignored
    EXPECT_EQ(game.getCardDeck().spareCount(), 0u);
    {
        auto pile = makePile(game, PileKind::Deck);
        pile->buildDeck(1, 4);
        EXPECT_EQ(game.made, 53);  // 52 cards and the placeholder
        EXPECT_NE(dynamic_cast<MarkedCard*>(pile->getTopCard()), nullptr);
    }
    EXPECT_EQ(game.liveCards(), 0u);
    EXPECT_EQ(game.getCardDeck().spareCount(), 53u);
    {
        auto pile = makePile(game, PileKind::Deck);
        pile->buildDeck(2, 4);
        EXPECT_EQ(game.made, 53 + 52);  // the spares first, then new ones
        EXPECT_EQ(pile->getNumCards(), 104);
        // Reused cards come back whole: a fresh id, a holder, their rank.
        std::vector<int32_t> ids;
        for (const CMNCard* card : pile->getCards()) {
            EXPECT_EQ(card->getHoldingStack(), pile.get());
            EXPECT_EQ(card->getGame(), &game);
            EXPECT_GE(card->getRank(), 1);
            ids.push_back(card->getID());
        }
        for (size_t i = 1; i < ids.size(); ++i) {
            EXPECT_GT(ids[i], ids[i - 1]);
        }
    }
    EXPECT_EQ(game.getCardDeck().size(), 105u);
    EXPECT_EQ(game.liveCards(), 0u);
}

TEST(CardDeck, CardsOutOfEveryPileAreFreedWithTheGame) {
    auto game = std::make_unique<RulesTestGame>();
    CMNCard* loose = game->createCard();
    ASSERT_NE(loose, nullptr);
    auto pile = makePile(*game, PileKind::Tableau);
    pushCard(*pile, 5, Suit::Hearts);
    // A pile without a game owns nothing: it gives no card back, and the
    // cards it referred to stay with the deck that made them.
    pile->setGame(nullptr);
    pile.reset();
    EXPECT_EQ(game->liveCards(), 3u);  // the loose card, the placeholder, the five
    game.reset();
}
