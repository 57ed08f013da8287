#include "ai/AIBlockCache.h"

#include <new>

AIBlockCache::~AIBlockCache() {
    for (auto& [bytes, blocks] : held) {
        for (void* block : blocks) {
            release(block);
        }
    }
}

void* AIBlockCache::allocate(size_t bytes) {
    return ::operator new (bytes, std::align_val_t{kAlignment});
}

void AIBlockCache::release(void* block) {
    ::operator delete (block, std::align_val_t{kAlignment});
}

void* AIBlockCache::take(size_t bytes) {
    {
        std::lock_guard<std::mutex> hold(lock);
        auto found = held.find(bytes);
        if (found != held.end() && !found->second.empty()) {
            void* block = found->second.back();
            found->second.pop_back();
            heldBytes -= bytes;
            return block;
        }
    }
    return allocate(bytes);
}

void AIBlockCache::give(void* block, size_t bytes) {
    if (block == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        if (heldBytes + bytes <= kMaxHeldBytes) {
            held[bytes].push_back(block);
            heldBytes += bytes;
            return;
        }
    }
    release(block);
}

size_t AIBlockCache::getHeldBytes() const {
    std::lock_guard<std::mutex> hold(lock);
    return heldBytes;
}
