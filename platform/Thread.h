#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Event.h"

namespace plat {

/*
================================================================================
Thread

A worker thread with the game's stop protocol. start() runs the body on a new
thread. stop() sets the caller's quit event (which the body watches), then waits
up to the given time for the body to return. If it returned, the thread is
joined and stop() returns true. If not, the thread is detached and stop()
returns false so the caller can log it: there is no safe way to terminate a
thread, so a stuck one is left behind rather than killed.

  plat::Event quit(plat::Event::Reset::Manual);
  plat::Thread worker;
  worker.start([&] { while (!quit.wait(100)) poll(); });
  ...
  if (!worker.stop(quit)) log("worker did not stop");
================================================================================
*/
inline constexpr uint32_t kThreadStopWaitMs = 7000;

class Thread {
public:
    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // False when a thread is already running or cannot be created.
    bool start(std::function<void()> body);
    bool isRunning() const;
    // True when the body has returned (or nothing was started).
    bool hasFinished() const;
    bool stop(Event& quit, uint32_t waitMs = kThreadStopWaitMs);
    // Waits for the body to return without signalling anything.
    bool join(uint32_t waitMs = kWaitForever);

private:
    struct State;
    std::unique_ptr<State> state;
};

void sleepMs(uint32_t ms);
uint32_t currentThreadId();

}  // namespace plat
