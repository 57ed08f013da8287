/*
 * Checks how copyToAIStack turns a rules-side CMNCardStack into the card bytes of an AICardStack.
 * A fixture builds piles from rank, suit and face-up triples on a RulesTestGame and reads the
 * result back as a byte vector. Tableau piles copy every card bottom first. The one-card kinds
 * (common, free cell, Golf waste, Speed Frog common) copy only the top card, or nothing when
 * empty. A pile longer than the AI stack accepts is refused and leaves the output empty.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "ai/AICardStack.h"
#include "ai/CMNCardStackCopyToAI.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "tests/support/RulesTestGame.h"

namespace {
struct Card {
    int32_t rank;
    int32_t suit;
    bool faceUp;
};

class CopyToAIStackTest : public ::testing::Test {
protected:
    // Cards are added in list order, so the first listed card is the bottom of the pile.
    std::unique_ptr<CMNCardStack> pile(PileKind kind, std::initializer_list<Card> cards) {
        std::unique_ptr<CMNCardStack> stack = game.createStack();
        stack->setKind(kind);
        for (const Card& c : cards) {
            CMNCard* card = game.createCard();
            card->setRank(c.rank);
            card->setSuit(static_cast<Suit>(c.suit));
            card->setFaceUp(c.faceUp);
            stack->addCard(card);
        }
        return stack;
    }
    // Copies exactly getCount() bytes, so a refused or empty copy gives an empty vector.
    static std::vector<uint8_t> bytesOf(const AICardStack& stack) {
        return std::vector<uint8_t>(stack.cardBytes(), stack.cardBytes() + stack.getCount());
    }

    RulesTestGame game;
};
}  // namespace

TEST_F(CopyToAIStackTest, EveryCardBottomFirstForLongPiles) {
    auto tableau = pile(PileKind::Tableau, {{9, 1, false}, {13, 2, true}, {1, 3, false}});
    AICardStack out(eStackTypeTableau);
    ASSERT_TRUE(copyToAIStack(*tableau, out));
    EXPECT_EQ(bytesOf(out), (std::vector<uint8_t>{0x92, 0xd5, 0x16}));
}

TEST_F(CopyToAIStackTest, OnlyTheTopCardForOneCardPiles) {
    for (PileKind kind :
         {PileKind::Common, PileKind::FreeCell, PileKind::GolfWaste, PileKind::SpeedFrogCommon}) {
        // Of the two cards, only the top one, the second listed, is expected in the output.
        auto common = pile(kind, {{1, 4, true}, {2, 4, true}});
        AICardStack out(aiKind(kind));
        ASSERT_TRUE(copyToAIStack(*common, out));
        EXPECT_EQ(bytesOf(out), std::vector<uint8_t>{0x29}) << aiKind(kind);

        // The same output stack, which still holds one card, is reused to show that an empty pile
        // resets it to zero cards.
        auto empty = pile(kind, {});
        ASSERT_TRUE(copyToAIStack(*empty, out));
        EXPECT_EQ(out.getCount(), 0) << aiKind(kind);
    }
}

TEST_F(CopyToAIStackTest, PileTooLongForTheAIStackIsRefused) {
    auto tableau = pile(PileKind::Tableau, {});
    // Builds a 21-card tableau, more than copyToAIStack accepts for the AI tableau.
    for (int32_t i = 0; i < 21; ++i) {
        CMNCard* card = game.createCard();
        card->setRank(1 + i % 13);
        card->setSuit(Suit::Diamonds);
        tableau->addCard(card);
    }
    AICardStack out(eStackTypeTableau);
    // The count is preset to 3, so the reset to zero on refusal can be seen.
    out.setCount(3);
    EXPECT_FALSE(copyToAIStack(*tableau, out));
    EXPECT_EQ(out.getCount(), 0);
}
