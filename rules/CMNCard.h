#pragma once

#include <cstdint>

class CMNCardRecord;
class CMNCardStack;
class CMNGameInstance;
class CMNPlayer;

// Ranks 1..13 are Ace to King; the placeholder drawn under an empty pile and
// the wild rank only ever arrive through records or the placeholder itself.
enum : int32_t {
    eRankAce = 1,
    eRankTwo = 2,
    eRankQueen = 12,
    eRankKing = 13,
    eRankPlaceholder = 14,
    eRankWild = 15,
};

// Suits 1 and 2 are red, every other value black. Records carry the number.
enum class Suit : int32_t {
    Diamonds = 1,
    Hearts = 2,
    Clubs = 3,
    Spades = 4,
    Wild = 5,
};

/*
================================================================================
CMNCard

One playing card of the shared rules. The game's card factory makes it and
the game's card deck owns it; stacks refer to it, and a card given back is
reset (init) and reused: a card is never created by the rules with a plain
constructor. The client's 3D card derives
from it and overrides the slots to animate, calling the base.

The scoring flags (uncovered, played to tableau, played to common) make a
card score, and count as progress, at most once each.

The player who last played the card onto a common stack is kept by id and
found through the owning game when asked for, so a player leaving the game
can never leave a card pointing at freed memory.
================================================================================
*/
class CMNCard {
public:
    CMNCard();
    virtual ~CMNCard() = default;
    CMNCard(const CMNCard&) = delete;
    CMNCard& operator=(const CMNCard&) = delete;

    virtual CMNGameInstance* getGame() const { return game; }
    virtual void setGame(CMNGameInstance* owner) { game = owner; }
    virtual void setFaceUp(bool up) { faceUp = up; }
    virtual int32_t getID() const { return cardId; }
    virtual void setID(int32_t id) { cardId = id; }
    virtual int32_t getStackID() const { return stackId; }
    virtual void setStackID(int32_t id) { stackId = id; }
    // The client card builds its device resources here.
    virtual void createVisual() {}
    // Change time = gAppTime.
    virtual void touch();
    // Touches the card through its slot; the client also lifts it.
    virtual void highlight() { touch(); }
    // Every field back to its constructed value.
    virtual void init();

    int32_t getRank() const { return rank; }
    void setRank(int32_t value) { rank = value; }
    Suit getSuit() const { return suit; }
    void setSuit(Suit value) { suit = value; }
    bool isFaceUp() const { return faceUp; }
    bool isRed() const { return suit == Suit::Diamonds || suit == Suit::Hearts; }

    CMNCardStack* getHoldingStack() const { return holdingStack; }
    void setHoldingStack(CMNCardStack* stack) { holdingStack = stack; }

    bool isUncovered() const { return uncovered; }
    void setUncovered(bool value) { uncovered = value; }
    bool isPlayedToTableau() const { return playedToTableau; }
    void setPlayedToTableau(bool value) { playedToTableau = value; }
    bool isPlayedToCommon() const { return playedToCommon; }
    void setPlayedToCommon(bool value) { playedToCommon = value; }

    double getChangeTime() const { return changeTime; }
    int32_t getLastMoverId() const { return lastMoverId; }
    void setLastMoverId(int32_t id) { lastMoverId = id; }

    // The player who last played this card onto a common stack; null when
    // none, or when that player has left the game.
    CMNPlayer* getLastCommonPlayer() const;
    void setLastCommonPlayer(CMNPlayer* player);
    int32_t getLastCommonPlayerId() const { return lastCommonPlayerId; }

    void getRecord(CMNCardRecord& out) const;
    // Id and face go through their slots so a derived card sees both; the
    // holding stack, game and last mover stay as they are.
    void setRecord(const CMNCardRecord& record);

protected:
    void resetFields();

    int32_t lastCommonPlayerId = -1;
    bool hasLastCommonPlayer = false;
    int32_t rank = 0;
    Suit suit = Suit{0};
    bool faceUp = false;
    CMNCardStack* holdingStack = nullptr;
    int32_t stackId = 0;
    int32_t cardId = 0;
    CMNGameInstance* game = nullptr;
    bool uncovered = false;
    bool playedToTableau = false;
    bool playedToCommon = false;
    double changeTime = 0.0;
    int32_t lastMoverId = -1;
};
