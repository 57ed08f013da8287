// The AI thread and the control of a game's planning.
#include <memory>
#include <thread>

#include "ai/AIGameSnapShot13InMiddle.h"
#include "ai/AIGameSnapShotFreecell.h"
#include "ai/AIGameSnapShotGolf.h"
#include "ai/AIGameSnapShotKlondike.h"
#include "ai/AIGameSnapShotSpeedFrog.h"
#include "ai/AIKinds.h"
#include "ai/AISolver.h"
#include "ai/AISolverManager.h"
#include "ai/AITraceScope.h"
#include "core/OVLog.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

namespace {
// Each label is a function-local static, built on first use and kept for the process, because
// AITraceScope holds a reference to a long-lived name.
OVTraceName& cycleLabel() {
    static OVTraceName label(u"AISolverManager::initAIThreadProc--> calculating next moves");
    return label;
}
OVTraceName& updateLabel() {
    static OVTraceName label(u"AISolverManager::updateSnapShots");
    return label;
}
OVTraceName& onMakeMoveLabel() {
    static OVTraceName label(u"AISolverManager::onMakeMove");
    return label;
}

// Common piles belong to every player, so onMakeMove drops other players' planned queues when a
// move touches one.
bool isCommonKind(uint8_t kind) {
    return kind == eStackTypeCommon || kind == eStackTypeSpeedFrogCommon;
}

// Owns the single manager; gAISolverManager and the move planner only borrow its pointer.
std::unique_ptr<AISolverManager> processManager;
}  // namespace

AISolverManager* gAISolverManager = nullptr;

// Creates the manager at most once, and a repeat call returns at once. The manager is published
// even when its thread did not start, so callers still find it.
void createAISolverManager() {
    if (processManager) {
        return;
    }
    processManager = std::make_unique<AISolverManager>();
    if (!processManager->startThread()) {
        gLog.logMessage(eLogLevelInfo, u"createAISolverManager--> the AI thread did not start");
    }
    gAISolverManager = processManager.get();
    setMovePlanner(processManager.get());
}

void destroyAISolverManager() {
    if (!processManager) {
        return;
    }
    // The pointers are withdrawn before shutdown, so no new calls reach the manager while it
    // stops.
    setMovePlanner(nullptr);
    gAISolverManager = nullptr;
    processManager->shutdown();
    processManager.reset();
}

template <typename F>
void AISolverManager::withSolver(F&& f) {
    if (klondikeSolver) {
        f(*klondikeSolver);
    } else if (freecellSolver) {
        f(*freecellSolver);
    } else if (thirteenSolver) {
        f(*thirteenSolver);
    } else if (golfSolver) {
        f(*golfSolver);
    } else if (speedFrogSolver) {
        f(*speedFrogSolver);
    }
}

bool AISolverManager::hasSolver() const {
    return klondikeSolver || freecellSolver || thirteenSolver || golfSolver || speedFrogSolver;
}

bool AISolverManager::startThread() {
    return thread.start([this] { initAIThreadProc(); });
}

void AISolverManager::shutdown() {
    stopGame();
    if (thread.isRunning() && !thread.stop(quitEvent)) {
        gLog.logMessage(eLogLevelInfo,
                        u"AISolverManager::shutdown--> the AI thread did not end in time");
    }
}

bool AISolverManager::isCycleRunning() {
    std::lock_guard<std::mutex> hold(cycleLock);
    return cycleRunning;
}

// Returns once no cycle runs and no signalled work is pending, or when the thread is stopping or
// gone. While a cycle runs it waits on idleEvent, which the thread sets after each cycle;
// otherwise it yields and checks again.
void AISolverManager::waitForIdle() {
    for (;;) {
        bool running = false;
        {
            std::lock_guard<std::mutex> hold(cycleLock);
            running = cycleRunning;
            if (!running && (stopFlag.load() || !thread.isRunning())) {
                return;
            }
            // Pending work without the work event set is work the thread
            // will never take: there is nothing to wait for.
            plat::ScopedLock queue(queueLock);
            if (!running && (pendingWork == 0 || !workEvent.isSet())) {
                return;
            }
        }
        if (running) {
            idleEvent.wait(plat::kWaitForever);
        } else {
            // Work is signalled and the thread is about to take it.
            std::this_thread::yield();
        }
    }
}

void AISolverManager::initAIThreadProc() {
    for (;;) {
        // Index 0 is quitEvent and 1 is workEvent; any other result just loops again.
        const int woken = plat::waitAny({&quitEvent, &workEvent}, plat::kWaitForever);
        if (woken == 0) {
            gLog.logMessage(eLogLevelGameResults,
                            u"AISolverManager::initAIThreadProc() quit event notified");
            return;
        }
        if (woken != 1) {
            continue;
        }
        {
            // startGame changes the stop flag and active under the queue
            // lock, so this decision sees either the game before or after.
            std::lock_guard<std::mutex> hold(cycleLock);
            plat::ScopedLock queue(queueLock);
            if (stopFlag.load() || !active.load()) {
                // Work that raced with a stop, or came before the first game
                // (whose settings may be being written now), must not wake
                // the thread again and again: the next startGame signals
                // afresh.
                workEvent.reset();
                continue;
            }
            // cycleRunning and idleEvent change together under cycleLock, so waitForIdle and
            // stopGame always see a matching pair.
            cycleRunning = true;
            idleEvent.reset();
        }
        runCycle();
        {
            std::lock_guard<std::mutex> hold(cycleLock);
            cycleRunning = false;
            // The flag is cleared before idleEvent is set, so a woken waiter sees cycleRunning
            // false.
            cycleCount.fetch_add(1);
            idleEvent.set();
        }
    }
}

// Zeroes pendingWork and marks each player whose queue is empty as needing a search; need must
// hold at least players entries.
void AISolverManager::takeNeeds(bool* need, uint8_t players) {
    plat::ScopedLock hold(queueLock);
    pendingWork = 0;
    for (uint8_t i = 0; i < players; ++i) {
        need[i] = moveQueues[i].empty();
    }
}

// Searches only for players whose queues were empty: player 0 only while a move is requested, the
// others only while none is. With 3 players, need {true, true, false} and no request, player 0 is
// skipped; player 1 sleeps first, and if a request came meanwhile, the loop turns back to player
// 0. After any search, a new request re-reads the needs and starts again from player 0.
void AISolverManager::runCycle() {
    AITraceScope sample(cycleLabel());
    // The count is capped at kMaxPlayers so indexes into need and moveQueues stay in range.
    const uint8_t players =
        getPlayerCount() < kMaxPlayers ? getPlayerCount() : static_cast<uint8_t>(kMaxPlayers);
    bool need[kMaxPlayers] = {};
    takeNeeds(need, players);
    for (uint8_t i = 0; i < players;) {
        if (stopFlag.load()) {
            break;
        }
        if (!need[i]) {
            ++i;
            continue;
        }
        if (isMoveRequested()) {
            if (i != 0) {
                ++i;
                continue;
            }
        } else {
            if (i == 0) {
                ++i;
                continue;
            }
            sleep(1);
            if (isMoveRequested()) {
                i = 0;
                if (!need[0]) {
                    i = 1;
                    continue;
                }
            }
        }
        if (stopFlag.load()) {
            break;
        }
        searchFor(i);
        if (i == 0) {
            // Player 0's search answers the request, so the request is turned off.
            requestMoves(false);
        }
        if (stopFlag.load()) {
            break;
        }
        if (isMoveRequested()) {
            takeNeeds(need, players);
            i = 0;
            continue;
        }
        ++i;
    }
    // The work event is reset only if no work arrived during the cycle; otherwise it stays set and
    // the thread runs another cycle.
    plat::ScopedLock hold(queueLock);
    if (pendingWork == 0) {
        workEvent.reset();
    }
}

void AISolverManager::searchFor(uint8_t player) {
    // Moves made in the game are replayed into the solver first, so it plans from the current
    // position.
    applyQueuedMoves();
    withSolver([player](auto& solver) { solver.getNextMovesForPlayer(player); });
}

// Does nothing while a game is active or when the settings are refused. Seats become heuristic
// modes and points are reset for up to kMaxPlayers players. One solver is built for the game type;
// an unknown type builds none, so later withSolver calls do nothing.
void AISolverManager::startGame(CMNGameInstance& game) {
    if (active.load()) {
        return;
    }
    if (!applyGameSettings(game.getSettingsRef())) {
        return;
    }
    for (int32_t i = 0; i < game.getNumPlayers() && i < kMaxPlayers; ++i) {
        if (CMNPlayer* player = game.getPlayer(i)) {
            heuristicModes[i] = player->getSeat();
        }
        points[i] = 0;
    }
    auto make = [this](auto& solver) {
        using Solver = typename std::remove_reference_t<decltype(solver)>::element_type;
        solver = std::make_unique<Solver>(*this);
        solver->initSolver();
    };
    switch (aiGameType(settings.gameType)) {
        case eGameTypeKlondike:
            make(klondikeSolver);
            break;
        case eGameTypeFreecell:
            make(freecellSolver);
            break;
        case eGameTypeThirteen:
            make(thirteenSolver);
            break;
        case eGameTypeGolf:
            make(golfSolver);
            break;
        case eGameTypeSpeedFrog:
            make(speedFrogSolver);
            break;
        default:
            break;
    }
    {
        // Work counted while no game ran never set the work event: forget
        // it, or this game's first signal would not wake the thread either.
        plat::ScopedLock hold(queueLock);
        pendingWork = 0;
        // active and stopFlag change under queueLock, matching the check in initAIThreadProc.
        active.store(true);
        stopFlag.store(false);
    }
    // Builds the new game's first snapshots and signals the thread.
    updateSnapShots(game);
}

void AISolverManager::updateSnapShots(CMNGameInstance& game) {
    if (!active.load()) {
        return;
    }
    AITraceScope sample(updateLabel());
    // Held across the build, so onMakeMove cannot add moves or clear queues midway.
    plat::ScopedLock hold(queueLock);
    withSolver([&game](auto& solver) { solver.buildSnapShotsForPlayers(game); });
    signalWork();
}

void AISolverManager::applyQueuedMoves() {
    if (!active.load()) {
        return;
    }
    takeMovesMade(appliedMoves);
    // Recorded moves are applied to the solver front to back, in the order they were made.
    while (!appliedMoves.empty()) {
        const AIMoveRecord record = appliedMoves.front();
        withSolver([&record](auto& solver) { solver.applyGameMove(record); });
        appliedMoves.pop_front();
    }
}

void AISolverManager::onMakeMove(uint8_t player, uint8_t sourceKind, uint8_t sourceIndex,
                                 uint8_t destinationKind, uint8_t destinationIndex, uint8_t count,
                                 int32_t playerPoints, float deadline) {
    if (!active.load()) {
        return;
    }
    AITraceScope sample(onMakeMoveLabel());
    plat::ScopedLock hold(queueLock);
    // pileByte packs each end's pile kind and index into one byte.
    movesMade.push_back(AIMoveRecord{AIMove::pileByte(sourceKind, sourceIndex),
                                     AIMove::pileByte(destinationKind, destinationIndex), count,
                                     player});
    shotClockDeadline = deadline;
    // Points are stored only for an in-range player; the move is recorded either way.
    if (player < kMaxPlayers) {
        points[player] = playerPoints;
    }
    // The mover's own queue is kept; only the other players' plans are dropped.
    if (isCommonKind(sourceKind) || isCommonKind(destinationKind)) {
        for (uint8_t i = 0; i < getPlayerCount() && i < kMaxPlayers; ++i) {
            if (i != player) {
                moveQueues[i].clear();
            }
        }
    }
    signalWork();
}

// Records an event on a single pile: kOnePileMarker fills the source byte and 255 fills the player
// byte. Touching a common pile clears every player's queue.
void AISolverManager::onMakeMove(uint8_t kind, uint8_t index, uint8_t card, float deadline) {
    if (!active.load()) {
        return;
    }
    AITraceScope sample(onMakeMoveLabel());
    plat::ScopedLock hold(queueLock);
    movesMade.push_back(
        AIMoveRecord{AIMove::kOnePileMarker, AIMove::pileByte(kind, index), card, 255});
    shotClockDeadline = deadline;
    if (isCommonKind(kind)) {
        for (uint8_t i = 0; i < getPlayerCount() && i < kMaxPlayers; ++i) {
            moveQueues[i].clear();
        }
    }
    signalWork();
}

// The order matters. stopFlag makes a running cycle break out, then pending work is withdrawn and
// the running cycle is awaited. Only then are queues, moves and solvers cleared, so no solver is
// freed while the thread uses it. active drops last.
void AISolverManager::stopGame() {
    if (!active.load()) {
        return;
    }
    bool running = false;
    {
        std::lock_guard<std::mutex> hold(cycleLock);
        stopFlag.store(true);
        running = cycleRunning;
    }
    {
        // The work signal is withdrawn together with its count: work left
        // pending here would keep every later signal from setting the event.
        plat::ScopedLock hold(queueLock);
        workEvent.reset();
        pendingWork = 0;
    }
    if (running) {
        // The wait holds no lock, because the thread needs cycleLock to end its cycle.
        idleEvent.wait(plat::kWaitForever);
    }
    for (uint8_t i = 0; i < kMaxPlayers; ++i) {
        clearMoves(i);
    }
    {
        plat::ScopedLock hold(queueLock);
        movesMade.clear();
    }
    destroySolvers();
    active.store(false);
}

void AISolverManager::destroySolvers() {
    // resetSolver runs on the solver present before every pointer is dropped.
    withSolver([](auto& solver) { solver.resetSolver(); });
    klondikeSolver.reset();
    freecellSolver.reset();
    thirteenSolver.reset();
    golfSolver.reset();
    speedFrogSolver.reset();
}

// Splits the player's next planned move into source, destination and count bytes.
void AISolverManager::takeNextMove(uint8_t player, uint8_t& source, uint8_t& destination,
                                   uint8_t& count) {
    AIMove move;
    getNextMove(move, player);
    source = move.source;
    destination = move.destination;
    count = move.count;
}

// Drops the player's planned moves and signals the thread to plan again.
void AISolverManager::replan(uint8_t player) {
    plat::ScopedLock hold(queueLock);
    clearMoves(player);
    signalWork();
}
