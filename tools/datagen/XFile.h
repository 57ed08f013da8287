#pragma once

// Meshes and animated models in the text form of the DirectX .x format
// ("xof 0303txt 0032"): frames with their transforms, meshes with normals,
// texture coordinates and materials, skin weights and animation sets.
//
// Conventions of the game's 3D scene: left-handed, y up, row vectors. A
// triangle faces the viewer when its corners run clockwise on screen, that is
// when (b - a) x (c - a) points towards the viewer; the builders below take
// the outward direction and order the corners to match.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, float s);
float dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
Vec3 normalised(Vec3 a);

// Row-major 4x4 matrix, row-vector convention (v' = v M).
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Mat4 translation(Vec3 t);
    static Mat4 rotationX(float a);
    static Mat4 rotationY(float a);
    static Mat4 rotationZ(float a);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
};

struct XMaterial {
    float r = 1, g = 1, b = 1, a = 1;
    float power = 8;
    float specular = 0.15f;  // grey specular level
    float emissive = 0;      // grey emissive level
    std::string texture;     // file name in the textures folder, or empty
};

struct SkinWeights {
    std::string frame;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    Mat4 offset;  // mesh space to the bone's space at rest
};

class XMesh {
public:
    std::string name;
    std::vector<Vec3> positions, normals;
    std::vector<std::array<float, 2>> uvs;
    std::vector<std::array<uint32_t, 3>> faces;
    std::vector<uint32_t> faceMaterials;
    std::vector<XMaterial> materials;
    std::vector<SkinWeights> skin;

    uint32_t addMaterial(const XMaterial& m);
    uint32_t addVertex(Vec3 p, Vec3 n, float u = 0, float v = 0);
    // A triangle turned so that it faces along the outward direction.
    void addTriangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward, uint32_t material);
    // A flat quad with its own four corners (corners in order round the edge).
    void addQuad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 outward, uint32_t material,
                 std::array<float, 8> uv = {0, 0, 1, 0, 1, 1, 0, 1});
    void addBox(Vec3 lo, Vec3 hi, uint32_t material, float uvScale = 0);
    void addEllipsoid(Vec3 centre, Vec3 radii, int slices, int stacks, uint32_t material);
    // A closed cylinder from a to b (round caps flat).
    void addCylinder(Vec3 a, Vec3 b, float radiusA, float radiusB, int slices, uint32_t material);
    // A closed prism: the outline (in the x-y plane, star-shaped about its first
    // point's centroid) extruded from z = -depth/2 to z = depth/2.
    void addExtrusion(const std::vector<std::array<float, 2>>& outline, float depth,
                      uint32_t material, Vec3 offset = {});
    // Every vertex from `first` on belongs wholly to the bone.
    void bindRange(const std::string& frame, uint32_t first, uint32_t end);
    uint32_t vertexCount() const { return uint32_t(positions.size()); }
};

struct XFrame {
    std::string name;
    Mat4 transform;
    std::vector<XMesh> meshes;
    std::vector<XFrame> children;
};

struct XKeyList {
    int type = 0;  // 0 rotation (w, x, y, z), 1 scale, 2 position, 4 matrix
    std::vector<std::pair<uint32_t, std::vector<float>>> keys;
};

struct XAnimation {
    std::string frame;
    std::vector<XKeyList> keyLists;
};

struct XAnimationSet {
    std::string name;
    std::vector<XAnimation> animations;
};

struct XFile {
    std::vector<XFrame> frames;
    std::vector<XAnimationSet> animationSets;
};

std::string toXText(const XFile& file);
bool writeXFile(const std::string& path, const XFile& file);

// The rotation quaternion (file order w, x, y, z) that the key-frame sampler
// turns back into the row-vector rotation matrix m.
std::array<float, 4> rotationKey(const Mat4& m);

}  // namespace datagen
