/*
 * Tests GameCamera's ten view slots through a recording device. It covers the presets that
 * construction and resetSlots install, fixed look-at views written to the device's view transform,
 * and chase slots that blend toward a target each frame. It also covers zoom and the height clamp,
 * a seeded 0.4 s shake, facing angles from the eye, clearing targets, and refusal of an
 * out-of-range current slot. Each test works on the camera's current slot, chosen by assigning
 * currentSlot, and the app clock reads 100.0 unless a test sets gAppTime itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/AppClock.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneObject.h"
#include "platform/Random.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/AppClockScope.h"

using gfx::Vec3;

namespace {

constexpr float kPi = 3.14159265f;

// A tolerance of 0 demands exact equality; it is used where a slot must keep its preset unchanged.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Compares every entry of two 4×4 matrices to within 1e-4.
void expectSameView(const gfx::Matrix& actual, const gfx::Matrix& expected) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-4f) << r << "," << c;
        }
    }
}

// Used on degenerate chase and zoom cases, where a zero-length direction could turn into NaN or
// infinity.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const gfx::Matrix& m) {
    for (const auto& row : m.m) {
        for (float f : row) {
            if (!std::isfinite(f)) {
                return false;
            }
        }
    }
    return true;
}

struct Camera : ::testing::Test {
    gfx::RecordingDevice device;
    GameCamera camera;
    // update writes its view transform into this device.
    void SetUp() override { camera.device = &device; }
    // Returns a reference, so tests can change a slot's eye, look-at or target in place.
    CameraSlot& slot(int i) { return camera.slots[i]; }
    AppClockScope clock{100.0};
};

}  // namespace

TEST_F(Camera, PresetsAfterConstructionAndReset) {
    const struct {
        Vec3 eye, lookAt;
    } presets[GameCamera::kSlotCount] = {
        {{-118, 490, -279}, {-118, 0.001f, 0}},  {{-480, 80, 230}, {-480, 0.001f, 300}},
        {{-340, 80, 230}, {-340, 0.001f, 300}},  {{-540, 120, 120}, {-520, 0.001f, 290}},
        {{-380, 120, 120}, {-380, 0.001f, 260}}, {{-200, 80, 230}, {-200, 0.001f, 300}},
        {{-220, 120, 120}, {-240, 0.001f, 260}}, {{-318, 490, -479}, {-118, 0.001f, 0}},
        {{120, 100, -250}, {120, 100.001f, 0}},  {{120, 100, -250}, {120, 100.001f, 0}},
    };
    SceneObject target;
    // Round 0 checks the constructor's presets; round 1 checks those put back by resetSlots.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(camera.currentSlot, 0);
        EXPECT_EQ(camera.slotCount, 10);
        for (int i = 0; i < GameCamera::kSlotCount; ++i) {
            expectNear(slot(i).eye, presets[i].eye, 0, "eye");
            expectNear(slot(i).lookAt, presets[i].lookAt, 0, "look-at");
            EXPECT_EQ(slot(i).mode, eCameraFixed) << i;
            EXPECT_EQ(slot(i).target, nullptr) << i;
            camera.currentSlot = i;
            // No preset matches the reference; only the zeroed slot 0 below does.
            EXPECT_FALSE(camera.matchesReference()) << "preset " << i;
        }
        // Disturb every slot; resetSlots puts them back.
        camera.setFollowTarget(&target);
        camera.zoom(50, 20);
        camera.resetSlots();
    }
    slot(0).eye = {};
    slot(0).lookAt = {};
    EXPECT_TRUE(camera.matchesReference());
}

// Slot 4 is fixed, so update builds lookAtLH from its eye and look-at with +y up, stores it in the
// slot and sets it as the device's view transform.
TEST_F(Camera, FixedViewIsLookAtWithUpYAndReachesTheDevice) {
    camera.currentSlot = 4;
    camera.update();
    const gfx::Matrix expected = gfx::lookAtLH({-380, 120, 120}, {-380, 0.001f, 260}, {0, 1, 0});
    expectSameView(slot(4).view, expected);
    expectSameView(device.state().transforms[static_cast<int>(gfx::TransformKind::View)], expected);
    expectNear(slot(4).eye, {-380, 120, 120}, 0, "a fixed slot stays");
}

// The window's sides along the table's x at a height and depth, as the
// overview shows them through the game's projection: points there land on
// the window's sides, less the margin, either side of the look-at point's x;
// a wider window shows more of the table.
TEST_F(Camera, OverviewEdgesAreWhereTheWindowsSidesCrossTheTable) {
    struct Case {
        uint32_t width, height;
        float y, z, margin;
    };
    const Case cases[] = {
        {1024, 768, 100, 50, 0.0f},
        {1024, 768, 80, -120, 0.02f},
        {1280, 720, 10, 250, 0.1f},
    };
    const gfx::Matrix view = gfx::lookAtLH({-118, 490, -279}, {-118, 0.001f, 0}, {0, 1, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " z " +
                     std::to_string(c.z));
        float left = 0, right = 0;
        // Returns false when no edges can be found; left and right receive the table x values at
        // height y and depth z.
        ASSERT_TRUE(GameCamera::overviewEdges(c.width, c.height, c.y, c.z, c.margin, left, right));
        EXPECT_LT(left, -118.0f);
        EXPECT_GT(right, -118.0f);
        // Maps world to clip space. transformCoord divides by w, so x = ±1 is the window's edge
        // and ±(1 - margin) lies inside it by the margin.
        const gfx::Matrix toWindow = view * makeGameProjection(c.width, c.height);
        EXPECT_NEAR(gfx::transformCoord({left, c.y, c.z}, toWindow).x, -(1 - c.margin), 1e-4f);
        EXPECT_NEAR(gfx::transformCoord({right, c.y, c.z}, toWindow).x, 1 - c.margin, 1e-4f);
    }
    float left43 = 0, right43 = 0, leftWide = 0, rightWide = 0;
    // Same height, depth and zero margin at 4:3 and at 16:9, so only the aspect ratio changes.
    ASSERT_TRUE(GameCamera::overviewEdges(1024, 768, 100, 50, 0, left43, right43));
    ASSERT_TRUE(GameCamera::overviewEdges(1280, 720, 100, 50, 0, leftWide, rightWide));
    EXPECT_LT(leftWide, left43);
    EXPECT_GT(rightWide, right43);
}

TEST_F(Camera, ChaseBlendsPerFrameAndConverges) {
    SceneObject target;
    target.velocity = {10, 0, 0};
    // Switches the current slot, 0, to chase mode on the target.
    camera.setFollowTarget(&target);
    EXPECT_EQ(slot(0).mode, eCameraChase);
    EXPECT_EQ(slot(0).target, &target);

    // Worked numbers: the eye's goal is 400 behind the origin target, against its +x velocity, at
    // (-400, 0, 0). So eye x = 0.005·-400 + 0.995·-118 = -119.41, and y = 0.995·490 because the
    // goal height is 0 here.
    camera.update();
    // 0.005 of the way to 400 units behind along the velocity, 0.02 of the
    // way to the target for the look-at point.
    expectNear(slot(0).eye, {0.005f * -400 + 0.995f * -118, 0.995f * 490, 0.995f * -279}, 1e-3f,
               "one frame of eye");
    expectNear(slot(0).lookAt, {0.98f * -118, 0.98f * 0.001f, 0}, 1e-4f, "one frame of look-at");

    // 0.995^3000 is about 3e-7, so 3000 frames bring the eye within tolerance of its goal; the
    // height is held at 100 instead of reaching 0.
    for (int i = 0; i < 3000; ++i) {
        camera.update();
        ASSERT_GE(slot(0).eye.y, 100.0f) << "never below 100 while chasing";
    }
    expectNear(slot(0).eye, {-400, 100, 0}, 0.5f, "behind the moving target, on the floor");
    expectNear(slot(0).lookAt, {0, 0, 0}, 0.01f, "looking at it");

    // Standing still: chased along its facing.
    target.velocity = {};
    // With zero velocity the chase direction comes from facing; facing -x puts the eye at x +400.
    target.facing = {-1, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        camera.update();
    }
    expectNear(slot(0).eye, {400, 100, 0}, 0.5f, "behind along the facing");
}

TEST_F(Camera, ChaseWithoutDirectionOrOnTheEyeStaysANumber) {
    SceneObject target;
    // A fresh object faces forward: chased from behind along -z.
    camera.setFollowTarget(&target);
    for (int i = 0; i < 3000; ++i) {
        camera.update();
    }
    // A default SceneObject's facing puts the chase eye at z -400.
    expectNear(slot(0).eye, {0, 100, -400}, 0.5f, "default facing");

    // No velocity and no facing, and a target sitting on the eye.
    target.facing = {};
    // Target at the eye with no velocity or facing: every direction the chase could use has zero
    // length.
    target.position = slot(0).eye;
    for (int i = 0; i < 10; ++i) {
        camera.update();
    }
    EXPECT_TRUE(finite(slot(0).eye));
    EXPECT_TRUE(finite(slot(0).lookAt));
    EXPECT_TRUE(finite(slot(0).view));

    // A fixed slot whose eye is its look-at point.
    camera.currentSlot = 1;
    // The eye equals the look-at, so zoom has no direction to move along.
    slot(1).lookAt = slot(1).eye;
    camera.zoom(50, 0);
    camera.update();
    EXPECT_TRUE(finite(slot(1).eye));
    EXPECT_TRUE(finite(slot(1).view));
    float yaw = 0, pitch = 0;
    // Angles from the eye to itself, again a zero-length direction.
    camera.getFacingAngles(slot(1).eye.x, slot(1).eye.y, slot(1).eye.z, yaw, pitch);
    EXPECT_TRUE(std::isfinite(yaw) && std::isfinite(pitch));
}

TEST_F(Camera, ZoomMovesTheEyeAndClampsItsHeight) {
    camera.currentSlot = 8;  // eye (120, 100, -250) looking along +z
    // zoom(distance, height) moves the eye along the look-at-to-eye line by distance (positive
    // means away) and raises it by height. Here 100 takes z from -250 to -350.
    camera.zoom(100, 0);
    expectNear(slot(8).eye, {120, 100, -350}, 1e-3f, "away from the look-at point");
    // -50 brings z back to -300, and 20 lifts y from 100 to 120.
    camera.zoom(-50, 20);
    expectNear(slot(8).eye, {120, 120, -300}, 1e-3f, "towards it and up");
    camera.zoom(0, -1000);
    EXPECT_EQ(slot(8).eye.y, 35.0f) << "the table stops the eye at 35";
    camera.zoom(0, 5000);
    EXPECT_EQ(slot(8).eye.y, 830.0f) << "and the sky at 830";

    // These slots are not the current one; they are set out of range to show the clamp covers
    // every slot.
    slot(3).eye.y = 900;
    slot(4).eye.y = NAN;
    camera.zoom(0, 0);
    EXPECT_EQ(slot(8).eye.y, 830.0f) << "zoom(0, 0) changes nothing";
    EXPECT_EQ(slot(3).eye.y, 830.0f) << "but clamps every slot";
    EXPECT_EQ(slot(4).eye.y, 35.0f) << "not a number becomes 35";
}

// update builds the view from the unclamped eye height of 1000 and clamps to 830 only afterwards.
// That frame's view therefore still uses 1000, and the next update sees 830.
TEST_F(Camera, HeightsAreClampedAfterTheViewIsBuilt) {
    slot(0).eye.y = 1000;
    camera.update();
    expectSameView(slot(0).view, gfx::lookAtLH({-118, 1000, -279}, {-118, 0.001f, 0}, {0, 1, 0}));
    EXPECT_EQ(slot(0).eye.y, 830.0f);
    slot(0).eye.y = 10;
    camera.update();
    EXPECT_EQ(slot(0).eye.y, 35.0f);
}

TEST_F(Camera, SeededShakeOffsetsTheViewForFourTenthsOfASecond) {
    // The first three draws after seed 1 are used up to learn the fourth; then the seed is
    // restored so the shake gets those three.
    plat::randomSeed(1);
    for (int i = 0; i < 3; ++i) {
        plat::randomNext();
    }
    const int fourth = plat::randomNext();
    plat::randomSeed(1);  // draws 41, 18467, 6334

    gAppTime = 10.0;
    camera.shake();
    EXPECT_TRUE(camera.shaking);
    gAppTime = 10.1;
    camera.update();
    // k is the time left until the shake ends at 10.4, so it is negative: 10.1 - 10.4 = -0.3. The
    // offset shrinks toward zero as the end nears; here x's offset is 2·41·-0.3·0.0002 = -0.00492.
    const float k = 10.1f - (10.0f + 0.4f);
    const Vec3 shaken{-118 + 2.0f * 41 * k * 0.0002f, 490 + 17 * k * 0.0002f,
                      -279 + 2.0f * 6334 * k * 0.0002f};
    expectSameView(slot(0).view, gfx::lookAtLH(shaken, {-118, 0.001f, 0}, {0, 1, 0}));
    // The shake offsets only the view matrix, not the slot's stored eye.
    expectNear(slot(0).eye, {-118, 490, -279}, 0, "the stored eye does not shake");

    // 0.45 s after the start the shake has ended: the flag drops and the view is the plain one.
    gAppTime = 10.45;
    camera.update();
    EXPECT_FALSE(camera.shaking);
    expectSameView(slot(0).view, gfx::lookAtLH({-118, 490, -279}, {-118, 0.001f, 0}, {0, 1, 0}));
    // The fourth draw is still next, so the ended shake drew nothing.
    EXPECT_EQ(plat::randomNext(), fourth) << "three draws for the one shaken frame, none after";
}

// Yaw is 0 along +z, π/2 toward -x, π behind and 3π/2 toward +x, and every case stays within [0,
// 2π). Pitch grows as the point falls below the eye, reaching π/4 at 45°. A point straight below
// the eye, or at the eye, has no horizontal direction, and both report yaw π/2.
TEST_F(Camera, FacingAnglesTowardsTheEye) {
    // Slot 0's eye is (-118, 490, -279).
    struct Case {
        const char* name;
        Vec3 point;
        float yaw, pitch;
    } cases[] = {
        {"straight ahead along +z", {-118, 490, 0}, 0, 0},
        {"ahead, a little to the right",
         {-117, 490, 0},
         6.28318f - std::acos(279 / std::hypot(1.0f, 279.0f)),
         0},
        {"to the right", {0, 490, -279}, 6.28318f - kPi / 2, 0},
        {"to the left", {-218, 490, -279}, kPi / 2, 0},
        {"behind", {-118, 490, -300}, kPi, 0},
        {"ahead and below the eye", {-118, 390, -179}, 0, kPi / 4},
        {"straight below", {-118, 0, -279}, kPi / 2, kPi / 2},
        {"at the eye", {-118, 490, -279}, kPi / 2, 0},
    };
    for (const Case& c : cases) {
        float yaw = -1, pitch = -1;
        camera.getFacingAngles(c.point.x, c.point.y, c.point.z, yaw, pitch);
        EXPECT_NEAR(yaw, c.yaw, 1e-4f) << c.name;
        EXPECT_NEAR(pitch, c.pitch, 1e-4f) << c.name;
    }
    float yaw = 0, pitch = 0;
    // Just right of straight ahead, yaw lands just below 2π rather than at a small negative value.
    camera.getFacingAngles(-117, 490, 0, yaw, pitch);
    EXPECT_GT(yaw, 6.2f);
    EXPECT_LT(yaw, 6.28318f);
}

// Slots 1 and 2 chase a; slot 3 chases b.
TEST_F(Camera, ClearTargetFreesEverySlotChasingTheObject) {
    SceneObject a, b, stranger;
    for (int i : {1, 2}) {
        camera.currentSlot = i;
        camera.setFollowTarget(&a);
    }
    camera.currentSlot = 3;
    camera.setFollowTarget(&b);

    // An object that no slot follows changes nothing.
    camera.clearTarget(&stranger);
    EXPECT_EQ(slot(1).target, &a);
    EXPECT_EQ(slot(3).target, &b);

    // Both slots following a go back to fixed with no target, while slot 3 keeps chasing b.
    camera.clearTarget(&a);
    for (int i : {1, 2}) {
        EXPECT_EQ(slot(i).mode, eCameraFixed) << i;
        EXPECT_EQ(slot(i).target, nullptr) << i;
    }
    EXPECT_EQ(slot(3).mode, eCameraChase);
    EXPECT_EQ(slot(3).target, &b);
}

TEST_F(Camera, CurrentSlotOutOfRangeIsRefused) {
    // -1, 10 and 12 lie outside the ten slots. update, setFollowTarget and zoom must each do
    // nothing, matchesReference stays false, and the device transform at index 1 stays unchanged
    // byte for byte.
    for (int bad : {-1, 10, 12}) {
        camera.currentSlot = bad;
        const gfx::Matrix before = device.state().transforms[1];
        camera.update();
        camera.setFollowTarget(nullptr);
        camera.zoom(10, 10);
        EXPECT_FALSE(camera.matchesReference());
        EXPECT_EQ(std::memcmp(before.m, device.state().transforms[1].m, sizeof before.m), 0);
    }
    camera.currentSlot = 0;
    // Slot 0 keeps its preset eye after all three calls.
    expectNear(slot(0).eye, {-118, 490, -279}, 0, "untouched");
}
