#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TString.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

class CMNGameInstance;
struct CMNGameRules;
class CMNPlayerRecord;
class CMNStackRecord;

// What the table shows of a seat.
enum : int32_t {
    ePlayerStateActive = 0,
    ePlayerStateLostNet = 5,  // the connection dropped; the server waits for it
    ePlayerStateRemoved = 7,
};

// Speed Frog's race: the frog's path has this many steps.
inline constexpr uint32_t kMaxProgress = 45;

/*
================================================================================
CMNPlayer

One seat at the shared table: identity, score and race progress, the piles
that belong to this player alone (deck, stock, waste, middle pile, Spider
stock, tableaus, free cells), owned here, and for a computer seat the state
its think step works on. The game creates players through its player factory
and owns them; the client's player derives from this and overrides slots.

The last destination stack is kept by id and found again through the game on
every ask, so it can never point at a pile that has since been destroyed.
Window thread only.
================================================================================
*/
class CMNPlayer {
public:
    explicit CMNPlayer(CMNGameInstance* owner = nullptr);
    virtual ~CMNPlayer();
    CMNPlayer(const CMNPlayer&) = delete;
    CMNPlayer& operator=(const CMNPlayer&) = delete;

    // Computer seats think here; the seconds are not used.
    virtual void update(double seconds);
    // Builds the piles of the game type (points back to 0).
    virtual void createStacks();
    virtual void destroyStacks();
    // Highlights this player's top card of the same rank and suit.
    virtual bool highlightMatchingTopCard(const CMNCard* card);
    virtual void destroyTableaux();
    virtual void destroyFreeCells();
    // Capped at the end of the frog's path; the flag is the client's.
    virtual void setProgress(uint32_t value, bool immediate);
    virtual bool canGoOut() { return true; }

    bool hasGoneOut();
    bool isGoingOutMove(CMNCardStack* source, CMNCardStack* dest);

    CMNCardStack* findStack(int32_t stackId) const;
    CMNCardStack* findStackOfCard(int32_t cardId) const;
    CMNCard* findCard(int32_t rank, Suit suit) const;
    void collectAllCards();

    void getRecord(CMNPlayerRecord& out) const;
    void setRecord(const CMNPlayerRecord& record);

    // The Freecell limit on how many cards a hand may hold.
    uint32_t countFreeSpaces(CMNCardStack* dest, CMNCardStack* hand) const;
    // Marks what the deal laid in order, so the deal itself never scores.
    void markDealtFlags();
    // Swaps some Aces and Twos of a computer seat up into its piles.
    void raiseLowCards(uint8_t position);

    CMNCardStack* getLastDestStack() const;
    void setLastDestStack(CMNCardStack* stack);
    int32_t getLastDestStackId() const { return lastDestStackId; }

    double getCardsLeftFraction() const;
    bool areCardsInOrder() const;

    void setPoints(int32_t value) { points = value; }
    int32_t getPoints() const { return points; }
    void setNextThinkDelay(double seconds);
    double getNextThinkTime() const { return nextThinkTime; }
    void setName(const TString& value) { name = value; }
    const TString& getName() const { return name; }

    CMNGameInstance* getGame() const { return game; }
    void setGame(CMNGameInstance* owner) { game = owner; }
    int32_t getID() const { return id; }
    void setID(int32_t value) { id = value; }
    uint8_t getSeat() const { return seat; }
    void setSeat(uint8_t value) { seat = value; }
    int32_t getPlayerIndex() const { return playerIndex; }
    void setPlayerIndex(int32_t value) { playerIndex = value; }
    bool isComputer() const { return computer == 1; }
    uint8_t getComputerFlag() const { return computer; }
    void setComputerFlag(uint8_t value) { computer = value; }
    int32_t getNoHighScore() const { return noHighScore; }
    void setNoHighScore(int32_t value) { noHighScore = value; }
    int32_t getCommonStackCount() const { return commonStackCount; }
    void setCommonStackCount(int32_t value) { commonStackCount = value; }
    int32_t getStreak() const { return streak; }
    void setStreak(int32_t value) { streak = value; }
    // The bonus-streak counter: the client game starts it again (0) where a
    // run of moves earns or breaks a bonus; nothing in the rules reads it.
    int32_t getBonusStreak() const { return bonusStreak; }
    void setBonusStreak(int32_t value) { bonusStreak = value; }
    int32_t getPlayerState() const { return playerState; }
    void setPlayerState(int32_t value) { playerState = value; }
    bool isBusy() const { return busy != 0; }
    void setBusy(bool value) { busy = value ? 1 : 0; }
    bool isHeld() const { return hold != 0; }
    void setHold(bool value) { hold = value ? 1 : 0; }
    int32_t getCharacter() const { return character; }
    void setCharacter(int32_t value) { character = value; }
    uint32_t getProgress() const { return progress; }
    bool getHintFlag() const { return hint != 0; }
    void setHintFlag(bool value) { hint = value ? 1 : 0; }

    CMNCardStack* getDeck() const { return deck.get(); }
    CMNCardStack* getStock() const { return stock.get(); }
    CMNCardStack* getWaste() const { return waste.get(); }
    CMNCardStack* getThirteenPile() const { return thirteenPile.get(); }
    CMNCardStack* getSpiderStock() const { return spiderStock.get(); }
    int32_t getNumTableaus() const { return static_cast<int32_t>(tableaus.size()); }
    int32_t getNumFreeCells() const { return static_cast<int32_t>(freeCells.size()); }
    // Null for an index outside the list.
    CMNCardStack* getTableau(int32_t index) const;
    CMNCardStack* getFreeCell(int32_t index) const;

    // Takes and plays one planned move of this computer player; true when a
    // move was made. wasStockClick tells whether it was a planned stock click.
    bool buildMovesList(bool& wasStockClick);
    // As above; noMove tells that the planner answered it has no move at all,
    // as opposed to not having finished its search (the hint stops asking).
    bool buildMovesList(bool& wasStockClick, bool& noMove);
    bool hasHeldMove() const { return heldCount > 0; }

protected:
    // The computer seat's step, run by update for a computer seat: plays the
    // next planned move when the player is due.
    virtual void think();

    std::unique_ptr<CMNCardStack> makeStack(PileKind kind, uint8_t index);
    std::unique_ptr<CMNCardStack> rebuildStack(const CMNStackRecord& record, PileKind kind,
                                               uint8_t index);
    GameType gameType() const;
    // The rules of the game's type (the unknown type's without a game).
    const CMNGameRules& rules() const;
    int32_t speedFrogFactor(CMNCardStack* source, CMNCardStack* dest);

    int32_t noHighScore = 0;
    // A planned move the game refused, retried at the next think step. Not
    // owned; cleared whenever the piles are destroyed.
    // A move the game refused for now, retried on the next step. Kept by pile
    // id and found again through the game, so a pile destroyed meanwhile
    // (a new deal, setRecord) can never be touched.
    int32_t heldSourceId = -1;
    int32_t heldDestId = -1;
    int32_t heldCount = 0;
    uint8_t seat = 255;
    int32_t id = -1;
    CMNGameInstance* game = nullptr;
    TString name;
    int32_t points = 0;
    std::vector<std::unique_ptr<CMNCardStack>> tableaus;
    std::vector<std::unique_ptr<CMNCardStack>> freeCells;
    std::unique_ptr<CMNCardStack> stock;
    std::unique_ptr<CMNCardStack> waste;
    std::unique_ptr<CMNCardStack> deck;
    std::unique_ptr<CMNCardStack> thirteenPile;
    std::unique_ptr<CMNCardStack> spiderStock;
    int32_t playerIndex = -1;
    uint8_t computer = 0;
    double nextThinkTime = 0.0;
    int32_t commonStackCount = 0;
    int32_t streak = 0;
    int32_t bonusStreak = 0;
    int32_t lastDestStackId = -1;
    int32_t playerState = ePlayerStateActive;
    uint8_t busy = 0;
    uint8_t hold = 1;
    int32_t character = 0;
    uint32_t progress = 0;
    uint8_t hint = 0;
};
