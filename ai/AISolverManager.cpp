/*
 * Keeps each computer player's queue of planned moves, the record of moves made, the pending-work
 * count and the hint flag, each behind its lock, and turns game settings into search budgets.
 * Queue and record methods take the queue lock and the hint flag takes the flag lock. requestMoves
 * lets go of the flag lock before signalWork takes the queue lock. Settings are range-checked only
 * for planned game types, and a fixed table per type then supplies the budgets. Setters and queue
 * calls given a player index of 4 or more log a line and change nothing, while the getters return
 * a default.
 */
#include "ai/AISolverManager.h"

#include "ai/AICardStack.h"
#include "ai/AIGameSnapShot13InMiddle.h"
#include "ai/AIGameSnapShotFreecell.h"
#include "ai/AIGameSnapShotGolf.h"
#include "ai/AIGameSnapShotKlondike.h"
#include "ai/AIGameSnapShotSpeedFrog.h"
#include "ai/AISolver.h"
#include "ai/AITraceScope.h"
#include "core/OVLog.h"
#include "platform/Thread.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

namespace {
// Search budget for one game type; applyGameSettings copies the three values into budgetPerPass,
// passesPerSearch and movesKept.
struct Budget {
    uint32_t perPass;
    uint32_t passes;
    uint32_t movesKept;
};

// Golf and Speed Frog positions branch less but cost more to expand.
bool budgetForGameType(int32_t gameType, Budget& out) {
    // Any other type returns false, so applyGameSettings leaves the budgets from the previous game
    // in place.
    switch (gameType) {
        case eGameTypeKlondike:
        case eGameTypeFreecell:
        case eGameTypeThirteen:
            out = Budget{100, 10, 10};
            return true;
        case eGameTypeGolf:
        case eGameTypeSpeedFrog:
            out = Budget{30, 10, 10};
            return true;
        default:
            return false;
    }
}

// Game indices travel in four bits, and order keys are at most 16 long.
constexpr int32_t kMaxPilesPerArray = 16;

// Accepts 0 through 16 inclusive, so a negative count from bad settings is also refused.
bool fitsArray(int32_t n) {
    return n >= 0 && n <= kMaxPilesPerArray;
}

void defaultSleep(uint32_t ms) {
    plat::sleepMs(ms);
}

}  // namespace

AISolverManager::AISolverManager() : sleepFunction(defaultSleep) {}

AISolverManager::~AISolverManager() {
    shutdown();
}

bool AISolverManager::isPlayerIndexValid(uint8_t player, const char16_t* operation) const {
    if (player < kMaxPlayers) {
        return true;
    }
    gLog.logMessage(eLogLevelInfo, u"AISolverManager::%ls--> invalid player index [%d]", operation,
                    static_cast<int>(player));
    return false;
}

// The move is reset before the index check, so an invalid player also gets nothingQueued. Moves
// leave from the back, so an entry pushed last comes out first.
void AISolverManager::getNextMove(AIMove& move, uint8_t player) {
    move = AIMove::nothingQueued();
    if (!isPlayerIndexValid(player, u"getNextMove")) {
        return;
    }
    plat::ScopedLock hold(queueLock);
    std::vector<AIMove>& queue = moveQueues[player];
    if (!queue.empty()) {
        move = queue.back();
        queue.pop_back();
    }
}

void AISolverManager::clearMoves(uint8_t player) {
    if (!isPlayerIndexValid(player, u"clearMoves")) {
        return;
    }
    plat::ScopedLock hold(queueLock);
    moveQueues[player].clear();
}

void AISolverManager::pushNoMove(uint8_t player, bool interrupted) {
    // An interrupted search queues nothing, not even the noPlan marker.
    if (interrupted || !isPlayerIndexValid(player, u"pushNoMove")) {
        return;
    }
    plat::ScopedLock hold(queueLock);
    moveQueues[player].push_back(AIMove::noPlan());
}

void AISolverManager::pushMoves(std::deque<AIMove>& moves, uint8_t player) {
    // The list is emptied even on a bad index, so callers can always count on it ending empty.
    if (!isPlayerIndexValid(player, u"pushMoves")) {
        moves.clear();
        return;
    }
    plat::ScopedLock hold(queueLock);
    while (!moves.empty()) {
        moveQueues[player].push_back(moves.front());
        moves.pop_front();
    }
}

size_t AISolverManager::getQueuedMoveCount(uint8_t player) {
    if (!isPlayerIndexValid(player, u"getQueuedMoveCount")) {
        return 0;
    }
    plat::ScopedLock hold(queueLock);
    return moveQueues[player].size();
}

void AISolverManager::signalWork() {
    plat::ScopedLock hold(queueLock);
    // Only the first signal since the count was last zero sets the event; later signals only raise
    // the count. Three calls from zero set the event once and leave pendingWork at 3. While
    // stopping, the count still rises but the event stays unset.
    if (pendingWork == 0 && !stopFlag.load()) {
        workEvent.set();
    }
    ++pendingWork;
}

int32_t AISolverManager::getPendingWork() {
    plat::ScopedLock hold(queueLock);
    return pendingWork;
}

void AISolverManager::appendMoveMade(const AIMoveRecord& record) {
    plat::ScopedLock hold(queueLock);
    movesMade.push_back(record);
}

void AISolverManager::takeMovesMade(std::deque<AIMoveRecord>& out) {
    plat::ScopedLock hold(queueLock);
    while (!movesMade.empty()) {
        out.push_back(movesMade.front());
        movesMade.pop_front();
    }
}

void AISolverManager::requestMoves(bool flag) {
    {
        plat::ScopedLock hold(flagLock);
        requestFlag = flag;
    }
    // Outside the flag lock: the two locks are never held together.
    signalWork();
}

bool AISolverManager::isMoveRequested() {
    plat::ScopedLock hold(flagLock);
    return requestFlag;
}

bool AISolverManager::isPlannedGameType(GameType gameType) {
    // Only the true or false result matters here; the budget written out is dropped.
    Budget unused{};
    return budgetForGameType(aiGameType(gameType), unused);
}

bool AISolverManager::applyGameSettings(const CMNGameSettings& newSettings) {
    const CMNGameSettings& s = newSettings;
    // Unplanned game types skip the range check and are copied as they are.
    if (isPlannedGameType(s.gameType)) {
        // Four players with four common stacks each make 16 piles, which passes; a fifth stack per
        // player fails the limit of 4.
        const bool fits = s.numPlayers >= 1 && s.numPlayers <= kMaxPlayers &&
                          s.numCommonStacksPerPlayer >= 0 && s.numCommonStacksPerPlayer <= 4 &&
                          fitsArray(s.numPlayers * s.numCommonStacksPerPlayer) &&
                          fitsArray(s.numTableaus) && fitsArray(s.numFreeCells) &&
                          fitsArray(s.numGolfTableaus) && fitsArray(s.numSpeedFrogTableaus) &&
                          fitsArray(s.numSpeedFrogCommonStacks) && s.numOpponents >= 0 &&
                          s.numCardsPerStockClick >= 0 && s.numCardsPerStockClick <= 52;
        if (!fits) {
            gLog.logMessage(eLogLevelInfo,
                            u"AISolverManager::applyGameSettings--> settings out of range "
                            u"type=[%d],players=[%d],tableaus=[%d]",
                            s.gameType, s.numPlayers, s.numTableaus);
            return false;
        }
    }
    settings = s;
    Budget budget{};
    if (budgetForGameType(aiGameType(settings.gameType), budget)) {
        budgetPerPass = budget.perPass;
        passesPerSearch = budget.passes;
        movesKept = budget.movesKept;
        if (settings.numOpponents > 0) {
            // Integer division: Klondike with 3 opponents gets 100 / 3 = 33 nodes per pass. With
            // no opponents it keeps the full 100.
            budgetPerPass /= static_cast<uint32_t>(settings.numOpponents);
        }
    }
    return true;
}

uint32_t AISolverManager::getNodeBudget(uint8_t player) const {
    // There is no index check, so any player other than 0, even an invalid one, gets the plain
    // budget.
    return player == 0 ? budgetPerPass * 2 : budgetPerPass;
}

uint8_t AISolverManager::getHeuristicMode(uint8_t player) const {
    // An out-of-range player reads kNoHeuristicMode without the log line that the setter writes.
    return player < kMaxPlayers ? heuristicModes[player] : kNoHeuristicMode;
}

void AISolverManager::setHeuristicMode(uint8_t player, uint8_t mode) {
    if (isPlayerIndexValid(player, u"setHeuristicMode")) {
        heuristicModes[player] = mode;
    }
}

void AISolverManager::setPoints(uint8_t player, int32_t value) {
    if (isPlayerIndexValid(player, u"setPoints")) {
        points[player] = value;
    }
}

int32_t AISolverManager::getPoints(uint8_t player) const {
    return player < kMaxPlayers ? points[player] : 0;
}

void AISolverManager::setSleepFunction(SleepFunction function) {
    // A null function brings back the default, so sleep() always has a function to call.
    sleepFunction = function ? function : defaultSleep;
}
