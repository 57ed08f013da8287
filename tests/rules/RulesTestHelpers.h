#pragma once

#include <memory>

#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "tests/support/RulesTestGame.h"

// A pile of the given kind in the game, with no owner.
inline std::unique_ptr<CMNCardStack> makePile(CMNGameInstance& game, PileKind kind,
                                              bool kingsOnly = true) {
    std::unique_ptr<CMNCardStack> pile = game.createStack();
    pile->setKind(kind);
    pile->setKingsOnly(kingsOnly);
    return pile;
}

// Adds a card of the given rank and suit on top of the pile.
inline CMNCard* pushCard(CMNCardStack& pile, int32_t rank, Suit suit, bool faceUp = true) {
    CMNCard* card = pile.createCard();
    card->setRank(rank);
    card->setSuit(suit);
    card->setFaceUp(faceUp);
    pile.addCard(card);
    return card;
}

// The same with the suit by its number (1 and 2 red), as the card tables
// and the records give it.
inline CMNCard* pushCard(CMNCardStack& pile, int32_t rank, int32_t suit, bool faceUp = true) {
    return pushCard(pile, rank, static_cast<Suit>(suit), faceUp);
}
