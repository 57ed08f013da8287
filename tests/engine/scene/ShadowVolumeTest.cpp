/*
 * Checks ShadowVolume against a recording device that logs each draw together with the device
 * state at that moment. build turns the light-facing faces of a mesh into silhouette edges, and
 * each edge into six positions extruded away from the light. renderVolume draws two stencil passes
 * with the owner's world matrix, and renderShadow then draws a darkening quad over the pixels the
 * stencil marked. A SceneObject creates its volume only when the stencil-shadow setting is on, and
 * rebuilds the quad when device objects are restored. Meshes come from makeSceneMesh, so only
 * their positions and indices matter here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/OVConfig.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/ShadowVolume.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/engine/scene/SceneTestMeshes.h"

using gfx::Compare;
using gfx::Cull;
using gfx::RenderState;
using gfx::StencilOp;
using gfx::Vec3;

namespace {

// The light is 150 units up the y axis, above the square at y = 0, so a face wound 0, 1, 2 on that
// square faces it.
const Vec3 kLightAbove{0, 150, 0};

// Exact comparison is enough because every expected position is a whole number or a sum of whole
// numbers.
bool same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Positions on the floor of the unit square: 0 (0,0,0), 1 (1,0,0), 2 (0,0,1),
// 3 (1,0,1); 4 and 5 repeat 1 and 2 under other indices.
const std::vector<Vec3> kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1},
                                   {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};

}  // namespace

// Each kept edge costs six positions. One lit triangle has three edges, giving 18. Two triangles
// sharing edge (1, 2) by index keep four edges, giving 24. The same corners under indices 4 and 5
// count as different edges, so all six stay, giving 36. A face turned away gives none.
TEST(ShadowVolume, SilhouetteEdgesOfLitFaces) {
    struct Case {
        const char* name;
        std::vector<Vec3> positions;
        std::vector<uint16_t> indices;
        // The expected getVertexCount after a single build.
        int positionCount;
    } cases[] = {
        {"one triangle facing the light", kSquare, {0, 1, 2}, 18},
        {"the same triangle facing away", kSquare, {0, 2, 1}, 0},
        {"two lit triangles sharing an edge by index", kSquare, {0, 1, 2, 1, 3, 2}, 24},
        {"the same edge under other indices does not cancel", kSquare, {0, 1, 2, 4, 3, 5}, 36},
        {"a face edge-on to the light counts as lit",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {0, 1, 2},
         18},
    };
    // build is given only a mesh and a light position, so the device here only backs the mesh
    // buffers.
    gfx::RecordingDevice device;
    for (const Case& c : cases) {
        auto mesh = makeSceneMesh(device, c.positions, c.indices);
        ASSERT_NE(mesh, nullptr) << c.name;
        ShadowVolume volume;
        // build reports success in every case, including the face turned away that yields no
        // edges.
        EXPECT_TRUE(volume.build(*mesh, kLightAbove));
        EXPECT_EQ(volume.getVertexCount(), c.positionCount) << c.name;
    }
}

TEST(ShadowVolume, EachEdgeBecomesTwoTrianglesExtrudedAwayFromTheLight) {
    gfx::RecordingDevice device;
    auto mesh = makeSceneMesh(device, kSquare, {0, 1, 2, 1, 3, 2});
    ShadowVolume volume;
    volume.build(*mesh, kLightAbove);
    ASSERT_EQ(volume.getVertexCount(), 24);
    // The shared edge (1, 2) cancels against (2, 1): the last edge takes its
    // place, so the list is (0, 1), (3, 2), (2, 0), (1, 3).
    const int order[4][2] = {{0, 1}, {3, 2}, {2, 0}, {1, 3}};
    // Extrusion moves each edge 1500 units straight down, directly away from the light above.
    const Vec3 down{0, -1500, 0};
    const Vec3* v = volume.getVertices();
    for (int e = 0; e < 4; ++e) {
        const Vec3 p1 = kSquare[order[e][0]], p2 = kSquare[order[e][1]];
        // Edge e fills positions 6e to 6e+5 as two triangles: (p1, p2, p1 below) and (p2, p2
        // below, p1 below).
        const Vec3 expected[6] = {p1, p2, p1 + down, p2, p2 + down, p1 + down};
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(same(v[e * 6 + i], expected[i])) << "edge " << e << " position " << i;
        }
    }
}

TEST(ShadowVolume, BuildAppendsUntilResetAndStopsAtTheArrayEnd) {
    gfx::RecordingDevice device;
    auto triangle = makeSceneMesh(device, kSquare, {0, 1, 2});
    ShadowVolume volume;
    EXPECT_EQ(volume.getVertexCount(), 0);
    volume.build(*triangle, kLightAbove);
    volume.build(*triangle, kLightAbove);
    // A second build without a reset appends: 18 + 18 = 36.
    EXPECT_EQ(volume.getVertexCount(), 36);
    volume.reset();
    EXPECT_EQ(volume.getVertexCount(), 0);

    // 450 separate lit triangles: 1350 edges, 8100 positions for an array of
    // 8096. The build keeps the 1349 edges that fit, whole.
    std::vector<Vec3> positions;
    std::vector<uint16_t> indices;
    for (int t = 0; t < 450; ++t) {
        const float x = static_cast<float>(t) * 2;
        positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 0, 1}});
        // Each triangle owns three fresh indices, so no edge is shared and every edge of every
        // triangle survives.
        const auto base = static_cast<uint16_t>(t * 3);
        indices.insert(indices.end(),
                       {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    }
    auto many = makeSceneMesh(device, positions, indices);
    ASSERT_NE(many, nullptr);
    volume.build(*many, kLightAbove);
    // 8094 = 1349 × 6. The 1350th edge would need positions 8094 to 8099, beyond the 8096 that
    // fit, so it is left out whole rather than split.
    EXPECT_EQ(volume.getVertexCount(), 8094);
    // The last edge kept is the second of triangle 449, from (899, 0, 0) to (898, 0, 1).
    const Vec3* last = volume.getVertices() + 8088;
    // Triangle 449 starts at x = 898, so its corners are (898,0,0), (899,0,0) and (898,0,1). Its
    // second edge runs from the second corner to the third.
    EXPECT_TRUE(same(last[0], (Vec3{899, 0, 0})));
    EXPECT_TRUE(same(last[1], (Vec3{898, 0, 1})));
    volume.build(*many, kLightAbove);
    EXPECT_EQ(volume.getVertexCount(), 8094) << "a full volume takes nothing more";
}

TEST(ShadowVolume, FacesNamingMissingVerticesAreSkipped) {
    gfx::RecordingDevice device;
    // The index buffer is filled after creation, so a broken mesh can reach
    // the build: face 1 names vertex 9 of 3.
    auto mesh = makeSceneMesh(device, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 9, 2});
    ASSERT_NE(mesh, nullptr);
    ShadowVolume volume;
    volume.build(*mesh, kLightAbove);
    // Only face 0 builds, giving 18 positions. The face naming vertex 9 adds nothing and does not
    // fail the build.
    EXPECT_EQ(volume.getVertexCount(), 18);
}

namespace {

// The owner's translation, scale of 2 and yaw of 0.5 make the expected world matrix far from
// identity, so the test shows the stencil passes really use it.
struct ShadowDraw : ::testing::Test {
    // The 800 × 600 back buffer is passed again to createShadowQuad, and the quad corners checked
    // later come from these numbers.
    gfx::RecordingDevice device{800, 600};
    SceneObject owner;
    ShadowVolume volume;

    void SetUp() override {
        owner.position = {10, 20, 30};
        owner.scale = 2;
        owner.yaw = 0.5f;
        // The mesh is freed at the end of SetUp, yet renderVolume still draws six triangles per
        // pass, so the volume keeps the extruded positions itself.
        auto mesh = makeSceneMesh(device, kSquare, {0, 1, 2});
        volume.build(*mesh, kLightAbove);
        ASSERT_TRUE(volume.createShadowQuad(device, 800, 600));
    }
};

// Allows 1e-5 per element, because the expected world matrix is rebuilt here from trigonometry and
// products whose rounding may differ.
bool sameMatrix(const gfx::Matrix& a, const gfx::Matrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-5f) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST_F(ShadowDraw, StencilPassesThenTheDarkeningQuadWithItsColourOnly) {
    // A texture left bound by the object drawn before.
    auto texture = device.createTexture(4, 4, 1, 0, gfx::PixelFormat::A8R8G8B8, gfx::Pool::Managed);
    device.setTexture(0, texture.get());

    volume.renderVolume(device, owner);
    volume.renderShadow(device);
    const auto& draws = device.draws();
    // There are three draws: the two stencil passes over the volume, then the quad.
    ASSERT_EQ(draws.size(), 3u);

    // Applied left to right: yaw first, then the scale of 2, then the move to (10, 20, 30).
    const gfx::Matrix world = gfx::rotationYawPitchRoll(0.5f, 0, 0) * gfx::scaling(2, 2, 2) *
                              gfx::translation(10, 20, 30);
    // In both passes depth writes are off and the stencil test always passes with reference 1.
    // Blending is Zero/One, so the colour buffer stays as it was and only the stencil counts
    // change.
    for (int pass = 0; pass < 2; ++pass) {
        const gfx::DeviceState& s = draws[pass].state;
        EXPECT_EQ(draws[pass].primitive, gfx::Primitive::TriangleList);
        EXPECT_EQ(draws[pass].primitiveCount, 6u);
        EXPECT_EQ(draws[pass].vertexFormat, gfx::vf::kXyz);
        EXPECT_TRUE(sameMatrix(s.transforms[0], world));
        EXPECT_EQ(s.get(RenderState::DepthWrite), 0u);
        EXPECT_EQ(s.get(RenderState::StencilEnable), 1u);
        EXPECT_EQ(s.get(RenderState::ShadeMode), static_cast<uint32_t>(gfx::Shade::Flat));
        EXPECT_EQ(s.get(RenderState::StencilFunc), static_cast<uint32_t>(Compare::Always));
        EXPECT_EQ(s.get(RenderState::StencilRef), 1u);
        EXPECT_EQ(s.get(RenderState::AlphaBlend), 1u);
        EXPECT_EQ(s.get(RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::Zero));
        EXPECT_EQ(s.get(RenderState::DestBlend), static_cast<uint32_t>(gfx::Blend::One));
    }
    // The passes differ only in culling and stencil operation. The first culls counter-clockwise
    // faces and increments; the second culls clockwise faces and decrements. A pixel's stencil
    // count is therefore the increments of one pass minus the decrements of the other.
    EXPECT_EQ(draws[0].state.get(RenderState::CullMode),
              static_cast<uint32_t>(Cull::CounterClockwise));
    EXPECT_EQ(draws[0].state.get(RenderState::StencilPass), static_cast<uint32_t>(StencilOp::Incr));
    EXPECT_EQ(draws[1].state.get(RenderState::CullMode), static_cast<uint32_t>(Cull::Clockwise));
    EXPECT_EQ(draws[1].state.get(RenderState::StencilPass), static_cast<uint32_t>(StencilOp::Decr));

    const gfx::RecordingDevice::Draw& quad = draws[2];
    // The quad is a strip of two triangles with 20 bytes per vertex. It draws with depth testing
    // off, only where reference 1 is LessEqual the stored count, and blends by its own alpha.
    EXPECT_EQ(quad.primitive, gfx::Primitive::TriangleStrip);
    EXPECT_EQ(quad.primitiveCount, 2u);
    EXPECT_EQ(quad.stride, 20u);
    EXPECT_EQ(quad.state.textures[0], nullptr) << "the bound texture must not modulate the quad";
    EXPECT_EQ(quad.state.get(RenderState::DepthTest), 0u);
    EXPECT_EQ(quad.state.get(RenderState::StencilEnable), 1u);
    EXPECT_EQ(quad.state.get(RenderState::StencilFunc), static_cast<uint32_t>(Compare::LessEqual));
    EXPECT_EQ(quad.state.get(RenderState::StencilRef), 1u);
    EXPECT_EQ(quad.state.get(RenderState::StencilPass), static_cast<uint32_t>(StencilOp::Keep));
    EXPECT_EQ(quad.state.get(RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    EXPECT_EQ(quad.state.get(RenderState::DestBlend),
              static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
    // Corners are in back-buffer pixels with y growing downward: bottom-left, top-left,
    // bottom-right, top-right. Corner 2 is therefore (width, height).
    const Vec3 corners[4] = {{0, 600, 0}, {0, 0, 0}, {800, 600, 0}, {800, 0, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(same(gfx::RecordingDevice::position(quad, i), corners[i])) << i;
        // 0x30000000 is black with alpha 48, so each colour channel becomes c × (1 − 48/255).
        // White turns into 207.
        EXPECT_EQ(gfx::RecordingDevice::diffuse(quad, i), 0x30000000u) << i;
    }

    // Afterwards the scene's states hold again, apart from what the quad
    // leaves for the next object (blending).
    const gfx::DeviceState after = device.state();
    EXPECT_EQ(after.get(RenderState::DepthTest), 1u);
    EXPECT_EQ(after.get(RenderState::DepthWrite), 1u);
    EXPECT_EQ(after.get(RenderState::StencilEnable), 0u);
    EXPECT_EQ(after.get(RenderState::ShadeMode), static_cast<uint32_t>(gfx::Shade::Gouraud));
    EXPECT_EQ(after.get(RenderState::CullMode), static_cast<uint32_t>(Cull::CounterClockwise));
    EXPECT_EQ(after.get(RenderState::AlphaBlend), 1u);
}

// After reset the volume has no positions, so renderVolume draws nothing. After releaseShadowQuad
// there is no quad, so renderShadow draws nothing too, and neither call fails.
TEST_F(ShadowDraw, NothingIsDrawnWithoutAVolumeOrAQuad) {
    volume.reset();
    volume.renderVolume(device, owner);
    EXPECT_TRUE(device.draws().empty());
    volume.releaseShadowQuad();
    volume.renderShadow(device);
    EXPECT_TRUE(device.draws().empty());
}

TEST(ShadowVolumeOwner, CreatedOnlyWithStencilShadowsOnAndRequadedOnRestore) {
    // gConfig is global, so it is cleared both before and after the test to keep the setting from
    // reaching other tests.
    gConfig.clearConfig();
    gfx::RecordingDevice device(640, 480);
    SceneObject object;
    // createShadowVolume takes no device argument; the object uses this field.
    object.device = &device;
    EXPECT_FALSE(object.createShadowVolume()) << "off by default";
    EXPECT_EQ(object.shadow, nullptr);

    // The setting is stored as the UTF-16 string "1", and only after that does creation succeed.
    gConfig.setConfigValue(u"cfgUseStencilShadow", u"1");
    ASSERT_TRUE(object.createShadowVolume());
    ASSERT_NE(object.shadow, nullptr);
    EXPECT_TRUE(object.shadow->hasShadowQuad());

    // A device reset to a new size: the quad must cover the new back buffer.
    gfx::PresentParams params = device.presentParams();
    params.backBufferWidth = 1000;
    params.backBufferHeight = 700;
    // The order matters: invalidate before the device reset, then restore after it. The restore
    // rebuilds the quad at the new back-buffer size.
    object.invalidateDeviceObjects();
    ASSERT_TRUE(device.reset(params));
    object.restoreDeviceObjects();
    object.shadow->renderShadow(device);
    ASSERT_EQ(device.draws().size(), 1u);
    // Corner 2 of the strip is (width, height), now (1000, 700) rather than the original 640 ×
    // 480.
    EXPECT_TRUE(same(gfx::RecordingDevice::position(device.draws()[0], 2), (Vec3{1000, 700, 0})));
    gConfig.clearConfig();
}
