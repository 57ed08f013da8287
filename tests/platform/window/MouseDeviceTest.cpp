/*
 * Tests a buffered mouse that queues per-axis movement records only between acquire and unacquire.
 * Each test sizes the buffer with setBufferSize, acquires, posts movements and reads them back
 * into a fixed array, checking both the status and the count that read reports. read, acquire and
 * markLost share the state that decides whether a read yields records, an overflow or lost input.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/window/MouseDevice.h"

using namespace plat;

TEST(BufferedMouse, KeepsMovementsOnlyWhileAcquired) {
    BufferedMouse mouse;
    ASSERT_TRUE(mouse.setBufferSize(32));
    std::array<MouseRecord, 32> out;
    // count starts at 9 so the NotAcquired read is seen to reset it to 0 rather than leave it
    // untouched.
    uint32_t count = 9;
    mouse.post(3, 4);
    EXPECT_EQ(mouse.read(out, count), MouseStatus::NotAcquired);
    EXPECT_EQ(count, 0u);

    ASSERT_EQ(mouse.acquire(), MouseStatus::Ok);
    // Each post yields one record per nonzero axis: (3, 0) gives one X record, (0, -4) gives one Y
    // record and (0, 0) gives none, hence the count of 2.
    mouse.post(3, 0);
    mouse.post(0, -4);
    mouse.post(0, 0);
    ASSERT_EQ(mouse.read(out, count), MouseStatus::Ok);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(out[0].axis, MouseAxis::X);
    EXPECT_EQ(out[0].delta, 3);
    EXPECT_EQ(out[1].axis, MouseAxis::Y);
    EXPECT_EQ(out[1].delta, -4);
    EXPECT_LT(out[0].sequence, out[1].sequence);
    ASSERT_EQ(mouse.read(out, count), MouseStatus::Ok);
    EXPECT_EQ(count, 0u);

    mouse.unacquire();
    mouse.post(1, 1);
    ASSERT_EQ(mouse.acquire(), MouseStatus::Ok);
    ASSERT_EQ(mouse.read(out, count), MouseStatus::Ok);
    EXPECT_EQ(count, 0u) << "movements while unacquired are not kept";
}

TEST(BufferedMouse, OverflowDropsTheFrameAndTheNextReadIsNormal) {
    BufferedMouse mouse;
    ASSERT_TRUE(mouse.setBufferSize(32));
    ASSERT_EQ(mouse.acquire(), MouseStatus::Ok);
    // 33 posts go into a 32-record buffer. The one past capacity turns the whole read into
    // BufferOverflow with nothing returned, and the next post starts from an empty buffer.
    for (int i = 0; i < 33; ++i) {
        mouse.post(1, 0);
    }
    std::array<MouseRecord, 32> out;
    uint32_t count = 0;
    EXPECT_EQ(mouse.read(out, count), MouseStatus::BufferOverflow);
    EXPECT_EQ(count, 0u);
    mouse.post(2, 0);
    ASSERT_EQ(mouse.read(out, count), MouseStatus::Ok);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(out[0].delta, 2);

    // Exactly full is no overflow.
    for (int i = 0; i < 32; ++i) {
        mouse.post(0, 1);
    }
    EXPECT_EQ(mouse.read(out, count), MouseStatus::Ok);
    EXPECT_EQ(count, 32u);
}

TEST(BufferedMouse, LostInputIsReportedByTheNextAcquire) {
    BufferedMouse mouse;
    ASSERT_TRUE(mouse.setBufferSize(32));
    ASSERT_EQ(mouse.acquire(), MouseStatus::Ok);
    mouse.markLost();
    std::array<MouseRecord, 4> out;
    uint32_t count = 0;
    EXPECT_EQ(mouse.read(out, count), MouseStatus::InputLost);
    // read reports the lost state without clearing it. The next acquire reports it once more and
    // clears it, so the acquire after that is Ok.
    EXPECT_EQ(mouse.acquire(), MouseStatus::InputLost);
    EXPECT_EQ(mouse.acquire(), MouseStatus::Ok);
    EXPECT_EQ(mouse.read(out, count), MouseStatus::Ok);
    EXPECT_FALSE(mouse.setBufferSize(1u << 20)) << "an absurd buffer is refused";
}
