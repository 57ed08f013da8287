#include <gtest/gtest.h>

#include "ai/AIBlockCache.h"
#include "ai/AIPool.h"

// A block given back is handed out again for its own size only, and the
// cache keeps no more than its limit.
TEST(AIBlockCache, ReusesBlocksBySizeWithinItsLimit) {
    AIBlockCache cache;
    void* small = cache.take(256);
    void* large = cache.take(4096);
    cache.give(small, 256);
    cache.give(large, 4096);
    EXPECT_EQ(cache.getHeldBytes(), 256u + 4096u);
    void* other = cache.take(512);
    EXPECT_NE(other, small);
    EXPECT_EQ(cache.take(4096), large);
    EXPECT_EQ(cache.take(256), small);
    EXPECT_EQ(cache.getHeldBytes(), 0u);

    void* huge = cache.take(AIBlockCache::kMaxHeldBytes);
    cache.give(small, 256);
    cache.give(huge, AIBlockCache::kMaxHeldBytes);  // past the limit: freed
    EXPECT_EQ(cache.getHeldBytes(), 256u);
    cache.give(other, 512);
    cache.give(large, 4096);
}

// A pool that gives its batches back to a cache hands the next pool of the
// same kind the same memory, with freshly built objects.
TEST(AIBlockCache, PoolsOfOneCacheShareTheirBatches) {
    struct Item {
        explicit Item(int v) : value(v) {}
        int value;
    };
    AIBlockCache cache;
    Item* first = nullptr;
    {
        AIPool<Item> pool;
        pool.setBlockCache(&cache);
        first = pool.take(4, 7);
        first->value = 99;
        pool.give(first);
    }
    EXPECT_EQ(cache.getHeldBytes(), 4 * sizeof(Item));
    AIPool<Item> next;
    next.setBlockCache(&cache);
    Item* again = next.take(4, 7);
    EXPECT_EQ(cache.getHeldBytes(), 0u);
    EXPECT_EQ(again->value, 7);
    // The batch is the same block: the first item built sits at its start.
    bool inBlock = false;
    for (int i = 0; i < 4; ++i) {
        inBlock = inBlock || (first - i == again) || (again - i == first);
    }
    EXPECT_TRUE(inBlock);
}
