#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "ai/AIBlockCache.h"
#include "ai/AICardStack.h"
#include "ai/AIMove.h"
#include "ai/AITraceScope.h"
#include "platform/Event.h"
#include "platform/RecursiveLock.h"
#include "platform/Thread.h"
#include "rules/CMNGameSettings.h"
#include "rules/CMNMovePlanner.h"

class AIGameSnapShotKlondike;
class AIGameSnapShotFreecell;
class AIGameSnapShot13InMiddle;
class AIGameSnapShotGolf;
class AIGameSnapShotSpeedFrog;
class CMNGameInstance;
class CMNPlayer;
template <typename T>
class AISolver;

/*
================================================================================
AISolverManager

Owns the planning of the computer players: the copy of the running game's
settings with the search budgets, one queue of planned moves per player, the
moves made in the game that the solver has not seen yet, the work signal and
the hint request flag.

Players are named by their index in the game's player list (the local player
is 0). A plan queue hands out its most recent entry first:

  - getNextMove on an empty queue gives 255, 255, 255 (nothingQueued);
  - a search that found nothing queues 0, 0, 0 (noPlan) once;
  - pushMoves(m3, m2, m1) hands out m1, then m2, then m3.

Locks. The queue lock guards the queues, the moves made, the pending work and
the solver's base snapshots while they are rebuilt or copied; the flag lock
guards the request flag. Both are re-entrant (the think step holds the queue
lock across clearMoves and signalWork); neither is ever taken while the other
is held.

Threads. getNextMove, clearMoves and signalWork come from the window thread;
pushMoves, pushNoMove, canMakeMove and requestMoves(false) from the AI thread.
The searches' sleeps go through sleep(), whose function tests replace.

The AI thread (startThread) waits for work, and each wake-up runs one
planning cycle: it applies the moves made since the last search to the
solver's base snapshots and searches for every player whose queue is empty
(the local player only while a hint is asked for). A game's planning:

  manager.startGame(game);                    // loader or window thread
  manager.onMakeMove(...);                    // every move on the table
  manager.stopGame();                         // before the game goes away

stopGame returns only when no cycle runs: whether a cycle runs and whether
the manager is stopping are decided under one lock, so a cycle either began
before the stop (and stopGame waits for its end) or never begins.
================================================================================
*/
class AISolverManager : public CMNMovePlanner {
public:
    static constexpr uint8_t kMaxPlayers = 4;
    static constexpr uint8_t kNoHeuristicMode = 255;
    using SleepFunction = void (*)(uint32_t ms);

    AISolverManager();
    ~AISolverManager() override;

    // --- The AI thread ---
    // Starts the thread; false when it runs already or cannot start.
    bool startThread();
    // Stops the game's planning and the thread; safe to call twice.
    void shutdown();
    bool isThreadRunning() const { return thread.isRunning(); }
    // The thread's body: cycles on the work event until the quit event.
    void initAIThreadProc();
    // Number of planning cycles run so far (tests wait on the idle event and
    // read it to know that a cycle has happened).
    uint32_t getCycleCount() const { return cycleCount.load(); }
    bool isCycleRunning();
    // Returns once no cycle runs and no work is pending (or the manager is
    // stopping, or the pending work will never wake the thread): the thread
    // has caught up with everything signalled so far.
    void waitForIdle();

    // --- A game's planning ---
    void startGame(CMNGameInstance& game);
    void stopGame();
    void updateSnapShots(CMNGameInstance& game);
    // A move between two piles made by the player at that index.
    void onMakeMove(uint8_t player, uint8_t sourceKind, uint8_t sourceIndex,
                    uint8_t destinationKind, uint8_t destinationIndex, uint8_t count,
                    int32_t playerPoints, float deadline);
    // A card put on one pile without a player's move onto it.
    void onMakeMove(uint8_t kind, uint8_t index, uint8_t card, float deadline);
    void applyQueuedMoves();
    bool hasSolver() const;

    // --- What the think step uses ---
    void takeNextMove(uint8_t player, uint8_t& source, uint8_t& destination,
                      uint8_t& count) override;
    void replan(uint8_t player) override;
    AISolverManager(const AISolverManager&) = delete;
    AISolverManager& operator=(const AISolverManager&) = delete;

    // --- Plan queues (queue lock) ---
    void getNextMove(AIMove& move, uint8_t player);
    void clearMoves(uint8_t player);
    void pushNoMove(uint8_t player, bool interrupted);
    // Moves the list's entries, front first, onto the player's queue; the
    // list ends empty.
    void pushMoves(std::deque<AIMove>& moves, uint8_t player);
    size_t getQueuedMoveCount(uint8_t player);

    // Raises the work signal: sets the work event when no work is pending and
    // the manager is not stopping, then counts one more pending work.
    void signalWork();
    int32_t getPendingWork();
    plat::RecursiveLock& getQueueLock() { return queueLock; }
    plat::Event& getWorkEvent() { return workEvent; }

    // Moves made in the game, oldest first, not yet applied by the solver.
    void appendMoveMade(const AIMoveRecord& record);
    // Takes every queued record out in one step, oldest first.
    void takeMovesMade(std::deque<AIMoveRecord>& out);

    // --- Hint request (flag lock) ---
    void requestMoves(bool flag);
    bool isMoveRequested();

    // --- Game and budgets ---
    // Copies the settings and, for a game type the planner plays, sets its
    // budgets (the budget per pass divided by the opponent count). False, with
    // a log line and nothing changed, when the settings hold more players or
    // piles than the planner can name.
    bool applyGameSettings(const CMNGameSettings& settings);
    // Klondike, Freecell, 13 In The Middle, Golf and Speed Frog.
    static bool isPlannedGameType(GameType gameType);
    const CMNGameSettings& getSettings() const { return settings; }
    uint8_t getPlayerCount() const { return static_cast<uint8_t>(settings.numPlayers); }
    uint32_t getBudgetPerPass() const { return budgetPerPass; }
    uint32_t getPassesPerSearch() const { return passesPerSearch; }
    uint32_t getMovesKept() const { return movesKept; }
    // Replaces the budgets of the running game type (benchmarks and tools
    // that plan whole deals).
    void setBudgets(uint32_t perPass, uint32_t passes) {
        budgetPerPass = perPass;
        passesPerSearch = passes;
    }
    // Node expansions per pass: doubled for player 0.
    uint32_t getNodeBudget(uint8_t player) const;

    uint8_t getHeuristicMode(uint8_t player) const;
    void setHeuristicMode(uint8_t player, uint8_t mode);
    uint8_t getCurrentHeuristicMode() const { return currentHeuristicMode; }
    void setCurrentHeuristicMode(uint8_t mode) { currentHeuristicMode = mode; }

    // Set when a game's planning stops; every loop of the AI thread and of the
    // searches ends at its next check.
    bool isStopping() const { return stopFlag.load(); }
    void setStopFlag(bool stop) { stopFlag.store(stop); }
    bool isActive() const { return active.load(); }
    void setActive(bool isActive) { active = isActive; }

    void setPoints(uint8_t player, int32_t value);
    int32_t getPoints(uint8_t player) const;
    void setShotClockDeadline(float deadline) { shotClockDeadline = deadline; }
    float getShotClockDeadline() const { return shotClockDeadline; }

    // --- The move rule the snapshots generate moves with ---
    // Offered about 200 times per Freecell expansion, so defined inline below.
    // Whether the source's top cards may go onto the destination in the
    // running game, how many (count), at what step cost, and whether any
    // smaller count is also a move (anyCount). cardLimit is -1 for none.
    bool canMakeMove(const AICardStack& source, const AICardStack& destination, uint8_t& count,
                     int32_t& stepCost, uint8_t& anyCount, int32_t cardLimit);
    // The same, for a caller in a run of offers whose next traced event
    // (the next offer, the child's making, the end of the expansion) follows
    // at once: the sample's end is timed with that event's clock reading.
    bool canMakeMoveInRun(const AICardStack& source, const AICardStack& destination, uint8_t& count,
                          int32_t& stepCost, uint8_t& anyCount, int32_t cardLimit);

    // Memory that the solvers of this manager hand on from one to the next.
    AIBlockCache& getBlockCache() { return blockCache; }

    // --- Sleeping on the AI thread ---
    void sleep(uint32_t ms) const { sleepFunction(ms); }
    void setSleepFunction(SleepFunction function);

private:
    // The move rule itself, untraced.
    bool checkMove(const AICardStack& source, const AICardStack& destination, uint8_t& count,
                   int32_t& stepCost, uint8_t& anyCount, int32_t cardLimit) const;
    bool isPlayerIndexValid(uint8_t player, const char16_t* operation) const;
    void runCycle();
    void searchFor(uint8_t player);
    void takeNeeds(bool* need, uint8_t players);
    void destroySolvers();
    // Calls f on the solver of the running game's type, when there is one.
    template <typename F>
    void withSolver(F&& f);
    bool canMakeMoveOntoTableau(const AICardStack& source, const AICardStack& destination,
                                uint8_t& count, uint8_t& anyCount, int32_t cardLimit) const;

    std::atomic<bool> stopFlag{false};
    std::deque<AIMoveRecord> movesMade;
    int32_t pendingWork = 0;
    std::vector<AIMove> moveQueues[kMaxPlayers];  // back = next move out
    plat::RecursiveLock queueLock;
    plat::RecursiveLock flagLock;
    uint8_t currentHeuristicMode = kNoHeuristicMode;
    std::atomic<bool> active{false};
    uint32_t budgetPerPass = 0;
    uint32_t passesPerSearch = 0;
    uint32_t movesKept = 0;
    CMNGameSettings settings;
    plat::Event quitEvent{plat::Event::Reset::Manual};
    plat::Event workEvent{plat::Event::Reset::Manual};
    plat::Event idleEvent{plat::Event::Reset::Manual};
    uint8_t heuristicModes[kMaxPlayers] = {};
    int32_t points[kMaxPlayers] = {};
    float shotClockDeadline = 0.0f;
    bool requestFlag = false;
    SleepFunction sleepFunction;

    // Before the solvers: they give their memory back to it when destroyed.
    AIBlockCache blockCache;
    std::unique_ptr<AISolver<AIGameSnapShotKlondike>> klondikeSolver;
    std::unique_ptr<AISolver<AIGameSnapShotFreecell>> freecellSolver;
    std::unique_ptr<AISolver<AIGameSnapShot13InMiddle>> thirteenSolver;
    std::unique_ptr<AISolver<AIGameSnapShotSpeedFrog>> speedFrogSolver;
    std::unique_ptr<AISolver<AIGameSnapShotGolf>> golfSolver;
    // Guards cycleRunning together with the stop decision. Taken before the
    // queue lock, never while holding it.
    std::mutex cycleLock;
    bool cycleRunning = false;
    std::atomic<uint32_t> cycleCount{0};
    std::deque<AIMoveRecord> appliedMoves;  // AI thread only
    plat::Thread thread;
};

// The process-wide manager. Built and its thread started by
// createAISolverManager, in the program's start-up order; destroyed (its
// thread stopped first) by destroyAISolverManager. Null in between.
extern AISolverManager* gAISolverManager;
void createAISolverManager();
void destroyAISolverManager();

namespace aimanager {
inline OVTraceName& canMakeMoveLabel() {
    static OVTraceName label(u"AISolverManager::canMakeMove");
    return label;
}

// One rank apart, suits aside; ace and king are not neighbours.
inline bool isNeighbourRank(uint8_t a, uint8_t b) {
    const int difference = static_cast<int>(aiCardRank(a)) - static_cast<int>(aiCardRank(b));
    return difference == 1 || difference == -1;
}
}  // namespace aimanager

inline bool AISolverManager::canMakeMove(const AICardStack& source, const AICardStack& destination,
                                         uint8_t& count, int32_t& stepCost, uint8_t& anyCount,
                                         int32_t cardLimit) {
    AITraceScope sample(aimanager::canMakeMoveLabel());
    return checkMove(source, destination, count, stepCost, anyCount, cardLimit);
}

inline bool AISolverManager::canMakeMoveInRun(const AICardStack& source,
                                              const AICardStack& destination, uint8_t& count,
                                              int32_t& stepCost, uint8_t& anyCount,
                                              int32_t cardLimit) {
    AITraceScopeEndedAtNext sample(aimanager::canMakeMoveLabel());
    return checkMove(source, destination, count, stepCost, anyCount, cardLimit);
}

inline bool AISolverManager::checkMove(const AICardStack& source, const AICardStack& destination,
                                       uint8_t& count, int32_t& stepCost, uint8_t& anyCount,
                                       int32_t cardLimit) const {
    count = 0;
    stepCost = 0;
    anyCount = 0;
    if (source.isEmpty() || !aiCardFaceUp(source.topCard()) || &source == &destination ||
        (!destination.isEmpty() && !aiCardFaceUp(destination.topCard()))) {
        return false;
    }
    stepCost = source.getType() == eStackTypeCommon ? 2 : 1;
    const uint8_t s = source.topCard();
    switch (destination.getType()) {
        case eStackTypeCommon: {
            count = 1;
            if (destination.isEmpty()) {
                return aiCardRank(s) == 1;
            }
            const uint8_t d = destination.topCard();
            return aiCardRank(d) != 13 && aiCardSuit(s) == aiCardSuit(d) &&
                   aiCardRank(s) == aiCardRank(d) + 1;
        }
        case eStackTypeFreeCell:
            count = 1;
            return destination.isEmpty();
        case eStackTypeGolfWaste:
        case eStackTypeSpeedFrogCommon:
            count = 1;
            // An empty pile's slot holds whatever card it last showed; the
            // game accepts nothing there, so neither does the search.
            if (destination.isEmpty()) {
                return false;
            }
            return aimanager::isNeighbourRank(s, destination.cardAt(0));
        case eStackTypeTableau:
            return canMakeMoveOntoTableau(source, destination, count, anyCount, cardLimit);
        default:
            return false;
    }
}

inline bool AISolverManager::canMakeMoveOntoTableau(const AICardStack& source,
                                                    const AICardStack& destination, uint8_t& count,
                                                    uint8_t& anyCount, int32_t cardLimit) const {
    const int32_t gameType = aiGameType(settings.gameType);
    const uint8_t s = source.topCard();
    switch (source.getType()) {
        case eStackTypeCommon:
        case eStackTypeWaste:
        case eStackTypeFreeCell:
        case eStackTypeThirteen: {
            count = 1;
            if (destination.isEmpty()) {
                return gameType != eGameTypeKlondike || aiCardRank(s) == 13;
            }
            const uint8_t d = destination.topCard();
            return aiCardRank(s) + 1 == aiCardRank(d) && aiCardIsRed(s) != aiCardIsRed(d);
        }
        case eStackTypeTableau:
            break;
        default:
            return false;
    }
    const uint8_t runStart = AICardStack::movableRunStart(source);
    const uint8_t runLength = static_cast<uint8_t>(source.getCount() - runStart);
    if (!destination.isEmpty()) {
        const uint8_t d = destination.topCard();
        for (uint8_t i = runStart; i < source.getCount(); ++i) {
            const uint8_t c = source.cardAt(i);
            if (aiCardRank(c) + 1 != aiCardRank(d)) {
                continue;
            }
            if (aiCardIsRed(c) == aiCardIsRed(d)) {
                return false;
            }
            count = static_cast<uint8_t>(source.getCount() - i);
            return cardLimit == -1 || count <= cardLimit + 1;
        }
        return false;
    }
    switch (gameType) {
        case eGameTypeThirteen:
            count = source.getCount();
            anyCount = 1;
            return true;
        case eGameTypeFreecell:
            anyCount = 1;
            count = runLength;
            if (cardLimit != -1 && runLength > cardLimit) {
                count = static_cast<uint8_t>(cardLimit < 0 ? 0 : cardLimit);
            }
            // A limit of nothing to move is no move at all.
            return count > 0;
        case eGameTypeKlondike:
            count = runLength;
            return runLength > 0 && aiCardRank(source.cardAt(runStart)) == 13;
        default:
            return false;
    }
}
