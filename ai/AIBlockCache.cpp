/*
 * Hands out 64-byte-aligned raw blocks under one mutex. take reuses a held block of exactly the
 * requested size, or else carves a new one from the current large-page chunk. give holds a block
 * until kMaxHeldBytes would be passed, then frees it. Blocks over a quarter chunk get a mapping of
 * their own, and a refused mapping falls back to the heap. The chunks map counts live blocks per
 * chunk, so a chunk can be unmapped when its last block is freed.
 */
#include "ai/AIBlockCache.h"

#include <new>

#include "platform/PageMemory.h"

namespace {
// freeBlock finds a block's chunk by clearing its low bits, so the lookup succeeds only for
// mappings that start on a kLargePageBytes boundary.
constexpr uintptr_t kChunkMask = ~(uintptr_t{plat::kLargePageBytes} - 1);
// Larger blocks are mapped on their own, so a chunk wastes little at its end.
constexpr size_t kLargestCarved = plat::kLargePageBytes / 4;

// Rounds up to a multiple of kAlignment, a power of two: 100 gives 128, and 64 stays 64.
size_t roundToAlignment(size_t bytes) {
    return (bytes + AIBlockCache::kAlignment - 1) & ~(AIBlockCache::kAlignment - 1);
}
}  // namespace

// Held blocks need no release of their own: carved ones go with their chunk's unmapping, and heap
// ones are listed in heapBlocks.
AIBlockCache::~AIBlockCache() {
    for (void* block : heapBlocks) {
        release(block);
    }
    for (const auto& [start, chunk] : chunks) {
        plat::unmapLargePages(reinterpret_cast<void*>(start), chunk.mappedBytes);
    }
}

void* AIBlockCache::allocate(size_t bytes) {
    return ::operator new (bytes, std::align_val_t{kAlignment});
}

void AIBlockCache::release(void* block) {
    ::operator delete (block, std::align_val_t{kAlignment});
}

void* AIBlockCache::carve(size_t bytes) {
    // A zero-byte request still takes 64 bytes, so every carved block has an address of its own.
    const size_t size = roundToAlignment(bytes == 0 ? 1 : bytes);
    if (size > kLargestCarved) {
        void* own = plat::mapLargePages(size);
        if (own == nullptr) {
            void* block = allocate(bytes);
            heapBlocks.insert(block);
            return block;
        }
        // The own mapping counts as a chunk with one live block, so its single freeBlock unmaps
        // it.
        chunks[reinterpret_cast<uintptr_t>(own)] = Chunk{plat::largePageRound(size), 1};
        return own;
    }
    // A fresh chunk is mapped when there is none yet or the rounded size does not fit in what is
    // left of the current one; the old chunk's remainder stays unused.
    if (current == 0 || carvedTo + size > current + plat::kLargePageBytes) {
        void* fresh = plat::mapLargePages(plat::kLargePageBytes);
        if (fresh == nullptr) {
            void* block = allocate(bytes);
            heapBlocks.insert(block);
            return block;
        }
        const uintptr_t previous = current;
        current = reinterpret_cast<uintptr_t>(fresh);
        carvedTo = current;
        chunks[current] = Chunk{plat::kLargePageBytes, 0};
        // freeBlock never unmaps the current chunk, so a previous chunk whose blocks are all freed
        // is unmapped here once it stops being current.
        auto old = chunks.find(previous);
        if (old != chunks.end() && old->second.liveBlocks == 0) {
            plat::unmapLargePages(reinterpret_cast<void*>(previous), old->second.mappedBytes);
            chunks.erase(old);
        }
    }
    void* block = reinterpret_cast<void*>(carvedTo);
    carvedTo += size;
    ++chunks[current].liveBlocks;
    return block;
}

void AIBlockCache::freeBlock(void* block) {
    if (heapBlocks.erase(block) != 0) {
        release(block);
        return;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) & kChunkMask;
    auto found = chunks.find(start);
    if (found == chunks.end()) {
        return;  // not one of ours: nothing to free
    }
    if (--found->second.liveBlocks == 0 && start != current) {
        plat::unmapLargePages(reinterpret_cast<void*>(start), found->second.mappedBytes);
        chunks.erase(found);
    }
}

void* AIBlockCache::take(size_t bytes) {
    std::lock_guard<std::mutex> hold(lock);
    auto found = held.find(bytes);
    if (found != held.end() && !found->second.empty()) {
        void* block = found->second.back();
        found->second.pop_back();
        heldBytes -= bytes;
        return block;
    }
    return carve(bytes);
}

void AIBlockCache::give(void* block, size_t bytes) {
    if (block == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock);
    // A block past the limit is freed at once: a heap block goes back to the heap, and a carved
    // one lowers its chunk's count.
    if (heldBytes + bytes <= kMaxHeldBytes) {
        held[bytes].push_back(block);
        heldBytes += bytes;
        return;
    }
    freeBlock(block);
}

size_t AIBlockCache::getHeldBytes() const {
    std::lock_guard<std::mutex> hold(lock);
    return heldBytes;
}
