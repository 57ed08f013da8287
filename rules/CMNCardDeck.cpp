/*
 * Owns every card in a vector and keeps the reusable ones as a FIFO of pointers into it. Spares
 * leave from the front and come back to the back, so the card that has been idle longest is reused
 * first.
 */
#include "rules/CMNCardDeck.h"

#include <utility>

#include "rules/CMNCard.h"

CMNCardDeck::CMNCardDeck() = default;

CMNCardDeck::~CMNCardDeck() = default;

CMNCard* CMNCardDeck::adopt(std::unique_ptr<CMNCard> card) {
    if (card == nullptr) {
        return nullptr;
    }
    cards.push_back(std::move(card));
    return cards.back().get();
}

void CMNCardDeck::addSpare(std::unique_ptr<CMNCard> card) {
    if (CMNCard* spare = adopt(std::move(card))) {
        spares.push_back(spare);
    }
}

CMNCard* CMNCardDeck::takeSpare() {
    if (spares.empty()) {
        return nullptr;
    }
    CMNCard* card = spares.front();
    spares.pop_front();
    return card;
}

void CMNCardDeck::giveBack(CMNCard* card) {
    if (card == nullptr) {
        return;
    }
    card->init();
    spares.push_back(card);
}
