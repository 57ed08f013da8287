#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "ai/AICardStack.h"
#include "ai/AIMove.h"
#include "ai/AIOpenList.h"
#include "ai/AIPool.h"
#include "ai/AISearchNode.h"
#include "ai/AISolverManager.h"
#include "ai/AIStackOrder.h"
#include "ai/AIStackOrderPair.h"
#include "ai/AITraceScope.h"
#include "ai/OVHashTable.h"
#include "core/OVLog.h"
#include "platform/RecursiveLock.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNPlayer.h"

namespace aisolver {
inline OVTraceName& makeMoveLabel() {
    static OVTraceName label(u"AISolver::makeMove");
    return label;
}
inline OVTraceName& searchLabel() {
    static OVTraceName label(u"AISolver::getNextMovesForPlayer");
    return label;
}
inline OVTraceName& innerLoopLabel() {
    static OVTraceName label(u"AISolver::getNextMovesForPlayer--> inner loop");
    return label;
}
inline OVTraceName& evaluateChildrenLabel() {
    static OVTraceName label(u"AISolver::getNextMovesForPlayer--> evaluateChildren");
    return label;
}
inline OVTraceName& buildSnapShotsLabel() {
    static OVTraceName label(u"AISolver::buildSnapShotsForPlayers");
    return label;
}
inline OVTraceName& clearNodesLabel() {
    static OVTraceName label(u"AISolver::loadMovesForPlayer--> clearNodes");
    return label;
}

// The node table is keyed by the whole address of a node's interned snapshot:
// the low half as primary hash, the high half as secondary, so two snapshots
// can never share a key however wide addresses are.
inline uint32_t addressLow(const void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
inline uint32_t addressHigh(const void* p) {
    return static_cast<uint32_t>(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) >> 32);
}

struct PairSame {
    bool operator()(const AIStackOrderPair& a, const AIStackOrderPair& b) const {
        return a.isSame(b);
    }
};
// Streak bytes are interned by value alone: equal hashes mean equal bytes.
struct StreakSame {
    bool operator()(const uint8_t&, const uint8_t&) const { return true; }
};
template <typename T>
struct SnapShotSame {
    bool operator()(const T& a, const T& b) const { return a.equals(b); }
};
}  // namespace aisolver

/*
================================================================================
AISolver<T>

The A* planner over the position snapshots of one game type T; it plans one
player (a "seat" index into the game's player list) at a time on the AI
thread. T is called directly, never through virtual operations; it provides:

  T(AISolverManager*)                  a snapshot with unset slots, sized by
                                       the manager's settings
  allocateStacks(solver) -> pair       gives a base snapshot pooled stacks/keys
  releaseStacks(pair, solver)          gives them back
  copyFrom(other)                      shallow copy of every stack pointer
  replaceStack(old, new, pair, skip)   -> the replaced pile's game index
  computeOrderKeys(pair, solver)       -> interned pair after re-sorting
  copyOrderKeys(pair, solver, out)     interned copy of a base snapshot's keys
  copyAndInternStacks(base, solver)    interned deep copy of a base snapshot
  hash(primary, secondary), equals(other)
  calculateCostToEnd(node) -> i32, isSolved()
  evaluateChildren(solver, node)       calls makeMove() for every legal move,
                                       true as soon as one reports solved
  getStack(kind, index, pair), sortStacks(pair),
  copyFoundations(other, otherPair, pair)   for moves made in the game

Every object a search makes comes from the solver's pools and is interned in
its tables: stacks, order keys, key records, snapshots, streak bytes and nodes.
Equal objects are one object, so positions compare by address. After each
search the node, snapshot, key and record tables are emptied (their objects
back to the pools); interned stacks and streak bytes stay for the whole game.

The budgets, the hint request flag, the stop flag, the plan queues and the
queue lock belong to the manager given at construction.

  AISolver<AIGameSnapShotKlondike> solver(manager);
  solver.initSolver();
  ... base snapshots built from the game ...
  solver.applyGameMove(record);          // for every move made since
  solver.getNextMovesForPlayer(1);       // plan lands in player 1's queue
  solver.resetSolver();
================================================================================
*/
template <typename T>
class AISolver {
public:
    using NodeTable = OVHashTable<AISearchNode, AISolver, AISearchNodeSameSnapShot>;
    using StackTable = OVHashTable<AICardStack, AISolver>;
    using SnapShotTable = OVHashTable<T, AISolver, aisolver::SnapShotSame<T>>;
    using OrderKeyTable = OVHashTable<AIStackOrder, AISolver>;
    using OrderPairTable = OVHashTable<AIStackOrderPair, AISolver, aisolver::PairSame>;
    using StreakTable = OVHashTable<uint8_t, AISolver, aisolver::StreakSame>;

    static constexpr uint8_t kMaxSeats = 4;
    static constexpr uint8_t kMaxKeyLength = 16;
    static constexpr uint8_t kNoSkip = 255;
    static constexpr uint32_t kNodeBatch = 200;
    static constexpr uint32_t kStackBatch = 200;
    static constexpr uint32_t kKeyBatch = 200;
    static constexpr uint32_t kPairBatch = 200;
    static constexpr uint32_t kSnapShotBatch = 100;
    static constexpr uint32_t kRequestedBuckets = 400;

    explicit AISolver(AISolverManager& owner)
        : manager(owner),
          baseSnapShots{T(&owner), T(&owner), T(&owner), T(&owner)},
          nodeTable(this, &AISolver::releaseSearchNode),
          stackTable(this, &AISolver::releaseCardStack),
          snapShotTable(this, &AISolver::releaseSnapShot),
          orderKeyTable(this, &AISolver::releaseStackOrder),
          orderPairTable(this, &AISolver::releaseStackOrderPair),
          streakTable(this, &AISolver::releaseStreakByte) {
        AIBlockCache* cache = &owner.getBlockCache();
        nodePool.setBlockCache(cache);
        for (AIPool<AICardStack>& pool : stackPools) {
            pool.setBlockCache(cache);
        }
        snapShotPool.setBlockCache(cache);
        for (AIPool<AIStackOrder>& pool : keyPools) {
            pool.setBlockCache(cache);
        }
        pairPool.setBlockCache(cache);
        streakPool.setBlockCache(cache);
        nodeTable.setBlockCache(cache);
        stackTable.setBlockCache(cache);
        snapShotTable.setBlockCache(cache);
        orderKeyTable.setBlockCache(cache);
        orderPairTable.setBlockCache(cache);
        streakTable.setBlockCache(cache);
    }

    ~AISolver() { resetSolver(); }
    AISolver(const AISolver&) = delete;
    AISolver& operator=(const AISolver&) = delete;

    // ------------------------------------------------------------------
    // Lifecycle
    // ------------------------------------------------------------------

    // Fills the pools and creates the tables' buckets for the game type of
    // the manager's settings, then gives the base snapshots their stacks.
    void initSolver() {
        if (initialised) {
            return;
        }
        initialised = true;
        const CMNGameSettings& settings = manager.getSettings();
        gameType = aiGameType(settings.gameType);
        nodePool.fill(kNodeBatch);
        nodeTable.init(kRequestedBuckets);
        stackTable.init(kRequestedBuckets);
        snapShotTable.init(kRequestedBuckets);
        orderKeyTable.init(kRequestedBuckets);
        orderPairTable.init(kRequestedBuckets);
        snapShotPool.fill(kSnapShotBatch, &manager);
        pairPool.fill(kPairBatch);

        const uint8_t commons =
            static_cast<uint8_t>(settings.numPlayers * settings.numCommonStacksPerPlayer);
        const uint8_t tableaus = static_cast<uint8_t>(settings.numTableaus);
        int32_t streakPrefill = 1;
        int32_t streakTableSize = 1;
        switch (gameType) {
            case eGameTypeKlondike:
                fillStackPools(
                    {eStackTypeStock, eStackTypeWaste, eStackTypeTableau, eStackTypeCommon});
                fillKeyPools({tableaus, commons});
                break;
            case eGameTypeFreecell:
                fillStackPools({eStackTypeFreeCell, eStackTypeTableau, eStackTypeCommon});
                fillKeyPools({tableaus, commons, static_cast<uint8_t>(settings.numFreeCells)});
                break;
            case eGameTypeThirteen:
                fillStackPools({eStackTypeStock, eStackTypeWaste, eStackTypeThirteen,
                                eStackTypeTableau, eStackTypeCommon});
                fillKeyPools({tableaus, commons});
                break;
            case eGameTypeGolf:
                fillStackPools({eStackTypeStock, eStackTypeGolfWaste, eStackTypeGolfTableau});
                fillKeyPools({static_cast<uint8_t>(settings.numGolfTableaus)});
                streakPrefill = 100;
                streakTableSize = 400;
                break;
            case eGameTypeSpeedFrog:
                fillStackPools({eStackTypeSpeedFrogCommon, eStackTypeSpeedFrogTableau});
                fillKeyPools({static_cast<uint8_t>(settings.numSpeedFrogTableaus),
                              static_cast<uint8_t>(settings.numSpeedFrogCommonStacks)});
                streakPrefill = 100;
                streakTableSize = 400;
                break;
            default:
                break;
        }
        streakBatch = static_cast<uint32_t>(streakPrefill);
        streakTable.init(static_cast<uint32_t>(streakTableSize));
        streakPool.fill(streakBatch, uint8_t{0});
        for (uint8_t i = 0; i < kMaxSeats; ++i) {
            baseOrderKeys[i] = baseSnapShots[i].allocateStacks(*this);
        }
    }

    // Gives everything back and destroys every pooled object; the solver can
    // be initialised again afterwards.
    void resetSolver() {
        if (!initialised) {
            return;
        }
        initialised = false;
        for (uint8_t i = 0; i < kMaxSeats; ++i) {
            baseSnapShots[i].releaseStacks(baseOrderKeys[i], *this);
            baseOrderKeys[i] = nullptr;
        }
        openList.clear();
        nodeTable.clear();
        stackTable.clear();
        snapShotTable.clear();
        orderKeyTable.clear();
        orderPairTable.clear();
        streakTable.clear();
        bestNode = rootNode = currentNode = nullptr;
        rootOrderKeys.fill(nullptr);
        rootStreaks.fill(nullptr);
        nodePool.destroyAll();
        for (AIPool<AICardStack>& pool : stackPools) {
            pool.destroyAll();
        }
        for (AIPool<AIStackOrder>& pool : keyPools) {
            pool.destroyAll();
        }
        pairPool.destroyAll();
        snapShotPool.destroyAll();
        streakPool.destroyAll();
    }

    bool isInitialised() const { return initialised; }

    // ------------------------------------------------------------------
    // The search
    // ------------------------------------------------------------------

    // Sets up the root from the seat's base snapshot; false when that
    // position is already solved (no node is made).
    bool initSearch(uint8_t seat) {
        T* root = nullptr;
        {
            plat::ScopedLock hold(manager.getQueueLock());
            root = getSnapShot();
            root->copyOrderKeys(baseOrderKeys[seat], *this, rootOrderKeys[seat]);
            root->copyAndInternStacks(baseSnapShots[seat], *this);
            uint32_t primary = 0;
            uint32_t secondary = 0;
            root->hash(primary, secondary);
            snapShotTable.insertItem(root, primary, secondary);
            uint8_t* streak = getStreakByte();
            *streak = usesStreaks() ? streakCounts[seat] : 0;
            streakTable.insertItem(streak, *streak, *streak);
            rootStreaks[seat] = streak;
        }
        manager.setCurrentHeuristicMode(manager.getHeuristicMode(seat));
        if (root->isSolved()) {
            return false;
        }
        AISearchNode* node = getSearchNode();
        node->orderKeys = rootOrderKeys[seat];
        node->streak = rootStreaks[seat];
        node->snapShot = root;
        node->closed = false;
        node->pathCost = 0;
        node->estimate = root->calculateCostToEnd(node);
        currentNode = node;
        bestCost = node->f();
        bestNode = node;
        nodeTable.insertItem(node, aisolver::addressLow(root), aisolver::addressHigh(root));
        openList.push(node);
        rootNode = node;
        expansionCount = 0;
        passCount = 0;
        return true;
    }

    // One complete search for the seat; its plan, the empty move, or nothing
    // when interrupted, lands in the seat's queue.
    void getNextMovesForPlayer(uint8_t seat) {
        if (!initialised || seat >= kMaxSeats) {
            gLog.logMessage(eLogLevelInfo,
                            u"AISolver::getNextMovesForPlayer--> cannot search seat [%d]",
                            static_cast<int>(seat));
            return;
        }
        AITraceScope sample(aisolver::searchLabel());
        if (!initSearch(seat)) {
            manager.pushNoMove(seat, false);
            return;
        }
        bool interrupted = false;
        {
            AITraceScope inner(aisolver::innerLoopLabel());
            interrupted = runPasses(seat);
        }
        loadMovesForPlayer(seat, interrupted);
    }

    // Queues the plan that leads to the best node, then clears the search.
    void loadMovesForPlayer(uint8_t seat, bool interrupted) {
        if (bestNode == nullptr || bestNode->parent == nullptr || interrupted) {
            manager.pushNoMove(seat, interrupted);
        } else {
            bool anyOtherThanStockClick = false;
            // Parent links cannot loop with positive step costs; the bound
            // keeps a bad cost function from hanging the AI thread.
            size_t steps = nodeTable.getItemCount();
            for (AISearchNode* n = bestNode;
                 n->parent != nullptr && !manager.isStopping() && steps > 0; n = n->parent) {
                planBuffer.push_back(n->move);
                anyOtherThanStockClick = anyOtherThanStockClick || !n->move.isStockClickMove();
                --steps;
            }
            if (seat != 0) {
                while (planBuffer.size() > manager.getMovesKept()) {
                    planBuffer.pop_front();
                }
            } else if (!anyOtherThanStockClick) {
                planBuffer.clear();
            }
            if (!planBuffer.empty()) {
                manager.pushMoves(planBuffer, seat);
            } else {
                manager.pushNoMove(seat, false);
            }
            planBuffer.clear();
        }
        clearNodes();
        bestNode = nullptr;
        rootNode = nullptr;
        currentNode = nullptr;
    }

    void clearNodes() {
        AITraceScope sample(aisolver::clearNodesLabel());
        openList.clear();
        nodeTable.removeAllItems();
        snapShotTable.removeAllItems();
        orderKeyTable.removeAllItems();
        orderPairTable.removeAllItems();
    }

    // The child of parent by moving count cards from source to destination
    // (stacks of the parent's snapshot): interned, entered into the node
    // table and the open list, or dropped when its position is already known
    // at an equal or lower f. True when the child's position is solved.
    bool makeMove(AISearchNode* parent, AICardStack* source, AICardStack* destination,
                  uint8_t count, int32_t stepCost, uint8_t* streak) {
        AITraceScope sample(aisolver::makeMoveLabel());
        return makeChild(parent, source, destination, count, stepCost, streak);
    }
    // The same inside a run of offers whose next traced event follows at
    // once (the next offer or the end of the expansion): the sample ends
    // with that event's clock reading.
    bool makeMoveInRun(AISearchNode* parent, AICardStack* source, AICardStack* destination,
                       uint8_t count, int32_t stepCost, uint8_t* streak) {
        AITraceScopeEndedAtNext sample(aisolver::makeMoveLabel());
        return makeChild(parent, source, destination, count, stepCost, streak);
    }

private:
    bool makeChild(AISearchNode* parent, AICardStack* source, AICardStack* destination,
                   uint8_t count, int32_t stepCost, uint8_t* streak) {
        T* child = getSnapShot();
        child->copyFrom(*parent->snapShotAs<T>());
        AICardStack* newSource = getCardStack(source->getType());
        newSource->copyCards(*source);
        AICardStack* newDestination = getCardStack(destination->getType());
        newDestination->copyCards(*destination);
        if (source->getType() == eStackTypeStock && destination->getType() == eStackTypeWaste) {
            AICardStack::dealOrRecycle(*newSource, *newDestination, count);
        } else {
            AICardStack::moveCards(*newSource, *newDestination, count);
        }
        internStack(newSource);
        internStack(newDestination);
        const uint8_t sourceIndex =
            child->replaceStack(source, newSource, parent->orderKeys, kNoSkip);
        const uint8_t skip = source->getType() == destination->getType() ? sourceIndex : kNoSkip;
        const uint8_t destinationIndex =
            child->replaceStack(destination, newDestination, parent->orderKeys, skip);
        AIStackOrderPair* pair = child->computeOrderKeys(parent->orderKeys, *this);
        uint32_t primary = 0;
        uint32_t secondary = 0;
        child->hash(primary, secondary);
        snapShotTable.insertItem(child, primary, secondary);
        T* const position = child;
        const int32_t pathCost = static_cast<int32_t>(static_cast<uint32_t>(parent->pathCost) +
                                                      static_cast<uint32_t>(stepCost));
        AISearchNode* existing = nodeTable.getFirstItemWithHashValues(
            aisolver::addressLow(position), aisolver::addressHigh(position));
        AISearchNode* fresh = getSearchNode();
        fresh->parent = parent;
        fresh->orderKeys = pair;
        fresh->streak = streak;
        fresh->snapShot = position;
        fresh->closed = false;
        fresh->pathCost = pathCost;
        fresh->estimate = position->calculateCostToEnd(fresh);
        AISearchNode* node = fresh;
        if (existing != nullptr) {
            if (existing->f() <= fresh->f()) {
                releaseSearchNode(fresh);
                return false;
            }
            existing->streak = fresh->streak;
            existing->pathCost = fresh->pathCost;
            existing->parent = fresh->parent;
            existing->estimate = fresh->estimate;
            existing->orderKeys = fresh->orderKeys;
            if (existing->closed) {
                existing->setOpen(true);
                openList.push(existing);
            } else {
                openList.decreaseKey(existing);
            }
            releaseSearchNode(fresh);
            node = existing;
        } else {
            nodeTable.insertItem(fresh, aisolver::addressLow(position),
                                 aisolver::addressHigh(position));
            openList.push(fresh);
        }
        node->move = AIMove{AIMove::pileByte(source->getType(), sourceIndex),
                            AIMove::pileByte(destination->getType(), destinationIndex), count};
        const bool solved = position->isSolved();
        if (bestCost > node->f() || solved) {
            bestCost = node->f();
            bestNode = node;
        }
        return solved;
    }

public:
    // ------------------------------------------------------------------
    // Moves made in the game
    // ------------------------------------------------------------------

    // Rebuilds every player's base snapshot from the game, under the queue
    // lock that searches copy them under; Golf and Speed Frog also take each
    // player's streak.
    void buildSnapShotsForPlayers(CMNGameInstance& game) {
        AITraceScope sample(aisolver::buildSnapShotsLabel());
        plat::ScopedLock hold(manager.getQueueLock());
        int32_t players = game.getNumPlayers();
        if (players > kMaxSeats) {
            gLog.logMessage(eLogLevelInfo,
                            u"AISolver::buildSnapShotsForPlayers--> [%d] players, planning [%d]",
                            players, static_cast<int32_t>(kMaxSeats));
            players = kMaxSeats;
        }
        for (int32_t i = 0; i < players; ++i) {
            CMNPlayer* player = game.getPlayer(i);
            if (player == nullptr) {
                continue;
            }
            baseSnapShots[i].buildFromGame(player, baseOrderKeys[i]);
            if (gameType == eGameTypeGolf) {
                streakCounts[i] = static_cast<uint8_t>(player->getStreak());
            } else if (gameType == eGameTypeSpeedFrog) {
                streakCounts[i] = speedFrogStreakByte(game, *player);
            }
        }
    }

    // Applies one move made in the game to the base snapshots. A record that
    // does not fit them (a pile the snapshot lacks, more cards than a pile
    // holds or can take) is logged and left out.
    void applyGameMove(const AIMoveRecord& record) {
        const uint8_t players = manager.getPlayerCount() < kMaxSeats
                                    ? manager.getPlayerCount()
                                    : static_cast<uint8_t>(kMaxSeats);
        if (record.isOnePile()) {
            applyOnePile(record, players);
            return;
        }
        const uint8_t m = record.player;
        if (m >= players) {
            logRefusedRecord(record);
            return;
        }
        const uint8_t sourceKind = AIMove::pileKind(record.source);
        const uint8_t destinationKind = AIMove::pileKind(record.destination);
        AICardStack* source = baseSnapShots[m].getStack(
            sourceKind, AIMove::pileIndex(record.source), baseOrderKeys[m]);
        AICardStack* destination = baseSnapShots[m].getStack(
            destinationKind, AIMove::pileIndex(record.destination), baseOrderKeys[m]);
        if (source == nullptr || destination == nullptr || source == destination) {
            logRefusedRecord(record);
            return;
        }
        if ((sourceKind == eStackTypeStock && destinationKind == eStackTypeWaste) ||
            (sourceKind == eStackTypeWaste && destinationKind == eStackTypeStock)) {
            AICardStack* stock = sourceKind == eStackTypeStock ? source : destination;
            AICardStack* waste = sourceKind == eStackTypeStock ? destination : source;
            AICardStack::dealOrRecycle(*stock, *waste, record.count);
            return;
        }
        const bool fits = record.count > 0 && record.count <= source->getCount() &&
                          (destination->getCapacity() == 1 ||
                           destination->getCount() + record.count <= destination->getCapacity());
        if (!fits) {
            logRefusedRecord(record);
            return;
        }
        AICardStack::moveCards(*source, *destination, record.count);
        baseSnapShots[m].sortStacks(baseOrderKeys[m]);
        const bool common = isCommonKind(sourceKind) || isCommonKind(destinationKind);
        if (!common) {
            return;
        }
        for (uint8_t i = 0; i < players; ++i) {
            if (i != m) {
                baseSnapShots[i].copyFoundations(baseSnapShots[m], baseOrderKeys[m],
                                                 baseOrderKeys[i]);
            }
        }
        if (gameType == eGameTypeSpeedFrog) {
            const uint8_t d = clampPileIndex(AIMove::pileIndex(record.destination));
            for (uint8_t i = 0; i < players; ++i) {
                uint8_t& b = streakCounts[i];
                if (i == m) {
                    if ((b & 3) == d) {
                        const uint8_t plays =
                            static_cast<uint8_t>((b >> 2) < 63 ? (b >> 2) + 1 : 63);
                        b = static_cast<uint8_t>((plays << 2) | d);
                    } else {
                        b = static_cast<uint8_t>((1 << 2) | d);
                    }
                } else if ((b & 3) == d) {
                    b = d;
                }
            }
        }
    }

    // ------------------------------------------------------------------
    // Pools: take and release
    // ------------------------------------------------------------------

    AISearchNode* getSearchNode() {
        AISearchNode* node = nodePool.take(kNodeBatch);
        node->reset();
        return node;
    }
    AICardStack* getCardStack(int32_t kind) {
        if (kind < 0 || kind >= kAIPooledPileKinds) {
            gLog.logMessage(eLogLevelInfo, u"AISolver::getCardStack--> no pool for pile kind [%d]",
                            kind);
            return nullptr;
        }
        AICardStack* stack = stackPools[kind].take(kStackBatch, static_cast<uint8_t>(kind));
        stack->setCount(0);
        return stack;
    }
    AIStackOrder* getStackOrder(uint8_t length) {
        if (length > kMaxKeyLength) {
            gLog.logMessage(eLogLevelInfo,
                            u"AISolver::getStackOrder--> no pool for key length [%d]",
                            static_cast<int>(length));
            return nullptr;
        }
        AIStackOrder* key = keyPools[length].take(kKeyBatch, length);
        key->setIdentity();
        return key;
    }
    AIStackOrderPair* getStackOrderPair() {
        AIStackOrderPair* pair = pairPool.take(kPairBatch);
        pair->clear();
        return pair;
    }
    // Handed out as it was released: callers overwrite every slot.
    T* getSnapShot() { return snapShotPool.take(kSnapShotBatch, &manager); }
    uint8_t* getStreakByte() {
        uint8_t* streak = streakPool.take(streakBatch, uint8_t{0});
        *streak = 0;
        return streak;
    }

    void releaseSearchNode(AISearchNode* node) { nodePool.give(node); }
    void releaseCardStack(AICardStack* stack) {
        stack->setCount(0);
        stackPools[stack->getType()].give(stack);
    }
    void releaseStackOrder(AIStackOrder* key) { keyPools[key->getLength()].give(key); }
    void releaseStackOrderPair(AIStackOrderPair* pair) { pairPool.give(pair); }
    void releaseSnapShot(T* snapShot) { snapShotPool.give(snapShot); }
    void releaseStreakByte(uint8_t* streak) { streakPool.give(streak); }

    // Interns a stack in the stack table; the pointer may become the stored
    // equal stack.
    void internStack(AICardStack*& stack) {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        stack->hash(primary, secondary);
        stackTable.insertItem(stack, primary, secondary);
    }
    void internStackOrder(AIStackOrder*& key) {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        key->hash(primary, secondary);
        orderKeyTable.insertItem(key, primary, secondary);
    }
    // Interns again a key that is stored already (a child's key equal to
    // its parent's): the same table work as interning an equal copy. False
    // when the key is not stored.
    bool reinternStackOrder(const AIStackOrder* key) {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        key->hash(primary, secondary);
        return orderKeyTable.touchItem(key, primary, secondary);
    }
    void internStackOrderPair(AIStackOrderPair*& pair, uint8_t keyCount) {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        pair->hash(keyCount, primary, secondary);
        orderPairTable.insertItem(pair, primary, secondary);
    }
    void internStreakByte(uint8_t*& streak) { streakTable.insertItem(streak, *streak, *streak); }

    // ------------------------------------------------------------------
    // Access
    // ------------------------------------------------------------------

    AISolverManager& getManager() { return manager; }
    T& getBaseSnapShot(uint8_t seat) { return baseSnapShots[seat]; }
    AIStackOrderPair* getBaseOrderKeys(uint8_t seat) { return baseOrderKeys[seat]; }
    uint8_t getStreakCount(uint8_t seat) const { return streakCounts[seat]; }
    void setStreakCount(uint8_t seat, uint8_t value) { streakCounts[seat] = value; }
    AISearchNode* getBestNode() const { return bestNode; }
    AISearchNode* getRootNode() const { return rootNode; }
    AISearchNode* getCurrentNode() const { return currentNode; }
    int32_t getBestCost() const { return bestCost; }
    uint32_t getExpansionCount() const { return expansionCount; }
    // Whether the last search reached a solved position (its plan, for a
    // computer player, is cut to the moves nearest the root).
    bool wasLastSearchSolved() const { return lastSearchSolved; }
    uint8_t getPassCount() const { return passCount; }
    AIOpenList& getOpenList() { return openList; }
    NodeTable& getNodeTable() { return nodeTable; }
    StackTable& getStackTable() { return stackTable; }
    SnapShotTable& getSnapShotTable() { return snapShotTable; }
    StreakTable& getStreakTable() { return streakTable; }
    AIPool<AISearchNode>& getNodePool() { return nodePool; }
    AIPool<AICardStack>& getStackPool(uint8_t kind) { return stackPools[kind]; }
    AIPool<AIStackOrder>& getKeyPool(uint8_t length) { return keyPools[length]; }
    AIPool<AIStackOrderPair>& getPairPool() { return pairPool; }
    AIPool<T>& getSnapShotPool() { return snapShotPool; }
    AIPool<uint8_t>& getStreakPool() { return streakPool; }

private:
    bool usesStreaks() const { return gameType == eGameTypeGolf || gameType == eGameTypeSpeedFrog; }
    static bool isCommonKind(uint8_t kind) {
        return kind == eStackTypeCommon || kind == eStackTypeSpeedFrogCommon;
    }
    static uint8_t clampPileIndex(uint8_t index) { return index > 3 ? 3 : index; }

    // The player's run of plays onto one Speed Frog common stack: the count
    // (at most 63) in bits 2-7 and the stack's place (at most 3) in bits 0-1;
    // 0 unless the player's last play went onto that stack and nobody has
    // played there since.
    static uint8_t speedFrogStreakByte(CMNGameInstance& game, CMNPlayer& player) {
        CMNCardStack* last = player.getLastDestStack();
        if (player.getStreak() <= 0 || last == nullptr || last->getLastPlayer() != &player) {
            return 0;
        }
        for (int32_t j = 0; j < game.getNumSpeedFrogCommonStacks(); ++j) {
            if (game.getSpeedFrogCommonStack(j) == last) {
                const int32_t plays = player.getStreak() < 63 ? player.getStreak() : 63;
                const int32_t place = j < 3 ? j : 3;
                return static_cast<uint8_t>((plays << 2) | place);
            }
        }
        return 0;
    }

    void fillStackPools(std::initializer_list<uint8_t> kinds) {
        for (uint8_t kind : kinds) {
            stackPools[kind].fill(kStackBatch, kind);
        }
    }
    void fillKeyPools(std::initializer_list<uint8_t> lengths) {
        for (uint8_t length : lengths) {
            if (length <= kMaxKeyLength) {
                keyPools[length].fill(kKeyBatch, length);
            }
        }
    }

    // The passes of one search; true when a change of the request flag
    // interrupted it.
    bool runPasses(uint8_t seat) {
        lastSearchSolved = false;
        const uint32_t maxPasses = manager.getPassesPerSearch() * (seat == 0 ? 2u : 1u);
        const uint32_t budget = manager.getNodeBudget(seat);
        if (maxPasses == 0) {
            return false;
        }
        bool solved = false;
        for (;;) {
            // Player 0 is searched only while a hint is asked for, every
            // other player only while none is.
            if ((seat != 0) == manager.isMoveRequested()) {
                return true;
            }
            uint32_t sinceSleep = 0;
            while (!openList.isEmpty() && expansionCount < budget && !manager.isStopping()) {
                currentNode = openList.pop();
                ++sinceSleep;
                if (seat != 0) {
                    if (manager.isMoveRequested()) {
                        return true;
                    }
                    manager.sleep(20);
                    if (manager.isMoveRequested()) {
                        return true;
                    }
                } else {
                    if (!manager.isMoveRequested()) {
                        return true;
                    }
                    if (sinceSleep == 7) {
                        manager.sleep(10);
                        sinceSleep = 0;
                        if (!manager.isMoveRequested()) {
                            return true;
                        }
                    }
                }
                {
                    AITraceScope expand(aisolver::evaluateChildrenLabel());
                    solved = currentNode->snapShotAs<T>()->evaluateChildren(*this, currentNode);
                }
                if (solved) {
                    lastSearchSolved = true;
                    break;
                }
                currentNode->closed = true;
                ++expansionCount;
            }
            const bool passSpent = bestNode == rootNode && expansionCount >= budget && !solved &&
                                   !manager.isStopping();
            if (!passSpent) {
                return false;
            }
            ++passCount;
            expansionCount = 0;
            if (passCount >= maxPasses) {
                return false;
            }
        }
    }

    void applyOnePile(const AIMoveRecord& record, uint8_t players) {
        const uint8_t kind = AIMove::pileKind(record.destination);
        const uint8_t index = AIMove::pileIndex(record.destination);
        const uint8_t card = record.count;
        for (uint8_t i = 0; i < players; ++i) {
            AICardStack* pile = baseSnapShots[i].getStack(kind, index, baseOrderKeys[i]);
            if (pile == nullptr ||
                (pile->getCapacity() != 1 && pile->getCount() >= pile->getCapacity())) {
                logRefusedRecord(record);
                continue;
            }
            AICardStack::pushCard(card, *pile);
            baseSnapShots[i].sortStacks(baseOrderKeys[i]);
        }
        // Bounded by the array as well: the optimiser cannot see players <= 4.
        const uint8_t seats = players < kMaxSeats ? players : kMaxSeats;
        if (gameType == eGameTypeGolf) {
            for (uint8_t i = 0; i < seats && i < kMaxSeats; ++i) {
                streakCounts[i] =
                    kind == eStackTypeGolfWaste ? static_cast<uint8_t>(streakCounts[i] + 1) : 0;
            }
        } else if (gameType == eGameTypeSpeedFrog) {
            const uint8_t d = clampPileIndex(index);
            for (uint8_t i = 0; i < seats && i < kMaxSeats; ++i) {
                if ((streakCounts[i] & 3) == d) {
                    streakCounts[i] = d;
                }
            }
        }
    }

    void logRefusedRecord(const AIMoveRecord& record) const {
        gLog.logMessage(eLogLevelInfo,
                        u"AISolver::applyGameMove--> move does not fit the snapshots "
                        u"[%d,%d,%d,%d]",
                        static_cast<int>(record.source), static_cast<int>(record.destination),
                        static_cast<int>(record.count), static_cast<int>(record.player));
    }

    AISolverManager& manager;
    uint32_t expansionCount = 0;
    uint8_t passCount = 0;
    std::array<T, kMaxSeats> baseSnapShots;
    std::array<AIStackOrderPair*, kMaxSeats> baseOrderKeys{};
    std::array<AIStackOrderPair*, kMaxSeats> rootOrderKeys{};
    std::array<uint8_t*, kMaxSeats> rootStreaks{};
    uint8_t streakCounts[kMaxSeats] = {};
    int32_t bestCost = 0;
    AISearchNode* bestNode = nullptr;
    AISearchNode* rootNode = nullptr;
    AISearchNode* currentNode = nullptr;
    bool initialised = false;
    bool lastSearchSolved = false;
    int32_t gameType = -1;
    uint32_t streakBatch = 1;
    AIOpenList openList;
    std::deque<AIMove> planBuffer;  // used inside loadMovesForPlayer only

    // The pools are declared before the tables so that a table, destroyed
    // first, can still give its items back.
    AIPool<AISearchNode> nodePool;
    AIPool<AICardStack> stackPools[kAIPooledPileKinds];
    AIPool<T> snapShotPool;
    AIPool<AIStackOrder> keyPools[kMaxKeyLength + 1];
    AIPool<AIStackOrderPair> pairPool;
    AIPool<uint8_t> streakPool;

    NodeTable nodeTable;
    StackTable stackTable;
    SnapShotTable snapShotTable;
    OrderKeyTable orderKeyTable;
    OrderPairTable orderPairTable;
    StreakTable streakTable;
};
