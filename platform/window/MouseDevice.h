#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

namespace plat {

/*
================================================================================
MouseDevice

The system mouse read as buffered relative movements, the way the game's
full-screen cursor wants it: every movement the window layer sees is kept as a
record until the game reads it once per frame. Buttons and the wheel do not
come from here (they arrive as window messages).

  - read() hands out the records in order and removes them. When more
    records arrived than the buffer holds since the last read, the read
    reports BufferOverflow, hands out nothing and empties the buffer: the
    movements of that frame are lost, the next read is normal again.
  - A device that is not acquired keeps nothing and reads NotAcquired;
    acquire() may report InputLost when the window system has taken the
    input away (then acquire again).

BufferedMouse is the device the window layer feeds; tests feed it directly.
================================================================================
*/
enum class MouseStatus { Ok, BufferOverflow, InputLost, NotAcquired };

enum class MouseAxis : uint8_t { X, Y };

struct MouseRecord {
    MouseAxis axis = MouseAxis::X;
    int32_t delta = 0;  // counts, signed
    uint32_t sequence = 0;
};

class MouseDevice {
public:
    virtual ~MouseDevice();
    virtual bool setBufferSize(uint32_t records) = 0;
    virtual MouseStatus acquire() = 0;
    virtual void unacquire() = 0;
    // Fills `out` from the front; `count` receives how many were written.
    virtual MouseStatus read(std::span<MouseRecord> out, uint32_t& count) = 0;
};

class BufferedMouse : public MouseDevice {
public:
    bool setBufferSize(uint32_t records) override;
    MouseStatus acquire() override;
    void unacquire() override;
    MouseStatus read(std::span<MouseRecord> out, uint32_t& count) override;

    // One movement as the window layer saw it; a zero axis adds no record.
    void post(int dx, int dy);
    // The window system took the input away; the next acquire reports it once.
    void markLost();
    bool isAcquired() const;

private:
    void push(MouseAxis axis, int32_t delta);

    mutable std::mutex mutex;
    std::deque<MouseRecord> records;
    uint32_t capacity = 0;
    uint32_t nextSequence = 0;
    bool acquired = false;
    bool overflowed = false;
    bool lost = false;
};

}  // namespace plat
