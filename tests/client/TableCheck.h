#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "client/CLIGameInstance.h"
#include "engine/scene/CLIStack.h"

// Card conservation on the table, checked after every frame of a whole game:
// every card lies in exactly one pile or flying hand, hands with cards are in
// flight or held, common stacks are same-suit runs, and no pile stays locked
// once nothing flies (in an Internet game a pile may wait for the server's
// answer to an own move instead). Fatal failures name the frame.
inline void checkCardsInOnePlace(const CLIGameInstance& game, const std::vector<CLIStack*>& piles,
                                 int32_t cardTotal, int32_t frame) {
    std::unordered_map<const CMNCard*, int32_t> seen;
    int32_t total = 0;
    auto count = [&](const CMNCardStack& stack) {
        for (const CMNCard* card : stack.getCards()) {
            ++seen[card];
            ++total;
        }
    };
    for (const CLIStack* pile : piles) {
        count(*pile);
    }
    std::vector<const CLIStack*> flying;
    for (const auto* list : {&game.animatedMoves, &game.cascadeMoves, &game.turnMoves}) {
        for (const std::unique_ptr<AnimatedMove>& move : *list) {
            flying.push_back(move->hand);
        }
    }
    for (const CLIGameInstance::SceneEntry& entry : game.getSceneObjects()) {
        const CLIStack* hand = dynamic_cast<const CLIStack*>(entry.object);
        if (hand == nullptr || std::find(piles.begin(), piles.end(), hand) != piles.end()) {
            continue;
        }
        count(*hand);
        if (!hand->isEmpty()) {
            const bool carried = hand == game.heldHand ||
                                 std::find(flying.begin(), flying.end(), hand) != flying.end();
            ASSERT_TRUE(carried) << "frame " << frame << ": a hand of cards nobody carries";
            ASSERT_FALSE(hand->dead) << "frame " << frame << ": cards in a dead hand";
        }
    }
    ASSERT_EQ(total, cardTotal) << "frame " << frame;
    for (const auto& [card, times] : seen) {
        ASSERT_EQ(times, 1) << "frame " << frame << ": a card in two places";
    }
    for (int32_t i = 0; i < game.getNumCommonStacks(); ++i) {
        const CMNCardStack* common = game.getCommonStack(i);
        const std::vector<CMNCard*>& cards = common->getCards();
        for (size_t c = 1; c < cards.size(); ++c) {
            ASSERT_EQ(cards[c]->getSuit(), cards[0]->getSuit()) << "frame " << frame;
            ASSERT_EQ(std::abs(cards[c]->getRank() - cards[c - 1]->getRank()), 1)
                << "frame " << frame;
        }
    }
    if (game.animatedMoves.empty() && game.cascadeMoves.empty() && game.turnMoves.empty() &&
        game.heldHand == nullptr) {
        for (const CLIStack* pile : piles) {
            const bool awaitsServer = pile->waitForServer || pile->getPendingMoveID() != -1;
            ASSERT_TRUE(!pile->locked || awaitsServer)
                << "frame " << frame << ": pile " << pile->getID()
                << " locked with nothing in flight";
        }
    }
}
