#pragma once

#include <cstddef>

namespace plat {

// Anonymous memory for large, long-lived working sets (the planner's pools
// and tables), mapped in whole units of kLargePageBytes that start on such a
// boundary, with the kernel asked to back them with transparent huge pages:
// a search that touches hundreds of megabytes at random then spends far
// fewer translation misses. The memory reads as zero. Null when the system
// refuses the mapping; the size given back must be the size mapped.
constexpr size_t kLargePageBytes = size_t{2} << 20;

// bytes rounded up to whole kLargePageBytes.
size_t largePageRound(size_t bytes);
void* mapLargePages(size_t bytes);
void unmapLargePages(void* start, size_t bytes);

}  // namespace plat
