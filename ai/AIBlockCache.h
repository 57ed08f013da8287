#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/*
================================================================================
AIBlockCache

Keeps the memory blocks a finished solver gave back, so that the next solver
of the same manager (a new game, a new deal) takes blocks that are already
mapped and warm instead of fresh pages. A block is handed out again only for
the same size; the cache holds at most kMaxHeldBytes and frees what would go
past that, and frees everything when it is destroyed.

New blocks are carved, one after another, from chunks mapped in large pages
(plat::mapLargePages): a search's pools and tables then sit in few huge
pages instead of scattered small ones, which keeps a large search's random
accesses from missing the translation caches. A block larger than a quarter
of a chunk gets a mapping of its own. A chunk is unmapped once every block
carved from it has been freed; where the system refuses a mapping, blocks
come from the ordinary heap.

It holds raw memory only: the pools and tables build their objects in a
taken block and destroy them before giving it back, so what a search sees is
exactly what fresh memory would give.

Solvers are made and destroyed on the AI thread or, with it stopped, on the
thread that owns the manager; the lock makes any mix of the two safe.

  void* block = cache.take(bytes);
  ...
  cache.give(block, bytes);
================================================================================
*/
class AIBlockCache {
public:
    static constexpr size_t kMaxHeldBytes = size_t{64} << 20;
    // Every block starts on a cache line.
    static constexpr size_t kAlignment = 64;

    AIBlockCache() = default;
    ~AIBlockCache();
    AIBlockCache(const AIBlockCache&) = delete;
    AIBlockCache& operator=(const AIBlockCache&) = delete;

    // A block of exactly this size, a kept one when there is one.
    void* take(size_t bytes);
    void give(void* block, size_t bytes);
    size_t getHeldBytes() const;

    // Plain allocation with the cache's alignment, for holders that have no
    // cache.
    static void* allocate(size_t bytes);
    static void release(void* block);

private:
    struct Chunk {
        size_t mappedBytes;
        size_t liveBlocks;  // carved and not freed (held ones included)
    };

    // Under the lock.
    void* carve(size_t bytes);
    void freeBlock(void* block);

    mutable std::mutex lock;
    std::unordered_map<size_t, std::vector<void*>> held;
    size_t heldBytes = 0;
    std::unordered_map<uintptr_t, Chunk> chunks;  // by start
    uintptr_t current = 0;                        // the chunk being carved; 0 for none
    uintptr_t carvedTo = 0;
    std::unordered_set<void*> heapBlocks;  // taken from the heap when mapping failed
};
