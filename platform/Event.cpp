#include "platform/Event.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

// All events share one mutex and one condition variable. The game has a
// handful of threads and events, so the shared wake-up costs nothing worth
// measuring, and it makes waiting on several events at once exact. Both are
// never destroyed: a thread that stop() had to detach may still set or wait
// on an event while the process exits.
namespace {
std::mutex& eventMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::condition_variable& eventCondition() {
    static auto* c = new std::condition_variable;
    return *c;
}
}  // namespace

Event::Event(Reset reset, bool initiallySet) : mode(reset), signalled(initiallySet) {}

Event::~Event() = default;

void Event::set() {
    {
        std::lock_guard<std::mutex> lock(eventMutex());
        signalled = true;
    }
    eventCondition().notify_all();
}

void Event::reset() {
    std::lock_guard<std::mutex> lock(eventMutex());
    signalled = false;
}

bool Event::isSet() const {
    std::lock_guard<std::mutex> lock(eventMutex());
    return signalled;
}

bool Event::consumeLocked() {
    if (!signalled) {
        return false;
    }
    if (mode == Reset::Auto) {
        signalled = false;
    }
    return true;
}

bool Event::wait(uint32_t timeoutMs) {
    Event* self = this;
    return waitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int waitAny(std::span<Event* const> events, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(eventMutex());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i] != nullptr && events[i]->consumeLocked()) {
                return static_cast<int>(i);
            }
        }
        if (timeoutMs == kWaitForever) {
            eventCondition().wait(lock);
        } else if (eventCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            // One last look: an event may have been set just as the time ran out.
            for (size_t i = 0; i < events.size(); ++i) {
                if (events[i] != nullptr && events[i]->consumeLocked()) {
                    return static_cast<int>(i);
                }
            }
            return kWaitTimeout;
        }
    }
}

}  // namespace plat
