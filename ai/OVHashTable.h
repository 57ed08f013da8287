#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/AIBlockCache.h"
#include "ai/AITraceScope.h"
#include "core/AppClock.h"
#include "core/TextUtils.h"

// Default equality of interned items; a table of items compared some other way
// names its own test.
template <typename T>
struct OVHashItemEqual {
    bool operator()(const T& a, const T& b) const { return a == b; }
};

template <typename T>
struct OVHashTableEntry {
    uint32_t primary = 0;
    uint32_t secondary = 0;
    T* item = nullptr;  // null while the entry is a spare
    // The next entry of the same bucket, newest first (or the next spare).
    OVHashTableEntry* next = nullptr;
    // When the entry last went to the front of its bucket: a bucket's
    // chain runs from the largest stamp down.
    uint64_t stamp = 0;
};

namespace ovhash {
inline OVTraceName& insertLabel() {
    static OVTraceName label(u"OVHashTable::insertItem");
    return label;
}
inline OVTraceName& rehashLabel() {
    static OVTraceName label(u"OVHashTable::rehash");
    return label;
}
inline OVTraceName& lookupLabel() {
    static OVTraceName label(u"OVHashTable::getFirstItemWithPrimaryHashValue");
    return label;
}
}  // namespace ovhash

/*
================================================================================
OVHashTable

Interns small objects: the caller builds a fresh object, computes its two
hashes and calls insertItem(). If an equal object (equal primary, equal
secondary, equal by the table's test) is stored, the fresh one is handed to the
owner's release function (back to its pool) and the caller's pointer is set
to the stored one; otherwise the fresh one is stored. Equal objects therefore
exist once per table and everything above compares them by address.

The table never computes a hash and never frees an item: every item it gives
up goes to the release function named at construction. It owns only its
entries, which are created in batches of half the bucket count when no spare
is left and live until clear().

Buckets keep recently used entries first (a hit moves to the front). A bucket
that reaches 6 entries asks for a rehash, which doubles the bucket count to
the next prime, but at most once per 10 seconds of gAppTime and only while the
new count stays below 7000; past that, chains simply grow.

Lookups do not walk the chains: beside the buckets the table keeps an index
from both hashes to the entry (open addressing, at most half full), so an
insert or a lookup costs the same however long the chains have grown. The
buckets, their order and their lengths are kept exactly as if every lookup
walked them: the index only finds the entry the walk would have found. For
that, no two stored items may be equal by the table's test (which interning
guarantees) and the test must agree with the hashes.

With a block cache set, the entries and the index are taken from it and given
back by clear(), so the next table of the same manager reuses warm memory.

A bucket's chain order is kept as a stamp in each entry, taken from a
counter of the table whenever the entry goes to the front: a hit or an
insert writes only its own entry, never its neighbours in the chain, which
in a large table sit in memory nobody else touches. The bucket links its
entries in the order they were stored; reading the chain sorts them by
stamp.

No locking: one thread uses a table at a time.

  OVHashTable<AICardStack, AISolver> table(this, &AISolver::releaseCardStack);
  table.init(400);
  stack->hash(primary, secondary);
  table.insertItem(stack, primary, secondary);   // stack may now be another object
================================================================================
*/
template <typename T, typename Owner, typename Equal = OVHashItemEqual<T>>
class OVHashTable {
public:
    using Entry = OVHashTableEntry<T>;
    using ReleaseFunction = void (Owner::*)(T*);

    static constexpr double kRehashIntervalSeconds = 10.0;
    static constexpr uint32_t kBucketLimit = 7000;
    static constexpr uint32_t kLongestChain = 5;

    OVHashTable(Owner* releaseOwner, ReleaseFunction releaseFunction)
        : owner(releaseOwner), release(releaseFunction) {}
    ~OVHashTable() {
        clear();
        releaseIndex();
    }
    OVHashTable(const OVHashTable&) = delete;
    OVHashTable& operator=(const OVHashTable&) = delete;

    // Where entry blocks and the index come from; null for plain allocation.
    // Only before init().
    void setBlockCache(AIBlockCache* blockCache) {
        if (!hasBuckets()) {
            cache = blockCache;
        }
    }

    // Creates the buckets and the first spare entries; a table that already
    // has buckets is left as it is.
    void init(uint32_t requestedBuckets) {
        if (hasBuckets()) {
            return;
        }
        bucketCount = nextPrime(requestedBuckets);
        buckets.assign(bucketCount, nullptr);
        bucketLengths.assign(bucketCount, 0);
        entryBatch = bucketCount / 2;
        createEntries(entryBatch);
        resizeIndex(kInitialIndexSlots);
    }

    void insertItem(T*& item, uint32_t primary, uint32_t secondary) {
        AITraceScope sample(ovhash::insertLabel());
        size_t slot = homeSlot(primary, secondary);
        for (; index[slot].entry != nullptr; slot = (slot + 1) & indexMask) {
            const IndexSlot& s = index[slot];
            if (s.primary == primary && s.secondary == secondary && equal(*item, *s.item)) {
                (owner->*release)(item);
                item = s.item;
                moveToFront(s.entry);
                return;
            }
        }
        Entry* entry = takeSpare();
        entry->primary = primary;
        entry->secondary = secondary;
        entry->item = item;
        const uint32_t b = primary % bucketCount;
        pushFront(b, entry);
        ++itemCount;
        index[slot] = IndexSlot{primary, secondary, entry, item};
        if (2 * itemCount > indexSize) {
            resizeIndex(2 * indexSize);
        }
        if (bucketLengths[b] > kLongestChain) {
            rehash();
        }
    }

    // For an item that is itself stored: its entry goes to the front of its
    // bucket, exactly as inserting an equal fresh copy would do, without
    // the copy. False, and nothing done, when the item is not stored.
    bool touchItem(const T* item, uint32_t primary, uint32_t secondary) {
        for (size_t slot = homeSlot(primary, secondary); index[slot].entry != nullptr;
             slot = (slot + 1) & indexMask) {
            if (index[slot].item == item) {
                AITraceScope sample(ovhash::insertLabel());
                moveToFront(index[slot].entry);
                return true;
            }
        }
        return false;
    }

    // The first stored item whose primary hash is exactly this one; the
    // secondary is not looked at.
    T* getFirstItemWithPrimaryHashValue(uint32_t primary) {
        AITraceScope sample(ovhash::lookupLabel());
        return walkToFirst(primary, false, 0);
    }

    // As above, but the secondary must match too: for keys wider than 32 bits
    // that are split over the two hashes.
    T* getFirstItemWithHashValues(uint32_t primary, uint32_t secondary) {
        AITraceScope sample(ovhash::lookupLabel());
        Entry* found = nullptr;
        for (size_t slot = homeSlot(primary, secondary); index[slot].entry != nullptr;
             slot = (slot + 1) & indexMask) {
            const IndexSlot& s = index[slot];
            if (s.primary == primary && s.secondary == secondary) {
                if (found != nullptr) {
                    // Two stored keys alike: only the chain knows which is first.
                    return walkToFirst(primary, true, secondary);
                }
                found = s.entry;
            }
        }
        if (found == nullptr) {
            return nullptr;
        }
        moveToFront(found);
        return found->item;
    }

    // Gives every stored item back; buckets and entries stay for reuse.
    void removeAllItems() {
        for (uint32_t b = 0; b < bucketCount; ++b) {
            while (Entry* e = buckets[b]) {
                buckets[b] = e->next;
                (owner->*release)(e->item);
                giveSpare(e);
            }
            bucketLengths[b] = 0;
        }
        if (itemCount > 0) {
            std::fill(index, index + indexSize, IndexSlot{});
        }
        itemCount = 0;
    }

    // Gives every stored item back and frees the entries and buckets. The
    // release function is kept, so the table can be initialised again.
    void clear() {
        if (!hasBuckets()) {
            return;
        }
        removeAllItems();
        spares = nullptr;
        spareCount = 0;
        for (const EntryBlock& block : entryBlocks) {
            giveBlock(block.entries, sizeof(Entry) * block.count);
        }
        entryBlocks.clear();
        entryCount = 0;
        buckets.clear();
        buckets.shrink_to_fit();
        bucketLengths.clear();
        bucketLengths.shrink_to_fit();
        releaseIndex();
        indexMask = 0;
        indexShift = 0;
        bucketCount = 0;
        entryBatch = 0;
    }

    bool hasBuckets() const { return bucketCount != 0; }
    uint32_t getBucketCount() const { return bucketCount; }
    uint32_t getEntryBatch() const { return entryBatch; }
    double getLastRehashTime() const { return lastRehashTime; }
    size_t getItemCount() const { return itemCount; }
    size_t getEntryCount() const { return entryCount; }
    size_t getSpareCount() const { return spareCount; }
    uint32_t getBucketLength(uint32_t b) const {
        uint32_t n = 0;
        for (const Entry* e = buckets[b]; e != nullptr; e = e->next) {
            ++n;
        }
        return n;
    }
    // The item at a place in a bucket's chain, front first; null past the
    // end.
    T* getBucketItem(uint32_t b, uint32_t place) const {
        std::vector<const Entry*> chain;
        for (const Entry* e = buckets[b]; e != nullptr; e = e->next) {
            chain.push_back(e);
        }
        if (place >= chain.size()) {
            return nullptr;
        }
        std::sort(chain.begin(), chain.end(),
                  [](const Entry* x, const Entry* y) { return x->stamp > y->stamp; });
        return chain[place]->item;
    }

private:
    static constexpr size_t kInitialIndexSlots = 64;

    // The hashes and the item sit beside the entry, so a probe past other
    // keys reads no entry, and a hit reads the item straight away: the
    // entry is only written (its stamp), never waited for.
    struct IndexSlot {
        uint32_t primary = 0;
        uint32_t secondary = 0;
        Entry* entry = nullptr;  // null: free
        T* item = nullptr;       // the entry's
    };

    // Both hashes mixed by one multiplication; the top bits pick the slot.
    size_t homeSlot(uint32_t primary, uint32_t secondary) const {
        const uint64_t key = (static_cast<uint64_t>(secondary) << 32) | primary;
        return static_cast<size_t>((key * 0x9e3779b97f4a7c15ull) >> indexShift);
    }

    struct EntryBlock {
        Entry* entries;
        uint32_t count;
    };

    void* takeBlock(size_t bytes) {
        return cache != nullptr ? cache->take(bytes) : AIBlockCache::allocate(bytes);
    }
    void giveBlock(void* block, size_t bytes) {
        if (cache != nullptr) {
            cache->give(block, bytes);
        } else {
            AIBlockCache::release(block);
        }
    }

    // A new index of the given size, filled from the old one (a sequential
    // read, not a walk of the chains).
    void resizeIndex(size_t slots) {
        IndexSlot* old = index;
        const size_t oldSize = indexSize;
        index = static_cast<IndexSlot*>(takeBlock(sizeof(IndexSlot) * slots));
        std::uninitialized_fill(index, index + slots, IndexSlot{});
        indexSize = slots;
        setIndexMask(slots);
        for (size_t i = 0; i < oldSize; ++i) {
            if (old[i].entry != nullptr) {
                placeInIndex(old[i]);
            }
        }
        if (old != nullptr) {
            giveBlock(old, sizeof(IndexSlot) * oldSize);
        }
    }

    void releaseIndex() {
        if (index != nullptr) {
            giveBlock(index, sizeof(IndexSlot) * indexSize);
        }
        index = nullptr;
        indexSize = 0;
    }

    // The index rebuilt from the chains, whose entries a rehash replaced.
    void rebuildIndex() {
        std::fill(index, index + indexSize, IndexSlot{});
        for (uint32_t b = 0; b < bucketCount; ++b) {
            for (Entry* e = buckets[b]; e != nullptr; e = e->next) {
                placeInIndex(IndexSlot{e->primary, e->secondary, e, e->item});
            }
        }
    }

    void setIndexMask(size_t slots) {
        indexMask = slots - 1;
        indexShift = 64;
        for (size_t s = slots; s > 1; s >>= 1) {
            --indexShift;
        }
    }

    void placeInIndex(const IndexSlot& s) {
        size_t slot = homeSlot(s.primary, s.secondary);
        while (index[slot].entry != nullptr) {
            slot = (slot + 1) & indexMask;
        }
        index[slot] = s;
    }

    // The walk of the chain from its front: the match nearest the front is
    // the one with the largest stamp.
    T* walkToFirst(uint32_t primary, bool matchSecondary, uint32_t secondary) {
        Entry* first = nullptr;
        for (Entry* e = buckets[primary % bucketCount]; e != nullptr; e = e->next) {
            if (e->primary == primary && (!matchSecondary || e->secondary == secondary) &&
                (first == nullptr || e->stamp > first->stamp)) {
                first = e;
            }
        }
        if (first == nullptr) {
            return nullptr;
        }
        moveToFront(first);
        return first->item;
    }

    // Links a new entry into bucket b, at the front of its chain.
    void pushFront(uint32_t b, Entry* e) {
        e->stamp = ++lastStamp;
        link(b, e);
    }

    void link(uint32_t b, Entry* e) {
        e->next = buckets[b];
        buckets[b] = e;
        ++bucketLengths[b];
    }

    void moveToFront(Entry* e) { e->stamp = ++lastStamp; }

    void rehash() {
        const double now = gAppTime.load();
        if (now - lastRehashTime < kRehashIntervalSeconds) {
            return;
        }
        AITraceScope sample(ovhash::rehashLabel());
        lastRehashTime = now;
        const uint32_t n = nextPrime(2 * bucketCount);
        if (n <= bucketCount || n >= kBucketLimit) {
            return;
        }
        std::vector<Entry*> old(n, nullptr);
        old.swap(buckets);
        bucketLengths.assign(n, 0);
        bucketCount = n;
        entryBatch = n / 2;
        std::vector<Entry*> chain;
        for (Entry* head : old) {
            // Each old chain goes oldest first to the new fronts, so entries
            // that land together keep their old order, and those of a later
            // old bucket go in front of an earlier one's.
            chain.clear();
            for (Entry* e = head; e != nullptr; e = e->next) {
                chain.push_back(e);
            }
            std::sort(chain.begin(), chain.end(),
                      [](const Entry* x, const Entry* y) { return x->stamp < y->stamp; });
            for (Entry* e : chain) {
                AITraceScope moved(ovhash::insertLabel());
                Entry* entry = takeSpare();
                entry->primary = e->primary;
                entry->secondary = e->secondary;
                entry->item = e->item;
                pushFront(e->primary % bucketCount, entry);
            }
            for (Entry* e : chain) {
                giveSpare(e);
            }
        }
        // The moved items sit in new entries.
        rebuildIndex();
    }

    Entry* takeSpare() {
        if (spares == nullptr) {
            createEntries(entryBatch);
        }
        Entry* e = spares;
        spares = e->next;
        --spareCount;
        return e;
    }

    void giveSpare(Entry* e) {
        e->item = nullptr;
        e->next = spares;
        spares = e;
        ++spareCount;
    }

    void createEntries(uint32_t n) {
        if (n == 0) {
            n = 1;
        }
        Entry* block = static_cast<Entry*>(takeBlock(sizeof(Entry) * n));
        std::uninitialized_default_construct_n(block, n);
        entryBlocks.push_back(EntryBlock{block, n});
        for (uint32_t i = 0; i < n; ++i) {
            giveSpare(&block[i]);
        }
        entryCount += n;
    }

    double lastRehashTime = 0.0;
    uint64_t lastStamp = 0;
    uint32_t entryBatch = 0;
    uint32_t bucketCount = 0;
    std::vector<Entry*> buckets;
    std::vector<uint32_t> bucketLengths;
    IndexSlot* index = nullptr;  // open addressing by both hashes; a power of two
    size_t indexSize = 0;
    size_t indexMask = 0;
    uint32_t indexShift = 0;
    Entry* spares = nullptr;
    size_t spareCount = 0;
    size_t itemCount = 0;
    std::vector<EntryBlock> entryBlocks;
    size_t entryCount = 0;
    Owner* owner;
    ReleaseFunction release;
    AIBlockCache* cache = nullptr;
    [[no_unique_address]] Equal equal;
};
