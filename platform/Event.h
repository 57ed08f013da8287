#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace plat {

/*
================================================================================
Event

A signal that one thread raises and others wait for, in two flavours:

  - manual reset: once set, stays set until reset(); every waiter passes.
  - auto reset:   set() releases exactly one wait; the successful wait clears it.

wait() returns true if the event is (or becomes) signalled within the time-out,
and for an auto-reset event clears the signalled state. waitAny() waits on
several events at once and returns the index of the lowest signalled one,
clearing only that one if it is auto reset; it returns kWaitTimeout when
nothing was signalled in time.

  plat::Event quit(plat::Event::Reset::Manual);
  plat::Event work(plat::Event::Reset::Auto);
  for (;;) {
      int i = plat::waitAny({&quit, &work}, plat::kWaitForever);
      if (i == 0) break;
      doWork();
  }
================================================================================
*/
inline constexpr uint32_t kWaitForever = 0xffffffffu;
inline constexpr int kWaitTimeout = -1;

class Event {
public:
    enum class Reset { Manual, Auto };

    explicit Event(Reset reset, bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();
    bool isSet() const;
    bool wait(uint32_t timeoutMs = kWaitForever);

private:
    friend int waitAny(std::span<Event* const> events, uint32_t timeoutMs);
    bool consumeLocked();

    const Reset mode;
    bool signalled;
};

int waitAny(std::span<Event* const> events, uint32_t timeoutMs);
inline int waitAny(std::initializer_list<Event*> events, uint32_t timeoutMs) {
    return waitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

}  // namespace plat
