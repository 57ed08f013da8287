/*
 * Checks the gfx maths helpers against hand-worked figures, using the row-vector convention in
 * which a point is multiplied on the left and translation sits in row 3. The tests cover view and
 * projection matrices, Euler and quaternion rotations, and interpolation with slerp and squad.
 * They also check inversion, point and normal transforms, and bounding boxes over strided vertex
 * data. Three local helpers compare results with tolerances. The quaternion helper accepts either
 * sign, because q and -q give the same rotation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/GfxMath.h"

using namespace gfx;

namespace {

constexpr float kPi = 3.14159265f;

// Compares all sixteen elements separately, so a failure reports the exact row and column that
// differs.
void expectMatrix(const Matrix& got, const float (&want)[4][4], float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(got.m[r][c], want[r][c], tolerance) << "row " << r << " column " << c;
        }
    }
}

void expectVec(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The same rotation: q and -q are equal rotations.
void expectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    // For unit quaternions, |dot| is 1 exactly when they give the same rotation, whatever their
    // signs.
    EXPECT_NEAR(std::fabs(dot(a, b)), 1.0f, tolerance)
        << a.x << " " << a.y << " " << a.z << " " << a.w << " vs " << b.x << " " << b.y << " "
        << b.z << " " << b.w;
}

// Trace: forward = (0,0,0) - (10,0,0) normalised = (-1,0,0); right = up × forward = (0,1,0) ×
// (-1,0,0) = (0,0,1). These vectors fill columns 0 to 2, and row 3 holds -dot(axis, eye), which is
// 10 for forward. The origin therefore lands 10 units straight ahead.
TEST(GfxMath, LookAtLeftHandedFromTheSide) {
    // Eye on +x looking at the origin: forward is -x, right is +z.
    const Matrix view = lookAtLH({10, 0, 0}, {0, 0, 0}, {0, 1, 0});
    const float want[4][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 10, 1}};
    expectMatrix(view, want);
    expectVec(transformCoord({0, 0, 0}, view), {0, 0, 10});
    expectVec(transformCoord({0, 0, 1}, view), {1, 0, 10});
}

TEST(GfxMath, LookAtTheTableCameraPutsTheTargetStraightAhead) {
    const Vec3 eye{-118, 490, -279}, at{-118, 0.001f, 0};
    const Matrix view = lookAtLH(eye, at, {0, 1, 0});
    // The target must land on the view's z axis at its distance from the eye, whatever the tilt of
    // this steep overhead camera.
    const Vec3 target = transformCoord(at, view);
    EXPECT_NEAR(target.x, 0, 1e-3f);
    EXPECT_NEAR(target.y, 0, 1e-3f);
    EXPECT_NEAR(target.z, length(at - eye), 1e-2f);
}

TEST(GfxMath, PerspectiveMapsNearAndFarToZeroAndOne) {
    const Matrix proj = perspectiveFovLH(kPi / 3, 4.0f / 3.0f, 1.0f, 3500.0f);
    // ys is cot(fov / 2). The x scale is ys / aspect = ys × 0.75. Q = far / (far - near) = 3500 /
    // 3499 fills [2][2], and -near × Q fills [3][2].
    const float ys = 1.0f / std::tan(kPi / 6);
    const float want[4][4] = {{ys * 0.75f, 0, 0, 0},
                              {0, ys, 0, 0},
                              {0, 0, 3500.0f / 3499.0f, 1},
                              {0, 0, -3500.0f / 3499.0f, 0}};
    expectMatrix(proj, want);
    // Trace: z = 1 gives (1·Q - Q) / 1 = 0. z = 3500 gives (3500·Q - Q) / 3500 = Q × 3499 / 3500 =
    // 1.
    EXPECT_NEAR(transformCoord({0, 0, 1}, proj).z, 0.0f, 1e-6f);
    EXPECT_NEAR(transformCoord({0, 0, 3500}, proj).z, 1.0f, 1e-6f);
}

TEST(GfxMath, YawPitchRollRollsFirstThenPitchesThenYaws) {
    struct Case {
        float yaw, pitch, roll;
        Vec3 in, out;
    } cases[] = {
        {kPi / 2, 0, 0, {0, 0, 1}, {1, 0, 0}},        // yaw turns +z towards +x
        {0, kPi / 2, 0, {0, 0, 1}, {0, -1, 0}},       // pitch tips +z down
        {0, 0, kPi / 2, {1, 0, 0}, {0, 1, 0}},        // roll turns +x towards +y
        {kPi / 2, kPi / 2, 0, {0, 1, 0}, {1, 0, 0}},  // pitch first: up -> +z, then yaw -> +x
        {kPi / 2, 0, kPi / 2, {1, 0, 0}, {0, 1, 0}},  // roll first: +x -> +y, yaw keeps y
    };
    for (const Case& c : cases) {
        const Matrix m = rotationYawPitchRoll(c.yaw, c.pitch, c.roll);
        expectVec(transformCoord(c.in, m), c.out);
        // With row vectors, the leftmost factor acts first, so this product rolls, then pitches,
        // then yaws. The full matrix must match it element by element.
        const Matrix composed = rotationZ(c.roll) * rotationX(c.pitch) * rotationY(c.yaw);
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(m.m[r][k], composed.m[r][k], 1e-6f);
            }
        }
    }
}

TEST(GfxMath, QuaternionToMatrix) {
    // 120 degrees about (1, 1, 1) cycles the axes: x -> y -> z -> x.
    const float cycle[4][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    // Trace: axis (1,1,1)/√3 at 120° has half-angle 60°. Each vector part is sin 60° / √3 = 0.5
    // and w = cos 60° = 0.5, so both inputs must give the same cycling matrix.
    expectMatrix(rotationQuaternion({0.5f, 0.5f, 0.5f, 0.5f}), cycle);
    expectMatrix(rotationQuaternion(rotationAxis({1, 1, 1}, 2 * kPi / 3)), cycle);
    // A quarter turn about y is rotationY.
    const Matrix y = rotationQuaternion(rotationAxis({0, 1, 0}, kPi / 2));
    const Matrix ref = rotationY(kPi / 2);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(y.m[r][c], ref.m[r][c], 1e-6f);
        }
    }
}

TEST(GfxMath, QuaternionProductAppliesTheFirstRotationFirst) {
    const Quaternion yaw = rotationAxis({0, 1, 0}, kPi / 2);
    const Quaternion pitch = rotationAxis({1, 0, 0}, kPi / 2);
    // Under row vectors, rotationX × rotationY applies the pitch first. The quaternion product
    // multiply(pitch, yaw) must give the same matrix.
    const Matrix viaQuaternion = rotationQuaternion(multiply(pitch, yaw));
    const Matrix viaMatrices = rotationX(kPi / 2) * rotationY(kPi / 2);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(viaQuaternion.m[r][c], viaMatrices.m[r][c], 1e-5f);
        }
    }
}

TEST(GfxMath, SlerpHalfWayAndTheShorterArc) {
    const Quaternion a = rotationAxis({0, 1, 0}, 0);
    const Quaternion b = rotationAxis({0, 1, 0}, kPi / 2);
    // Halfway between 0 and a quarter turn about y is an eighth turn.
    expectSameRotation(slerp(a, b, 0.5f), rotationAxis({0, 1, 0}, kPi / 4));
    const Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    // negB is the same rotation as b, but its dot with a is negative. slerp must still take the
    // shorter arc, because interpolating straight to negB would give a different rotation at t =
    // 0.5.
    expectSameRotation(slerp(a, negB, 0.5f), rotationAxis({0, 1, 0}, kPi / 4));
}

TEST(GfxMath, SquadPassesThroughItsKeys) {
    const Quaternion q0 = rotationAxis({0, 1, 0}, 0.1f);
    const Quaternion q1 = rotationAxis({1, 0, 0}, 0.7f);
    const Quaternion q2raw = rotationAxis({0, 0, 1}, 1.3f);
    const Quaternion q2{-q2raw.x, -q2raw.y, -q2raw.z, -q2raw.w};  // other hemisphere
    const Quaternion q3 = rotationAxis({1, 1, 0}, 2.0f);
    Quaternion a, b, c;
    // q2 is placed in the opposite hemisphere. squadSetup must hand back c as the same rotation,
    // but flipped so that its dot with q1 is positive.
    squadSetup(a, b, c, q0, q1, q2, q3);
    expectSameRotation(c, q2raw);
    EXPECT_GT(dot(c, q1), 0.0f) << "c is moved next to q1";
    const Quaternion start = squad(q1, a, b, c, 0.0f);
    const Quaternion end = squad(q1, a, b, c, 1.0f);
    // At t = 0 the result must equal q1 component by component, not merely up to sign.
    EXPECT_NEAR(start.x, q1.x, 1e-5f);
    EXPECT_NEAR(start.y, q1.y, 1e-5f);
    EXPECT_NEAR(start.z, q1.z, 1e-5f);
    EXPECT_NEAR(start.w, q1.w, 1e-5f);
    expectSameRotation(end, q2raw);
    // In between the result stays a unit rotation.
    const Quaternion mid = squad(q1, a, b, c, 0.5f);
    EXPECT_NEAR(dot(mid, mid), 1.0f, 1e-3f);
    // With evenly spaced keys on one axis squad is the plain rotation.
    const Vec3 axis{0, 1, 0};
    squadSetup(a, b, c, rotationAxis(axis, 0), rotationAxis(axis, 1), rotationAxis(axis, 2),
               rotationAxis(axis, 3));
    // Keys 1 radian apart about one axis: a quarter of the way from angle 1 to angle 2 must be
    // angle 1.25.
    expectSameRotation(squad(rotationAxis(axis, 1), a, b, c, 0.25f), rotationAxis(axis, 1.25f));
}

TEST(GfxMath, InverseAndSingularMatrices) {
    // Rotation, non-uniform scale and translation together exercise every element of the 4 × 4
    // inverse.
    const Matrix m =
        rotationYawPitchRoll(0.3f, -1.1f, 2.0f) * scaling(2, 3, 0.5f) * translation(5, -7, 11);
    Matrix inv;
    ASSERT_TRUE(inverse(m, inv));
    const Matrix id = m * inv;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(id.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
    Matrix untouched = translation(1, 2, 3);
    // A zero y scale makes the matrix singular. inverse must return false and leave its output
    // alone: translation's x is still 1 in [3][0].
    EXPECT_FALSE(inverse(scaling(1, 0, 1), untouched));
    EXPECT_EQ(untouched.m[3][0], 1.0f);
}

TEST(GfxMath, TransformCoordDividesByW) {
    Matrix m;
    // The test relies on a default Matrix being identity. Only w changes, so (2, 4, 6, 2) divides
    // down to (1, 2, 3).
    m.m[3][3] = 2.0f;
    expectVec(transformCoord({2, 4, 6}, m), {1, 2, 3});
    // transformNormal must ignore the translation row.
    expectVec(transformNormal({1, 0, 0}, translation(5, 5, 5)), {1, 0, 0});
}

TEST(GfxMath, BoundingBoxOfStridedPositions) {
    // Each vertex is 8 floats (32 bytes), and only the first three are a position. The 9s must
    // never reach the box, or the maxima would be 9.
    const float vertices[3][8] = {
        {1, 2, 3, 9, 9, 9, 9, 9}, {-4, 5, 0, 9, 9, 9, 9, 9}, {2, -1, 7, 9, 9, 9, 9, 9}};
    Vec3 lo, hi;
    ASSERT_TRUE(computeBoundingBox(vertices, 3, 32, lo, hi));
    expectVec(lo, {-4, -1, 0});
    expectVec(hi, {2, 5, 7});
    // A count of zero gives no box, and the function reports false.
    EXPECT_FALSE(computeBoundingBox(vertices, 0, 32, lo, hi));
}

}  // namespace
