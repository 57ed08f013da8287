#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/TString.h"
#include "net/CMNGameResults.h"
#include "rules/CMNCard.h"
#include "rules/CMNCardDeck.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"
#include "rules/CMNHighScoreTable.h"

class CMNGameOverMessage;
class CMNGameStateRecord;
class CMNPlayer;

// Game states.
enum class GameState : int32_t {
    NotStarted = 0,
    Countdown = 4,
    Playing = 5,
    Over = 6,
};

// Why a game ended.
enum class EndReason : int32_t {
    WinnerWentOut = 1,
    ShotClock = 2,
    Vote = 3,
    EveryoneQuit = 4,
    WinnerCheated = 5,
};

// One move of a hand of cards, as the game's move operations take it. The
// flags and the duration are the client's (animation); the rules read the
// piles, the mover and turnOver.
struct CMNMoveRequest {
    CMNPlayer* player = nullptr;  // null: a move of the game itself
    CMNCardStack* source = nullptr;
    CMNCardStack* dest = nullptr;
    double duration = -1.0;
    bool turnOver = false;  // the hand lands reversed and flipped (stock and waste)
    bool immediate = false;
    bool clientFlagA = false;
    bool clientFlagB = false;
};

// What a move came to: whether it was made, the points it scored, Speed
// Frog's step factor and the streak bonus text (" (xN)").
struct CMNMoveResult {
    bool made = false;
    int32_t points = 0;
    uint32_t factor = 0;
    TString streakText;
};

// A player index byte with its top bit set names no player.
inline constexpr uint8_t kNoPlayerIndexBit = 0x80;

/*
================================================================================
CMNGameInstance

One game on the shared table: the players (owned, in list order = player
index), the common card stacks shared by all players, in Speed Frog the shared
deck and its common stacks, the settings, the state and clocks, the series
results and the winner's high-score entry.

The client game derives from it and overrides slots to animate, then calls
the base. The per-frame update and the player-state notification are pure: a
rules-only build supplies them (see tests/support/RulesTestGame.h).

The game's card deck owns every card it ever made; piles and hands only
refer to them. createCard takes a spare card from the deck, or has the card
factory (makeCard, which the client overrides for its 3D cards) make a new
one; releaseCard resets a card and keeps it for reuse. The cards are freed
with the game. A derived game whose piles or players use its own overrides
while they go calls resetGame() in its own destructor.

Every stack, card and local player takes its id from one counter; the first
id handed out is 0.

A new local game is set up in this order:
  setupGameSettings(type, settings); settings.numPlayers = ...; ...
  setupNewGame(game, settings, players, seed);   // rules/CMNGameSetup.h
  player->raiseLowCards(position) for every player (Easy and Normal);
  game.startSeries(duration, numPlayers) when a series starts.

Everything runs on the window thread; the game takes no lock.
================================================================================
*/
class CMNGameInstance {
public:
    CMNGameInstance();
    virtual ~CMNGameInstance();
    CMNGameInstance(const CMNGameInstance&) = delete;
    CMNGameInstance& operator=(const CMNGameInstance&) = delete;

    virtual void update(double seconds) = 0;
    // Removes every player and pile.
    virtual void resetGame();
    virtual void removePlayer(int32_t playerId);
    virtual void updateShotClock();
    virtual void clickStock(CMNPlayer* player);
    // Moves the top count cards of the move's source onto its destination
    // as one hand; a refused hand goes back onto the source.
    virtual CMNMoveResult moveCards(const CMNMoveRequest& move, int32_t count);
    // Validates, keeps streaks and progress, scores and lands the hand. A
    // refused hand is put back on the source, except outside play, where the
    // caller keeps it.
    virtual CMNMoveResult doMove(const CMNMoveRequest& move, CMNCardStack& hand);
    // doMove, then finishMove when it was made.
    virtual CMNMoveResult applyMove(const CMNMoveRequest& move, CMNCardStack& hand);
    // Plays a hand the caller has lifted; the game disposes of it.
    virtual bool playHand(CMNPlayer* player, CMNCardStack* source, CMNCardStack* dest,
                          std::unique_ptr<CMNCardStack> hand, bool turnOver);
    virtual void turnStackOver(CMNCardStack* stack, bool flag = false);
    virtual void turnTopCardUp(CMNCardStack* stack);
    virtual void setState(GameState value);
    virtual void endGame(EndReason endReason);
    virtual int32_t getID() { return gameId; }
    virtual void setID(int32_t value) { gameId = value; }
    // Stack factory: id, game and placeholder card set; kind, index and owner
    // are the caller's.
    virtual std::unique_ptr<CMNCardStack> createStack();
    virtual std::unique_ptr<CMNPlayer> createPlayer();
    // The client keeps the 3D pile until it has faded; the base deletes it.
    virtual void destroyStack(std::unique_ptr<CMNCardStack> stack);
    virtual void writeGameState(CMNGameStateRecord& out);
    virtual void readGameState(const CMNGameStateRecord& record);
    virtual bool isPaused() { return paused; }
    virtual bool isClockFrozen() { return false; }
    virtual void getTimeLeft(int32_t& seconds);
    virtual int32_t getStallCount() { return stallCount; }
    virtual bool isShotClockShortened() { return shotClockShortened; }
    virtual void setShotClockShortened(bool value) { shotClockShortened = value; }
    virtual bool isLoaded() { return true; }
    // The card factory: a new card of the game's own class, for the deck.
    virtual std::unique_ptr<CMNCard> makeCard();
    virtual int32_t getThirteenPileCount(CMNPlayer* player);
    // Player index = position in the list.
    virtual void assignSeats();
    virtual void unusedHook(int32_t) {}
    virtual void onPlayerStateChanged(int32_t playerId, int32_t state) = 0;

    // A card for a pile: a spare one of the deck, else a new one from the
    // factory. The deck keeps ownership; give the card back through
    // releaseCard. Null only when the factory makes none.
    CMNCard* createCard();
    // Takes a card back into the deck for reuse and clears the caller's
    // pointer; null is ignored.
    void releaseCard(CMNCard*& card);
    const CMNCardDeck& getCardDeck() const { return cardDeck; }

    int32_t getNextObjectID() { return ++nextObjectId; }

    // Players and seats.
    bool addPlayer(int32_t playerId, const TString& name, int32_t character, bool isComputer,
                   int32_t noHighScore);
    void appendPlayer(std::unique_ptr<CMNPlayer> player);
    void removeAllPlayers();
    CMNPlayer* findPlayer(int32_t playerId) const;
    void setPlayerState(int32_t playerId, int32_t state);
    int32_t getNumPlayers() const { return static_cast<int32_t>(players.size()); }
    // Null, with a log line, for an index outside the list.
    CMNPlayer* getPlayer(int32_t index) const;
    CMNPlayer* getWinner() const;

    // Piles the game owns.
    void addCommonStacks();
    void createSpeedFrogStacks();
    void destroyAllStacks();
    int32_t getNumCommonStacks() const { return static_cast<int32_t>(commonStacks.size()); }
    CMNCardStack* getCommonStack(int32_t index) const;
    int32_t getNumSpeedFrogCommonStacks() const {
        return static_cast<int32_t>(speedFrogCommonStacks.size());
    }
    CMNCardStack* getSpeedFrogCommonStack(int32_t index) const;
    CMNCardStack* getSpeedFrogDeck() const { return speedFrogDeck.get(); }
    int32_t getNumExtraStacks() const { return static_cast<int32_t>(extraStacks.size()); }

    // Lookups.
    CMNCardStack* findCommonStack(int32_t stackId) const;
    CMNCardStack* findStack(int32_t stackId) const;
    // The pile a planned move names by kind and index; null, with a log line,
    // for an index outside the pile list.
    CMNCardStack* getStack(PileKind kind, uint8_t index, CMNPlayer* player) const;
    CMNCard* getCardAt(PileKind kind, uint8_t pileIndex, int32_t cardIndex,
                       uint8_t playerIndex) const;
    CMNCard* findCard(int32_t rank, Suit suit, uint8_t playerIndex) const;

    void getSettings(CMNGameSettings& out) const { out = settings; }
    const CMNGameSettings& getSettingsRef() const { return settings; }
    void setSettings(const CMNGameSettings& value) { settings = value; }

    // Deal.
    void applyDifficulty();
    bool areStacksUnlocked(const CMNCardStack* source, const CMNCardStack* dest) const;
    void dealCards(CMNPlayer* player);
    void dealFromStock(CMNPlayer* player, bool immediate);
    void dealSpiderRow(CMNPlayer* player, bool immediate);

    void startSeries(int32_t& duration, int32_t numPlayers);
    const CMNGameResults& getSeriesResults() const { return seriesResults; }

    // Moves and scoring.
    void finishMove(CMNCardStack* source, CMNCardStack* dest);
    int32_t calcMovePoints(CMNCardStack* source, CMNCardStack* dest, CMNCardStack& hand,
                           CMNPlayer* player, TString& text);
    bool areMovesLeft();
    CMNCardStack* findAcceptingCommonStack(CMNCardStack& hand, CMNCardStack* dest);

    // State, clocks and think delays.
    GameState getState() const { return state; }
    int32_t getShotClockLength() const;
    double getShotClockDeadline() const { return shotClockDeadline; }
    double getCountdownEnd() const { return countdownEnd; }
    double getPlayStartTime() const { return playStartTime; }
    double getGameEndTime() const { return gameEndTime; }
    double getReceivedCountdownLeft() const { return receivedCountdownLeft; }
    double getReceivedShotClockLeft() const { return receivedShotClockLeft; }
    void touchCommonStacks();
    void setPaused(bool value) { paused = value; }
    void setClockFrozen(bool value) { clockFrozen = value; }
    bool getClockFrozenFlag() const { return clockFrozen; }
    void setComputerThinkDelay(double seconds);
    double getThinkDelay(CMNPlayer* player, bool afterStockClick);
    double getPlayerLead(CMNPlayer* player);
    double getMinThinkTime() const;
    double getMaxThinkTime(bool afterStockClick);
    double getLeadLowThreshold() const;
    double getLeadHighThreshold() const;
    double getThinkTimeSpread(bool afterStockClick) const;
    double getShotClockMargin() const;
    double getThinkDelayFloor() const;

    int32_t getCommonStackBonus() const { return commonStackBonus; }
    double getStackLockTime() const { return stackLockTime; }
    void setAddHighScore(bool value) { addHighScore = value; }
    const CMNHighScoreEntry& getWinnerEntry() const { return winnerEntry; }
    // The message of the last end of game; null before the first. The game
    // keeps it until the next end of game or its own destruction.
    CMNGameOverMessage* getGameOverMessage() const { return gameOverMessage.get(); }
    // Enters the winner's entry prepared by the last endGame (local games,
    // once the winner's name is settled).
    void writeHighScores();

protected:
    void dealKlondike(CMNPlayer* player);
    void dealFreecell(CMNPlayer* player);
    void dealThirteen(CMNPlayer* player);
    void dealOntoTableaus(CMNPlayer* player, CMNCardStack* source, int32_t perTableau, bool faceUp);
    void dealSpider(CMNPlayer* player);
    void logHighScores(std::u16string_view tableFormat, std::u16string_view entryFormat);
    // The steps of endGame.
    void scorePlayers(CMNGameOverMessage& message, EndReason endReason);
    CMNPlayer* chooseWinner(const CMNGameOverMessage& message);
    void prepareHighScore(CMNGameOverMessage& message, CMNPlayer& winner, EndReason endReason);
    void addToSeries(const CMNPlayer* winner);

    // First, so that it goes last: piles and players give their cards back
    // to it while they go.
    CMNCardDeck cardDeck;
    int32_t gameId = -1;
    double countdownStart = 0.0;
    double countdownEnd = 0.0;
    double playStartTime = 0.0;
    double gameEndTime = 0.0;
    double shotClockDeadline = 0.0;
    double receivedCountdownLeft = 0.0;
    double receivedShotClockLeft = 0.0;
    std::vector<std::unique_ptr<CMNPlayer>> players;
    std::vector<std::unique_ptr<CMNCardStack>> commonStacks;
    std::vector<std::unique_ptr<CMNCardStack>> speedFrogCommonStacks;
    std::unique_ptr<CMNCardStack> speedFrogDeck;
    std::vector<std::unique_ptr<CMNCardStack>> extraStacks;
    int32_t nextObjectId = -1;
    GameState state = GameState::NotStarted;
    std::unique_ptr<CMNGameOverMessage> gameOverMessage;
    // The winner is kept by id: a removed player must not leave it dangling.
    int32_t winnerId = -1;
    bool hasWinner = false;
    CMNGameSettings settings;
    bool addHighScore = true;
    CMNHighScoreEntry winnerEntry;
    bool stateChanged = true;
    double stackLockTime = 1.0;
    int32_t commonStackBonus = 0;
    CMNGameResults seriesResults;
    bool paused = false;
    bool clockFrozen = false;
    int32_t stallCount = 0;
    bool shotClockShortened = false;
};
