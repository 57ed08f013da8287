/*
 * Keeps relative mouse movement as a bounded queue of per-axis records behind one mutex, filled by
 * post from the window layer and drained by read. Acquire, unacquire and markLost switch whether
 * posts are kept and what read reports. An overflow is remembered as a flag until the next read,
 * which then empties the queue and reports it. With the initial capacity of 0 every record
 * overflows until setBufferSize is called.
 */
#include "platform/window/MouseDevice.h"

#include <algorithm>

namespace plat {

namespace {
// The most records a buffer may be asked to hold; a larger request is refused.
constexpr uint32_t kMaxBufferRecords = 4096;
}  // namespace

MouseDevice::~MouseDevice() = default;

// Shrinking below the current count drops the oldest records and flags an overflow, so the next
// read reports it.
bool BufferedMouse::setBufferSize(uint32_t size) {
    if (size > kMaxBufferRecords) {
        return false;
    }
    std::lock_guard hold(mutex);
    capacity = size;
    while (records.size() > capacity) {
        records.pop_front();
        overflowed = true;
    }
    return true;
}

MouseStatus BufferedMouse::acquire() {
    std::lock_guard hold(mutex);
    // A loss is reported by one acquire only; that call leaves the device unacquired, and the one
    // after it succeeds.
    if (lost) {
        lost = false;
        return MouseStatus::InputLost;
    }
    acquired = true;
    return MouseStatus::Ok;
}

void BufferedMouse::unacquire() {
    std::lock_guard hold(mutex);
    acquired = false;
    // Clearing the overflow flag too means a later acquire starts with a normal read.
    records.clear();
    overflowed = false;
}

bool BufferedMouse::isAcquired() const {
    std::lock_guard hold(mutex);
    return acquired;
}

void BufferedMouse::markLost() {
    std::lock_guard hold(mutex);
    lost = true;
    acquired = false;
    records.clear();
}

// Callers must already hold the mutex. Refused records do not take a sequence number, so stored
// records stay consecutive.
void BufferedMouse::push(MouseAxis axis, int32_t delta) {
    if (records.size() >= capacity) {
        overflowed = true;
        return;
    }
    records.push_back(MouseRecord{axis, delta, nextSequence++});
}

void BufferedMouse::post(int dx, int dy) {
    std::lock_guard hold(mutex);
    if (!acquired) {
        return;
    }
    // X is pushed before Y, so a diagonal move gives two records with consecutive sequence
    // numbers.
    if (dx != 0) {
        push(MouseAxis::X, dx);
    }
    if (dy != 0) {
        push(MouseAxis::Y, dy);
    }
}

MouseStatus BufferedMouse::read(std::span<MouseRecord> out, uint32_t& count) {
    std::lock_guard hold(mutex);
    count = 0;
    if (!acquired) {
        // InputLost persists here until an acquire clears it.
        return lost ? MouseStatus::InputLost : MouseStatus::NotAcquired;
    }
    // An overflow is reported before any records, and those records are discarded with it.
    if (overflowed) {
        overflowed = false;
        records.clear();
        return MouseStatus::BufferOverflow;
    }
    const size_t n = std::min(out.size(), records.size());
    std::copy_n(records.begin(), n, out.begin());
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(n));
    count = static_cast<uint32_t>(n);
    return MouseStatus::Ok;
}

}  // namespace plat
