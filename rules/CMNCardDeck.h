#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class CMNCard;

/*
================================================================================
CMNCardDeck

Every card a game has made, owned in one place. Piles and hands only refer to
cards; a card handed back is reset and kept for reuse instead of being freed,
so a long session makes no more cards than it ever had out at once. The cards
are freed when the deck goes, at the end of its game.

  CMNCard* card = deck.takeSpare();          // null when no spare is left
  if (card == nullptr) card = deck.adopt(game.makeCard());
  ...
  deck.giveBack(card);                       // reset, and the next spare

A card handed back must be one of this deck's and out of every pile.
================================================================================
*/
class CMNCardDeck {
public:
    CMNCardDeck();
    ~CMNCardDeck();
    CMNCardDeck(const CMNCardDeck&) = delete;
    CMNCardDeck& operator=(const CMNCardDeck&) = delete;

    // Keeps the card; returns it (null for null).
    CMNCard* adopt(std::unique_ptr<CMNCard> card);
    // Keeps the card as a spare, ready for takeSpare.
    void addSpare(std::unique_ptr<CMNCard> card);
    // The spare handed back longest ago, or null when there is none.
    CMNCard* takeSpare();
    // Resets the card (init) and makes it the newest spare.
    void giveBack(CMNCard* card);

    // Every card made, out or spare.
    size_t size() const { return cards.size(); }
    size_t spareCount() const { return spares.size(); }
    // Cards out on the table.
    size_t liveCount() const { return cards.size() - spares.size(); }

private:
    std::vector<std::unique_ptr<CMNCard>> cards;
    std::deque<CMNCard*> spares;  // cards of `cards`, oldest first
};
