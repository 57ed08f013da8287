/*
 * InputHandler is driven through its host interface: the host creates a scripted mouse, reports
 * the system cursor, and reports the area the cursor is clamped to. ScriptedMouse replays queued
 * read results and acquire statuses, so each test decides exactly what one readBufferedData call
 * sees: records to apply, an overflow, or lost input with a given number of failed reacquires.
 * Separate tests without the fixture check the acceleration arithmetic, including the fractional
 * remainder each axis carries from one event to the next, and show that a handler with no host
 * creates no mouse.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "engine/InputHandler.h"

using plat::MouseAxis;
using plat::MouseRecord;
using plat::MouseStatus;

namespace {

// A mouse whose reads and acquires follow a script.
struct ScriptedMouse : plat::MouseDevice {
    // One scripted answer to read: the status to return and the records to hand back with it.
    struct Read {
        MouseStatus status;
        std::vector<MouseRecord> records;
    };
    // Each read call pops one entry; when the queue is empty a read returns Ok with no records.
    std::deque<Read> reads;
    // Each acquire pops one status; once the queue is empty every acquire succeeds, which ends a
    // reacquire loop.
    std::deque<MouseStatus> acquires;
    int acquireCalls = 0;
    uint32_t bufferSize = 0;

    bool setBufferSize(uint32_t n) override {
        bufferSize = n;
        return true;
    }
    MouseStatus acquire() override {
        ++acquireCalls;
        if (acquires.empty()) {
            return MouseStatus::Ok;
        }
        const MouseStatus s = acquires.front();
        acquires.pop_front();
        return s;
    }
    void unacquire() override {}
    // Records that do not fit in the caller's span are dropped silently, and the scripted status
    // is returned even when records were delivered, so an overflow or lost read still carries
    // events that the handler must ignore.
    MouseStatus read(std::span<MouseRecord> out, uint32_t& count) override {
        count = 0;
        if (reads.empty()) {
            return MouseStatus::Ok;
        }
        Read r = reads.front();
        reads.pop_front();
        for (const MouseRecord& rec : r.records) {
            if (count < out.size()) {
                out[count++] = rec;
            }
        }
        return r.status;
    }
};

// The handler owns the device it gets from createMouseDevice; the host keeps only a raw pointer so
// tests can script that same device.
struct TestHost : InputHandler::Host {
    ScriptedMouse* mouse = nullptr;
    int right = 1024, bottom = 768;
    int cursorX = 100, cursorY = 200;
    std::unique_ptr<plat::MouseDevice> createMouseDevice() override {
        auto m = std::make_unique<ScriptedMouse>();
        mouse = m.get();
        return m;
    }
    void systemCursorPosition(int& x, int& y) override {
        x = cursorX;
        y = cursorY;
    }
    void cursorArea(int& r, int& b) override {
        r = right;
        b = bottom;
    }
};

// Builders for one relative move on a single axis.
MouseRecord x(int d) {
    return MouseRecord{MouseAxis::X, d, 0};
}
MouseRecord y(int d) {
    return MouseRecord{MouseAxis::Y, d, 0};
}

struct InputHandlerFixture : ::testing::Test {
    TestHost host;
    InputHandler handler;
    void SetUp() override {
        handler.setHost(&host);
        ASSERT_TRUE(handler.createMouse());
        ASSERT_NE(host.mouse, nullptr);
    }
};

}  // namespace

// Each row gives an input delta and the remainder before and after; the expected outputs are fixed
// numbers, for example 10 from a zero remainder gives 17 and leaves about 1.0, and then 3 from
// that carry gives 4.
TEST(InputHandlerAcceleration, GrowsWithSpeedAndCarriesTheFraction) {
    struct Step {
        int16_t in;
        float remainderBefore;
        int16_t out;
        float remainderAfter;
    };
    // Each row starts from the remainder the previous row left, as one axis
    // does from event to event.
    const Step chain[] = {
        {10, 0.0f, 17, 0.9999998f},
        {3, 0.9999998f, 4, 0.7199998f},
        {0, 0.7199998f, 0, 0.7199998f},
    };
    InputHandler h;
    for (const Step& s : chain) {
        ASSERT_FLOAT_EQ(h.remainder(0), s.remainderBefore);
        int16_t d = s.in;
        h.accelerateDelta(d, 0);
        EXPECT_EQ(d, s.out) << s.in;
        EXPECT_NEAR(h.remainder(0), s.remainderAfter, 1e-6f) << s.in;
    }
    // Axis 0 was used three times, but axis 1 is still untouched at zero.
    EXPECT_EQ(h.remainder(1), 0.0f) << "each axis keeps its own remainder";

    const Step single[] = {
        {-10, 0.0f, -17, -0.9999998f},
        {50, 0.44f, 250, 0.4399955f},  // 249.9999955 + 0.44
        {1, 0.0f, 1, 0.08f},
    };
    // A fresh handler for each row, so only the remainder set with setRemainder carries in:
    // negative input mirrors positive, and 50 with 0.44 carried gives 250.
    for (const Step& s : single) {
        InputHandler fresh;
        fresh.setRemainder(1, s.remainderBefore);
        int16_t d = s.in;
        fresh.accelerateDelta(d, 1);
        EXPECT_EQ(d, s.out) << s.in;
        EXPECT_NEAR(fresh.remainder(1), s.remainderAfter, 1e-5f) << s.in;
    }
}

TEST_F(InputHandlerFixture, CreatingAcquiresAtTheSystemCursor) {
    // Creating the mouse asks for a 32-record buffer and places the handler's cursor at the host's
    // system cursor position (100, 200).
    EXPECT_EQ(host.mouse->bufferSize, 32u);
    EXPECT_EQ(handler.cursorX, 100);
    EXPECT_EQ(handler.cursorY, 200);
    EXPECT_TRUE(handler.createMouse()) << "a second create is a no-op";
    handler.releaseMouse();
    EXPECT_FALSE(handler.isCreated());
    // After release there is no device, so reading changes nothing.
    handler.readBufferedData();  // nothing to read: no effect
    EXPECT_EQ(handler.cursorX, 100);
}

TEST_F(InputHandlerFixture, MovesAndClampsTheCursor) {
    host.mouse->reads.push_back({MouseStatus::Ok, {x(10), y(-3), x(3)}});
    handler.readBufferedData();
    // X receives two accelerated moves: 10 gives 17, then 3 with the carried remainder gives 4;
    // the single Y move of -3 passes through unchanged. The last* fields hold only the final
    // record on each axis, both raw and after acceleration.
    EXPECT_EQ(handler.cursorX, 100 + 17 + 4);
    EXPECT_EQ(handler.cursorY, 200 - 3);
    EXPECT_EQ(handler.lastRawX, 3);
    EXPECT_EQ(handler.lastX, 4);
    EXPECT_EQ(handler.lastRawY, -3);
    EXPECT_EQ(handler.lastY, -3);

    host.right = 640;
    host.bottom = 480;
    host.mouse->reads.push_back({MouseStatus::Ok, {x(120), y(120)}});
    handler.readBufferedData();
    // With a 640 by 480 area the cursor stops at 638 and 478, two short of the right and bottom
    // edges.
    EXPECT_EQ(handler.cursorX, 638);
    EXPECT_EQ(handler.cursorY, 478);
    host.mouse->reads.push_back({MouseStatus::Ok, {x(-200), y(-200)}});
    handler.readBufferedData();
    // Large negative moves clamp at zero on both axes.
    EXPECT_EQ(handler.cursorX, 0);
    EXPECT_EQ(handler.cursorY, 0);
}

// A read that reports overflow has all of its records thrown away, and the device is acquired
// again exactly once.
TEST_F(InputHandlerFixture, OverflowDropsTheFrameAndReacquiresOnce) {
    const int before = host.mouse->acquireCalls;
    host.mouse->reads.push_back({MouseStatus::BufferOverflow, {x(50)}});
    handler.readBufferedData();
    EXPECT_EQ(handler.cursorX, 100) << "the frame's events are not applied";
    EXPECT_EQ(host.mouse->acquireCalls, before + 1);

    // The next normal read applies again: a move of 1 from a zero remainder gives 1.
    host.mouse->reads.push_back({MouseStatus::Ok, {x(1)}});
    handler.readBufferedData();
    EXPECT_EQ(handler.cursorX, 101);
}

TEST_F(InputHandlerFixture, LostInputIsAcquiredAgainAtMostAThousandTimes) {
    struct Case {
        int lostAcquires;
        int expectedCalls;
    };
    // Pairs of failed acquires queued and acquire calls expected: N failures followed by success
    // take N+1 calls, but the calls stop at 1001 however many failures are queued.
    const Case cases[] = {{1, 2}, {5, 6}, {1001, 1001}, {5000, 1001}};
    for (const Case& c : cases) {
        // assign replaces whatever failures the previous case left in the queue, so each case
        // starts from its own count.
        host.mouse->acquires.assign(static_cast<size_t>(c.lostAcquires), MouseStatus::InputLost);
        host.mouse->acquireCalls = 0;
        host.mouse->reads.push_back({MouseStatus::InputLost, {x(5)}});
        handler.readBufferedData();
        EXPECT_EQ(host.mouse->acquireCalls, c.expectedCalls) << c.lostAcquires;
        // Records that arrive with lost input are never applied, so the cursor stays at its start
        // in every case.
        EXPECT_EQ(handler.cursorX, 100);
    }
}

// With no host set, create fails and read, acquire and unacquire return without touching any
// device.
TEST(InputHandler, WithoutAHostThereIsNoMouse) {
    InputHandler h;
    EXPECT_FALSE(h.createMouse());
    EXPECT_FALSE(h.isCreated());
    h.readBufferedData();
    h.acquireMouse();
    h.unacquireMouse();
}
