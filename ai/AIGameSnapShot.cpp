/*
 * Implements the snapshot's shared layout and its pointer-level bookkeeping. The constructor
 * clamps the layout and lays every pile pointer out in one block, singles first and then each
 * array at its offset. copyFrom, equals and hash treat that block as one run of slotCount
 * pointers. buildFromGame fills a base snapshot's pooled stacks from the game and sorts each array
 * with its key. replaceStack, getStack and sortStacks change and read piles through the game index
 * that each key records.
 */
#include "ai/AIGameSnapShot.h"

#include <algorithm>

#include "ai/CMNCardStackCopyToAI.h"
#include "core/OVLog.h"
#include "rules/CMNCardStack.h"
#include "rules/CMNGameInstance.h"
#include "rules/CMNGameSettings.h"
#include "rules/CMNPlayer.h"

AIGameSnapShot::AIGameSnapShot(const Layout& shape) : layout(shape) {
    // Counts past the fixed maxima are cut down, so the Layout arrays and arrayOffsets are never
    // indexed past their size.
    if (layout.singleCount > kMaxSingles) {
        layout.singleCount = kMaxSingles;
    }
    if (layout.arrayCount > kMaxArrays) {
        layout.arrayCount = kMaxArrays;
    }
    uint32_t total = layout.singleCount;
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        if (layout.arrayLengths[a] > kMaxArrayLength) {
            gLog.logMessage(
                eLogLevelInfo, u"AIGameSnapShot--> [%d] piles of kind [%d], keeping [%d]",
                static_cast<int>(layout.arrayLengths[a]), static_cast<int>(layout.arrayKinds[a]),
                static_cast<int>(kMaxArrayLength));
            layout.arrayLengths[a] = kMaxArrayLength;
        }
        total += layout.arrayLengths[a];
    }
    // Two singles and arrays of 4 and 7 piles make 13 slots, which fit inline; above 28, the
    // pointers get a block of their own that the destructor frees.
    if (total > kInlineSlots) {
        slots = new AICardStack*[total];
    }
    // For that example the offsets are 2 and 6, and slotCount ends at 13; the total is at most 3 +
    // 3 * 16, so it fits in 8 bits.
    slotCount = layout.singleCount;
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        arrayOffsets[a] = slotCount;
        slotCount = static_cast<uint8_t>(slotCount + layout.arrayLengths[a]);
    }
    // Slots start null, which releaseStacks uses to skip the ones never filled.
    std::fill(slots, slots + slotCount, nullptr);
}

AIGameSnapShot::~AIGameSnapShot() {
    if (slots != inlineSlots) {
        delete[] slots;
    }
}

uint8_t AIGameSnapShot::foundationCount(const CMNGameSettings& settings) {
    return static_cast<uint8_t>(settings.numPlayers * settings.numCommonStacksPerPlayer);
}

AICardStack* AIGameSnapShot::findSingle(uint8_t kind) const {
    for (uint8_t s = 0; s < layout.singleCount; ++s) {
        if (layout.singleKinds[s] == kind) {
            return slots[s];
        }
    }
    return nullptr;
}

int AIGameSnapShot::findArray(uint8_t kind) const {
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        if (layout.arrayKinds[a] == kind) {
            return a;
        }
    }
    return -1;
}

void AIGameSnapShot::copyFrom(const AIGameSnapShot& other) {
    // Both snapshots must share one layout, since only this one's slotCount pointers are copied.
    // The arrays then count as unchanged from the parent, which lets internKeys keep the parent's
    // keys.
    std::memcpy(slots, other.slots, slotCount * sizeof(AICardStack*));
    changedArrays = 0;
    arraysSorted = other.arraysSorted;
}

bool AIGameSnapShot::allArraysSorted() const {
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        for (uint8_t p = 1; p < layout.arrayLengths[a]; ++p) {
            if (*arrayAt(a)[p - 1] < *arrayAt(a)[p]) {
                return false;
            }
        }
    }
    return true;
}

bool AIGameSnapShot::equals(const AIGameSnapShot& other) const {
    return std::memcmp(slots, other.slots, slotCount * sizeof(AICardStack*)) == 0;
}

void AIGameSnapShot::hash(uint32_t& primary, uint32_t& secondary) const {
    hashPointers(slots, slotCount, primary, secondary);
}

uint8_t AIGameSnapShot::replaceStack(AICardStack* old, AICardStack* fresh,
                                     const AIStackOrderPair* pair, uint8_t skip) {
    for (uint8_t s = 0; s < layout.singleCount; ++s) {
        // Matching is by kind: once a single slot of the old stack's kind is found, the result is
        // 0 whether or not that slot held the old stack.
        if (layout.singleKinds[s] == old->getType()) {
            if (slots[s] == old) {
                slots[s] = fresh;
            }
            return 0;
        }
    }
    const int a = findArray(old->getType());
    if (a < 0) {
        return 0;
    }
    const AIStackOrder& key = *pair->keys[a];
    for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
        const uint8_t index = *key.at(p);
        // An array may hold one interned pointer at several positions. skip passes over the
        // position whose game index equals it (kNoSkip matches none), so the next position holding
        // the pointer is replaced.
        if (arrayAt(a)[p] == old && index != skip) {
            arrayAt(a)[p] = fresh;
            changedArrays = static_cast<uint8_t>(changedArrays | (1u << a));
            return index;
        }
    }
    return 0;
}

AICardStack* AIGameSnapShot::getStack(uint8_t kind, uint8_t index,
                                      const AIStackOrderPair* pair) const {
    if (AICardStack* single = findSingle(kind)) {
        return single;
    }
    const int a = findArray(kind);
    if (a < 0 || layout.arrayLengths[a] == 0) {
        return nullptr;
    }
    // The key maps a game index to its sorted position, so the result is the pile that stands at
    // that place in the game's list.
    return arrayAt(a)[pair->keys[a]->find(index)];
}

void AIGameSnapShot::sortStacks(AIStackOrderPair* pair) {
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        AICardStack::sortWithOrder(arrayAt(a), *pair->keys[a]);
    }
}

void AIGameSnapShot::copyFoundations(const AIGameSnapShot& other, const AIStackOrderPair* otherPair,
                                     AIStackOrderPair* pair) {
    // With no arrays, the kind defaults to deck, which the test below turns away.
    const uint8_t kind = layout.arrayCount > 0 ? layout.arrayKinds[0] : uint8_t{eStackTypeDeck};
    if (kind != eStackTypeCommon && kind != eStackTypeSpeedFrogCommon) {
        return;  // Golf shares no pile
    }
    for (uint8_t p = 0; p < layout.arrayLengths[0]; ++p) {
        // Cards are copied into this snapshot's own pooled stacks rather than sharing the other's
        // pointers.
        arrayAt(0)[p]->copyCards(*other.arrayAt(0)[p]);
    }
    *pair->keys[0] = *otherPair->keys[0];
}

bool AIGameSnapShot::buildFromGame(CMNPlayer* player, AIStackOrderPair* pair) {
    if (player == nullptr || player->getGame() == nullptr) {
        gLog.logMessage(eLogLevelInfo, u"AIGameSnapShot::buildFromGame--> no player or game");
        return false;
    }
    CMNGameInstance& game = *player->getGame();
    bool whole = true;
    for (uint8_t s = 0; s < layout.singleCount; ++s) {
        CMNCardStack* pile = nullptr;
        switch (layout.singleKinds[s]) {
            case eStackTypeStock:
                pile = player->getStock();
                break;
            case eStackTypeWaste:
            case eStackTypeGolfWaste:
                pile = player->getWaste();
                break;
            case eStackTypeThirteen:
                pile = player->getThirteenPile();
                break;
            default:
                break;
        }
        // Each stack is emptied first, so a pile the game lacks is left empty instead of keeping
        // the cards from the last build.
        slots[s]->setCount(0);
        if (pile != nullptr) {
            copyToAIStack(*pile, *slots[s]);
        } else {
            whole = false;
        }
    }
    for (uint8_t a = 0; a < layout.arrayCount; ++a) {
        int32_t listLength = 0;
        for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
            CMNCardStack* pile = nullptr;
            switch (layout.arrayKinds[a]) {
                case eStackTypeCommon:
                    listLength = game.getNumCommonStacks();
                    // Only the common-stack lists are bounded here; free cells and tableaus are
                    // asked for index p directly, and a null answer leaves the pile empty.
                    pile = p < listLength ? game.getCommonStack(p) : nullptr;
                    break;
                case eStackTypeSpeedFrogCommon:
                    listLength = game.getNumSpeedFrogCommonStacks();
                    pile = p < listLength ? game.getSpeedFrogCommonStack(p) : nullptr;
                    break;
                case eStackTypeFreeCell:
                    listLength = player->getNumFreeCells();
                    pile = player->getFreeCell(p);
                    break;
                default:
                    listLength = player->getNumTableaus();
                    pile = player->getTableau(p);
                    break;
            }
            arrayAt(a)[p]->setCount(0);
            if (pile != nullptr) {
                copyToAIStack(*pile, *arrayAt(a)[p]);
            }
        }
        if (listLength != layout.arrayLengths[a]) {
            whole = false;
        }
        // The key starts as the identity, so after the sort, key slot p holds the game index of
        // the pile now at sorted position p.
        pair->keys[a]->setIdentity();
        AICardStack::sortWithOrder(arrayAt(a), *pair->keys[a]);
    }
    if (!whole) {
        gLog.logMessage(eLogLevelInfo,
                        u"AIGameSnapShot::buildFromGame--> the game's piles do not match the "
                        u"settings for player [%d]",
                        player->getID());
    }
    return whole;
}

uint8_t AIGameSnapShot::countCards(uint8_t a) const {
    uint8_t sum = 0;
    for (uint8_t p = 0; p < layout.arrayLengths[a]; ++p) {
        // The sum wraps modulo 256 when the piles hold more than 255 cards.
        sum = static_cast<uint8_t>(sum + arrayAt(a)[p]->getCount());
    }
    return sum;
}
