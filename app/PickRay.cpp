/*
 * Turns a cursor position into a world-space picking ray by scaling the cursor's normalised device
 * coordinates by the projection's inverse focal terms, then rotating that view-space direction by
 * the inverted view.
 */
#include "app/PickRay.h"

PickRay computePickRay(const gfx::Matrix& view, const gfx::Matrix& projection,
                       const UIPoint& cursor, int viewportWidth, int viewportHeight) {
    // A zero or negative viewport size counts as 1, so the divisions below stay finite.
    const float w = viewportWidth > 0 ? static_cast<float>(viewportWidth) : 1.0f;
    const float h = viewportHeight > 0 ? static_cast<float>(viewportHeight) : 1.0f;
    // With x 512 on a width of 1024, 2*512/1024-1 = 0, the centre; y is negated because client y
    // grows downward.
    const float vx = (2.0f * static_cast<float>(cursor.x) / w - 1.0f) / projection.m[0][0];
    const float vy = -(2.0f * static_cast<float>(cursor.y) / h - 1.0f) / projection.m[1][1];
    const float vz = 1.0f;

    gfx::Matrix m;
    if (!gfx::inverse(view, m)) {
        m = gfx::Matrix{};
    }
    PickRay ray;
    gfx::Vec3 d;
    // Only the rotation rows are used, because a direction takes no translation.
    d.x = vx * m.m[0][0] + vy * m.m[1][0] + vz * m.m[2][0];
    d.y = vx * m.m[0][1] + vy * m.m[1][1] + vz * m.m[2][1];
    d.z = vx * m.m[0][2] + vy * m.m[1][2] + vz * m.m[2][2];
    ray.direction = gfx::normalize(d);
    // The inverse view's last row is the eye position; the origin sits one unit past it along the
    // ray.
    ray.origin = gfx::Vec3{m.m[3][0], m.m[3][1], m.m[3][2]} + ray.direction;
    ray.cursorPoint = gfx::Vec3{static_cast<float>(cursor.x), 0.0f, -static_cast<float>(cursor.y)};
    return ray;
}
