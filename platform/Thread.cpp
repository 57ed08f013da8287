#include "platform/Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace plat {

struct Thread::State {
    std::thread thread;
    // Shared with the running body so that a detached thread can still
    // signal completion after this object is gone.
    std::shared_ptr<Event> finished;
};

Thread::Thread() : state(std::make_unique<State>()) {}

Thread::~Thread() {
    if (state->thread.joinable()) {
        // Owners stop their threads before destroying them; a thread still
        // running here is detached rather than terminating the process.
        state->thread.detach();
    }
}

bool Thread::start(std::function<void()> body) {
    if (state->thread.joinable()) {
        return false;
    }
    auto finished = std::make_shared<Event>(Event::Reset::Manual);
    state->finished = finished;
    try {
        state->thread = std::thread([body = std::move(body), finished] {
            body();
            finished->set();
        });
    } catch (const std::system_error&) {
        state->finished.reset();
        return false;
    }
    return true;
}

bool Thread::isRunning() const {
    return state->thread.joinable() && !hasFinished();
}

bool Thread::hasFinished() const {
    return !state->finished || state->finished->isSet();
}

bool Thread::join(uint32_t waitMs) {
    if (!state->thread.joinable()) {
        return true;
    }
    if (!state->finished->wait(waitMs)) {
        return false;
    }
    state->thread.join();
    return true;
}

bool Thread::stop(Event& quit, uint32_t waitMs) {
    quit.set();
    if (join(waitMs)) {
        return true;
    }
    state->thread.detach();
    return false;
}

void sleepMs(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t currentThreadId() {
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

}  // namespace plat
