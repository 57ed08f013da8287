#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "ai/AICardStack.h"
#include "ai/AIHash.h"
#include "ai/AIStackOrder.h"
#include "ai/AIStackOrderPair.h"
#include "ai/AITraceScope.h"

class CMNPlayer;
class CMNCardStack;
class CMNGameSettings;
struct AISearchNode;

/*
================================================================================
AIGameSnapShot

The shape every game's position snapshot shares: up to three single piles
(stock, waste, middle pile) and up to three arrays of interchangeable piles
(foundations, tableaus, free cells, Speed Frog common stacks), each array kept
sorted into one canonical order so that two positions differing only in which
interchangeable pile holds what are one snapshot. Array a is sorted with key a
of the snapshot's AIStackOrderPair, which maps a sorted position back to the
pile's place in the game's list.

A snapshot holds pointers only. Base snapshots (one per player, held by the
solver) own pooled stacks that follow the game; search snapshots point at
interned stacks and are themselves interned, so equality and hashing compare
pointers, never cards.

The game classes derive from this, add the goal test, the cost estimate and
the move generator, and are used by AISolver<T> directly (nothing is
virtual). The solver type is a template parameter of the members that need
it, so this class does not depend on AISolver.
================================================================================
*/
class AIGameSnapShot {
public:
    static constexpr uint8_t kMaxSingles = 3;
    static constexpr uint8_t kMaxArrays = 3;
    static constexpr uint8_t kNoSkip = 255;
    // Up to 16 piles per array (the manager refuses larger settings).
    static constexpr uint8_t kMaxArrayLength = 16;
    // Room inside the object for the largest layout the game types make:
    // Freecell with four players, 16 + 8 + 4 piles. A larger layout keeps
    // its pointers in a block of its own.
    static constexpr uint8_t kInlineSlots = 28;

    struct Layout {
        uint8_t singleKinds[kMaxSingles];
        uint8_t singleCount;
        uint8_t arrayKinds[kMaxArrays];
        uint8_t arrayLengths[kMaxArrays];
        uint8_t arrayCount;
    };

    explicit AIGameSnapShot(const Layout& layout);
    ~AIGameSnapShot();
    AIGameSnapShot(const AIGameSnapShot&) = delete;
    AIGameSnapShot(AIGameSnapShot&&) = delete;
    AIGameSnapShot& operator=(const AIGameSnapShot&) = delete;

    uint8_t getArrayLength(uint8_t a) const { return layout.arrayLengths[a]; }
    AICardStack* getSingle(uint8_t s) const { return slots[s]; }
    AICardStack* const* getArray(uint8_t a) const { return arrayAt(a); }
    AICardStack** getArray(uint8_t a) { return arrayAt(a); }
    // The single slot of a pile kind; null when the snapshot has none.
    AICardStack* findSingle(uint8_t kind) const;
    // The array of a pile kind; -1 when the snapshot has none.
    int findArray(uint8_t kind) const;

    // --- Pools and interning (Solver is the AISolver of the derived class) ---
    template <typename Solver>
    AIStackOrderPair* allocateStacks(Solver& solver) {
        for (uint8_t s = 0; s < layout.singleCount; ++s) {
            slots[s] = solver.getCardStack(layout.singleKinds[s]);
        }
        AIStackOrderPair* pair = solver.getStackOrderPair();
        for (uint8_t a = 0; a < layout.arrayCount; ++a) {
            for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
                arrayAt(a)[p] = solver.getCardStack(layout.arrayKinds[a]);
            }
            pair->keys[a] = solver.getStackOrder(layout.arrayLengths[a]);
        }
        return pair;
    }

    template <typename Solver>
    void releaseStacks(AIStackOrderPair* pair, Solver& solver) {
        auto release = [&](AICardStack*& slot) {
            if (slot != nullptr) {
                slot->setCount(0);
                solver.releaseCardStack(slot);
                slot = nullptr;
            }
        };
        for (uint8_t s = 0; s < layout.singleCount; ++s) {
            release(slots[s]);
        }
        for (uint8_t a = 0; a < layout.arrayCount; ++a) {
            for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
                release(arrayAt(a)[p]);
            }
        }
        if (pair == nullptr) {
            return;
        }
        for (AIStackOrder*& key : pair->keys) {
            if (key != nullptr) {
                solver.releaseStackOrder(key);
                key = nullptr;
            }
        }
        solver.releaseStackOrderPair(pair);
    }

    template <typename Solver>
    void copyAndInternStacks(const AIGameSnapShot& source, Solver& solver) {
        auto copy = [&](AICardStack*& slot, const AICardStack* from) {
            slot = solver.getCardStack(from->getType());
            slot->copyCards(*from);
            solver.internStack(slot);
        };
        for (uint8_t s = 0; s < layout.singleCount; ++s) {
            copy(slots[s], source.slots[s]);
        }
        for (uint8_t a = 0; a < layout.arrayCount; ++a) {
            for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
                copy(arrayAt(a)[p], source.arrayAt(a)[p]);
            }
        }
        // A root is sorted as its base snapshot was, which is not checked
        // anywhere else.
        arraysSorted = allArraysSorted();
        changedArrays = 0;
    }

    template <typename Solver>
    AIStackOrderPair* computeOrderKeys(const AIStackOrderPair* parent, Solver& solver) {
        return internKeys(parent, solver, true);
    }

    template <typename Solver>
    void copyOrderKeys(const AIStackOrderPair* source, Solver& solver, AIStackOrderPair*& out) {
        out = internKeys(source, solver, false);
    }

    // --- Identity ---
    void copyFrom(const AIGameSnapShot& other);
    bool equals(const AIGameSnapShot& other) const;
    // Over the low 32 bits of each pointer, 4 bytes per pile: singles, then
    // arrays. Equal snapshots hold the same pointers, so hash alike; the
    // equality test compares the whole pointers.
    void hash(uint32_t& primary, uint32_t& secondary) const;

    // --- Children and moves made in the game ---
    // Puts the new stack where the old one stands; the pile's game index, or
    // 0 for a single slot or when no slot holds the old stack.
    uint8_t replaceStack(AICardStack* old, AICardStack* fresh, const AIStackOrderPair* pair,
                         uint8_t skip);
    AICardStack* getStack(uint8_t kind, uint8_t index, const AIStackOrderPair* pair) const;
    void sortStacks(AIStackOrderPair* pair);
    // Copies the shared array (array 0: foundations or Speed Frog common
    // stacks) and its key from another player's base snapshot.
    void copyFoundations(const AIGameSnapShot& other, const AIStackOrderPair* otherPair,
                         AIStackOrderPair* pair);

    // Refills this base snapshot from the game; the keys restart from the
    // identity. False, with a log line, when a game pile list does not have
    // the length of the settings (the missing piles are left empty).
    bool buildFromGame(CMNPlayer* player, AIStackOrderPair* pair);

    // Cards in all piles of array a, summed in 8 bits.
    uint8_t countCards(uint8_t a) const;

    // Offers one move to the game's move rule and makes the child (or, when
    // the rule allows any count, one child per count, largest first). True
    // when a child is solved. Whatever follows an offer is traced at once
    // (the child's making, the next offer, the end of the expansion: the
    // generators do nothing else between offers), so the rule's and the
    // child's samples end with that event's clock reading.
    template <typename Solver>
    static bool offerMove(Solver& solver, AISearchNode* node, AICardStack* source,
                          AICardStack* destination, int32_t cardLimit, uint8_t* streak) {
        uint8_t count = 0;
        int32_t stepCost = 0;
        uint8_t anyCount = 0;
        if (!solver.getManager().canMakeMoveInRun(*source, *destination, count, stepCost, anyCount,
                                                  cardLimit)) {
            return false;
        }
        for (uint8_t n = count; n >= 1; --n) {
            if (solver.makeMoveInRun(node, source, destination, n, stepCost, streak)) {
                return true;
            }
            if (anyCount == 0) {
                break;
            }
        }
        return false;
    }

    // Offers, in generator order, every other tableau onto tableau j (a run of
    // identical neighbours once), then every foundation onto it (identical
    // neighbours once). True when a child is solved.
    template <typename Solver>
    static bool offerMovesOntoTableau(Solver& solver, AISearchNode* node,
                                      AICardStack* const* tableaus, uint8_t tableauCount, uint8_t j,
                                      AICardStack* const* foundations, uint8_t foundationCount,
                                      int32_t cardLimit) {
        const AICardStack* previous = nullptr;
        for (uint8_t k = 0; k < tableauCount; ++k) {
            if (k == j || tableaus[k] == previous) {
                continue;
            }
            previous = tableaus[k];
            if (offerMove(solver, node, tableaus[k], tableaus[j], cardLimit, nullptr)) {
                return true;
            }
        }
        for (uint8_t m = 0; m < foundationCount; ++m) {
            if (m > 0 && foundations[m] == foundations[m - 1]) {
                continue;
            }
            if (offerMove(solver, node, foundations[m], tableaus[j], cardLimit, nullptr)) {
                return true;
            }
        }
        return false;
    }

    // The moves onto the foundations and the tableaus that Klondike, 13 In The
    // Middle and Freecell share; the games differ only in the piles besides
    // the tableaus that they offer (waste, middle pile, free cells). Onto
    // each foundation: every such pile, then every tableau; then onto each
    // tableau: every such pile, then the other tableaus and the foundations.
    // Identical neighbours of an array are offered once. True when a child
    // is solved.
    template <typename Solver>
    static bool offerMovesOntoFoundationsAndTableaus(Solver& solver, AISearchNode* node,
                                                     AICardStack* const* others, uint8_t otherCount,
                                                     AICardStack* const* foundations,
                                                     uint8_t foundationCount,
                                                     AICardStack* const* tableaus,
                                                     uint8_t tableauCount, int32_t cardLimit) {
        for (uint8_t i = 0; i < foundationCount; ++i) {
            if (i > 0 && foundations[i] == foundations[i - 1]) {
                continue;
            }
            for (uint8_t o = 0; o < otherCount; ++o) {
                if (offerMove(solver, node, others[o], foundations[i], cardLimit, nullptr)) {
                    return true;
                }
            }
            for (uint8_t j = 0; j < tableauCount; ++j) {
                if (j > 0 && tableaus[j] == tableaus[j - 1]) {
                    continue;
                }
                if (offerMove(solver, node, tableaus[j], foundations[i], cardLimit, nullptr)) {
                    return true;
                }
            }
        }
        for (uint8_t j = 0; j < tableauCount; ++j) {
            if (j > 0 && tableaus[j] == tableaus[j - 1]) {
                continue;
            }
            for (uint8_t o = 0; o < otherCount; ++o) {
                if (offerMove(solver, node, others[o], tableaus[j], cardLimit, nullptr)) {
                    return true;
                }
            }
            if (offerMovesOntoTableau(solver, node, tableaus, tableauCount, j, foundations,
                                      foundationCount, cardLimit)) {
                return true;
            }
        }
        return false;
    }

protected:
    // The array lengths of the current settings; shared by the game classes.
    static uint8_t foundationCount(const CMNGameSettings& settings);

private:
    // With sort set, an array that no replaceStack changed since copyFrom
    // keeps the parent's key when the parent's arrays were sorted: sorting
    // it again would change nothing, and its key interns to the parent's.
    template <typename Solver>
    AIStackOrderPair* internKeys(const AIStackOrderPair* source, Solver& solver, bool sort) {
        AIStackOrderPair* pair = solver.getStackOrderPair();
        for (uint8_t a = 0; a < layout.arrayCount; ++a) {
            const bool unchanged = (changedArrays & (1u << a)) == 0;
            if (sort && arraysSorted && unchanged && solver.reinternStackOrder(source->keys[a])) {
                pair->keys[a] = source->keys[a];
                continue;
            }
            AIStackOrder* key = solver.getStackOrder(layout.arrayLengths[a]);
            *key = *source->keys[a];
            if (sort) {
                AICardStack::sortWithOrder(arrayAt(a), *key);
            }
            solver.internStackOrder(key);
            pair->keys[a] = key;
        }
        solver.internStackOrderPair(pair, layout.arrayCount);
        if (sort) {
            arraysSorted = true;
            changedArrays = 0;
        }
        return pair;
    }

    bool allArraysSorted() const;

    // The small fields first and the slots after them, so that a Freecell
    // snapshot with its 28 inline slots is four cache lines.
    Layout layout;
    uint8_t slotCount = 0;  // singles and array piles in use
    // Bit a: replaceStack put a new pile into array a since copyFrom.
    uint8_t changedArrays = 0;
    // Every array is in its sorted order (known for search snapshots made by
    // computeOrderKeys, tested for a root).
    bool arraysSorted = false;
    uint8_t arrayOffsets[kMaxArrays] = {};  // where each array starts in slots
    // Every pile pointer in one block, singles first, then each array in
    // turn: a child copies and compares its parent's slots in one go. A
    // layout larger than the inline room has a block of its own, owned here.
    AICardStack* inlineSlots[kInlineSlots];  // the first slotCount set by the constructor
    AICardStack** slots = inlineSlots;

    AICardStack** arrayAt(uint8_t a) const { return slots + arrayOffsets[a]; }
};
