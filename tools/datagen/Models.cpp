#include "tools/datagen/Models.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include "tools/datagen/Canvas.h"
#include "tools/datagen/ImageFiles.h"
#include "tools/datagen/XFile.h"

namespace datagen {

namespace {

constexpr float kPi = 3.14159265f;

XMaterial colour(uint32_t rgbValue, float specular = 0.1f, float power = 10) {
    XMaterial m;
    m.r = float((rgbValue >> 16) & 0xFF) / 255.0f;
    m.g = float((rgbValue >> 8) & 0xFF) / 255.0f;
    m.b = float(rgbValue & 0xFF) / 255.0f;
    m.specular = specular;
    m.power = power;
    return m;
}

XMaterial textured(const std::string& file) {
    XMaterial m;
    m.texture = file;
    m.specular = 0;
    return m;
}

// Moves and turns the vertices from `first` on.
void transformRange(XMesh& mesh, uint32_t first, const Mat4& m) {
    for (uint32_t i = first; i < mesh.vertexCount(); ++i) {
        mesh.positions[i] = m.transformPoint(mesh.positions[i]);
        mesh.normals[i] = normalised(m.transformDirection(mesh.normals[i]));
    }
}

// ---------------------------------------------------------------- the table

// The table is built in world units and stored in the model's own units: the
// game draws it scaled by 4.5 and lowered by half a unit.
constexpr float kTerrainScale = 4.5f;
constexpr float kTerrainLift = -0.5f;

// Surface heights: the local player's area in front, the opponents' row at
// the back left, the common piles and the frog path's end at the back right.
// Characters, cards and frogs stand on these (their own heights are fixed).
float surfaceHeight(float x, float z) {
    if (x >= -140 && z > -28) {
        return 7.0f;
    }
    if (x < -140 && z > 148) {
        return 3.3f;
    }
    return 1.0f;
}

// A raised block with a felt top and wooden sides (its bottom is never seen).
void addSlab(XMesh& mesh, float x0, float z0, float x1, float z1, float top, uint32_t felt,
             uint32_t wood, float bottom = -30) {
    const float t = 1.0f / 80.0f, w = 1.0f / 60.0f;
    mesh.addQuad({x0, top, z0}, {x1, top, z0}, {x1, top, z1}, {x0, top, z1}, {0, 1, 0}, felt,
                 {x0 * t, -z0 * t, x1 * t, -z0 * t, x1 * t, -z1 * t, x0 * t, -z1 * t});
    auto side = [&](Vec3 a, Vec3 b, Vec3 out, float len0, float len1) {
        mesh.addQuad(
            {a.x, top, a.z}, {b.x, top, b.z}, {b.x, bottom, b.z}, {a.x, bottom, a.z}, out, wood,
            {len0 * w, 0, len1 * w, 0, len1 * w, (top - bottom) * w, len0 * w, (top - bottom) * w});
    };
    side({x0, 0, z0}, {x1, 0, z0}, {0, 0, -1}, x0, x1);
    side({x0, 0, z1}, {x1, 0, z1}, {0, 0, 1}, x0, x1);
    side({x0, 0, z0}, {x0, 0, z1}, {-1, 0, 0}, z0, z1);
    side({x1, 0, z0}, {x1, 0, z1}, {1, 0, 0}, z0, z1);
}

// The frog path's 46 steps, where the Speed Frog table shows lily pads.
const float kFrogPath[46][3] = {
    {-505, 1, -100}, {-505, 1, -70}, {-505, 1, -40}, {-505, 1, -10}, {-505, 1, 20},  {-505, 1, 50},
    {-469, 1, 50},   {-433, 1, 50},  {-433, 1, 20},  {-397, 1, 20},  {-361, 1, 20},  {-361, 1, 50},
    {-325, 1, 50},   {-289, 1, 50},  {-289, 1, 20},  {-253, 1, 20},  {-217, 1, 20},  {-217, 1, 50},
    {-217, 1, 80},   {-217, 1, 110}, {-217, 6, 177}, {-217, 6, 211}, {-181, 6, 211}, {-91, 9, 214},
    {-58, 9, 214},   {-22, 9, 214},  {-22, 9, 247},  {-22, 9, 278},  {-22, 9, 309},  {-22, 9, 342},
    {14, 9, 342},    {47, 9, 342},   {80, 9, 342},   {113, 9, 342},  {146, 9, 342},  {179, 9, 342},
    {215, 9, 342},   {215, 9, 312},  {215, 9, 280},  {215, 9, 249},  {215, 9, 218},  {215, 9, 187},
    {179, 9, 187},   {143, 9, 187},  {143, 9, 217},  {143, 9, 247}};

XFile buildTable(bool speedFrog) {
    XMesh mesh;
    mesh.name = "Table";
    uint32_t felt = mesh.addMaterial(textured("tableFelt.jpg"));
    uint32_t wood = mesh.addMaterial(textured("tableWood.jpg"));
    // Playing surfaces.
    addSlab(mesh, -575, -395, 355, -28, 1.0f, felt, wood);
    addSlab(mesh, -575, -28, -140, 148, 1.0f, felt, wood);
    addSlab(mesh, -575, 148, -140, 415, 3.3f, felt, wood);
    addSlab(mesh, -140, -28, 355, 415, 7.0f, felt, wood);
    // The wooden rim round the table.
    addSlab(mesh, -600, -420, 380, -395, 12, wood, wood);
    addSlab(mesh, -600, 415, 380, 440, 12, wood, wood);
    addSlab(mesh, -600, -395, -575, 415, 12, wood, wood);
    addSlab(mesh, 355, -395, 380, 415, 12, wood, wood);
    if (speedFrog) {
        uint32_t pad = mesh.addMaterial(textured("frogLilyPad.png"));
        for (int i = 0; i < 46; ++i) {
            float x = kFrogPath[i][0], z = kFrogPath[i][2];
            float y = surfaceHeight(x, z) + 0.3f;
            // Each pad turned a little differently so the path looks grown, not laid.
            float a = float(i) * 2.39996f;
            float c = std::cos(a) * 15, s = std::sin(a) * 15;
            mesh.addQuad({x - c + s, y, z - s - c}, {x + c + s, y, z + s - c},
                         {x + c - s, y, z + s + c}, {x - c - s, y, z - s + c}, {0, 1, 0}, pad);
        }
    }
    Mat4 toModel = Mat4::translation({0, -kTerrainLift, 0});
    Mat4 scale;
    scale.m[0] = scale.m[5] = scale.m[10] = 1.0f / kTerrainScale;
    transformRange(mesh, 0, toModel * scale);
    XFile file;
    file.frames.push_back({"TableFrame", {}, {std::move(mesh)}, {}});
    return file;
}

XFile buildSkybox() {
    XMesh mesh;
    mesh.name = "Sky";
    XMaterial sideMat = textured("skyboxSide.jpg");
    sideMat.emissive = 1;
    XMaterial topMat = textured("skyboxTop.jpg");
    topMat.emissive = 1;
    XMaterial bottomMat = textured("skyboxBottom.jpg");
    bottomMat.emissive = 1;
    uint32_t side = mesh.addMaterial(sideMat);
    uint32_t top = mesh.addMaterial(topMat);
    uint32_t bottom = mesh.addMaterial(bottomMat);
    const float s = 1000;
    // Faces turned inwards: the sky is seen from inside.
    auto wall = [&](Vec3 a, Vec3 b) {  // a and b: the two top corners, left to right from inside
        Vec3 inward = normalised(Vec3{-(a.x + b.x), 0, -(a.z + b.z)});
        mesh.addQuad({a.x, s, a.z}, {b.x, s, b.z}, {b.x, -s, b.z}, {a.x, -s, a.z}, inward, side);
    };
    wall({-s, 0, s}, {s, 0, s});
    wall({s, 0, s}, {s, 0, -s});
    wall({s, 0, -s}, {-s, 0, -s});
    wall({-s, 0, -s}, {-s, 0, s});
    mesh.addQuad({-s, s, -s}, {s, s, -s}, {s, s, s}, {-s, s, s}, {0, -1, 0}, top);
    mesh.addQuad({-s, -s, s}, {s, -s, s}, {s, -s, -s}, {-s, -s, -s}, {0, 1, 0}, bottom);
    XFile file;
    file.frames.push_back({"SkyFrame", {}, {std::move(mesh)}, {}});
    return file;
}

// A folded paper dart high above the table; only its shadow is ever drawn.
XFile buildCardPlane() {
    XMesh mesh;
    mesh.name = "PaperPlane";
    uint32_t paper = mesh.addMaterial(colour(0xF4F1E8));
    Mat4 flat = Mat4::rotationX(kPi / 2);  // outline's y becomes the depth axis
    mesh.addExtrusion({{60, 0}, {-30, 38}, {-18, 0}, {-30, -38}}, 1.5f, paper);
    transformRange(mesh, 0, flat);
    mesh.addExtrusion({{52, -1}, {-26, -1}, {-28, -14}}, 1.5f, paper);
    transformRange(mesh, 0, Mat4::rotationX(0.12f) * Mat4::translation({0, 260, 40}));
    XFile file;
    file.frames.push_back({"PlaneFrame", {}, {std::move(mesh)}, {}});
    return file;
}

// A stopwatch standing on the table, its face towards the players.
XFile buildShotClock() {
    XMesh mesh;
    mesh.name = "ShotClock";
    uint32_t chrome = mesh.addMaterial(colour(0xB8BEC8, 0.8f, 30));
    uint32_t face = mesh.addMaterial(textured("shotclockFace.png"));
    uint32_t red = mesh.addMaterial(colour(0xD32F2F, 0.5f, 20));
    uint32_t dark = mesh.addMaterial(colour(0x37474F, 0.3f, 12));
    const float cy = 46;
    mesh.addCylinder({0, cy, 8}, {0, cy, -8}, 41, 41, 32, chrome);
    mesh.addCylinder({0, cy, -8}, {0, cy, -9}, 36, 36, 32, dark);
    mesh.addQuad({-35, cy + 35, -9.3f}, {35, cy + 35, -9.3f}, {35, cy - 35, -9.3f},
                 {-35, cy - 35, -9.3f}, {0, 0, -1}, face);
    mesh.addCylinder({0, cy + 40, 0}, {0, cy + 49, 0}, 6, 6, 12, chrome);
    mesh.addCylinder({0, cy + 49, 0}, {0, cy + 55, 0}, 9, 9, 12, red);
    mesh.addCylinder({-28, cy + 30, 0}, {-33, cy + 35, 0}, 5, 5, 10, red);
    // Two feet so it stands.
    mesh.addBox({-30, 0, -10}, {-18, 8, 10}, dark);
    mesh.addBox({18, 0, -10}, {30, 8, 10}, dark);
    XFile file;
    file.frames.push_back({"ClockFrame", {}, {std::move(mesh)}, {}});
    return file;
}

// ----------------------------------------------------------- the suit shapes

std::vector<std::array<float, 2>> heartOutline(float scale, int points, bool flip) {
    std::vector<std::array<float, 2>> out;
    for (int i = 0; i < points; ++i) {
        float t = 2 * kPi * float(i) / float(points);
        float x = 16 * std::pow(std::sin(t), 3.0f);
        float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        out.push_back({x * scale, (flip ? -y : y) * scale});
    }
    return out;
}

std::vector<std::array<float, 2>> discOutline(float cx, float cy, float r, int points) {
    std::vector<std::array<float, 2>> out;
    for (int i = 0; i < points; ++i) {
        float t = 2 * kPi * float(i) / float(points);
        out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return out;
}

XFile buildSuit(const std::string& name) {
    XMesh mesh;
    mesh.name = name + "Shape";
    bool red = name == "Heart" || name == "Diamond";
    uint32_t mat = mesh.addMaterial(colour(red ? 0xD01020 : 0x1A1A22, 0.6f, 24));
    const float depth = 6;
    if (name == "Heart") {
        mesh.addExtrusion(heartOutline(0.8f, 40, false), depth, mat, {0, 2, 0});
    } else if (name == "Spade") {
        mesh.addExtrusion(heartOutline(0.75f, 40, true), depth, mat, {0, 3, 0});
        mesh.addExtrusion({{0, -4}, {5, -15}, {-5, -15}}, depth * 0.8f, mat);
    } else if (name == "Club") {
        mesh.addExtrusion(discOutline(0, 6, 6.5f, 16), depth, mat);
        mesh.addExtrusion(discOutline(-6.5f, -3.5f, 6.5f, 16), depth, mat);
        mesh.addExtrusion(discOutline(6.5f, -3.5f, 6.5f, 16), depth, mat);
        mesh.addExtrusion(discOutline(0, -1, 4, 10), depth, mat);
        mesh.addExtrusion({{0, -2}, {5, -15}, {-5, -15}}, depth * 0.8f, mat);
    } else {
        std::vector<std::array<float, 2>> diamond;
        const std::array<float, 2> corners[4] = {{0, 15}, {11, 0}, {0, -15}, {-11, 0}};
        for (int c = 0; c < 4; ++c) {
            auto a = corners[c], b = corners[(c + 1) % 4];
            for (int k = 0; k < 6; ++k) {
                float t = float(k) / 6;
                float bow = 1.6f * std::sin(kPi * t);  // sides curved slightly inwards
                float x = a[0] + (b[0] - a[0]) * t, y = a[1] + (b[1] - a[1]) * t;
                float len = std::hypot(x, y);
                diamond.push_back({x - x / len * bow, y - y / len * bow});
            }
        }
        mesh.addExtrusion(diamond, depth, mat);
    }
    // The origin at the shape's lowest point: a suit bounces when its
    // position comes down to the table, so that is where it touches.
    float lowest = 1e9f;
    for (const Vec3& p : mesh.positions) {
        lowest = std::min(lowest, p.y);
    }
    transformRange(mesh, 0, Mat4::translation({0, -lowest, 0}));
    XFile file;
    file.frames.push_back({name + "Frame", {}, {std::move(mesh)}, {}});
    return file;
}

// -------------------------------------------------------------- characters

// A skeleton of bones (frames) with their joints at rest, parts of the body
// bound rigidly to one bone each, and the eight animation sets posed by
// functions of time.
struct Bone {
    std::string name;
    int parent;  // -1: child of the model's root frame
    Vec3 joint;  // model space, at rest
};

struct Pose {
    std::map<std::string, Vec3> angles;  // Euler angles applied x, then y, then z
    Vec3 rootOffset;                     // extra translation of the root bone
};

using PoseFunction = std::function<Pose(const std::string& set, float t)>;

struct AnimationTiming {
    const char* name;
    uint32_t ticks;  // 0: a single key
    int samples;
};

// Ticks: 42 per second for characters (84 ticks = 2 s), 200 per second for the
// frog, whose timings are given separately.
const AnimationTiming kCharacterTimings[] = {
    {"walk", 32, 8},    {"static", 0, 1},   {"jump", 42, 14},         {"fall", 40, 10},
    {"taunt1", 63, 21}, {"taunt2", 63, 21}, {"celebration", 100, 25}, {"stand", 84, 12}};
const AnimationTiming kFrogTimings[] = {
    {"walk", 100, 10},   {"static", 0, 1},    {"jump", 40, 10},         {"fall", 100, 10},
    {"taunt1", 200, 20}, {"taunt2", 200, 20}, {"celebration", 300, 30}, {"stand", 0, 1}};

class Creature {
public:
    std::vector<Bone> bones;
    XMesh mesh;

    int bone(const std::string& name, int parent, Vec3 joint) {
        bones.push_back({name, parent, joint});
        return int(bones.size() - 1);
    }
    // Builds one body part and binds its vertices to the bone.
    void part(int boneIndex, const std::function<void()>& build) {
        uint32_t first = mesh.vertexCount();
        build();
        mesh.bindRange(bones[size_t(boneIndex)].name, first, mesh.vertexCount());
    }

    XFile toFile(const std::string& rootName, const AnimationTiming* timings,
                 const PoseFunction& pose) const;
};

Mat4 eulerMatrix(Vec3 a) {
    return Mat4::rotationX(a.x) * Mat4::rotationY(a.y) * Mat4::rotationZ(a.z);
}

XFile Creature::toFile(const std::string& rootName, const AnimationTiming* timings,
                       const PoseFunction& pose) const {
    XMesh skinned = mesh;
    skinned.name = rootName + "Skin";
    for (SkinWeights& s : skinned.skin) {
        for (const Bone& b : bones) {
            if (b.name == s.frame) {
                s.offset = Mat4::translation(b.joint * -1.0f);
            }
        }
    }
    // Frames: the root holds the mesh, the bones hang below it.
    std::function<XFrame(int)> frameOf = [&](int index) {
        const Bone& b = bones[size_t(index)];
        Vec3 parentJoint = b.parent >= 0 ? bones[size_t(b.parent)].joint : Vec3{};
        XFrame f{b.name, Mat4::translation(b.joint - parentJoint), {}, {}};
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].parent == index) {
                f.children.push_back(frameOf(int(i)));
            }
        }
        return f;
    };
    XFrame root{rootName, {}, {std::move(skinned)}, {}};
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent < 0) {
            root.children.push_back(frameOf(int(i)));
        }
    }
    // A bone with no part that only carries a still track one tick longer
    // than the others: a one-shot set ends on it, so the real tracks keep
    // their last pose instead of wrapping back to their first key.
    root.children.push_back({rootName + "Hold", {}, {}, {}});

    XFile file;
    file.frames.push_back(std::move(root));
    for (int s = 0; s < 8; ++s) {
        const AnimationTiming& timing = timings[s];
        XAnimationSet set{timing.name, {}};
        for (size_t bi = 0; bi < bones.size(); ++bi) {
            const Bone& b = bones[bi];
            Vec3 parentJoint = b.parent >= 0 ? bones[size_t(b.parent)].joint : Vec3{};
            XAnimation anim{b.name, {}};
            XKeyList rotation{0, {}}, position{2, {}};
            std::array<float, 4> previous{1, 0, 0, 0};
            for (int k = 0; k <= timing.samples; ++k) {
                if (timing.ticks == 0 && k > 0) {
                    break;
                }
                float t = timing.samples > 0 ? float(k) / float(timing.samples) : 0.0f;
                uint32_t tick = uint32_t(std::lround(t * float(timing.ticks)));
                Pose p = pose(timing.name, t);
                Vec3 a = p.angles.count(b.name) ? p.angles.at(b.name) : Vec3{};
                std::array<float, 4> q = rotationKey(eulerMatrix(a));
                // Neighbouring keys in the same hemisphere, so that the
                // interpolation takes the short way round.
                if (q[0] * previous[0] + q[1] * previous[1] + q[2] * previous[2] +
                        q[3] * previous[3] <
                    0) {
                    for (float& v : q) {
                        v = -v;
                    }
                }
                previous = q;
                rotation.keys.push_back({tick, {q[0], q[1], q[2], q[3]}});
                if (b.parent < 0) {
                    Vec3 pos = b.joint - parentJoint + p.rootOffset;
                    position.keys.push_back({tick, {pos.x, pos.y, pos.z}});
                }
            }
            anim.keyLists.push_back(std::move(rotation));
            if (b.parent < 0) {
                anim.keyLists.push_back(std::move(position));
            }
            set.animations.push_back(std::move(anim));
        }
        if (timing.ticks > 0 && std::string(timing.name) != "walk") {
            XAnimation hold{rootName + "Hold", {}};
            XKeyList still{0, {}};
            still.keys.push_back({0, {1, 0, 0, 0}});
            still.keys.push_back({timing.ticks + 1, {1, 0, 0, 0}});
            hold.keyLists.push_back(std::move(still));
            set.animations.push_back(std::move(hold));
        }
        file.animationSets.push_back(std::move(set));
    }
    return file;
}

// Rises over the first and falls over the last `edge` of an animation, so
// that one-shot sets start and end at rest.
float envelope(float t, float edge = 0.15f) {
    float a = std::min(1.0f, t / edge), b = std::min(1.0f, (1 - t) / edge);
    float e = std::min(a, b);
    return e * e * (3 - 2 * e);
}

// Poses shared by the upright characters: height h scales the hops.
Pose humanoidPose(const std::string& set, float t, float h, bool hasTail) {
    Pose p;
    float s = std::sin(2 * kPi * t), c = std::cos(2 * kPi * t);
    auto& a = p.angles;
    if (set == "walk") {
        a["LegL"] = {0.55f * s, 0, 0};
        a["LegR"] = {-0.55f * s, 0, 0};
        a["ArmL"] = {-0.45f * s, 0, 0.12f};
        a["ArmR"] = {0.45f * s, 0, -0.12f};
        a["Spine"] = {0.06f, 0.08f * s, 0};
        p.rootOffset = {0, 0.025f * h * std::fabs(c), 0};
        if (hasTail) {
            a["Tail"] = {0, 0.35f * s, 0};
            a["TailTip"] = {0, 0.45f * std::sin(2 * kPi * t - 0.8f), 0};
        }
    } else if (set == "stand") {
        float e = envelope(t, 0.3f);
        a["Head"] = {0, 0.5f * std::sin(2 * kPi * t) * e, 0};
        a["Spine"] = {0.04f * e, 0, 0};
        a["ArmL"] = {0, 0, 0.1f * e};
        a["ArmR"] = {0, 0, -0.1f * e};
        if (hasTail) {
            a["Tail"] = {0, 0.3f * s * e, 0};
        }
    } else if (set == "jump") {
        // Crouch, leap, land.
        float crouch = t < 0.25f ? std::sin(t / 0.25f * kPi / 2)
                                 : (t > 0.8f ? std::sin((1 - t) / 0.2f * kPi) * 0.7f : 0.0f);
        float air = (t > 0.25f && t < 0.8f) ? std::sin((t - 0.25f) / 0.55f * kPi) : 0.0f;
        a["LegL"] = {0.5f * crouch - 0.2f * air, 0, 0};
        a["LegR"] = {0.5f * crouch - 0.2f * air, 0, 0};
        a["Spine"] = {0.35f * crouch, 0, 0};
        a["ArmL"] = {-0.6f * crouch, 0, 2.6f * air};
        a["ArmR"] = {-0.6f * crouch, 0, -2.6f * air};
        p.rootOffset = {0, -0.06f * h * crouch + 0.35f * h * air, 0};
    } else if (set == "fall") {
        // Topples backwards round the feet and lies still.
        float f = std::min(1.0f, t / 0.8f);
        f = f * f;
        a["Root"] = {1.45f * f, 0, 0};
        a["ArmL"] = {0, 0, 1.3f * f};
        a["ArmR"] = {0, 0, -1.3f * f};
        a["LegL"] = {0.25f * f, 0, 0};
        a["Head"] = {-0.4f * f, 0, 0};
        if (hasTail) {
            // The tail swings up so it does not sink into the table.
            a["Tail"] = {-1.2f * f, 0, 0};
        }
        p.rootOffset = {0, 0.04f * h * f, 0};
    } else if (set == "taunt1") {
        // Both arms waving over the head, hips swinging.
        float e = envelope(t);
        a["ArmL"] = {0, 0, (2.4f + 0.4f * std::sin(6 * kPi * t)) * e};
        a["ArmR"] = {0, 0, -(2.4f + 0.4f * std::sin(6 * kPi * t + kPi)) * e};
        a["Spine"] = {0, 0, 0.18f * std::sin(4 * kPi * t) * e};
        a["Head"] = {0, 0, -0.2f * std::sin(4 * kPi * t) * e};
        if (hasTail) {
            a["Tail"] = {0, 0.6f * std::sin(6 * kPi * t) * e, 0};
        }
    } else if (set == "taunt2") {
        // Points ahead and laughs, shaking the head.
        float e = envelope(t);
        a["ArmR"] = {1.5f * e, 0, -0.2f * e};
        a["ArmL"] = {0, 0, 0.6f * e};
        a["Spine"] = {0.25f * (0.5f + 0.5f * std::sin(8 * kPi * t)) * e, 0, 0};
        a["Head"] = {0, 0.35f * std::sin(6 * kPi * t) * e, 0};
    } else if (set == "celebration") {
        // Two hops with both arms up.
        float e = envelope(t, 0.1f);
        float hop = std::fabs(std::sin(2 * kPi * t));
        a["ArmL"] = {0, 0, 2.7f * e};
        a["ArmR"] = {0, 0, -2.7f * e};
        a["LegL"] = {0.3f * hop * e, 0, 0};
        a["LegR"] = {-0.3f * hop * e, 0, 0};
        a["Head"] = {-0.25f * e, 0, 0};
        p.rootOffset = {0, 0.22f * h * hop * e, 0};
        if (hasTail) {
            a["Tail"] = {0, 0.7f * std::sin(8 * kPi * t) * e, 0};
        }
    }
    // "static" is the rest pose.
    return p;
}

struct HumanoidLook {
    float height;
    uint32_t skin, torso, hips, legs, shoes;
};

// An upright body facing -z (the game turns characters to face their way).
// Returns the bone indices by name through the creature.
void buildHumanoid(Creature& cr, const HumanoidLook& look) {
    const float h = look.height;
    XMesh& m = cr.mesh;
    uint32_t skin = m.addMaterial(colour(look.skin));
    uint32_t torso = m.addMaterial(colour(look.torso));
    uint32_t hips = m.addMaterial(colour(look.hips));
    uint32_t legs = m.addMaterial(colour(look.legs));
    uint32_t shoes = m.addMaterial(colour(look.shoes, 0.3f));
    uint32_t white = m.addMaterial(colour(0xFFFFFF, 0.4f, 30));
    uint32_t black = m.addMaterial(colour(0x111111, 0.6f, 30));

    int root = cr.bone("Root", -1, {0, 0, 0});
    int pelvis = cr.bone("Hips", root, {0, 0.48f * h, 0});
    int spine = cr.bone("Spine", pelvis, {0, 0.52f * h, 0});
    int head = cr.bone("Head", spine, {0, 0.8f * h, 0});
    int armL = cr.bone("ArmL", spine, {0.15f * h, 0.75f * h, 0});
    int armR = cr.bone("ArmR", spine, {-0.15f * h, 0.75f * h, 0});
    int legL = cr.bone("LegL", pelvis, {0.075f * h, 0.47f * h, 0});
    int legR = cr.bone("LegR", pelvis, {-0.075f * h, 0.47f * h, 0});

    cr.part(pelvis, [&] {
        m.addEllipsoid({0, 0.47f * h, 0}, {0.12f * h, 0.08f * h, 0.085f * h}, 14, 8, hips);
    });
    cr.part(spine, [&] {
        m.addEllipsoid({0, 0.63f * h, 0}, {0.125f * h, 0.17f * h, 0.085f * h}, 14, 10, torso);
        m.addCylinder({0, 0.76f * h, 0}, {0, 0.82f * h, 0}, 0.035f * h, 0.035f * h, 8, skin);
    });
    cr.part(head, [&] {
        m.addEllipsoid({0, 0.9f * h, 0}, {0.1f * h, 0.11f * h, 0.1f * h}, 16, 10, skin);
        for (float side : {-1.0f, 1.0f}) {
            m.addEllipsoid({side * 0.038f * h, 0.92f * h, -0.085f * h},
                           {0.026f * h, 0.03f * h, 0.02f * h}, 8, 6, white);
            m.addEllipsoid({side * 0.038f * h, 0.918f * h, -0.1f * h},
                           {0.012f * h, 0.016f * h, 0.01f * h}, 6, 4, black);
        }
        m.addEllipsoid({0, 0.86f * h, -0.095f * h}, {0.03f * h, 0.008f * h, 0.01f * h}, 8, 4,
                       black);
    });
    for (auto [arm, side] : {std::pair{armL, 1.0f}, std::pair{armR, -1.0f}}) {
        cr.part(arm, [&, side] {
            m.addEllipsoid({side * 0.155f * h, 0.74f * h, 0}, {0.045f * h, 0.04f * h, 0.045f * h},
                           8, 6, torso);
            m.addCylinder({side * 0.155f * h, 0.74f * h, 0}, {side * 0.17f * h, 0.5f * h, 0},
                          0.035f * h, 0.03f * h, 10, skin);
            m.addEllipsoid({side * 0.17f * h, 0.48f * h, 0}, {0.04f * h, 0.045f * h, 0.035f * h}, 8,
                           6, skin);
        });
    }
    for (auto [leg, side] : {std::pair{legL, 1.0f}, std::pair{legR, -1.0f}}) {
        cr.part(leg, [&, side] {
            m.addCylinder({side * 0.075f * h, 0.47f * h, 0}, {side * 0.075f * h, 0.05f * h, 0},
                          0.052f * h, 0.042f * h, 10, legs);
            m.addEllipsoid({side * 0.075f * h, 0.035f * h, -0.035f * h},
                           {0.05f * h, 0.035f * h, 0.085f * h}, 10, 6, shoes);
        });
    }
}

XFile buildPunker() {
    Creature cr;
    const float h = 240;
    buildHumanoid(cr, {h, 0xF2C6A0, 0x212121, 0xB71C1C, 0x263238, 0x111111});
    XMesh& m = cr.mesh;
    uint32_t pink = m.addMaterial(colour(0xFF2E93, 0.3f));
    uint32_t guitarRed = m.addMaterial(colour(0xC62828, 0.7f, 30));
    uint32_t wood = m.addMaterial(colour(0x5D4037, 0.3f));
    int head = 3, spine = 2;
    cr.part(head, [&] {
        // Long hair down the back and the mohawk: a ridge of pink spikes.
        m.addEllipsoid({0, 0.86f * h, 0.06f * h}, {0.1f * h, 0.13f * h, 0.07f * h}, 12, 8, pink);
        for (int i = 0; i < 6; ++i) {
            float z = (-0.07f + 0.03f * float(i)) * h;
            m.addCylinder({0, 0.97f * h, z}, {0, (1.07f - 0.008f * float(i)) * h, z + 0.02f * h},
                          0.025f * h, 0.004f * h, 6, pink);
        }
    });
    cr.part(spine, [&] {
        // The guitar slung on the back.
        m.addEllipsoid({0.03f * h, 0.58f * h, 0.12f * h}, {0.11f * h, 0.13f * h, 0.03f * h}, 12, 6,
                       guitarRed);
        m.addBox({-0.02f * h, 0.66f * h, 0.11f * h}, {0.02f * h, 0.98f * h, 0.13f * h}, wood);
    });
    return cr.toFile("Punker", kCharacterTimings, [h](const std::string& set, float t) {
        return humanoidPose(set, t, h, false);
    });
}

XFile buildSurfer() {
    Creature cr;
    const float h = 200;
    buildHumanoid(cr, {h, 0xC68642, 0xC68642, 0x1E88E5, 0xC68642, 0xF9A825});
    XMesh& m = cr.mesh;
    uint32_t hair = m.addMaterial(colour(0xF4D03F, 0.2f));
    uint32_t board = m.addMaterial(colour(0x26C6DA, 0.7f, 30));
    uint32_t stripe = m.addMaterial(colour(0xFF7043, 0.5f));
    cr.part(3, [&] {
        m.addEllipsoid({0, 0.95f * h, 0.01f * h}, {0.108f * h, 0.075f * h, 0.108f * h}, 14, 6,
                       hair);
    });
    cr.part(2, [&] {
        m.addEllipsoid({0, 0.62f * h, 0.13f * h}, {0.1f * h, 0.42f * h, 0.02f * h}, 14, 8, board);
        m.addBox({-0.012f * h, 0.3f * h, 0.148f * h}, {0.012f * h, 0.94f * h, 0.152f * h}, stripe);
    });
    return cr.toFile("Surfer", kCharacterTimings, [h](const std::string& set, float t) {
        return humanoidPose(set, t, h, false);
    });
}

XFile buildCat() {
    Creature cr;
    const float h = 240;
    buildHumanoid(cr, {h, 0xF28C28, 0xF28C28, 0x455A64, 0x455A64, 0xE53935});
    XMesh& m = cr.mesh;
    uint32_t fur = m.addMaterial(colour(0xF28C28));
    uint32_t cream = m.addMaterial(colour(0xFFF3E0));
    uint32_t cap = m.addMaterial(colour(0x1565C0, 0.3f));
    uint32_t pink = m.addMaterial(colour(0xF48FB1));
    int tail = cr.bone("Tail", 1, {0, 0.44f * h, 0.08f * h});
    int tip = cr.bone("TailTip", tail, {0, 0.4f * h, 0.28f * h});
    cr.part(3, [&] {
        for (float side : {-1.0f, 1.0f}) {
            m.addCylinder({side * 0.06f * h, 0.97f * h, 0},
                          {side * 0.08f * h, 1.06f * h, 0.01f * h}, 0.035f * h, 0.004f * h, 8, fur);
        }
        m.addEllipsoid({0, 0.87f * h, -0.08f * h}, {0.05f * h, 0.035f * h, 0.03f * h}, 10, 6,
                       cream);
        m.addEllipsoid({0, 0.885f * h, -0.108f * h}, {0.012f * h, 0.009f * h, 0.008f * h}, 6, 4,
                       pink);
        // A cap turned backwards, as skaters wear it.
        m.addEllipsoid({0, 0.965f * h, 0}, {0.104f * h, 0.05f * h, 0.104f * h}, 14, 6, cap);
        m.addBox({-0.05f * h, 0.955f * h, 0.06f * h}, {0.05f * h, 0.965f * h, 0.16f * h}, cap);
    });
    cr.part(2, [&] {
        m.addEllipsoid({0, 0.62f * h, -0.06f * h}, {0.08f * h, 0.12f * h, 0.035f * h}, 10, 6,
                       cream);
    });
    cr.part(tail, [&] {
        m.addCylinder({0, 0.44f * h, 0.08f * h}, {0, 0.4f * h, 0.28f * h}, 0.025f * h, 0.02f * h, 8,
                      fur);
    });
    cr.part(tip, [&] {
        m.addCylinder({0, 0.4f * h, 0.28f * h}, {0, 0.52f * h, 0.38f * h}, 0.02f * h, 0.012f * h, 8,
                      fur);
    });
    return cr.toFile("Cat", kCharacterTimings, [h](const std::string& set, float t) {
        return humanoidPose(set, t, h, true);
    });
}

XFile buildLizard() {
    Creature cr;
    const float h = 210;
    buildHumanoid(cr, {h, 0x4CAF50, 0x43A047, 0x388E3C, 0x43A047, 0x2E7D32});
    XMesh& m = cr.mesh;
    uint32_t green = m.addMaterial(colour(0x4CAF50, 0.4f, 20));
    uint32_t belly = m.addMaterial(colour(0xDCE775));
    uint32_t crest = m.addMaterial(colour(0xFF8F00, 0.3f));
    int tail = cr.bone("Tail", 1, {0, 0.42f * h, 0.07f * h});
    int tip = cr.bone("TailTip", tail, {0, 0.2f * h, 0.35f * h});
    cr.part(3, [&] {
        // The long snout and a crest over the head.
        m.addEllipsoid({0, 0.87f * h, -0.1f * h}, {0.07f * h, 0.05f * h, 0.1f * h}, 12, 6, green);
        for (int i = 0; i < 4; ++i) {
            float z = (-0.05f + 0.045f * float(i)) * h;
            m.addCylinder({0, 0.99f * h - 0.02f * h * float(i), z},
                          {0, 1.06f * h - 0.03f * h * float(i), z + 0.03f * h}, 0.02f * h,
                          0.003f * h, 6, crest);
        }
    });
    cr.part(2, [&] {
        m.addEllipsoid({0, 0.62f * h, -0.06f * h}, {0.09f * h, 0.14f * h, 0.035f * h}, 10, 6,
                       belly);
    });
    cr.part(tail, [&] {
        m.addCylinder({0, 0.42f * h, 0.07f * h}, {0, 0.2f * h, 0.35f * h}, 0.06f * h, 0.035f * h,
                      10, green);
    });
    cr.part(tip, [&] {
        m.addCylinder({0, 0.2f * h, 0.35f * h}, {0, 0.05f * h, 0.6f * h}, 0.035f * h, 0.006f * h,
                      10, green);
    });
    return cr.toFile("Lizard", kCharacterTimings, [h](const std::string& set, float t) {
        return humanoidPose(set, t, h, true);
    });
}

// The frog faces +z (frogs turn the other way round from the characters).
XFile buildFrog() {
    Creature cr;
    XMesh& m = cr.mesh;
    uint32_t green = m.addMaterial(colour(0x66BB33, 0.5f, 24));
    uint32_t light = m.addMaterial(colour(0xD4E157));
    uint32_t white = m.addMaterial(colour(0xFFFFFF, 0.5f, 30));
    uint32_t black = m.addMaterial(colour(0x101010, 0.7f, 40));
    uint32_t mouth = m.addMaterial(colour(0x33691E));
    int root = cr.bone("Root", -1, {0, 0, 0});
    int body = cr.bone("Body", root, {0, 10, -4});
    int head = cr.bone("Head", body, {0, 16, 6});
    int legL = cr.bone("LegL", body, {9, 8, -8});
    int legR = cr.bone("LegR", body, {-9, 8, -8});
    int armL = cr.bone("ArmL", body, {7, 10, 7});
    int armR = cr.bone("ArmR", body, {-7, 10, 7});
    cr.part(body, [&] {
        m.addEllipsoid({0, 12, -2}, {12, 9, 14}, 16, 10, green);
        m.addEllipsoid({0, 9, 2}, {9, 6, 10}, 12, 6, light);
    });
    cr.part(head, [&] {
        m.addEllipsoid({0, 18, 9}, {10, 7, 9}, 14, 8, green);
        for (float side : {-1.0f, 1.0f}) {
            m.addEllipsoid({side * 6, 25, 9}, {4.2f, 4.2f, 4.2f}, 10, 6, white);
            m.addEllipsoid({side * 6.6f, 25.5f, 12.4f}, {2, 2.4f, 1.4f}, 8, 4, black);
        }
        m.addEllipsoid({0, 15.5f, 16.5f}, {6.5f, 0.7f, 1.2f}, 10, 4, mouth);
    });
    for (auto [leg, side] : {std::pair{legL, 1.0f}, std::pair{legR, -1.0f}}) {
        cr.part(leg, [&, side] {
            m.addEllipsoid({side * 12, 7, -8}, {4.5f, 6, 9}, 10, 6, green);
            m.addEllipsoid({side * 13, 1.5f, 0}, {4, 1.5f, 8}, 10, 4, green);
        });
    }
    for (auto [arm, side] : {std::pair{armL, 1.0f}, std::pair{armR, -1.0f}}) {
        cr.part(arm, [&, side] {
            m.addCylinder({side * 7, 10, 7}, {side * 9, 1, 10}, 2.2f, 1.8f, 8, green);
            m.addEllipsoid({side * 9.5f, 1, 11.5f}, {3, 1, 3}, 8, 4, light);
        });
    }
    auto pose = [](const std::string& set, float t) {
        Pose p;
        auto& a = p.angles;
        float s = std::sin(2 * kPi * t);
        if (set == "jump" || set == "walk") {
            // Legs kick back and the body tilts up while airborne.
            float air = std::sin(kPi * t);
            a["LegL"] = {-0.9f * air, 0, 0};
            a["LegR"] = {-0.9f * air, 0, 0};
            a["ArmL"] = {0.6f * air, 0, 0};
            a["ArmR"] = {0.6f * air, 0, 0};
            a["Body"] = {-0.3f * air, 0, 0};
        } else if (set == "fall") {
            float f = std::min(1.0f, t / 0.6f);
            a["Root"] = {0, 0, 2.8f * f};
            p.rootOffset = {0, 20 * std::sin(kPi * std::min(1.0f, t / 0.6f)), 0};
        } else if (set == "taunt1" || set == "taunt2") {
            float e = envelope(t);
            a["Head"] = {0, 0.4f * std::sin(4 * kPi * t) * e, 0};
            a["Body"] = {-0.2f * e * (0.5f + 0.5f * s), 0, 0};
        } else if (set == "celebration") {
            float e = envelope(t, 0.1f);
            float hop = std::fabs(std::sin(3 * kPi * t));
            a["LegL"] = {-0.8f * hop * e, 0, 0};
            a["LegR"] = {-0.8f * hop * e, 0, 0};
            p.rootOffset = {0, 14 * hop * e, 0};
        }
        return p;
    };
    return cr.toFile("Frog", kFrogTimings, pose);
}

// The table's light is a point light about forty times full strength at the
// seats, and the device clamps each lit channel to 1 before the texture
// stage: an untextured colour material there turns white (every channel
// above ~1/40 saturates). So the coloured models carry their colours in a
// small palette texture instead: each plain colour material becomes a white
// material showing one 16 x 16 swatch, and every vertex of its faces points
// at the swatch's centre. White lit by any strength up to saturation times
// the swatch is the swatch, so the models keep their colours at the table and
// are shaded under a plain light (the options dialog's preview). The texture
// coordinates are the same all over a face, so no filtering or mip level
// blends neighbouring swatches.
constexpr int kSwatch = 16, kSwatchesPerRow = 4;

Canvas applyPaletteSkin(XMesh& mesh, const std::string& textureName, Canvas palette,
                        int& nextSwatch, bool& shared) {
    std::vector<int> swatchOf(mesh.materials.size(), -1);
    for (size_t i = 0; i < mesh.materials.size(); ++i) {
        XMaterial& m = mesh.materials[i];
        if (!m.texture.empty()) {
            continue;
        }
        const int k = nextSwatch++;
        const int left = (k % kSwatchesPerRow) * kSwatch, top = (k / kSwatchesPerRow) * kSwatch;
        palette.fillRect(left, top, left + kSwatch, top + kSwatch, Colour{m.r, m.g, m.b, 1});
        swatchOf[i] = k;
        m = XMaterial{};
        m.texture = textureName;
        m.specular = 0;
    }
    const float side = float(kSwatch * kSwatchesPerRow);
    std::vector<int> vertexSwatch(mesh.vertexCount(), -1);
    for (size_t f = 0; f < mesh.faces.size(); ++f) {
        const int k = swatchOf[mesh.faceMaterials[f]];
        if (k < 0) {
            continue;
        }
        const float u = (float((k % kSwatchesPerRow) * kSwatch) + kSwatch / 2.0f) / side;
        const float v = (float((k / kSwatchesPerRow) * kSwatch) + kSwatch / 2.0f) / side;
        for (uint32_t vertex : mesh.faces[f]) {
            // The builders give every shape its own vertices, so a vertex
            // never sits between two colours.
            shared = shared || (vertexSwatch[vertex] >= 0 && vertexSwatch[vertex] != k);
            vertexSwatch[vertex] = k;
            mesh.uvs[vertex] = {u, v};
        }
    }
    return palette;
}

// Gives every mesh of the model the palette skin `name` + "Skin.png" and
// writes both files.
bool writeWithPaletteSkin(const std::string& outDir, const std::string& name, XFile file) {
    const std::string textureName = name + "Skin.png";
    const int side = kSwatch * kSwatchesPerRow;
    Canvas palette(side, side, rgb(0xFFFFFF));
    int nextSwatch = 0;
    bool shared = false;
    std::function<void(XFrame&)> visit = [&](XFrame& frame) {
        for (XMesh& mesh : frame.meshes) {
            palette = applyPaletteSkin(mesh, textureName, std::move(palette), nextSwatch, shared);
        }
        for (XFrame& child : frame.children) {
            visit(child);
        }
    };
    for (XFrame& frame : file.frames) {
        visit(frame);
    }
    if (nextSwatch > kSwatchesPerRow * kSwatchesPerRow || shared) {
        std::fprintf(stderr, "%s: more colours than swatches, or a vertex between two\n",
                     name.c_str());
        return false;
    }
    bool ok = writePng(outDir + "/" + textureName, palette);
    return writeXFile(outDir + "/" + name + ".x", file) && ok;
}

}  // namespace

bool writeSceneryModels(const std::string& outDir) {
    bool ok = writeXFile(outDir + "/terrain.x", buildTable(false));
    // Both spellings are loaded by the game.
    XFile speedFrog = buildTable(true);
    ok = writeXFile(outDir + "/TerrainSF.x", speedFrog) && ok;
    ok = writeXFile(outDir + "/terrainSF.x", speedFrog) && ok;
    ok = writeXFile(outDir + "/skybox.x", buildSkybox()) && ok;
    ok = writeXFile(outDir + "/cardplane.x", buildCardPlane()) && ok;
    ok = writeWithPaletteSkin(outDir, "shotclock", buildShotClock()) && ok;
    return ok;
}

bool writeSuitModels(const std::string& outDir) {
    bool ok = true;
    for (const char* name : {"Heart", "Spade", "Club", "Diamond"}) {
        ok = writeWithPaletteSkin(outDir, name, buildSuit(name)) && ok;
    }
    return ok;
}

bool writeCharacterModels(const std::string& outDir) {
    bool ok = writeWithPaletteSkin(outDir, "lizard", buildLizard());
    ok = writeWithPaletteSkin(outDir, "punker", buildPunker()) && ok;
    ok = writeWithPaletteSkin(outDir, "surfer", buildSurfer()) && ok;
    ok = writeWithPaletteSkin(outDir, "cat", buildCat()) && ok;
    ok = writeWithPaletteSkin(outDir, "frog", buildFrog()) && ok;
    return ok;
}

}  // namespace datagen
