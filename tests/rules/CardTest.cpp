/*
 * Tests single cards: init clearing the fields a card keeps between uses, and a CMNCardRecord
 * round trip applied through a card's virtual setters. It also tests that last-player references
 * are cleared when a player leaves a two-player Klondike game.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "net/CMNCardRecord.h"
#include "rules/CMNPlayer.h"
#include "tests/rules/RulesTestHelpers.h"
#include "tests/support/AppClockScope.h"

namespace {

// Counts the slot calls a derived card sees.
class CountingCard : public CMNCard {
public:
    void setFaceUp(bool up) override {
        ++faceCalls;
        CMNCard::setFaceUp(up);
    }
    void setID(int32_t value) override {
        ++idCalls;
        CMNCard::setID(value);
    }
    int faceCalls = 0;
    int idCalls = 0;
};

}  // namespace

TEST(Card, InitResetsEveryField) {
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Tableau);
    CMNCard* card = pushCard(*pile, 7, Suit::Hearts);
    card->setUncovered(true);
    card->setLastMoverId(5);
    // init clears rank, suit, face, uncovered and game, and sets the last mover to -1 rather than
    // 0.
    card->init();
    EXPECT_EQ(card->getRank(), 0);
    EXPECT_EQ(card->getSuit(), Suit{0});
    EXPECT_FALSE(card->isFaceUp());
    EXPECT_FALSE(card->isUncovered());
    EXPECT_EQ(card->getLastMoverId(), -1);
    EXPECT_EQ(card->getGame(), nullptr);
}

TEST(Card, RecordRoundTripGoesThroughTheSlots) {
    RulesTestGame game;
    auto pile = makePile(game, PileKind::Tableau);
    CMNCard* source = pushCard(*pile, eRankWild, Suit::Wild);
    source->setPlayedToCommon(true);
    source->setUncovered(true);
    CMNCardRecord record;
    source->getRecord(record);

    CountingCard copy;
    // A last mover of 9 and a clock of 12.0 are set before setRecord to show that neither is taken
    // over. The change time stays 0.0, unlike a pile's setRecord, which stamps the current clock.
    copy.setLastMoverId(9);
    AppClockScope clock(12.0);
    copy.setRecord(record);
    // setRecord applies face and id through the virtual setters, exactly once each.
    EXPECT_EQ(copy.faceCalls, 1);
    EXPECT_EQ(copy.idCalls, 1);
    EXPECT_EQ(copy.getRank(), eRankWild);
    EXPECT_EQ(copy.getSuit(), Suit::Wild);
    EXPECT_EQ(copy.getID(), source->getID());
    EXPECT_EQ(copy.getStackID(), pile->getID());
    EXPECT_TRUE(copy.isFaceUp());
    EXPECT_TRUE(copy.isUncovered());
    EXPECT_FALSE(copy.isPlayedToTableau());
    EXPECT_TRUE(copy.isPlayedToCommon());
    // Not carried: game, holding stack, change time, last mover.
    EXPECT_EQ(copy.getGame(), nullptr);
    EXPECT_EQ(copy.getHoldingStack(), nullptr);
    EXPECT_EQ(copy.getChangeTime(), 0.0);
    EXPECT_EQ(copy.getLastMoverId(), 9);
}

TEST(Card, LastCommonPlayerIsForgottenWhenThePlayerLeaves) {
    auto game = RulesTestGame::make(GameType::Klondike, 2);
    CMNCardStack* common = game->getCommonStack(0);
    CMNCard* ace = pushCard(*common, eRankAce, Suit::Spades);
    CMNPlayer* second = game->getPlayer(1);
    // Both the ace and the common stack refer to the second player, and removePlayer by id must
    // set both references to nullptr.
    ace->setLastCommonPlayer(second);
    common->setLastPlayer(second);
    EXPECT_EQ(ace->getLastCommonPlayer(), second);
    EXPECT_EQ(common->getLastPlayer(), second);

    game->removePlayer(second->getID());
    EXPECT_EQ(ace->getLastCommonPlayer(), nullptr);
    EXPECT_EQ(common->getLastPlayer(), nullptr);
}
