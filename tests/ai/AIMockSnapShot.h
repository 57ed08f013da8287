/*
 * A test position type that AISolver<AIMockSnapShot> drives through the same calls as a game's
 * snapshot. The solver first fills the piles with allocateStacks, and then buildFromGame or the
 * test puts cards in them. Copies made with copyAndInternStacks hold interned stacks, and hash and
 * equals compare those stack pointers rather than cards. evaluateChildren passes each candidate
 * move to solver.makeMove and stops as soon as one returns true. The static hooks and counters are
 * shared by every instance, so tests call resetHooks to start clean.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ai/AICardStack.h"
#include "ai/AIHash.h"
#include "ai/AISolver.h"
#include "ai/AIStackOrder.h"
#include "ai/AIStackOrderPair.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameSettings.h"

// A small position snapshot for driving the solver in tests and benchmarks:
// a stock and a waste, an array of foundations and an array of tableaus, kept
// in canonical order with their order keys, as a game's snapshot keeps them.
// In a Speed Frog game its arrays are the common stacks (kind 11) and the
// Speed Frog tableaus (kind 10) instead.
//
// Moves come from the manager's move rule in a Klondike-like order (to the
// foundations, between tableaus, from the foundations, the stock click last),
// unless a test installs its own generator; the estimate is the number of
// cards not on a foundation unless a test installs its own cost.
class AIMockSnapShot {
public:
    using Solver = AISolver<AIMockSnapShot>;
    using Generator = std::function<bool(Solver&, AISearchNode*, AIMockSnapShot&)>;
    using Cost = std::function<int32_t(const AIMockSnapShot&, const AISearchNode&)>;

    // When set, this hook replaces the built-in move generation entirely, and its return value
    // becomes evaluateChildren's result.
    static inline Generator generator;
    // When set, this hook replaces cardsLeft as the estimate.
    static inline Cost cost;
    // Counts every evaluateChildren call, including calls handed to the generator hook.
    static inline int64_t expansions = 0;
    // The players the base snapshots were last built from, in call order.
    static inline std::vector<const CMNPlayer*> builtFrom;

    // The hooks are static and outlive any one solver or test, so they must be cleared before a
    // test installs its own.
    static void resetHooks() {
        generator = nullptr;
        cost = nullptr;
        expansions = 0;
        builtFrom.clear();
    }

    explicit AIMockSnapShot(AISolverManager* manager) : AIMockSnapShot(manager->getSettings()) {}
    // Array lengths come from the settings. For example, 2 players with 4 common stacks each give
    // 8 foundation slots. Every slot stays null until allocateStacks fills it.
    explicit AIMockSnapShot(const CMNGameSettings& settings) {
        const bool speedFrog = settings.gameType == GameType::SpeedFrog;
        foundationKind = speedFrog ? eStackTypeSpeedFrogCommon : eStackTypeCommon;
        tableauKind = speedFrog ? eStackTypeSpeedFrogTableau : eStackTypeTableau;
        foundations.assign(speedFrog ? settings.numSpeedFrogCommonStacks
                                     : settings.numPlayers * settings.numCommonStacksPerPlayer,
                           nullptr);
        tableaus.assign(speedFrog ? settings.numSpeedFrogTableaus : settings.numTableaus, nullptr);
        cardsPerClick = static_cast<uint8_t>(settings.numCardsPerStockClick);
    }

    AICardStack* stock = nullptr;
    AICardStack* waste = nullptr;
    std::vector<AICardStack*> foundations;
    std::vector<AICardStack*> tableaus;
    uint8_t foundationKind = eStackTypeCommon;
    uint8_t tableauKind = eStackTypeTableau;
    uint8_t cardsPerClick = 3;

    // Each slot gets a fresh stack of its own kind, and each order key is sized to its array's
    // length. The caller keeps the returned pair and hands it back to releaseStacks.
    AIStackOrderPair* allocateStacks(Solver& solver) {
        stock = solver.getCardStack(eStackTypeStock);
        waste = solver.getCardStack(eStackTypeWaste);
        for (AICardStack*& s : foundations) {
            s = solver.getCardStack(foundationKind);
        }
        for (AICardStack*& s : tableaus) {
            s = solver.getCardStack(tableauKind);
        }
        AIStackOrderPair* pair = solver.getStackOrderPair();
        pair->keys[0] = solver.getStackOrder(static_cast<uint8_t>(foundations.size()));
        pair->keys[1] = solver.getStackOrder(static_cast<uint8_t>(tableaus.size()));
        return pair;
    }

    // Slots are nulled as they are released, so calling this a second time releases nothing twice.
    // A null pair or null keys are skipped.
    void releaseStacks(AIStackOrderPair* pair, Solver& solver) {
        for (AICardStack** slot : allSlots()) {
            if (*slot != nullptr) {
                solver.releaseCardStack(*slot);
                *slot = nullptr;
            }
        }
        if (pair != nullptr) {
            for (AIStackOrder* key : pair->keys) {
                if (key != nullptr) {
                    solver.releaseStackOrder(key);
                }
            }
            solver.releaseStackOrderPair(pair);
        }
    }

    // The test snapshot keeps its piles as the test set them; it only notes
    // which player it was built for.
    void buildFromGame(const CMNPlayer* player, AIStackOrderPair* pair) {
        // Both keys are reset to identity before sorting, so the canonical order comes only from
        // the cards already in the piles.
        builtFrom.push_back(player);
        pair->keys[0]->setIdentity();
        pair->keys[1]->setIdentity();
        sortStacks(pair);
    }

    // Only pointers are copied, so both snapshots then share the same stack objects.
    void copyFrom(const AIMockSnapShot& other) {
        stock = other.stock;
        waste = other.waste;
        foundations = other.foundations;
        tableaus = other.tableaus;
    }

    // The stock and waste are swapped only when their slot still holds old, and 0 is returned for
    // them. For a foundation or tableau, this replaces the first canonical position holding old
    // whose game index differs from skip, and returns that game index. Because several positions
    // can share one interned stack, skip lets the caller reach a later copy.
    uint8_t replaceStack(AICardStack* old, AICardStack* fresh, const AIStackOrderPair* pair,
                         uint8_t skip) {
        if (old->getType() == eStackTypeStock || old->getType() == eStackTypeWaste) {
            AICardStack*& slot = old->getType() == eStackTypeStock ? stock : waste;
            if (slot == old) {
                slot = fresh;
            }
            return 0;
        }
        std::vector<AICardStack*>* array = nullptr;
        const AIStackOrder* key = nullptr;
        if (old->getType() == foundationKind) {
            array = &foundations;
            key = pair->keys[0];
        } else if (old->getType() == tableauKind) {
            array = &tableaus;
            key = pair->keys[1];
        } else {
            return 0;
        }
        for (size_t p = 0; p < array->size(); ++p) {
            // The key maps canonical position p back to the game's pile index.
            const uint8_t index = *key->at(static_cast<uint8_t>(p));
            if ((*array)[p] == old && index != skip) {
                (*array)[p] = fresh;
                return index;
            }
        }
        return 0;
    }

    // The parent's keys are copied, and the arrays are re-sorted under the copies before
    // interning.
    AIStackOrderPair* computeOrderKeys(const AIStackOrderPair* parent, Solver& solver) {
        return internKeys(parent, solver, true);
    }

    void copyOrderKeys(const AIStackOrderPair* source, Solver& solver, AIStackOrderPair*& out) {
        out = internKeys(source, solver, false);
    }

    // Each slot gets a new stack of the source slot's type, filled with its cards and then
    // interned. The source must have at least as many foundations and tableaus as this snapshot.
    void copyAndInternStacks(const AIMockSnapShot& source, Solver& solver) {
        auto copy = [&](AICardStack*& slot, const AICardStack* from) {
            slot = solver.getCardStack(from->getType());
            slot->copyCards(*from);
            solver.internStack(slot);
        };
        copy(stock, source.stock);
        copy(waste, source.waste);
        for (size_t i = 0; i < foundations.size(); ++i) {
            copy(foundations[i], source.foundations[i]);
        }
        for (size_t i = 0; i < tableaus.size(); ++i) {
            copy(tableaus[i], source.tableaus[i]);
        }
    }

    // The pointers are hashed in the order stock, waste, foundations, tableaus. The same stacks in
    // a different canonical order therefore hash differently, and the values change from run to
    // run with the addresses.
    void hash(uint32_t& primary, uint32_t& secondary) const {
        std::vector<const AICardStack*> pointers;
        pointers.push_back(stock);
        pointers.push_back(waste);
        pointers.insert(pointers.end(), foundations.begin(), foundations.end());
        pointers.insert(pointers.end(), tableaus.begin(), tableaus.end());
        const auto* bytes = reinterpret_cast<const uint8_t*>(pointers.data());
        const size_t length = pointers.size() * sizeof(const AICardStack*);
        primary = hashBytes(bytes, length);
        secondary = hashBytesTimes33(bytes, length);
    }

    // Vector equality checks the lengths and then each pointer in order. Stacks with the same
    // cards but different objects compare unequal.
    bool equals(const AIMockSnapShot& other) const {
        return stock == other.stock && waste == other.waste && foundations == other.foundations &&
               tableaus == other.tableaus;
    }

    int32_t calculateCostToEnd(const AISearchNode* node) const {
        if (cost) {
            return cost(*this, *node);
        }
        return cardsLeft();
    }

    // Foundations are left out, so a position whose cards all sit on foundations counts 0. For
    // example, stock 2, waste 1 and empty tableaus give 3.
    int32_t cardsLeft() const {
        int32_t n = stock->getCount() + waste->getCount();
        for (const AICardStack* t : tableaus) {
            n += t->getCount();
        }
        return n;
    }

    bool isSolved() const { return cardsLeft() == 0; }

    // The order is: waste and tableaus to foundations, waste and tableaus to tableaus, foundations
    // to tableaus, then the stock click. A true from makeMove ends the whole expansion.
    bool evaluateChildren(Solver& solver, AISearchNode* node) {
        ++expansions;
        if (generator) {
            return generator(solver, node, *this);
        }
        AISolverManager& manager = solver.getManager();
        auto offer = [&](AICardStack* source, AICardStack* destination) {
            uint8_t count = 0;
            int32_t stepCost = 0;
            uint8_t anyCount = 0;
            // The manager fills in the largest count, the step cost and whether smaller counts are
            // allowed.
            if (!manager.canMakeMove(*source, *destination, count, stepCost, anyCount, -1)) {
                return false;
            }
            // Counts are tried from largest down. For example, count 3 with anyCount set tries 3,
            // 2 and then 1 until makeMove accepts one. Without anyCount only the largest is tried.
            for (uint8_t n = count; n >= 1; --n) {
                if (solver.makeMove(node, source, destination, n, stepCost, nullptr)) {
                    return true;
                }
                if (!anyCount) {
                    break;
                }
            }
            return false;
        };
        const size_t f = foundations.size();
        const size_t t = tableaus.size();
        for (size_t i = 0; i < f; ++i) {
            // A foundation that is the same stack as its neighbour is skipped, so a shared
            // interned pile is offered once.
            if (i > 0 && foundations[i] == foundations[i - 1]) {
                continue;
            }
            if (offer(waste, foundations[i])) {
                return true;
            }
            for (size_t j = 0; j < t; ++j) {
                if (j > 0 && tableaus[j] == tableaus[j - 1]) {
                    continue;
                }
                if (offer(tableaus[j], foundations[i])) {
                    return true;
                }
            }
        }
        for (size_t j = 0; j < t; ++j) {
            if (j > 0 && tableaus[j] == tableaus[j - 1]) {
                continue;
            }
            if (offer(waste, tableaus[j])) {
                return true;
            }
            // This compares against the last source tried, not the neighbour, because position j
            // is skipped. For example, if positions 0 to 2 share one stack and j is 1, position 0
            // is tried and position 2 is skipped.
            const AICardStack* previous = nullptr;
            for (size_t k = 0; k < t; ++k) {
                if (k == j || tableaus[k] == previous) {
                    continue;
                }
                previous = tableaus[k];
                if (offer(tableaus[k], tableaus[j])) {
                    return true;
                }
            }
            for (size_t m = 0; m < f; ++m) {
                if (m > 0 && foundations[m] == foundations[m - 1]) {
                    continue;
                }
                if (offer(foundations[m], tableaus[j])) {
                    return true;
                }
            }
        }
        // The click is offered while the waste still has cards even if the stock is empty. Its
        // result is ignored, and false is returned.
        if (!stock->isEmpty() || !waste->isEmpty()) {
            solver.makeMove(node, stock, waste, cardsPerClick, 1, nullptr);
        }
        return false;
    }

    // find turns a game pile index into the canonical position. Other kinds, and an empty array,
    // give null.
    AICardStack* getStack(uint8_t kind, uint8_t index, const AIStackOrderPair* pair) {
        if (kind == eStackTypeStock) {
            return stock;
        }
        if (kind == eStackTypeWaste) {
            return waste;
        }
        if (kind == foundationKind && !foundations.empty()) {
            return foundations[pair->keys[0]->find(index)];
        }
        if (kind == tableauKind && !tableaus.empty()) {
            return tableaus[pair->keys[1]->find(index)];
        }
        return nullptr;
    }

    // The arrays are permuted into canonical order, and the keys are updated to record the
    // permutation.
    void sortStacks(AIStackOrderPair* pair) {
        AICardStack::sortWithOrder(foundations.data(), *pair->keys[0]);
        AICardStack::sortWithOrder(tableaus.data(), *pair->keys[1]);
    }

    // Cards are copied into this snapshot's own foundation stacks position by position, so no
    // pointer is shared. This snapshot's foundation key then takes the other's order.
    void copyFoundations(const AIMockSnapShot& other, const AIStackOrderPair* otherPair,
                         AIStackOrderPair* pair) {
        for (size_t p = 0; p < foundations.size(); ++p) {
            foundations[p]->copyCards(*other.foundations[p]);
        }
        *pair->keys[0] = *otherPair->keys[0];
    }

private:
    // These are addresses of the slots, so releaseStacks can null each one in place.
    std::vector<AICardStack**> allSlots() {
        std::vector<AICardStack**> slots{&stock, &waste};
        for (AICardStack*& s : foundations) {
            slots.push_back(&s);
        }
        for (AICardStack*& s : tableaus) {
            slots.push_back(&s);
        }
        return slots;
    }

    // Each key is a fresh copy of the source key and is interned before going into the pair. The
    // pair itself is interned with its key count of 2.
    AIStackOrderPair* internKeys(const AIStackOrderPair* source, Solver& solver, bool sort) {
        AIStackOrderPair* pair = solver.getStackOrderPair();
        std::vector<AICardStack*>* arrays[2] = {&foundations, &tableaus};
        for (int k = 0; k < 2; ++k) {
            AIStackOrder* key = solver.getStackOrder(static_cast<uint8_t>(arrays[k]->size()));
            *key = *source->keys[k];
            if (sort) {
                AICardStack::sortWithOrder(arrays[k]->data(), *key);
            }
            solver.internStackOrder(key);
            pair->keys[k] = key;
        }
        solver.internStackOrderPair(pair, 2);
        return pair;
    }
};
