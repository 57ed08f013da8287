#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rules/CMNCard.h"

class CMNCard;
class CMNGameInstance;
class CMNPlayer;
class CMNStackRecord;

// Pile kinds: the kind selects the stacking rules of a pile.
enum class PileKind : int32_t {
    Deck = 0,  // all of a player's cards before the deal
    Stock = 1,
    Tableau = 2,  // Klondike, Freecell, 13 In The Middle
    Common = 3,   // shared foundation
    Waste = 4,    // Klondike, 13 In The Middle
    FreeCell = 5,
    Thirteen = 6,   // the middle pile of 13 In The Middle
    GolfWaste = 7,  // Golf and Speed Frog
    GolfTableau = 8,
    SpeedFrogDeck = 9,  // shared
    SpeedFrogTableau = 10,
    SpeedFrogCommon = 11,  // shared
    SpiderStock = 12,
    SpiderTableau = 13,
};

/*
================================================================================
CMNCardStack

A pile of cards, bottom first, top last: a player's deck, stock, waste,
tableaus, free cells and middle pile, the shared common stacks, the shared
Speed Frog deck, and the "hand": the temporary stack that holds cards lifted
from a pile while they move. A hand has the kind of the pile it was lifted
from, remembers that pile and knows whether it took every card of it.

The kind selects two rules (see canStackOn and canAccept):
  sequence rule    which card may lie directly on which
  acceptance rule  which hand the pile takes

Cards belong to the game's card deck: the stack refers to them and does not
own them; destroying the stack gives its placeholder and then every card, top
first, back to the game for reuse. A stack without a game has no card it
could give back: whatever it refers to stays with the deck that made it.

  std::unique_ptr<CMNCardStack> hand = tableau->splitAt(tableau->getNumCards() - 1);
  if (!waste->canAccept(*hand)) tableau->appendStack(*hand);   // put it back

The client's 3D stack derives from this and overrides the slots, calling the
base rules.
================================================================================
*/
class CMNCardStack {
public:
    CMNCardStack();
    virtual ~CMNCardStack();
    CMNCardStack(const CMNCardStack&) = delete;
    CMNCardStack& operator=(const CMNCardStack&) = delete;

    // Puts the card on top; this stack becomes its holding stack.
    virtual void addCard(CMNCard* card);
    // Takes the top card off (null when empty); the flag is the client's.
    virtual CMNCard* removeTopCard(bool flag = false);
    // A new hand with the cards from index to the top. Index 0 marks the hand
    // a whole pile; an index at or past the count gives an empty hand.
    virtual std::unique_ptr<CMNCardStack> splitAt(int32_t index);
    virtual bool canAccept(CMNCardStack& hand);
    // The sequence rule between the current top card (if any) and the card.
    virtual bool canAcceptCard(const CMNCard* card);
    virtual void setGame(CMNGameInstance* instance) { game = instance; }
    virtual CMNGameInstance* getGame() const { return game; }
    virtual int32_t getID() const { return id; }
    virtual void setID(int32_t value) { id = value; }
    // A new face-down card with a fresh id, not yet added to the pile.
    virtual CMNCard* createCard();
    // A new empty stack of the same kind, remembering this one as its source.
    virtual std::unique_ptr<CMNCardStack> createStack(int32_t index);
    // The placeholder card drawn under an empty pile, made on first use.
    virtual CMNCard* getBaseCard();
    virtual void createVisual() {}
    // Whether lifting this hand emptied its source; only the client knows.
    virtual bool isSourceEmptied() { return false; }

    // Every card of source, bottom first, on top of this pile; source ends empty.
    void appendStack(CMNCardStack& source);
    void reverse(bool flip);
    void flipAll();
    void setAllFaceUp(bool up);
    void setTopCardFaceUp(bool up);

    int32_t getNumCards() const { return static_cast<int32_t>(cards.size()); }
    bool isEmpty() const { return cards.empty(); }
    // Null for an index outside the pile.
    CMNCard* getCardAt(int32_t index) const;
    // For an index the caller knows to be valid (0 is the bottom).
    CMNCard* getCard(int32_t at) const { return cards[static_cast<size_t>(at)]; }
    CMNCard* getTopCard() const { return cards.empty() ? nullptr : cards.back(); }
    CMNCard* getBottomCard() const { return cards.empty() ? nullptr : cards.front(); }
    CMNCard* findCard(int32_t rank, Suit suit) const;

    // The player who last played onto the pile, found by id through the game
    // so that it is null once that player has left.
    CMNPlayer* getLastPlayer();
    void setLastPlayer(CMNPlayer* player);
    int32_t getLastPlayerId() const { return lastPlayerId; }
    void setCardsLastMover(int32_t playerId);

    void setPendingMoveID(int32_t value) { pendingMoveId = value; }
    int32_t getPendingMoveID() const { return pendingMoveId; }

    // Builds the decks onto an empty pile (hearts, diamonds, clubs, spades;
    // Ace to King each) and makes it a deck pile. The suit count is accepted
    // for the Spider deal and not used: decks always hold four suits.
    void buildDeck(int32_t numDecks, int32_t suitCount);
    void shuffle();

    bool isInSequence() const;
    bool canStackOn(const CMNCard* lower, const CMNCard* upper) const;

    void getRecord(CMNStackRecord& out) const;
    void setRecord(const CMNStackRecord& record);

    uint8_t getIndex() const { return index; }
    void setIndex(uint8_t value) { index = value; }
    PileKind getKind() const { return kind; }
    void setKind(PileKind value) { kind = value; }
    bool isKingsOnly() const { return kingsOnly; }
    void setKingsOnly(bool value) { kingsOnly = value; }
    bool getSecondFlag() const { return secondFlag; }
    void setSecondFlag(bool value) { secondFlag = value; }
    CMNCardStack* getSourceStack() const { return sourceStack; }
    void setSourceStack(CMNCardStack* stack) { sourceStack = stack; }
    CMNPlayer* getOwner() const { return owner; }
    void setOwner(CMNPlayer* player) { owner = player; }
    double getChangeTime() const { return changeTime; }
    void setChangeTime(double value) { changeTime = value; }
    double getReceivedAge() const { return receivedAge; }
    bool isWholePile() const { return wholePile; }
    void setWholePile(bool value) { wholePile = value; }
    const std::vector<CMNCard*>& getCards() const { return cards; }

protected:
    uint8_t index = 0;
    PileKind kind = PileKind::Deck;
    std::vector<CMNCard*> cards;  // the game's deck owns them
    bool kingsOnly = true;
    bool secondFlag = false;
    CMNCardStack* sourceStack = nullptr;  // a hand's origin; not owned
    int32_t pendingMoveId = -1;
    CMNCard* baseCard = nullptr;  // owned by the deck like the cards
    int32_t id = -1;
    CMNGameInstance* game = nullptr;
    CMNPlayer* owner = nullptr;
    double changeTime = 0.0;
    double receivedAge = 0.0;
    int32_t lastPlayerId = -1;
    bool hasLastPlayer = false;
    bool wholePile = false;
};
