#include "platform/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace plat {

size_t largePageRound(size_t bytes) {
    return (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
}

void* mapLargePages(size_t bytes) {
    const size_t size = largePageRound(bytes == 0 ? 1 : bytes);
    // Map one unit more than asked and trim both ends to the boundary.
    const size_t span = size + kLargePageBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        return nullptr;
    }
    const auto base = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = (base + kLargePageBytes - 1) & ~(uintptr_t{kLargePageBytes} - 1);
    if (start > base) {
        munmap(raw, start - base);
    }
    const uintptr_t end = start + size;
    if (base + span > end) {
        munmap(reinterpret_cast<void*>(end), base + span - end);
    }
    // Only advice: without huge pages the memory works the same.
    madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void unmapLargePages(void* start, size_t bytes) {
    if (start != nullptr) {
        munmap(start, largePageRound(bytes == 0 ? 1 : bytes));
    }
}

}  // namespace plat
