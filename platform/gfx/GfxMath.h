#pragma once

#include <cstddef>

namespace gfx {

/*
================================================================================
Vector, matrix and quaternion arithmetic with the conventions of Direct3D and
D3DX: row vectors (a point is transformed as p × M, so in A × B
the transform A is applied first), a left-handed world with +z into the
screen, and projection depth from 0 at the near plane to 1 at the far plane.

  Matrix world = rotationYawPitchRoll(yaw, pitch, roll) * scaling(s, s, s) * translation(p);
  Vec3 onScreen = transformCoord(p, world * view * projection);
================================================================================
*/
struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
};

// Rotation quaternion; identity is (0, 0, 0, 1).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
};

// m[row][column]; the translation sits in row 3.
struct Matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, float s);
float dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
float length(const Vec3& a);
// A zero vector stays zero.
Vec3 normalize(const Vec3& a);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

// (x, y, z, 1) × m divided by the resulting w.
Vec3 transformCoord(const Vec3& v, const Matrix& m);
// (x, y, z, 0) × m: directions and normals (no translation).
Vec3 transformNormal(const Vec3& v, const Matrix& m);
Vec4 transform(const Vec4& v, const Matrix& m);

Matrix matrixIdentity();
Matrix translation(float x, float y, float z);
Matrix translation(const Vec3& v);
Matrix scaling(float x, float y, float z);
Matrix rotationX(float angle);
Matrix rotationY(float angle);
Matrix rotationZ(float angle);
// Roll about z first, then pitch about x, then yaw about y.
Matrix rotationYawPitchRoll(float yaw, float pitch, float roll);
Matrix rotationQuaternion(const Quaternion& q);
Matrix multiply(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix transpose(const Matrix& m);
// False (and `out` untouched) for a singular matrix.
bool inverse(const Matrix& m, Matrix& out, float* determinant = nullptr);
Matrix lookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
Matrix perspectiveFovLH(float fovY, float aspect, float zNear, float zFar);

Quaternion rotationAxis(const Vec3& axis, float angle);
float dot(const Quaternion& a, const Quaternion& b);
Quaternion normalize(const Quaternion& q);
Quaternion conjugate(const Quaternion& q);
Quaternion inverse(const Quaternion& q);
// The rotation `first` followed by the rotation `then`.
Quaternion multiply(const Quaternion& first, const Quaternion& then);
Quaternion quaternionLn(const Quaternion& q);
Quaternion quaternionExp(const Quaternion& q);
// Spherical interpolation along the shorter arc.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
// Control points for squad() between q1 and q2, with neighbours q0 and q3;
// c is q2 moved to q1's hemisphere.
void squadSetup(Quaternion& a, Quaternion& b, Quaternion& c, const Quaternion& q0,
                const Quaternion& q1, const Quaternion& q2, const Quaternion& q3);
// Spherical quadrangle interpolation: q1 at t = 0, c at t = 1.
Quaternion squad(const Quaternion& q1, const Quaternion& a, const Quaternion& b,
                 const Quaternion& c, float t);

// Axis-aligned box of `count` positions found at the start of records `stride`
// bytes apart. False for no positions.
bool computeBoundingBox(const void* firstPosition, size_t count, size_t stride, Vec3& min,
                        Vec3& max);

}  // namespace gfx
