/*
 * Tests SceneObject's motion step, world matrix, mesh drawing, bounding-box scaling, device
 * resource cycle, and ray and box queries. The SceneObjectMesh fixture points the resource
 * manager's X-file directory at the scope's home directory, writes a two-subset text mesh there
 * and loads it through setMesh, which must find the file and gets mesh index 0. BoxObject sets a
 * local box directly, so ray and box tests need no mesh. Those tests show the world box to be the
 * object's position plus its local box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/ResourceManager.h"
#include "engine/scene/SceneObject.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/ResourceScope.h"

using gfx::RenderState;
using gfx::Vec3;

namespace {

// Allows 1e-4 on each component and labels any failure with what.
void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// An object whose local box is given directly.
struct BoxObject : SceneObject {
    // The box is in local space; the queries below shift it by position.
    BoxObject(Vec3 at, Vec3 boxMin, Vec3 boxMax) {
        position = at;
        localBoxMin = boxMin;
        localBoxMax = boxMax;
    }
};

// A two-subset quad: subset 0 plain red, subset 1 textured white; its
// vertices span (-1, 0, -2) to (3, 5, 4).
const char* const kQuadMesh = R"(xof 0303txt 0032
Mesh Quad {
 4;
 -1.0;0.0;-2.0;,
 3.0;0.0;-2.0;,
 -1.0;5.0;4.0;,
 3.0;5.0;4.0;;
 2;
 3;0,1,2;,
 3;1,3,2;;
 MeshMaterialList {
  2;
  2;
  0,
  1;;
  Material {
   1.0;0.0;0.0;1.0;;
   5.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
  }
  Material {
   1.0;1.0;1.0;1.0;;
   0.0;
   0.0;0.0;0.0;;
   0.0;0.0;0.0;;
   TextureFilename {
    "cardBack02.png";
   }
  }
 }
}
)";

struct SceneObjectMesh : ::testing::Test {
    ResourceScope scope;
    SceneObject object;

    void SetUp() override {
        // The directory must be set and the file written before setMesh, or the load has nothing
        // to read. The ASSERT on index 0 ends any test whose load failed.
        scope.manager().setXFileDirectory(TString::fromUtf8(scope.home().path()));
        std::ofstream(scope.home().path() + "/quad.x", std::ios::binary) << kQuadMesh;
        object.device = &scope.device();
        object.setMesh(u"quad.x");
        ASSERT_EQ(object.meshIndex, 0);
    }
};

}  // namespace

// Velocity is stepped first and position then uses the new velocity. First step: v = (1, 1, 1) +
// (2, 0, -4) × 0.5 = (2, 1, -1), then p = (0, 10, 0) + v × 0.5 = (1, 10.5, -0.5). Second step: v =
// (2.5, 1, -2), and p moves by v × 0.25 to (1.625, 10.75, -1).
TEST(SceneObject, EulerStepTakesTheNewVelocity) {
    SceneObject object;
    object.position = {0, 10, 0};
    object.velocity = {1, 1, 1};
    object.acceleration = {2, 0, -4};
    object.update(0.5f);
    expectNear(object.velocity, {2, 1, -1}, "velocity first");
    expectNear(object.position, {1, 10.5f, -0.5f}, "then position with the new velocity");
    object.update(0.25f);
    expectNear(object.velocity, {2.5f, 1, -2}, "second velocity");
    expectNear(object.position, {1.625f, 10.75f, -1}, "second position");
}

TEST(SceneObject, WorldMatrixRotatesThenScalesThenTranslates) {
    SceneObject object;
    object.position = {10, 0, 0};
    const gfx::Matrix world = object.worldMatrix();
    const gfx::Matrix moved = gfx::translation(10, 0, 0);
    // The comparison is bytewise, so with scale 1 and no rotation even rounding noise would fail
    // it.
    EXPECT_EQ(std::memcmp(world.m, moved.m, sizeof world.m), 0)
        << "scale 1 and no rotation: the translation alone";
    object.scale = 2;
    object.yaw = 3.14159265f / 2;
    // (1, 0, 0) turned a quarter about y is (0, 0, -1), doubled, then moved.
    expectNear(gfx::transformCoord({1, 0, 0}, object.worldMatrix()), {10, 0, -2}, "yaw");
    object.yaw = 0;
    object.roll = 3.14159265f / 2;
    // (1, 0, 0) turned a quarter about z is (0, 1, 0). Doubled it becomes (0, 2, 0), and moved by
    // 10 in x it becomes (10, 2, 0).
    expectNear(gfx::transformCoord({1, 0, 0}, object.worldMatrix()), {10, 2, 0}, "roll");
}

TEST_F(SceneObjectMesh, DrawsEverySubsetWithItsMaterialAndTexture) {
    gfx::RecordingDevice& device = scope.recording();
    object.position = {5, 6, 7};
    object.render(&device);
    ASSERT_EQ(device.draws().size(), 2u);
    const gfx::DeviceState& first = device.draws()[0].state;
    const gfx::DeviceState& second = device.draws()[1].state;
    EXPECT_EQ(first.transforms[0].m[3][0], 5);
    EXPECT_EQ(first.transforms[0].m[3][2], 7);
    EXPECT_FLOAT_EQ(first.material.diffuse.g, 0.0f) << "the mesh's red material";
    EXPECT_EQ(first.textures[0], nullptr) << "no texture named";
    EXPECT_FLOAT_EQ(second.material.diffuse.g, 1.0f);
    // The second subset's texture must be the manager's entry for cardBack02.png, looked up
    // through the same manager.
    EXPECT_EQ(second.textures[0],
              scope.manager().getTexture(scope.manager().fetchTextureIndex(u"cardBack02.png")));
    EXPECT_NE(second.textures[0], nullptr);
    EXPECT_EQ(first.get(RenderState::Lighting), 1u);
    EXPECT_EQ(first.get(0, gfx::StageState::MipFilter),
              static_cast<uint32_t>(gfx::TexFilter::Linear))
        << "far meshes sample their textures' smaller levels";

    device.forgetCalls();
    // useOwnMaterial replaces both subsets' materials with the set colour: blue diffuse, 0.5 alpha
    // and zero specular. lit = false turns lighting off only while the object draws, and the
    // device reads lighting 1 again afterwards.
    object.setMaterialColor(0, 0, 1, 0.5f);
    object.useOwnMaterial = true;
    object.lit = false;
    object.render(&device);
    ASSERT_EQ(device.draws().size(), 2u);
    for (const auto& draw : device.draws()) {
        EXPECT_FLOAT_EQ(draw.state.material.diffuse.b, 1.0f);
        EXPECT_FLOAT_EQ(draw.state.material.ambient.a, 0.5f);
        EXPECT_FLOAT_EQ(draw.state.material.specular.r, 0.0f);
        EXPECT_EQ(draw.state.get(RenderState::Lighting), 0u) << "unlit while drawn";
    }
    EXPECT_EQ(device.state().get(RenderState::Lighting), 1u) << "lighting on again afterwards";
}

TEST_F(SceneObjectMesh, ObjectWithoutMeshDrawsNothing) {
    // With the mesh released, render records no draw at all.
    object.releaseMesh();
    object.render(&scope.recording());
    EXPECT_TRUE(scope.recording().draws().empty());
}

TEST_F(SceneObjectMesh, BoundingBoxComesFromTheMeshScaled) {
    object.setScale(2);
    // The mesh spans (-1, 0, -2) to (3, 5, 4), and at scale 2 that becomes (-2, 0, -4) to (6, 10,
    // 8).
    object.computeBoundingBox();
    expectNear(object.localBoxMin, {-2, 0, -4}, "min");
    expectNear(object.localBoxMax, {6, 10, 8}, "max");

    // setScale rescales the existing box by the ratio of new to old scale, so 2 → 1 halves it back
    // to (3, 5, 4).
    object.setScale(1);
    expectNear(object.localBoxMax, {3, 5, 4}, "back to 1");
    object.setScale(2);
    object.setScale(2);
    expectNear(object.localBoxMax, {6, 10, 8}, "1 -> 2 and an equal value changes nothing");

    // A box scaled to nothing is measured again rather than divided by zero.
    object.setScale(0);
    // After scale 0 the box is measured from the mesh again: at 3 it becomes (-3, 0, -6) to (9,
    // 15, 12).
    object.setScale(3);
    expectNear(object.localBoxMin, {-3, 0, -6}, "from zero");
    expectNear(object.localBoxMax, {9, 15, 12}, "from zero");

    Vec3 worldMin, worldMax;
    object.position = {100, 0, 0};
    // The world box adds the position (100, 0, 0), so x runs from 97 to 109.
    object.getWorldBox(worldMin, worldMax);
    expectNear(worldMin, {97, 0, -6}, "world min");
    expectNear(worldMax, {109, 15, 12}, "world max");
}

TEST_F(SceneObjectMesh, DeviceCycleFetchesTheMeshAgain) {
    // Invalidating drops the object's mesh index to -1.
    object.invalidateDeviceObjects();
    EXPECT_EQ(object.meshIndex, -1);
    // The tables are emptied before a reset, and indices are handed out anew.
    scope.manager().releaseTexturesAndMeshes();
    std::ofstream(scope.home().path() + "/other.x", std::ios::binary) << kQuadMesh;
    // other.x now holds slot 0, so the restore below must look quad.x up by name and gets index 1
    // rather than its old 0.
    ASSERT_EQ(scope.manager().loadXMeshResource(u"other.x"), 0);
    object.restoreDeviceObjects();
    EXPECT_EQ(object.meshIndex, 1);
    object.deleteDeviceObjects();
    EXPECT_EQ(object.meshIndex, -1);
}

TEST(SceneObject, RayAgainstTheWorldBox) {
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec3 position, origin, direction;
        bool hits;
        Vec3 hit;
    } cases[] = {
        {"origin inside", {0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, true, {0.5f, 0, 0}},
        {"straight at a face", {0, 0, 0}, {-5, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}},
        {"grazing an edge", {0, 0, 0}, {-5, 1, 1}, {1, 0, 0}, true, {-1, 1, 1}},
        {"just past the edge", {0, 0, 0}, {-5, 1.001f, 0}, {1, 0, 0}, false, {}},
        {"parallel to a face outside its slab", {0, 0, 0}, {-5, 2, 0}, {1, 0, 0}, false, {}},
        {"parallel to faces inside their slabs",
         {0, 0, 0},
         {0, 0, -5},
         {0, 0, 1},
         true,
         {0, 0, -1}},
        {"box behind the origin", {0, 0, 0}, {5, 0, 0}, {1, 0, 0}, false, {}},
        {"diagonal onto a corner", {0, 0, 0}, {-3, -3, 0}, {d, d, 0}, true, {-1, -1, 0}},
        {"box moved with its object", {10, 0, 0}, {0, 0, 0}, {1, 0, 0}, true, {9, 0, 0}},
        {"no direction", {0, 0, 0}, {-5, 0, 0}, {0, 0, 0}, false, {}},
        {"direction not a number", {0, 0, 0}, {-5, 0, 0}, {NAN, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        BoxObject box(c.position, {-1, -1, -1}, {1, 1, 1});
        // hit starts at 99s, so a reported hit must actually write the point.
        Vec3 hit{99, 99, 99};
        // The box is the unit cube ±1 about the position, and only forward hits count. Its edges
        // are inclusive: the ray at y = z = 1 grazes and hits, while y = 1.001 misses. A zero or
        // NaN direction reports no hit. On the diagonal case the ray from (-3, -3) along (d, d)
        // meets the corner (-1, -1) after a distance of 2√2.
        EXPECT_EQ(box.intersectRay(c.origin, c.direction, hit), c.hits) << c.name;
        if (c.hits) {
            expectNear(hit, c.hit, c.name);
        }
    }
}

TEST(SceneObject, RayAgainstTheObjectsHeight) {
    // The plane tested is y = 10, the object's height; the empty box plays no part.
    BoxObject object({0, 10, 0}, {}, {});
    const float d = std::sqrt(0.5f);
    Vec3 point;
    EXPECT_FALSE(object.intersectRayAtHeight({0, 20, 0}, {1, 0, 0}, point)) << "horizontal";
    // Dropping 10 in y along (0, -d, d) also moves 10 in z, giving (0, 10, 10).
    ASSERT_TRUE(object.intersectRayAtHeight({0, 20, 0}, {0, -d, d}, point));
    expectNear(point, {0, 10, 10}, "ahead");
    // From y = 0 going down, the plane y = 10 lies at t = -10, behind the origin, yet the point is
    // still returned.
    ASSERT_TRUE(object.intersectRayAtHeight({3, 0, 0}, {0, -1, 0}, point));
    expectNear(point, {3, 10, 0}, "behind the origin is not refused");
}

TEST(SceneObject, BoxRelationsAreStrict) {
    const BoxObject a({0, 0, 0}, {0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        Vec3 otherMin, otherMax;
        bool otherAbove, footprint, intersects;
    } cases[] = {
        {"above, clear of it", {0, 2, 0}, {1, 3, 1}, true, true, false},
        {"resting on the top face", {0, 1, 0}, {1, 2, 1}, false, true, false},
        {"above, touching in x only", {1, 2, 0}, {2, 3, 1}, false, false, false},
        {"above, touching in z only", {0, 2, 1}, {1, 3, 2}, false, false, false},
        {"beside, touching a side face", {1, 0, 0}, {2, 1, 1}, false, false, false},
        {"overlapping by half", {0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}, false, true, true},
        {"inside", {0.25f, 0.25f, 0.25f}, {0.75f, 0.75f, 0.75f}, false, true, true},
        {"below", {0, -3, 0}, {1, -2, 1}, false, true, false},
    };
    // Touching faces never count. Above means b's bottom is strictly higher than a's top, with
    // footprints overlapping strictly in both x and z. So a box resting on the top face is not
    // above, and a box sharing only x = 1 has no footprint overlap. Footprint and intersection
    // must give the same answer in both orders, and two boxes can never each be above the other.
    for (const Case& c : cases) {
        const BoxObject b({0, 0, 0}, c.otherMin, c.otherMax);
        EXPECT_EQ(b.isAbove(a), c.otherAbove) << c.name;
        EXPECT_FALSE(a.isAbove(b) && b.isAbove(a)) << c.name;
        EXPECT_EQ(b.overlapsFootprint(a), c.footprint) << c.name;
        EXPECT_EQ(a.overlapsFootprint(b), c.footprint) << c.name;
        EXPECT_EQ(b.intersectsBox(a), c.intersects) << c.name;
        EXPECT_EQ(a.intersectsBox(b), c.intersects) << c.name;
    }
    // The boxes are compared in world space.
    const BoxObject lowered({0, -3, 0}, {0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(lowered.intersectsBox(a));
    // Local y from 2.5 to 3.5 moved by -3 becomes -0.5 to 0.5, which overlaps a's 0 to 1.
    EXPECT_TRUE(BoxObject({0, -3, 0}, {0, 2.5f, 0}, {1, 3.5f, 1}).intersectsBox(a));
}
