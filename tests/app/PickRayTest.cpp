/*
 * Checks the game's projection matrix and the pick ray built from a cursor position. The
 * projection tests compare entries with a 60 degree vertical view, a near plane at 1 and a far
 * plane at 3500. The ray tests feed computePickRay a view matrix, that projection and a cursor on
 * a 1024 by 768 viewport, and compare the ray with one traced by hand. A zero-sized viewport or
 * back buffer must still give finite values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/PickRay.h"
#include "engine/scene/GameCamera.h"

namespace {

constexpr float kPi = 3.14159265358979f;

TEST(GameProjection, SixtyDegreesFromOneToThirtyFiveHundred) {
    const gfx::Matrix p = makeGameProjection(1024, 768);
    // tan(pi/6) is the tangent of half of 60 degrees, so yScale is about 1.732; the x scale
    // divides it by the 4:3 aspect, giving about 1.299.
    const float yScale = 1.0f / std::tan(kPi / 6.0f);
    EXPECT_NEAR(p.m[1][1], yScale, 1e-5f);
    EXPECT_NEAR(p.m[0][0], yScale / (1024.0f / 768.0f), 1e-5f);
    // Depth 0 at the near plane and 1 at the far plane.
    const float q = 3500.0f / (3500.0f - 1.0f);
    // q = 3500 / 3499, about 1.000286, and m[3][2] is -near * q with near 1; m[2][3] = 1 copies
    // view z into w, whose divide produces the 0-to-1 depth.
    EXPECT_NEAR(p.m[2][2], q, 1e-6f);
    EXPECT_NEAR(p.m[3][2], -q * 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
}

TEST(GameProjection, ASizelessBackBufferStillGivesAFiniteMatrix) {
    // With width and height 0 the aspect would be 0 / 0, so only finiteness is asked of the x
    // scale.
    const gfx::Matrix p = makeGameProjection(0, 0);
    EXPECT_TRUE(std::isfinite(p.m[0][0]));
}

struct RayCase {
    const char* name;
    UIPoint cursor;
    // Left unnormalized: each case is normalized before comparing.
    gfx::Vec3 direction;  // for an eye at the origin looking along +z
};

TEST(PickRay, ThroughTheCursorFromTheEye) {
    const gfx::Matrix projection = makeGameProjection(1024, 768);
    const float tanHalf = std::tan(kPi / 6.0f);
    const float aspect = 1024.0f / 768.0f;
    // The cursor's x runs left to right and its y downward, so the top edge (y 0) gives +tanHalf
    // and the bottom-right corner gives -tanHalf, with x widened by the aspect.
    const RayCase cases[] = {
        {"centre", {512, 384}, {0, 0, 1}},
        {"left edge", {0, 384}, {-tanHalf * aspect, 0, 1}},
        {"top edge", {512, 0}, {0, tanHalf, 1}},
        {"bottom right", {1024, 768}, {tanHalf * aspect, -tanHalf, 1}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PickRay ray = computePickRay(gfx::Matrix{}, projection, c.cursor, 1024, 768);
        const gfx::Vec3 expected = gfx::normalize(c.direction);
        EXPECT_NEAR(ray.direction.x, expected.x, 1e-5f);
        EXPECT_NEAR(ray.direction.y, expected.y, 1e-5f);
        EXPECT_NEAR(ray.direction.z, expected.z, 1e-5f);
        // The origin lies one unit from the eye along the ray.
        EXPECT_NEAR(ray.origin.x, expected.x, 1e-5f);
        EXPECT_NEAR(ray.origin.y, expected.y, 1e-5f);
        EXPECT_NEAR(ray.origin.z, expected.z, 1e-5f);
        // cursorPoint keeps the cursor as (x, 0, -y): the corner (1024, 768) gives (1024, 0,
        // -768).
        EXPECT_FLOAT_EQ(ray.cursorPoint.x, static_cast<float>(c.cursor.x));
        EXPECT_FLOAT_EQ(ray.cursorPoint.y, 0.0f);
        EXPECT_FLOAT_EQ(ray.cursorPoint.z, -static_cast<float>(c.cursor.y));
    }
}

TEST(PickRay, FollowsTheCameraIntoTheWorld) {
    // The table camera: eye above and behind the table, looking at its centre.
    const gfx::Vec3 eye{0, 600, -700};
    const gfx::Vec3 at{0, 0, 0};
    // The eye is 600 up and 700 back, so the centre ray points along (0, -600, 700) / 921.95,
    // about (0, -0.651, 0.759).
    const gfx::Matrix view = gfx::lookAtLH(eye, at, gfx::Vec3{0, 1, 0});
    const PickRay ray =
        computePickRay(view, makeGameProjection(1024, 768), UIPoint{512, 384}, 1024, 768);
    const gfx::Vec3 toCentre = gfx::normalize(at - eye);
    EXPECT_NEAR(ray.direction.x, toCentre.x, 1e-5f);
    EXPECT_NEAR(ray.direction.y, toCentre.y, 1e-5f);
    EXPECT_NEAR(ray.direction.z, toCentre.z, 1e-5f);
    // Coordinates in the hundreds lose float precision, hence the looser 1e-3.
    EXPECT_NEAR(ray.origin.x, eye.x + toCentre.x, 1e-3f);
    EXPECT_NEAR(ray.origin.y, eye.y + toCentre.y, 1e-3f);
    EXPECT_NEAR(ray.origin.z, eye.z + toCentre.z, 1e-3f);
}

TEST(PickRay, ASizelessViewportGivesAFiniteRay) {
    // The viewport is 0 by 0 while the projection is for 1024 by 768; only x and y of the
    // direction are checked for finiteness.
    const PickRay ray =
        computePickRay(gfx::Matrix{}, makeGameProjection(1024, 768), UIPoint{10, 10}, 0, 0);
    EXPECT_TRUE(std::isfinite(ray.direction.x));
    EXPECT_TRUE(std::isfinite(ray.direction.y));
}

}  // namespace
