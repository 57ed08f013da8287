/*
 * Tests the table scene's objects: terrain, sky box, card plane, shot clock, player zones and
 * lights. Most run against a recording device that logs each draw together with the device state
 * at that moment, so a test can check both the states during a draw and the states left
 * afterwards. ResourceScope supplies the resource manager and device, and TerrainFixture builds
 * the table as the game does before each terrain test. The helpers compare matrices within 1e-4,
 * vectors within 1e-3, and read a render state from a recorded draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/OVConfig.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CardPlaneObject.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/PlayerZone.h"
#include "engine/scene/SceneLight.h"
#include "engine/scene/ShadowVolume.h"
#include "engine/scene/ShotClockObject.h"
#include "engine/scene/SkyboxObject.h"
#include "engine/scene/TerrainObject.h"
#include "platform/gfx/RecordingDevice.h"
#include "rules/CMNPlayer.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/ResourceScope.h"

using gfx::RenderState;
using gfx::StageState;
using gfx::Vec3;

namespace {

// Compares element by element within an absolute 1e-4, since matrices built from float products
// seldom match bit for bit.
bool sameMatrix(const gfx::Matrix& a, const gfx::Matrix& b) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > 1e-4f) {
                return false;
            }
        }
    }
    return true;
}

// The label is added to each failing axis's message.
void expectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// Reads the state captured when the draw was recorded, not the device's current state.
uint32_t state(const gfx::RecordingDevice::Draw& draw, RenderState s) {
    return draw.state.get(s);
}

// The table as the client game sets it up: placed at (0, -1, 0), then
// initTerrain, a mode, and the device cycle's restore.
struct TerrainFixture : ::testing::Test {
    ResourceScope scope;
    TerrainObject terrain;

    // The box vertex buffer is made before the table's device objects, and the device is set
    // before initTerrain loads the mesh.
    void SetUp() override {
        scope.manager().createPlayerBoxVertexBuffer();
        terrain.device = &scope.device();
        terrain.setPosition(0, -1, 0);
        terrain.initTerrain();
        terrain.restoreDeviceObjects();
    }
};

}  // namespace

// --- Terrain ---------------------------------------------------------------------

TEST_F(TerrainFixture, InitTerrainRaisesScalesAndWhitensTheNormalTable) {
    EXPECT_EQ(terrain.tableMode, eTableNormal);
    EXPECT_EQ(terrain.tableMeshName, u"terrain.x");
    EXPECT_EQ(terrain.hoverSeat, -1);
    // setPosition gave y -1 and initTerrain moved it to -0.5, alongside the scale of 4.5.
    EXPECT_FLOAT_EQ(terrain.scale, 4.5f);
    EXPECT_FLOAT_EQ(terrain.position.y, -0.5f);
    EXPECT_TRUE(terrain.useOwnMaterial);
    EXPECT_FLOAT_EQ(terrain.ownMaterial.diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(terrain.ownMaterial.ambient.a, 1.0f);
    ASSERT_GE(terrain.meshIndex, 0) << "terrain.x is generated into the data folder";
    // Every player box texture must have loaded.
    for (int box : terrain.playerBoxTexture) {
        EXPECT_GE(box, 0);
    }
    // The model is stored a 4.5th of its size, half a unit up: drawn this way
    // the rim lies where the table is built, its felt up to height 12.
    Vec3 boxMin, boxMax;
    terrain.getWorldBox(boxMin, boxMax);
    expectNear(boxMin, {-600, -30, -420}, "table min");
    expectNear(boxMax, {380, 12, 440}, "table max");
}

TEST_F(TerrainFixture, SetModeLoadsTheSpeedFrogTableOnlyWhenTheNameChanges) {
    struct Case {
        int32_t mode;
        const char16_t* mesh;
    };
    // Mode 2 is not Speed Frog and falls back to terrain.x; the last case returns to Speed Frog to
    // show the mesh is loaded again after a change.
    const Case cases[] = {{eTableSpeedFrog, u"TerrainSF.x"},
                          {eTableNormal, u"terrain.x"},
                          {2, u"terrain.x"},
                          {eTableSpeedFrog, u"TerrainSF.x"}};
    for (const Case& c : cases) {
        terrain.setMode(c.mode);
        EXPECT_EQ(terrain.tableMode, c.mode);
        EXPECT_EQ(terrain.tableMeshName, c.mesh);
        EXPECT_EQ(terrain.meshFileName, c.mesh);
        // The test relies on the manager returning the same index when asked again for an already
        // loaded name.
        EXPECT_EQ(terrain.meshIndex, scope.manager().loadXMeshResource(c.mesh));
    }

    // The same mode again reloads nothing: a mark left in the index stays.
    terrain.meshIndex = 77;
    terrain.setMode(eTableSpeedFrog);
    EXPECT_EQ(terrain.meshIndex, 77);
}

TEST_F(TerrainFixture, TableDrawsUnderGreyAmbientWithAlphaTest) {
    auto& device = scope.recording();
    terrain.render(&device);
    ASSERT_FALSE(device.draws().empty());
    for (const auto& draw : device.draws()) {
        // Grey ambient is set only for the table's draws; 488 checks it is put back to 0 after
        // render.
        EXPECT_EQ(state(draw, RenderState::Ambient), 0xFFAAAAAAu);
        EXPECT_EQ(state(draw, RenderState::AlphaBlend), 1u);
        EXPECT_EQ(state(draw, RenderState::SrcBlend), static_cast<uint32_t>(gfx::Blend::SrcAlpha));
        EXPECT_EQ(state(draw, RenderState::DestBlend),
                  static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
        EXPECT_EQ(state(draw, RenderState::AlphaTest), 1u);
        EXPECT_EQ(state(draw, RenderState::AlphaRef), 8u);
        EXPECT_EQ(state(draw, RenderState::AlphaFunc),
                  static_cast<uint32_t>(gfx::Compare::GreaterEqual));
        EXPECT_EQ(state(draw, RenderState::Lighting), 1u);
        EXPECT_EQ(state(draw, RenderState::FogEnable), 0u);
        // Full red in the diffuse colour comes from the table's own white material.
        EXPECT_FLOAT_EQ(draw.state.material.diffuse.r, 1.0f);
    }
    EXPECT_EQ(device.renderState(RenderState::Ambient), 0u);
}

TEST_F(TerrainFixture, HoveredSeatShowsItsColouredBox) {
    struct Case {
        int32_t seat;
        const char16_t* texture;  // null: no box
        float x;
    };
    // Seats 1 to 3 have boxes 140 units apart on x (-487, -347, -207); seat 0 uses the green
    // texture at x 0; seats -1 and 9 draw no box.
    const Case cases[] = {{-1, nullptr, 0},
                          {1, u"PlayerBoxBlue.png", -487},
                          {2, u"PlayerBoxYellow.png", -347},
                          {3, u"PlayerBoxGreen.png", -207},
                          {0, u"PlayerBoxGreen.png", 0},
                          {9, nullptr, 0}};
    auto& device = scope.recording();
    terrain.render(&device);
    // The draw count with no hovered seat is the baseline: a shown box adds exactly one draw.
    const size_t tableDraws = device.draws().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        // Clears the log, so each case counts only its own render.
        device.forgetCalls();
        terrain.hoverSeat = c.seat;
        terrain.render(&device);
        if (!c.texture) {
            EXPECT_EQ(device.draws().size(), tableDraws);
            continue;
        }
        ASSERT_EQ(device.draws().size(), tableDraws + 1);
        const auto& box = device.draws().back();
        // The box is one quad drawn as a two-triangle strip with 32-byte vertices.
        EXPECT_EQ(box.primitive, gfx::Primitive::TriangleStrip);
        EXPECT_EQ(box.primitiveCount, 2u);
        EXPECT_EQ(box.stride, 32u);
        EXPECT_TRUE(sameMatrix(box.state.transforms[0], gfx::translation(c.x, 4.1f, 260)));
        EXPECT_EQ(box.state.textures[0],
                  scope.manager().getTexture(scope.manager().fetchTextureIndex(c.texture)));
        // The box is drawn unfiltered; the check after render shows the stage's min filter reads
        // anisotropic once it is done.
        EXPECT_EQ(box.state.get(0, StageState::MagFilter),
                  static_cast<uint32_t>(gfx::TexFilter::None));
        EXPECT_EQ(box.state.get(0, StageState::MinFilter),
                  static_cast<uint32_t>(gfx::TexFilter::None));
        EXPECT_EQ(state(box, RenderState::Ambient), 0u);
        EXPECT_EQ(state(box, RenderState::AlphaBlend), 1u);
        EXPECT_FLOAT_EQ(box.state.material.ambient.b, 1.0f);
        EXPECT_EQ(device.textureStageState(0, StageState::MinFilter),
                  static_cast<uint32_t>(gfx::TexFilter::Anisotropic));
    }
}

// --- Sky box -----------------------------------------------------------------------

TEST(SkyboxObject, ViewKeepsTheCameraTurnButNotItsPlace) {
    // An eye high above and behind the table, looking down at it.
    const gfx::Matrix cameraView = gfx::lookAtLH({-118, 490, -279}, {-118, 0, 0}, {0, 1, 0});
    const gfx::Matrix sky = SkyboxObject::skyView(cameraView);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(sky.m[r][c], cameraView.m[r][c]) << r << "," << c;
        }
    }
    // Row 3 holds the translation: it is replaced by (0, -0.3, 0), so the sky turns with the
    // camera but stays centred on the eye; m[3][3] is kept.
    EXPECT_EQ(sky.m[3][0], 0.0f);
    EXPECT_EQ(sky.m[3][1], -0.3f);
    EXPECT_EQ(sky.m[3][2], 0.0f);
    EXPECT_EQ(sky.m[3][3], cameraView.m[3][3]);
}

// Sky render draws with depth and lighting off and clamped addressing, then turns them back on,
// restores wrap addressing and sets the camera's own view again.
TEST(SkyboxObject, DrawsAroundTheEyeAndPutsTheSceneStatesBack) {
    ResourceScope scope;
    auto& device = scope.recording();
    GameCamera camera;
    camera.device = &device;
    camera.currentSlot = 0;
    camera.update();
    const gfx::Matrix cameraView = camera.current()->view;

    SkyboxObject sky;
    sky.camera = &camera;
    sky.device = &device;
    sky.setUp();
    // setUp gives scale 1000, yet the draw's world matrix ignores it.
    EXPECT_FLOAT_EQ(sky.scale, 1000.0f);
    EXPECT_FLOAT_EQ(sky.alpha, 1.0f);
    sky.restoreDeviceObjects();
    ASSERT_GE(sky.meshIndex, 0) << "skybox.x is generated into the data folder";

    sky.render(&device);
    ASSERT_FALSE(device.draws().empty());
    for (const auto& draw : device.draws()) {
        EXPECT_EQ(state(draw, RenderState::DepthTest), 0u);
        EXPECT_EQ(state(draw, RenderState::DepthWrite), 0u);
        EXPECT_EQ(state(draw, RenderState::Lighting), 0u);
        EXPECT_EQ(draw.state.get(0, StageState::AddressU),
                  static_cast<uint32_t>(gfx::TexAddress::Clamp));
        EXPECT_EQ(draw.state.get(0, StageState::AddressV),
                  static_cast<uint32_t>(gfx::TexAddress::Clamp));
        EXPECT_TRUE(sameMatrix(draw.state.transforms[0], gfx::translation(0, 2.3f, 0)))
            << "neither the object's scale nor its position is used";
        EXPECT_TRUE(sameMatrix(draw.state.transforms[1], SkyboxObject::skyView(cameraView)));
    }
    // The view left on the device is the camera's, not the sky's, so later draws use the right
    // view.
    EXPECT_TRUE(sameMatrix(device.transform(gfx::TransformKind::View), cameraView));
    EXPECT_EQ(device.renderState(RenderState::DepthTest), 1u);
    EXPECT_EQ(device.renderState(RenderState::DepthWrite), 1u);
    EXPECT_EQ(device.renderState(RenderState::Lighting), 1u);
    EXPECT_EQ(device.textureStageState(0, StageState::AddressU),
              static_cast<uint32_t>(gfx::TexAddress::Wrap));
    EXPECT_EQ(device.textureStageState(0, StageState::AddressV),
              static_cast<uint32_t>(gfx::TexAddress::Wrap));
}

// After the table, the sky goes only onto the far plane, under a depth test
// that passes where nothing was drawn; what it changed goes back as it was.
TEST(SkyboxObject, BehindTheTableDrawsOnTheFarPlaneAndPutsEveryStateBack) {
    // Every state the sky changes is first set to a value the sky would not use, so a missed
    // restore shows up in the before and after comparison.
    ResourceScope scope;
    auto& device = scope.recording();
    GameCamera camera;
    camera.device = &device;
    camera.currentSlot = 0;
    camera.update();
    const gfx::Matrix cameraView = camera.current()->view;
    SkyboxObject sky;
    sky.camera = &camera;
    sky.device = &device;
    sky.setUp();
    sky.restoreDeviceObjects();

    // The states a table leaves, none of them the sky's.
    const gfx::Matrix world = gfx::translation(1, 2, 3);
    device.setTransform(gfx::TransformKind::World, world);
    gfx::Material material;
    material.diffuse = {0.5f, 0.25f, 1, 1};
    device.setMaterial(material);
    auto texture = device.createTexture(4, 4, 1, 0, gfx::PixelFormat::A8R8G8B8, gfx::Pool::Managed);
    device.setTexture(0, texture.get());
    // A viewport with maxZ 0.5 shows that the sky restores the caller's viewport rather than a
    // default one.
    gfx::Viewport viewport = device.viewport();
    viewport.maxZ = 0.5f;
    ASSERT_TRUE(device.setViewport(viewport));
    // Less differs from the LessEqual the sky uses, so the change and its restore are both
    // visible.
    device.setRenderState(RenderState::DepthFunc, gfx::Compare::Less);
    device.setRenderState(RenderState::Lighting, true);
    const gfx::DeviceState before = device.state();

    sky.renderBehind(&device);
    ASSERT_FALSE(device.draws().empty());
    for (const auto& draw : device.draws()) {
        EXPECT_EQ(state(draw, RenderState::DepthTest), 1u);
        EXPECT_EQ(state(draw, RenderState::DepthFunc),
                  static_cast<uint32_t>(gfx::Compare::LessEqual));
        EXPECT_EQ(state(draw, RenderState::DepthWrite), 0u);
        EXPECT_EQ(state(draw, RenderState::Lighting), 0u);
        // With minZ and maxZ both 1, every sky fragment lands at depth 1.0, and LessEqual passes
        // only where the depth buffer still holds its cleared 1.0.
        EXPECT_EQ(draw.state.viewport.minZ, 1.0f);
        EXPECT_EQ(draw.state.viewport.maxZ, 1.0f);
        EXPECT_EQ(draw.state.viewport.width, viewport.width);
        EXPECT_EQ(draw.state.get(0, StageState::AddressU),
                  static_cast<uint32_t>(gfx::TexAddress::Clamp));
        EXPECT_TRUE(sameMatrix(draw.state.transforms[0], gfx::translation(0, 2.3f, 0)));
        EXPECT_TRUE(sameMatrix(draw.state.transforms[1], SkyboxObject::skyView(cameraView)));
    }
    const gfx::DeviceState after = device.state();
    // The viewport is compared byte for byte, including its floats.
    EXPECT_EQ(std::memcmp(&after.viewport, &before.viewport, sizeof before.viewport), 0);
    for (const RenderState s : {RenderState::DepthTest, RenderState::DepthFunc,
                                RenderState::DepthWrite, RenderState::Lighting}) {
        EXPECT_EQ(after.get(s), before.get(s)) << static_cast<int>(s);
    }
    for (const StageState s : {StageState::AddressU, StageState::AddressV}) {
        EXPECT_EQ(after.get(0, s), before.get(0, s));
    }
    EXPECT_TRUE(sameMatrix(after.transforms[0], world));
    EXPECT_TRUE(sameMatrix(after.transforms[1], before.transforms[1]));
    EXPECT_EQ(std::memcmp(&after.material, &material, sizeof material), 0);
    EXPECT_EQ(after.textures[0], texture.get());
    // The texture is declared after the scope and is destroyed first, so the binding is cleared
    // before that.
    device.setTexture(0, nullptr);
}

// What the table is drawn after: the states the sky leaves, without a draw.
TEST(SkyboxObject, StatesAfterSkyAreThoseRenderLeaves) {
    // This sky has no device pointer: setStatesAfterSky takes the device as an argument, and
    // render receives it too.
    ResourceScope scope;
    auto& device = scope.recording();
    GameCamera camera;
    camera.device = &device;
    camera.currentSlot = 0;
    camera.update();
    SkyboxObject sky;
    sky.camera = &camera;
    sky.setUp();
    sky.restoreDeviceObjects();
    // These values are the opposite of what the sky leaves, so the check shows that
    // setStatesAfterSky changed them.
    device.setRenderState(RenderState::DepthTest, false);
    device.setRenderState(RenderState::DepthWrite, false);
    device.setRenderState(RenderState::Lighting, false);
    device.setTransform(gfx::TransformKind::View, gfx::translation(5, 5, 5));
    sky.setStatesAfterSky(device);
    EXPECT_TRUE(device.draws().empty());
    const gfx::DeviceState set = device.state();
    sky.render(&device);
    const gfx::DeviceState rendered = device.state();
    for (const RenderState s :
         {RenderState::DepthTest, RenderState::DepthWrite, RenderState::Lighting}) {
        EXPECT_EQ(set.get(s), 1u);
        EXPECT_EQ(rendered.get(s), 1u);
    }
    // The (5, 5, 5) view set above is replaced by the camera's view.
    EXPECT_TRUE(sameMatrix(set.transforms[1], camera.current()->view));
    EXPECT_TRUE(sameMatrix(rendered.transforms[1], camera.current()->view));
    EXPECT_EQ(set.get(0, StageState::AddressU), rendered.get(0, StageState::AddressU));
    EXPECT_EQ(set.get(0, StageState::AddressV), rendered.get(0, StageState::AddressV));
}

// --- Card plane ---------------------------------------------------------------------

TEST(CardPlaneObject, DriftsFiveUnitsASecondAndDrawsOnlyItsShadow) {
    // Clearing the config leaves cfgUseStencilShadow unset, which leaves the shadow off.
    gConfig.clearConfig();
    ResourceScope scope;
    auto& device = scope.recording();
    CardPlaneObject plane;
    plane.device = &device;
    plane.restoreDeviceObjects();
    EXPECT_FLOAT_EQ(plane.alpha, 0.9f);
    ASSERT_GE(plane.meshIndex, 0);
    EXPECT_EQ(plane.shadow, nullptr) << "stencil shadows are off by default";

    plane.velocity = {100, 100, 100};
    plane.setPosition(10, 200, 30);
    // Half a second moves x by 2.5, from 10 to 12.5; y and z stay put despite the velocity of 100
    // on every axis.
    plane.update(0.5f);
    expectNear(plane.position, {12.5f, 200, 30}, "drift");

    plane.render(&device);
    EXPECT_TRUE(device.draws().empty()) << "the model itself is never drawn";

    // With the option on, restoreDeviceObjects builds the shadow volume.
    gConfig.setConfigValue(u"cfgUseStencilShadow", u"1");
    plane.restoreDeviceObjects();
    ASSERT_NE(plane.shadow, nullptr);
    EXPECT_GT(plane.shadow->getVertexCount(), 0);
    plane.render(&device);
    ASSERT_EQ(device.draws().size(), 3u) << "two stencil passes and the darkening quad";
    EXPECT_EQ(state(device.draws()[0], RenderState::StencilEnable), 1u);

    // Invalidation drops the shadow's quad and the mesh index, returning it to -1.
    plane.invalidateDeviceObjects();
    EXPECT_FALSE(plane.shadow->hasShadowQuad());
    EXPECT_EQ(plane.meshIndex, -1);
    // Clears the option so that later tests start with shadows off.
    gConfig.clearConfig();
}

// --- Shot clock -----------------------------------------------------------------------

TEST(ShotClockObject, DrawsTheClockThenTheSecondsInYellowAboveIt) {
    // RecordingSceneGame records each text request and counts how often the time left is read.
    ResourceScope scope;
    auto& device = scope.recording();
    RecordingSceneGame game;
    game.device = &device;
    game.timeLeft = 42;
    ShotClockObject clock;
    clock.device = &device;
    clock.game = &game;
    clock.setPosition(100, 10, 50);
    clock.restoreDeviceObjects();
    EXPECT_FLOAT_EQ(clock.scale, 0.3f);
    EXPECT_FLOAT_EQ(clock.alpha, 0.8f);
    ASSERT_GE(clock.meshIndex, 0);

    clock.render(&device);
    EXPECT_FALSE(device.draws().empty()) << "the clock model";
    ASSERT_EQ(game.texts.size(), 1u);
    EXPECT_EQ(game.texts[0].text, u"42");
    EXPECT_EQ(game.texts[0].style, SceneGame::kText3DSmall);
    EXPECT_TRUE(
        sameMatrix(game.texts[0].world, gfx::scaling(3, 3, 3) * gfx::translation(98, 39, 43)));
    const gfx::ColorValue yellow = game.texts[0].material.diffuse;
    EXPECT_FLOAT_EQ(yellow.r, 1);
    EXPECT_FLOAT_EQ(yellow.g, 1);
    EXPECT_FLOAT_EQ(yellow.b, 0);
    // The text's alpha equals the clock's alpha of 0.8.
    EXPECT_FLOAT_EQ(yellow.a, 0.8f);

    // At scale 1 the text is not enlarged.
    clock.setScale(1.0f);
    game.timeLeft = 7;
    clock.render(&device);
    ASSERT_EQ(game.texts.size(), 2u);
    EXPECT_EQ(game.texts[1].text, u"7");
    EXPECT_TRUE(sameMatrix(game.texts[1].world, gfx::translation(98, 39, 43)));

    // Without a game there is nothing to ask.
    clock.game = nullptr;
    clock.render(&device);
    // Two calls come from the two renders with a game; the third render did not ask.
    EXPECT_EQ(game.timeLeftCalls, 2);
}

// --- Player zones -----------------------------------------------------------------------

TEST(PlayerZone, EachSeatHasItsFixedBoxOnTheTable) {
    struct Case {
        int seat;  // as the player has it
        int32_t zoneSeat;
        float left;  // box x minimum
    };
    // Seats 1 to 3 start 140 apart on x, and seat 0 starts at -62.5; seats 4 and 255 get no zone
    // seat (-1).
    const Case cases[] = {{0, 0, -62.5f},  {1, 1, -549.5f}, {2, 2, -409.5f},
                          {3, 3, -269.5f}, {255, -1, 0},    {4, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        CMNPlayer player;
        player.setSeat(static_cast<uint8_t>(c.seat));
        PlayerZone zone;
        zone.setPosition(-300, 0, 100);  // the box does not follow the position
        zone.setPlayer(&player);
        EXPECT_EQ(zone.kind, eSceneObjectPlayerZone);
        EXPECT_EQ(zone.zonePlayer, &player);
        EXPECT_EQ(zone.seat, c.zoneSeat);
        Vec3 boxMin, boxMax;
        zone.getWorldBox(boxMin, boxMax);
        // Without a seat the world box collapses to the zone's position.
        if (c.zoneSeat < 0) {
            expectNear(boxMin, zone.position, "no seat: empty box");
            expectNear(boxMax, zone.position, "no seat: empty box");
            continue;
        }
        expectNear(boxMin, {c.left, 4.1f, 155}, "min");
        // Each box is 125 wide, 5 high and 210 deep; its centre x (left + 62.5) gives the table's
        // hover box positions -487, -347, -207 and 0, and its centre z is 260.
        expectNear(boxMax, {c.left + 125, 9.1f, 365}, "max");

        // The local box is the world box less the zone's position.
        zone.computeBoundingBox();
        expectNear(zone.localBoxMin, boxMin - zone.position, "local min");
        expectNear(zone.localBoxMax, boxMax - zone.position, "local max");

        // A ray straight down into the middle of the box picks the zone.
        Vec3 hit;
        // A ray from y 300 at the box's centre meets the top face, at y 9.1.
        EXPECT_TRUE(zone.intersectRay({c.left + 62.5f, 300, 260}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.y, 9.1f, 1e-4f);
    }

    PlayerZone empty;
    empty.setPlayer(nullptr);
    EXPECT_EQ(empty.seat, -1);
    EXPECT_EQ(empty.zonePlayer, nullptr);
}

// Removing the marker marks it dead and clears the pointer; a second removal does nothing;
// destroying the zone marks a marker still attached as dead.
TEST(PlayerZone, ItsMarkerIsMarkedDeadWhenRemovedOrWhenTheZoneGoes) {
    // Both markers are declared outside the block, so they outlive the zone and can be checked
    // after it is gone.
    SceneObject first, second;
    {
        PlayerZone zone;
        zone.attachedMarker = &first;
        zone.removeAttachedMarker(ScenePointer{});
        EXPECT_TRUE(first.dead);
        EXPECT_EQ(zone.attachedMarker, nullptr);
        zone.removeAttachedMarker(ScenePointer{});  // nothing attached: nothing happens
        zone.attachedMarker = &second;
        EXPECT_FALSE(second.dead);
    }
    EXPECT_TRUE(second.dead);
}

// --- Lights ----------------------------------------------------------------------------

TEST(SceneLight, BuildsAPointLightAndSwitchesItsDeviceSlot) {
    // A point light built from the object's position, facing and colour, sent to a device slot
    // only once lightIndex is set.
    ResourceScope scope;
    auto& device = scope.recording();
    SceneLight light;
    light.device = &device;
    light.setPosition(10, 400, -20);
    light.facing = {0, -2, 0};
    // Only red is changed; green reads 1.0 and alpha 0 in the built record.
    light.lightColour[0] = 0.5f;
    light.buildLight();
    EXPECT_FLOAT_EQ(light.alpha, 0.9f);
    EXPECT_FLOAT_EQ(light.scale, 0.3f);
    const gfx::Light& record = light.lightRecord;
    EXPECT_EQ(record.type, gfx::LightType::Point);
    EXPECT_FLOAT_EQ(record.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(record.diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(record.diffuse.a, 0.0f);
    expectNear(record.position, {10, 400, -20}, "position");
    // The facing (0, -2, 0) is normalised to unit length.
    expectNear(record.direction, {0, -1, 0}, "direction");
    EXPECT_FLOAT_EQ(record.range, 2000.0f);
    EXPECT_FLOAT_EQ(record.attenuation0, 0.0f);
    // Only linear attenuation is used: constant and quadratic are 0.
    EXPECT_FLOAT_EQ(record.attenuation1, 0.00005f);
    EXPECT_FLOAT_EQ(record.attenuation2, 0.0f);
    EXPECT_FLOAT_EQ(record.specular.r, 0.0f);

    // Without a device index no device light is touched.
    light.restoreDeviceObjects();
    light.setEnabled(true);
    for (uint32_t i = 0; i < gfx::kMaxLights; ++i) {
        EXPECT_FALSE(device.isLightEnabled(i));
    }

    // With index 2, restoreDeviceObjects writes the record into device slot 2, and setEnabled then
    // switches that slot.
    light.lightIndex = 2;
    light.restoreDeviceObjects();
    gfx::Light set;
    ASSERT_TRUE(device.light(2, set));
    EXPECT_FLOAT_EQ(set.range, 2000.0f);
    EXPECT_FLOAT_EQ(set.attenuation1, 0.00005f);
    light.setEnabled(true);
    EXPECT_TRUE(light.enabled);
    EXPECT_TRUE(device.isLightEnabled(2));
    light.setEnabled(false);
    EXPECT_FALSE(light.enabled);
    EXPECT_FALSE(device.isLightEnabled(2));
}

// Any loaded model works here; the shot clock's model is used.
TEST(SceneLight, ItsModelIsDrawnUnlit) {
    ResourceScope scope;
    auto& device = scope.recording();
    SceneLight light;
    light.device = &device;
    light.setMesh(u"shotclock.x");
    light.render(&device);
    ASSERT_FALSE(device.draws().empty());
    for (const auto& draw : device.draws()) {
        EXPECT_EQ(state(draw, RenderState::Lighting), 0u);
    }
    // Lighting, turned off for the model's draws, is on again after render.
    EXPECT_EQ(device.renderState(RenderState::Lighting), 1u);
}
