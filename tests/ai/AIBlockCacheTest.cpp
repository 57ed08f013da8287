#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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

// Blocks carved from the cache's chunks, small ones past a chunk's end and
// large ones with a mapping of their own, are aligned, never overlap and
// keep what was written into them while others are taken and freed.
TEST(AIBlockCache, CarvedBlocksAreAlignedAndApart) {
    struct Taken {
        unsigned char* block;
        size_t bytes;
    };
    std::vector<Taken> taken;
    {
        AIBlockCache cache;
        const size_t sizes[] = {1, 64, 100, 51200, 12800, 600 * 1024, 3 * 1024 * 1024};
        for (int round = 0; round < 12; ++round) {
            for (size_t bytes : sizes) {
                auto* block = static_cast<unsigned char*>(cache.take(bytes));
                ASSERT_NE(block, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % AIBlockCache::kAlignment, 0u);
                std::memset(block, static_cast<int>(taken.size() & 0xff), bytes);
                taken.push_back(Taken{block, bytes});
            }
        }
        std::sort(taken.begin(), taken.end(),
                  [](const Taken& a, const Taken& b) { return a.block < b.block; });
        for (size_t i = 1; i < taken.size(); ++i) {
            EXPECT_LE(taken[i - 1].block + taken[i - 1].bytes, taken[i].block);
        }
        // Freed past the limit (the largest ones) or held: what stays taken
        // keeps its bytes.
        for (size_t i = 0; i < taken.size(); i += 2) {
            cache.give(taken[i].block, taken[i].bytes);
        }
        for (size_t i = 1; i < taken.size(); i += 2) {
            const unsigned char first = taken[i].block[0];
            EXPECT_EQ(taken[i].block[taken[i].bytes - 1], first);
            cache.give(taken[i].block, taken[i].bytes);
        }
    }
}
