#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "ai/AIBlockCache.h"

/*
================================================================================
AIPool

A free list of spare objects for the solver. The pool owns every object it
ever created, for its whole life: objects handed out stay the pool's, and
destroyAll() is the only place they are destroyed. An empty pool creates a
whole batch at once; objects are taken from and given back to the front, so
the object released last is handed out first.

The pool does not reset what it hands out: the solver's take operations do,
each as its kind of object needs. A batch is one block of memory, so a large
search costs one allocation per batch, not one per object.

  AIPool<AICardStack> tableaus;
  AICardStack* s = tableaus.take(200, eStackTypeTableau);  // creates 200 when empty
  tableaus.give(s);

With a block cache set, batches come from the cache and go back to it when
the pool is destroyed, so a later pool of the same manager reuses the memory.
================================================================================
*/
template <typename T>
class AIPool {
public:
    AIPool() = default;
    ~AIPool() { destroyAll(); }
    AIPool(const AIPool&) = delete;
    AIPool& operator=(const AIPool&) = delete;

    static_assert(alignof(T) <= AIBlockCache::kAlignment);

    // Where batches come from and go back to; null for plain allocation.
    // Only while the pool has created nothing.
    void setBlockCache(AIBlockCache* blockCache) {
        if (blocks.empty()) {
            cache = blockCache;
        }
    }

    // Creates n objects in one block, each put at the front.
    template <typename... Args>
    void fill(uint32_t n, const Args&... args) {
        if (n == 0) {
            return;
        }
        const size_t bytes = sizeof(T) * n;
        T* block =
            static_cast<T*>(cache != nullptr ? cache->take(bytes) : AIBlockCache::allocate(bytes));
        blocks.push_back(Block{block, n});
        for (uint32_t i = 0; i < n; ++i) {
            T* object = new (block + i) T(args...);
            spares.push_back(object);
        }
        created += n;
    }

    template <typename... Args>
    T* take(uint32_t batch, const Args&... args) {
        if (spares.empty()) {
            fill(batch, args...);
        }
        T* object = spares.back();
        spares.pop_back();
        return object;
    }

    void give(T* object) { spares.push_back(object); }

    void destroyAll() {
        spares.clear();
        spares.shrink_to_fit();
        for (Block& b : blocks) {
            for (uint32_t i = 0; i < b.count; ++i) {
                b.objects[i].~T();
            }
            if (cache != nullptr) {
                cache->give(b.objects, sizeof(T) * b.count);
            } else {
                AIBlockCache::release(b.objects);
            }
        }
        blocks.clear();
        blocks.shrink_to_fit();
        created = 0;
    }

    size_t getCreatedCount() const { return created; }
    size_t getSpareCount() const { return spares.size(); }
    // The object the next take() hands out; null when a batch would be made.
    T* peekFront() const { return spares.empty() ? nullptr : spares.back(); }

private:
    struct Block {
        T* objects;
        uint32_t count;
    };
    std::vector<Block> blocks;  // every object created, batch by batch
    size_t created = 0;
    std::vector<T*> spares;  // the free list; its back is the pool's front
    AIBlockCache* cache = nullptr;
};
