/*
 * Holds the single installed move planner in an atomic pointer; it is null until set and replaced
 * by each later call.
 */
#include "rules/CMNMovePlanner.h"

#include <atomic>

namespace {
std::atomic<CMNMovePlanner*> installedPlanner{nullptr};
}  // namespace

void setMovePlanner(CMNMovePlanner* planner) {
    installedPlanner.store(planner);
}

CMNMovePlanner* getMovePlanner() {
    return installedPlanner.load();
}
