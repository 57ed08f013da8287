/*
 * Exercises OVHashTable, a chained table of item pointers filed under a primary and a secondary
 * hash, with a bucket chosen as primary modulo the bucket count. Inserting an item whose two
 * hashes match a stored one and whose contents the comparator finds equal releases the new item
 * through the owner's callback, hands back the stored one through the pointer argument, and moves
 * it to its chain's front. A bucket reaching six entries asks for a rehash to a larger prime
 * bucket count, but only once ten seconds of gAppTime have passed since the last attempt. Entries
 * are allocated in batches of half the bucket count and kept as spares by removeAllItems. The
 * fixture keeps items in a deque so their addresses stay fixed, counts comparator calls, and sets
 * the clock through AppClockScope.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "ai/OVHashTable.h"
#include "core/AppClock.h"
#include "core/OVTrace.h"
#include "tests/support/AppClockScope.h"

namespace {
struct Item {
    int value = 0;
    bool operator==(const Item& other) const { return value == other.value; }
};

struct Owner {
    std::vector<Item*> released;
    void release(Item* item) { released.push_back(item); }
};

// Reset in SetUp so each test counts only its own comparisons.
int gEqualityTests = 0;
struct CountingEqual {
    bool operator()(const Item& a, const Item& b) const {
        ++gEqualityTests;
        return a == b;
    }
};

using Table = OVHashTable<Item, Owner, CountingEqual>;

class OVHashTableTest : public ::testing::Test {
protected:
    void SetUp() override { gEqualityTests = 0; }

    // A fresh item that lives as long as the test.
    Item* make(int value) {
        // A deque keeps earlier elements in place on push_back, so pointers already held by the
        // table remain valid.
        items.push_back(Item{value});
        return &items.back();
    }
    Item* insert(Table& table, int value, uint32_t primary, uint32_t secondary = 0) {
        Item* item = make(value);
        table.insertItem(item, primary, secondary);
        return item;
    }
    // Inserts distinct items into bucket 0 until it holds six, which asks for
    // a rehash.
    void fillBucketZero(Table& table) {
        // Primaries that are multiples of the current bucket count all land in bucket 0. The loop
        // returns once the count changes, because later primaries of that form would no longer map
        // to bucket 0. If the rehash is gated, it stops when the bucket holds six.
        const uint32_t buckets = table.getBucketCount();
        while (table.getBucketLength(0) < 6) {
            ++nextValue;
            insert(table, nextValue, buckets * static_cast<uint32_t>(nextValue));
            if (table.getBucketCount() != buckets) {
                return;
            }
        }
    }

    Owner owner;
    std::deque<Item> items;
    int nextValue = 0;
    // Starting the clock at 0 puts the first allowed rehash at 10 s.
    AppClockScope clock{0.0};
};
}  // namespace

TEST_F(OVHashTableTest, GrowsByDoublingToPrimesUntilTheLimit) {
    Table table(&owner, &Owner::release);
    table.init(400);
    struct Step {
        uint32_t buckets;
        uint32_t batch;
    };
    // Each step's buckets and batch size, from init(400): 401 buckets give batches of 200, and
    // doubling 401 gives 802, which rises to the prime 809 with batches of 404.
    const Step steps[] = {{401, 200}, {809, 404}, {1619, 809}, {3251, 1625}, {6521, 3260}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(table.getBucketCount(), steps[i].buckets);
        EXPECT_EQ(table.getEntryBatch(), steps[i].batch);
        // Ten seconds later each time, so every step's rehash passes the gate.
        gAppTime = 10.0 * static_cast<double>(i + 1);
        fillBucketZero(table);
    }
    // At its final size an attempt only records the time.
    EXPECT_EQ(table.getBucketCount(), 6521u);
    // The last successful growth happened at 50 s.
    EXPECT_DOUBLE_EQ(table.getLastRehashTime(), 50.0);
    gAppTime = 60.0;
    // Primary 0 goes to bucket 0, which already holds six, so this triggers another attempt.
    insert(table, ++nextValue, 0);
    EXPECT_EQ(table.getBucketCount(), 6521u);
    EXPECT_DOUBLE_EQ(table.getLastRehashTime(), 60.0);
    EXPECT_GE(table.getBucketLength(0), 6u);  // the chain simply grows
}

TEST_F(OVHashTableTest, RehashesAtMostOncePerTenSecondsOfAppTime) {
    Table table(&owner, &Owner::release);
    table.init(400);
    // The last rehash time starts at 0, so at 9.99 s the sixth entry's request is refused.
    gAppTime = 9.99;  // the first attempt waits for the clock to reach 10 s
    fillBucketZero(table);
    EXPECT_EQ(table.getBucketCount(), 401u);
    EXPECT_DOUBLE_EQ(table.getLastRehashTime(), 0.0);

    gAppTime = 10.0;
    // With 401 buckets this primary maps to bucket 0 and adds its seventh entry, asking again now
    // that the gate is open.
    insert(table, ++nextValue, 401 * 1000);
    EXPECT_EQ(table.getBucketCount(), 809u);
    EXPECT_DOUBLE_EQ(table.getLastRehashTime(), 10.0);

    gAppTime = 19.99;
    fillBucketZero(table);
    EXPECT_EQ(table.getBucketCount(), 809u);
    EXPECT_DOUBLE_EQ(table.getLastRehashTime(), 10.0);

    gAppTime = 20.0;  // exactly ten seconds later proceeds
    insert(table, ++nextValue, 809 * 1000);
    EXPECT_EQ(table.getBucketCount(), 1619u);
    // Every value is distinct, so each insert is stored and none is released.
    EXPECT_EQ(table.getItemCount(), static_cast<size_t>(nextValue));
}

TEST_F(OVHashTableTest, RehashKeepsTheOrderOfEntriesFromOneBucket) {
    Table table(&owner, &Owner::release);
    // init(1) gives two buckets, so the even primaries 0 to 8 all share bucket 0 and fill it to
    // five.
    table.init(1);
    gAppTime = 10.0;
    Item* zero = insert(table, 0, 0);
    for (int v = 2; v <= 8; v += 2) {
        insert(table, v, static_cast<uint32_t>(v));
    }
    EXPECT_EQ(table.getBucketCount(), 2u);
    Item* ten = insert(table, 10, 10);  // sixth entry of bucket 0
    // Growing from two buckets gives five, and bucket 0 then holds primaries 0 and 10.
    ASSERT_EQ(table.getBucketCount(), 5u);
    EXPECT_EQ(table.getBucketItem(0, 0), ten);
    EXPECT_EQ(table.getBucketItem(0, 1), zero);
    EXPECT_EQ(table.getBucketLength(1), 1u);  // 6
    // Moving entries during a rehash releases nothing.
    EXPECT_TRUE(owner.released.empty());
}

TEST_F(OVHashTableTest, RehashPutsEntriesOfALaterBucketInFront) {
    Table table(&owner, &Owner::release);
    table.init(1);
    gAppTime = 10.0;
    // With two buckets, 6 goes to bucket 0 and 1 to bucket 1. With five buckets, both go to bucket
    // 1.
    Item* six = insert(table, 6, 6);  // old bucket 0, new bucket 1
    Item* one = insert(table, 1, 1);  // old bucket 1, new bucket 1
    insert(table, 6, 6);              // six is used after one
    EXPECT_EQ(table.getBucketItem(0, 0), six);
    // These five entries join six in old bucket 0, and the sixth of them, 10, triggers the growth
    // to five buckets.
    for (int v : {0, 2, 4, 8, 10}) {
        insert(table, v, static_cast<uint32_t>(v));
    }
    ASSERT_EQ(table.getBucketCount(), 5u);
    // The old buckets are moved in turn, each pushed at the new fronts: the
    // later bucket's entry leads, however recently the other was used.
    EXPECT_EQ(table.getBucketLength(1), 2u);
    EXPECT_EQ(table.getBucketItem(1, 0), one);
    EXPECT_EQ(table.getBucketItem(1, 1), six);
    // Reading past the end of a chain returns nullptr.
    EXPECT_EQ(table.getBucketItem(1, 2), nullptr);
    // A hit still moves an entry to the front.
    insert(table, 6, 6);
    EXPECT_EQ(table.getBucketItem(1, 0), six);
    EXPECT_EQ(table.getBucketItem(1, 1), one);
}

TEST_F(OVHashTableTest, EqualItemIsReleasedAndTheStoredOneMovesToTheFront) {
    Table table(&owner, &Owner::release);
    table.init(400);
    Item* stored = insert(table, 7, 5, 9);
    // Primary 5 + 401 shares bucket 5 with primary 5 under 401 buckets, and the newer entry goes
    // first.
    insert(table, 8, 5 + 401, 1);
    EXPECT_EQ(table.getBucketItem(5, 0)->value, 8);

    Item* fresh = make(7);
    Item* pointer = fresh;
    // The pointer is passed by reference and is replaced by the already stored equal item.
    table.insertItem(pointer, 5, 9);
    EXPECT_EQ(pointer, stored);
    ASSERT_EQ(owner.released.size(), 1u);
    EXPECT_EQ(owner.released[0], fresh);
    EXPECT_EQ(table.getBucketItem(5, 0), stored);
    // A duplicate adds no item.
    EXPECT_EQ(table.getItemCount(), 2u);
}

TEST_F(OVHashTableTest, HashesDecideWhenItemsAreCompared) {
    Table table(&owner, &Owner::release);
    table.init(400);
    // Equal hashes, unequal contents: both stored, the newer first.
    Item* first = insert(table, 1, 3, 3);
    Item* second = insert(table, 2, 3, 3);
    // Both hashes match, so the comparator runs exactly once, finds the contents unequal, and both
    // items are kept.
    EXPECT_EQ(gEqualityTests, 1);
    EXPECT_EQ(table.getBucketItem(3, 0), second);
    EXPECT_EQ(table.getBucketItem(3, 1), first);

    // Equal contents but another secondary: never compared, both stored.
    gEqualityTests = 0;
    // Its contents equal first's, but a different secondary skips the comparator altogether.
    Item* third = insert(table, 1, 3, 4);
    EXPECT_EQ(gEqualityTests, 0);
    EXPECT_EQ(table.getItemCount(), 3u);
    EXPECT_EQ(table.getBucketItem(3, 0), third);
    EXPECT_TRUE(owner.released.empty());
}

TEST_F(OVHashTableTest, ItemsOfAnAlwaysEqualTableAreEqualOnHashesAlone) {
    struct Always {
        // Always reports equality, so only the hashes decide whether two items count as the same.
        bool operator()(const uint8_t&, const uint8_t&) const { return true; }
    };
    struct ByteOwner {
        int released = 0;
        void release(uint8_t*) { ++released; }
    } byteOwner;
    OVHashTable<uint8_t, ByteOwner, Always> table(&byteOwner, &ByteOwner::release);
    table.init(400);
    uint8_t a = 5, b = 5, c = 6;
    uint8_t* p = &a;
    table.insertItem(p, 5, 5);
    uint8_t* q = &b;
    table.insertItem(q, 5, 5);
    // b had the same hashes as a, so it was released and q now points at a.
    EXPECT_EQ(q, &a);
    uint8_t* r = &c;
    table.insertItem(r, 6, 6);
    // Other hashes, so c is stored as it is and r is left unchanged.
    EXPECT_EQ(r, &c);
    EXPECT_EQ(byteOwner.released, 1);
}

TEST_F(OVHashTableTest, LookupByPrimaryMovesAHitToTheFront) {
    Table table(&owner, &Owner::release);
    table.init(400);
    Item* a = insert(table, 1, 2);
    // The primaries 2, 2 + 401 and 2 + 802 all share bucket 2, so its chain is c, b, a.
    Item* b = insert(table, 2, 2 + 401);
    Item* c = insert(table, 3, 2 + 802);
    // 2 + 1203 also maps to bucket 2, but no entry has that exact primary.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(2 + 1203), nullptr);
    EXPECT_EQ(table.getBucketItem(2, 0), c);  // a miss reorders nothing
    // Only the exact primary matches. The hit moves a to the front, and the order of the others is
    // kept.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(2), a);
    EXPECT_EQ(table.getBucketItem(2, 0), a);
    EXPECT_EQ(table.getBucketItem(2, 1), c);
    EXPECT_EQ(table.getBucketItem(2, 2), b);
}

TEST_F(OVHashTableTest, LookupByBothHashesTellsWideKeysApart) {
    Table table(&owner, &Owner::release);
    table.init(400);
    // Two keys whose low halves agree: the primary alone would mix them up.
    Item* low = insert(table, 1, 0x1234, 0x7f00);
    Item* high = insert(table, 2, 0x1234, 0x7f01);
    // Lookup by primary alone returns the first matching entry in the chain, here the newer one.
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(0x1234), high);
    EXPECT_EQ(table.getFirstItemWithHashValues(0x1234, 0x7f00), low);
    EXPECT_EQ(table.getFirstItemWithHashValues(0x1234, 0x7f01), high);
    EXPECT_EQ(table.getFirstItemWithHashValues(0x1234, 0x7f02), nullptr);
}

TEST_F(OVHashTableTest, EntriesComeInBatchesOfHalfTheBuckets) {
    Table table(&owner, &Owner::release);
    table.init(1);
    // init(1) rounds up to two buckets and allocates one entry, half the bucket count.
    EXPECT_EQ(table.getBucketCount(), 2u);
    EXPECT_EQ(table.getEntryCount(), 1u);
    insert(table, 1, 1);
    EXPECT_EQ(table.getSpareCount(), 0u);
    // The single spare is used up, so this insert allocates another batch of one.
    insert(table, 2, 2);
    EXPECT_EQ(table.getEntryCount(), 2u);

    table.init(400);  // a table with buckets stays as it is
    EXPECT_EQ(table.getBucketCount(), 2u);
}

TEST_F(OVHashTableTest, RemoveAllItemsKeepsBucketsAndEntriesForReuse) {
    Table table(&owner, &Owner::release);
    table.init(400);
    // With no items nothing is released, and all 200 entries from init(400) are spare.
    table.removeAllItems();
    EXPECT_TRUE(owner.released.empty());
    EXPECT_EQ(table.getSpareCount(), 200u);

    for (int v = 0; v < 150; ++v) {
        insert(table, v, static_cast<uint32_t>(v));
    }
    table.removeAllItems();
    EXPECT_EQ(owner.released.size(), 150u);
    EXPECT_EQ(table.getItemCount(), 0u);
    EXPECT_EQ(table.getBucketCount(), 401u);
    // The 150 entries return to the spares, and the 401 buckets are kept.
    EXPECT_EQ(table.getSpareCount(), 200u);
    for (int v = 0; v < 200; ++v) {
        insert(table, v, static_cast<uint32_t>(v));
    }
    EXPECT_EQ(table.getEntryCount(), 200u);  // no new entries until the spares run out
    // The 201st item needs a new batch of 200.
    insert(table, 200, 200);
    EXPECT_EQ(table.getEntryCount(), 400u);
}

TEST_F(OVHashTableTest, ClearGivesEverythingBackAndAllowsANewStart) {
    Table table(&owner, &Owner::release);
    table.clear();  // nothing to do without buckets
    table.init(400);
    insert(table, 1, 1);
    insert(table, 2, 2);
    table.clear();
    // clear releases the stored items and then drops the buckets and entries, so init works again.
    EXPECT_EQ(owner.released.size(), 2u);
    EXPECT_FALSE(table.hasBuckets());
    EXPECT_EQ(table.getEntryCount(), 0u);
    table.init(10);
    // A fresh init on a cleared table takes effect: 10 becomes 11 buckets.
    EXPECT_EQ(table.getBucketCount(), 11u);
    insert(table, 3, 3);
    EXPECT_EQ(table.getItemCount(), 1u);
}

TEST_F(OVHashTableTest, DestructionGivesStoredItemsBack) {
    {
        Table table(&owner, &Owner::release);
        table.init(400);
        insert(table, 1, 1);
    }
    // The table's destructor releases each item it still holds.
    EXPECT_EQ(owner.released.size(), 1u);
}

TEST_F(OVHashTableTest, TracesInsertsAndOnlyTheRehashesThatPassTheGate) {
    gTrace.init();
    auto calls = [](const char16_t* name) {
        OVTraceSample sample;
        // A name with no recorded sample counts as zero calls.
        return gTrace.findSample(name, sample) ? sample.calls : 0;
    };
    Table table(&owner, &Owner::release);
    table.init(1);
    for (int v = 0; v < 6; ++v) {
        // The primaries 0 to 10 step by 2 and all go to bucket 0 of two buckets, so the sixth
        // insert asks for a rehash at time 0 and is gated.
        insert(table, v, static_cast<uint32_t>(2 * v));
    }
    EXPECT_EQ(calls(u"OVHashTable::insertItem"), 6);
    EXPECT_EQ(calls(u"OVHashTable::rehash"), 0);  // gated: no sample at all

    gAppTime = 10.0;
    insert(table, 6, 12);
    EXPECT_EQ(table.getBucketCount(), 5u);
    // The 12 s point is not used; the seventh entry at 10 s passes the gate, and the bucket count
    // grows from two to five.
    EXPECT_EQ(calls(u"OVHashTable::rehash"), 1);
    // Each of the seven moved entries counts as one more insert.
    EXPECT_EQ(calls(u"OVHashTable::insertItem"), 14);
    EXPECT_EQ(table.getFirstItemWithPrimaryHashValue(12)->value, 6);
    EXPECT_EQ(calls(u"OVHashTable::getFirstItemWithPrimaryHashValue"), 1);
}

TEST_F(OVHashTableTest, ItemsWithBothHashesAlikeAreFoundInChainOrder) {
    Table table(&owner, &Owner::release);
    table.init(400);
    Item* a = insert(table, 1, 5, 7);
    // Same hashes and unequal contents, so the comparator keeps both.
    Item* b = insert(table, 2, 5, 7);  // unequal: both stored, the newer first
    EXPECT_EQ(table.getItemCount(), 2u);
    EXPECT_EQ(table.getFirstItemWithHashValues(5, 7), b);
    Item* again = make(1);
    // This matches a's contents and hashes, so it is released, replaced by a, and a moves to the
    // front ahead of b.
    table.insertItem(again, 5, 7);
    EXPECT_EQ(again, a);
    EXPECT_EQ(table.getBucketItem(5, 0), a);
    EXPECT_EQ(table.getFirstItemWithHashValues(5, 7), a);
    EXPECT_EQ(table.getBucketItem(5, 1), b);
}

TEST_F(OVHashTableTest, LongChainsStillFindEveryItemAcrossRehashesAndReuse) {
    Table table(&owner, &Owner::release);
    table.init(1);
    std::vector<Item*> stored;
    for (int round = 0; round < 2; ++round) {
        stored.clear();
        for (int v = 0; v < 3000; ++v) {
            if (v % 500 == 0) {
                // Advancing the clock every 500 inserts opens the rehash gate again for the next
                // bucket that reaches six.
                gAppTime = gAppTime + 10.0;  // lets the next long bucket grow the table
            }
            // Few distinct primaries, so chains grow long between rehashes.
            stored.push_back(
                insert(table, v, static_cast<uint32_t>(v % 97), static_cast<uint32_t>(v)));
        }
        EXPECT_EQ(table.getItemCount(), 3000u);
        const uint32_t buckets = table.getBucketCount();
        for (int v = 2999; v >= 0; --v) {
            Item* probe = make(v);
            // Each probe equals a stored item, so it is released, swapped for the stored pointer,
            // and moved to the front of bucket primary modulo the current bucket count.
            table.insertItem(probe, static_cast<uint32_t>(v % 97), static_cast<uint32_t>(v));
            ASSERT_EQ(probe, stored[v]) << v;
            ASSERT_EQ(table.getBucketItem(static_cast<uint32_t>(v % 97) % buckets, 0), stored[v]);
            ASSERT_EQ(table.getFirstItemWithHashValues(static_cast<uint32_t>(v % 97),
                                                       static_cast<uint32_t>(v)),
                      stored[v]);
        }
        EXPECT_EQ(table.getItemCount(), 3000u);
        // Summing every chain length checks that no entry was lost or duplicated across the
        // rehashes and moves to the front.
        size_t chained = 0;
        for (uint32_t b = 0; b < table.getBucketCount(); ++b) {
            chained += table.getBucketLength(b);
        }
        EXPECT_EQ(chained, 3000u);
        // The second round reuses the spare entries and the grown buckets left by removeAllItems.
        table.removeAllItems();
        EXPECT_EQ(table.getFirstItemWithHashValues(1, 1), nullptr);
    }
}
