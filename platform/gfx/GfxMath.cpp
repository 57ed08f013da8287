/*
 * Vector, matrix and quaternion math for the render layer, using row vectors. A point is
 * transformed as v × M, so translation sits in row 3 and a product a × b applies a first, then b.
 * Quaternion multiply() follows the same first-then order, and squadSetup and squad build on it
 * for smooth rotation curves. inverse() works in double precision and reports a singular matrix
 * instead of dividing by zero.
 */
#include "platform/gfx/GfxMath.h"

#include <cmath>
#include <cstring>

namespace gfx {

Vec3 operator+(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float length(const Vec3& a) {
    return std::sqrt(dot(a, a));
}
// A zero vector comes back unchanged instead of being divided by zero, so callers get zero, not
// NaN.
Vec3 normalize(const Vec3& a) {
    const float len = length(a);
    if (len == 0.0f) {
        return a;
    }
    return a * (1.0f / len);
}
Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// Row vector times matrix: each result component is the dot of v with one column of m.
Vec4 transform(const Vec4& v, const Matrix& m) {
    Vec4 r;
    r.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0];
    r.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1];
    r.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2];
    r.w = v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3];
    return r;
}

Vec3 transformCoord(const Vec3& v, const Matrix& m) {
    const Vec4 r = transform({v.x, v.y, v.z, 1.0f}, m);
    // A result with w of 0 is left undivided instead of becoming infinite.
    const float inv = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vec3 transformNormal(const Vec3& v, const Matrix& m) {
    // A w of 0 drops row 3, so directions ignore translation.
    const Vec4 r = transform({v.x, v.y, v.z, 0.0f}, m);
    return {r.x, r.y, r.z};
}

Matrix matrixIdentity() {
    return Matrix{};
}

Matrix translation(float x, float y, float z) {
    Matrix r;
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix translation(const Vec3& v) {
    return translation(v.x, v.y, v.z);
}

Matrix scaling(float x, float y, float z) {
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    return r;
}

// With row vectors the sine sits at [1][2]: rotating (0,1,0) by 90° gives row 1, which is (0,0,1),
// a turn from +y towards +z.
Matrix rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r.m[1][1] = c;
    r.m[1][2] = s;
    r.m[2][1] = -s;
    r.m[2][2] = c;
    return r;
}

Matrix rotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r.m[0][0] = c;
    r.m[0][2] = -s;
    r.m[2][0] = s;
    r.m[2][2] = c;
    return r;
}

Matrix rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix r;
    r.m[0][0] = c;
    r.m[0][1] = s;
    r.m[1][0] = -s;
    r.m[1][1] = c;
    return r;
}

Matrix rotationYawPitchRoll(float yaw, float pitch, float roll) {
    // Row-vector order: roll about z is applied first, then pitch about x, then yaw about y.
    return rotationZ(roll) * rotationX(pitch) * rotationY(yaw);
}

// The terms assume a unit quaternion; other lengths are not rescaled.
Matrix rotationQuaternion(const Quaternion& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix r;
    r.m[0][0] = 1.0f - 2.0f * (yy + zz);
    r.m[0][1] = 2.0f * (xy + wz);
    r.m[0][2] = 2.0f * (xz - wy);
    r.m[1][0] = 2.0f * (xy - wz);
    r.m[1][1] = 1.0f - 2.0f * (xx + zz);
    r.m[1][2] = 2.0f * (yz + wx);
    r.m[2][0] = 2.0f * (xz + wy);
    r.m[2][1] = 2.0f * (yz - wx);
    r.m[2][2] = 1.0f - 2.0f * (xx + yy);
    return r;
}

// r[i][j] is row i of a dotted with column j of b.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    return multiply(a, b);
}

Matrix transpose(const Matrix& m) {
    Matrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m.m[j][i];
        }
    }
    return r;
}

bool inverse(const Matrix& mat, Matrix& out, float* determinant) {
    // Cofactor expansion in double precision: the camera and skinning
    // matrices are small, and the extra precision keeps round trips exact.
    double a[16];
    // Flattens row by row: a[i] is m[i / 4][i % 4], so a[4] is m[1][0].
    for (int i = 0; i < 16; ++i) {
        a[i] = mat.m[i / 4][i % 4];
    }
    // Each inv entry is a signed 3×3 cofactor placed in transposed position, so inv ends up as the
    // adjugate.
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands the determinant along the first row, reusing the cofactors already computed for that
    // row's entries.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The determinant is reported even when inversion fails, so a caller can see that it was 0.
    if (determinant) {
        *determinant = static_cast<float>(det);
    }
    // A zero or non-finite determinant returns false and leaves out untouched.
    if (det == 0.0 || !std::isfinite(det)) {
        return false;
    }
    const double invDet = 1.0 / det;
    for (int i = 0; i < 16; ++i) {
        out.m[i / 4][i % 4] = static_cast<float>(inv[i] * invDet);
    }
    return true;
}

// Builds a left-handed view: z points from eye to target, x = up × z and y = z × x complete the
// basis, and row 3 moves the eye to the origin. When eye equals at, or up is parallel to the view,
// normalize leaves zero axes.
Matrix lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    const Vec3 zAxis = normalize(at - eye);
    const Vec3 xAxis = normalize(cross(up, zAxis));
    const Vec3 yAxis = cross(zAxis, xAxis);
    Matrix r;
    r.m[0][0] = xAxis.x;
    r.m[0][1] = yAxis.x;
    r.m[0][2] = zAxis.x;
    r.m[1][0] = xAxis.y;
    r.m[1][1] = yAxis.y;
    r.m[1][2] = zAxis.y;
    r.m[2][0] = xAxis.z;
    r.m[2][1] = yAxis.z;
    r.m[2][2] = zAxis.z;
    r.m[3][0] = -dot(xAxis, eye);
    r.m[3][1] = -dot(yAxis, eye);
    r.m[3][2] = -dot(zAxis, eye);
    return r;
}

// Maps view z = zNear to depth 0 and zFar to 1 after the divide by w = z. With zNear 1 and zFar
// 101, [2][2] is 1.01 and [3][2] is -1.01, so z = 101 gives (101 × 1.01 - 1.01) / 101 = 1.
Matrix perspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    Matrix r;
    r.m[0][0] = xScale;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    r.m[2][3] = 1.0f;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0.0f;
    return r;
}

// Uses half angles: 90° about z gives (0, 0, 0.7071, 0.7071).
Quaternion rotationAxis(const Vec3& axis, float angle) {
    const Vec3 n = normalize(axis);
    const float s = std::sin(angle / 2.0f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle / 2.0f)};
}

float dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Quaternion normalize(const Quaternion& q) {
    const float len = std::sqrt(dot(q, q));
    if (len == 0.0f) {
        return q;
    }
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

Quaternion conjugate(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Conjugate over the squared length; a zero quaternion is returned as is.
Quaternion inverse(const Quaternion& q) {
    const float n = dot(q, q);
    if (n == 0.0f) {
        return q;
    }
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion multiply(const Quaternion& first, const Quaternion& then) {
    // Hamilton product then ⊗ first: with row vectors this applies `first` first.
    const Quaternion& a = then;
    const Quaternion& b = first;
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion quaternionLn(const Quaternion& q) {
    // Clamping keeps acos defined when rounding pushes w just past ±1.
    const float w = q.w > 1.0f ? 1.0f : (q.w < -1.0f ? -1.0f : q.w);
    const float theta = std::acos(w);
    const float s = std::sin(theta);
    // For a unit quaternion (n sin θ, cos θ) this returns (n θ, 0). Near θ = 0 the ratio θ / sin θ
    // tends to 1, which is used directly.
    const float k = s > 1e-7f ? theta / s : 1.0f;
    return {q.x * k, q.y * k, q.z * k, 0.0f};
}

// The inverse of quaternionLn: (n θ, 0) becomes (n sin θ, cos θ), with the same small-angle limit.
Quaternion quaternionExp(const Quaternion& q) {
    const float theta = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float k = theta > 1e-7f ? std::sin(theta) / theta : 1.0f;
    return {q.x * k, q.y * k, q.z * k, std::cos(theta)};
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    float d = dot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation, so flipping b's sign when the dot is negative makes the
    // blend take the shorter arc.
    if (d < 0.0f) {
        sign = -1.0f;
        d = -d;
    }
    float k0 = 1.0f - t, k1 = t;
    // Within 0.001 of parallel, sin θ is near zero, so plain linear weights are used instead; the
    // result is then not exactly unit length.
    if (1.0f - d > 0.001f) {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        k0 = std::sin((1.0f - t) * theta) / s;
        k1 = std::sin(t * theta) / s;
    }
    k1 *= sign;
    return {k0 * a.x + k1 * b.x, k0 * a.y + k1 * b.y, k0 * a.z + k1 * b.z, k0 * a.w + k1 * b.w};
}

namespace {

Quaternion negate(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

// Adds the two quaternions, then scales the sum.
Quaternion addScaled(const Quaternion& a, const Quaternion& b, float s) {
    return {(a.x + b.x) * s, (a.y + b.y) * s, (a.z + b.z) * s, (a.w + b.w) * s};
}

// The inner control point of q between its neighbours: q's rotation followed
// by exp(-(ln(q⁻¹ then next) + ln(q⁻¹ then prev)) / 4).
Quaternion innerControl(const Quaternion& q, const Quaternion& prev, const Quaternion& next) {
    const Quaternion qInv = inverse(q);
    const Quaternion toNext = quaternionLn(multiply(qInv, next));
    const Quaternion toPrev = quaternionLn(multiply(qInv, prev));
    return multiply(q, quaternionExp(addScaled(toNext, toPrev, -0.25f)));
}

}  // namespace

void squadSetup(Quaternion& a, Quaternion& b, Quaternion& c, const Quaternion& q0,
                const Quaternion& q1, const Quaternion& q2, const Quaternion& q3) {
    // Each key is negated where needed so it lies in the same hemisphere as its predecessor,
    // keeping every segment on the short arc; q1 itself is never changed.
    const Quaternion p0 = dot(q0, q1) < 0.0f ? negate(q0) : q0;
    const Quaternion p2 = dot(q1, q2) < 0.0f ? negate(q2) : q2;
    const Quaternion p3 = dot(p2, q3) < 0.0f ? negate(q3) : q3;
    // a and b are the inner controls at the segment's two ends, and c is the possibly flipped q2
    // that squad ends on.
    a = innerControl(q1, p0, p2);
    b = innerControl(p2, q1, p3);
    c = p2;
}

Quaternion squad(const Quaternion& q1, const Quaternion& a, const Quaternion& b,
                 const Quaternion& c, float t) {
    // At t = 0 the outer weight 2t(1 - t) is 0 and the result is q1; at t = 1 it is c.
    return slerp(slerp(q1, c, t), slerp(a, b, t), 2.0f * t * (1.0f - t));
}

bool computeBoundingBox(const void* firstPosition, size_t count, size_t stride, Vec3& min,
                        Vec3& max) {
    // A zero count or a null pointer returns false without touching min and max.
    if (count == 0 || firstPosition == nullptr) {
        return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(firstPosition);
    for (size_t i = 0; i < count; ++i) {
        Vec3 p;
        // memcpy reads each position at any alignment. Stride is in bytes, so positions can sit
        // inside larger vertices; a stride of 32 reads one position every 32 bytes.
        std::memcpy(&p, bytes + i * stride, sizeof p);
        // The first point seeds both corners, so no sentinel values are needed.
        if (i == 0) {
            min = max = p;
            continue;
        }
        // fmin and fmax return the other argument when one is NaN, so a NaN coordinate after the
        // first point does not spread into the box.
        min = {std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z)};
        max = {std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z)};
    }
    return true;
}

}  // namespace gfx
