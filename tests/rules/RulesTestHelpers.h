#pragma once

#include <memory>

#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "tests/support/RulesTestGame.h"

// A pile of the given kind in the game, with no owner.
inline std::unique_ptr<CMNCardStack> makePile(CMNGameInstance& game, int32_t kind,
                                              bool kingsOnly = true) {
    std::unique_ptr<CMNCardStack> pile = game.createStack();
    pile->setKind(kind);
    pile->setKingsOnly(kingsOnly);
    return pile;
}

// Adds a card of the given rank and suit on top of the pile.
inline CMNCard* pushCard(CMNCardStack& pile, int32_t rank, int32_t suit, bool faceUp = true) {
    CMNCard* card = pile.createCard();
    card->setRank(rank);
    card->setSuit(suit);
    card->setFaceUp(faceUp);
    pile.addCard(card);
    return card;
}
