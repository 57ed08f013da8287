/*
 * Advances the shared state with a compare-and-swap loop, so concurrent draws each take a distinct
 * step of the one sequence rather than repeating one.
 */
#include "platform/Random.h"

#include <atomic>

namespace plat {

namespace {
std::atomic<uint32_t> gRandomState{1};
}

void randomSeed(uint32_t seed) {
    gRandomState.store(seed, std::memory_order_relaxed);
}

int randomNext() {
    uint32_t state = gRandomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = state * 214013u + 2531011u;
    } while (!gRandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7fff);
}

}  // namespace plat
