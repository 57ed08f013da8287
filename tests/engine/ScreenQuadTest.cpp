/*
 * Checks how screen quads and the full-screen overlay turn into draws on a recording device. Each
 * test points a UIQuadManager or UIOverlayQuad at the scope's device and runs initDeviceObjects,
 * then restoreDeviceObjects, before render. The recording is cleared before render so that only
 * render's draws are inspected. Vertices are read back from a draw's raw vertex bytes. Overlay
 * fades advance only when a test stores a new gAppTime and calls frameMove.
 */
#include <gtest/gtest.h>

#include "core/AppClock.h"
#include "engine/ScreenVertex.h"
#include "engine/UIOverlayQuad.h"
#include "engine/UIQuadManager.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/ResourceScope.h"

namespace {

// Views the bytes a draw recorded as consecutive ScreenVertex records and returns the i-th one.
const ScreenVertex& vertexOf(const gfx::RecordingDevice::Draw& draw, size_t i) {
    return reinterpret_cast<const ScreenVertex*>(draw.vertices.data())[i];
}

class ScreenQuadTest : public ::testing::Test {
protected:
    // Init, restore and draw a quad; the draw it made.
    const gfx::RecordingDevice::Draw* drawQuad(UIQuadManager& quad) {
        quad.device = &scope.device();
        EXPECT_EQ(quad.initDeviceObjects(), 0);
        EXPECT_EQ(quad.restoreDeviceObjects(), 0);
        // Calls made during init and restore are dropped here, so the returned draw can only come
        // from render; a quad that draws nothing yields nullptr.
        scope.recording().forgetCalls();
        quad.render();
        return scope.recording().draws().empty() ? nullptr : &scope.recording().draws().back();
    }

    ResourceScope scope;
    // Every test starts with the application clock at 10.0 seconds, so the fade times below are
    // offsets from that value.
    AppClockScope clock{10.0};
};

}  // namespace

TEST_F(ScreenQuadTest, EdgesLieOnPixelBoundariesWithTheQuadsAlpha) {
    UIQuadManager quad;
    // Left 10, right 110, top 20, bottom 40, the full 0 to 1 texture range and no extra rows; each
    // edge is expected half a pixel up and left, so 10 becomes 9.5 and 40 becomes 39.5.
    quad.setQuad(u"menubuttonnormal.png", 10, 110, 20, 40, 0, 1, 0, 1, 0);
    const auto* draw = drawQuad(quad);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitive, gfx::Primitive::TriangleList);
    EXPECT_EQ(draw->primitiveCount, 2u);
    // Twenty-eight bytes per vertex: the seven 4-byte fields read back below.
    EXPECT_EQ(draw->stride, 28u);
    // Two triangles sharing the diagonal from top-left to bottom-right: bottom-left, top-left,
    // bottom-right, then top-right, bottom-right, top-left, each with its matching texture corner.
    const struct {
        float x, y, u, v;
    } expected[6] = {{9.5f, 39.5f, 0, 1},   {9.5f, 19.5f, 0, 0},   {109.5f, 39.5f, 1, 1},
                     {109.5f, 19.5f, 1, 0}, {109.5f, 39.5f, 1, 1}, {9.5f, 19.5f, 0, 0}};
    for (size_t i = 0; i < 6; ++i) {
        const ScreenVertex& v = vertexOf(*draw, i);
        EXPECT_FLOAT_EQ(v.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v.y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v.u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v.v, expected[i].v) << i;
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(v.rhw, 1.0f);
        EXPECT_EQ(v.color, 0xD2FFFFFFu) << i;  // alpha 210
    }
    // These are the states captured with the draw itself: blending on, depth test and lighting off
    // while the quad is drawn.
    EXPECT_EQ(draw->state.get(gfx::RenderState::AlphaBlend), 1u);
    EXPECT_EQ(draw->state.get(gfx::RenderState::DepthTest), 0u);
    EXPECT_EQ(draw->state.get(gfx::RenderState::Lighting), 0u);
    // Depth test and lighting come back for the 3D scene.
    EXPECT_EQ(scope.device().renderState(gfx::RenderState::DepthTest), 1u);
    EXPECT_EQ(scope.device().renderState(gfx::RenderState::Lighting), 1u);
}

TEST_F(ScreenQuadTest, ExtraRowsStackDownwardAndNeverOverrunTheBuffer) {
    UIQuadManager quad;
    // Two extra rows under a 16 by 16 quad give three rows and six triangles.
    quad.setQuad(u"menubuttonnormal.png", 0, 16, 0, 16, 0, 1, 0, 1, 2);
    const auto* draw = drawQuad(quad);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->primitiveCount, 6u);
    for (size_t row = 0; row < 3; ++row) {
        // Row r spans 16r to 16(r+1), both shifted half a pixel, so row 2 runs from 31.5 to 47.5;
        // every row repeats the full texture, with v at 1 on its bottom-left corner.
        EXPECT_FLOAT_EQ(vertexOf(*draw, 6 * row + 1).y, 16.0f * row - 0.5f);
        EXPECT_FLOAT_EQ(vertexOf(*draw, 6 * row).y, 16.0f * (row + 1) - 0.5f);
        EXPECT_FLOAT_EQ(vertexOf(*draw, 6 * row).v, 1.0f);
    }

    // Large and negative row counts must still give exactly one draw of at most 100 triangles,
    // that is at most 50 rows.
    for (int rows : {49, 50, 1000, -3}) {
        quad.setRect(0, 16, 0, 16, rows);
        scope.recording().forgetCalls();
        quad.render();
        ASSERT_EQ(scope.recording().draws().size(), 1u);
        EXPECT_LE(scope.recording().draws()[0].primitiveCount, 100u) << rows;
    }
}

TEST_F(ScreenQuadTest, NothingIsDrawnBeforeRestoreOrWithoutItsPicture) {
    UIQuadManager unrestored;
    unrestored.device = &scope.device();
    unrestored.setQuad(u"menubuttonnormal.png", 0, 10, 0, 10, 0, 1, 0, 1, 0);
    ASSERT_EQ(unrestored.initDeviceObjects(), 0);
    // Without restoreDeviceObjects the quad records nothing, even though init succeeded.
    unrestored.render();
    EXPECT_TRUE(scope.recording().draws().empty());

    UIQuadManager missing;
    missing.setQuad(u"noSuchPicture.png", 0, 10, 0, 10, 0, 1, 0, 1, 0);
    // An unknown picture name leaves the texture index at -1, and such a quad issues no draw.
    EXPECT_EQ(missing.getTextureIndex(), -1);
    EXPECT_EQ(drawQuad(missing), nullptr);
}

TEST_F(ScreenQuadTest, DefaultQuadShowsTheNotSetPictureAndNamesWaitForTheDevice) {
    UIQuadManager quad;
    // A quad given no picture still draws, using the shared table's TextureNotSet.png texture.
    const auto* draw = drawQuad(quad);
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->state.textures[0],
              scope.manager().getTexture(scope.manager().fetchTextureIndex(u"TextureNotSet.png")));

    UIQuadManager later;
    later.setTextureName(u"cardBack01.png");
    // A name set before any device exists is not resolved yet; the index appears only after
    // drawQuad has run init and restore.
    EXPECT_EQ(later.getTextureIndex(), -1);
    ASSERT_NE(drawQuad(later), nullptr);
    EXPECT_EQ(later.getTextureIndex(), scope.manager().fetchTextureIndex(u"cardBack01.png"));
}

TEST_F(ScreenQuadTest, OwnTextureQuadLoadsItsPicture) {
    // Naming the picture in the constructor gives the quad a texture of its own.
    UIQuadManager cursor(u"ArrowCursor.png");
    const auto* draw = drawQuad(cursor);
    ASSERT_NE(draw, nullptr);
    // This quad's texture coordinates are not the plain 0 to 1 range: vertex 1 is expected at u
    // 0.0005.
    EXPECT_FLOAT_EQ(vertexOf(*draw, 1).u, 0.0005f);
    EXPECT_EQ(scope.manager().getTextureCount(), 0);  // not in the shared table
}

TEST_F(ScreenQuadTest, FadesRunOnTheApplicationClockAndEndAsALevel) {
    UIOverlayQuad overlay;
    overlay.device = &scope.device();
    ASSERT_EQ(overlay.initDeviceObjects(), 0);
    overlay.restoreDeviceObjects();

    overlay.fadeToBlack(0.5f);
    EXPECT_EQ(overlay.getVertexColour(), 0x00000000u);
    // A quarter second into a half-second fade is halfway: 0.5 of 255 gives alpha 0x7F, and the
    // mode is still a fade.
    gAppTime.store(10.25);
    overlay.frameMove();
    EXPECT_EQ(overlay.getVertexColour(), 0x7F000000u);
    EXPECT_EQ(overlay.mode, eOverlayFadeToBlack);
    // Past the 0.5 s end, the fade turns into a level mode holding full black.
    gAppTime.store(10.51);
    overlay.frameMove();
    EXPECT_EQ(overlay.mode, eOverlayLevel);
    EXPECT_EQ(overlay.getVertexColour(), 0xFF000000u);

    // Fading from white starts as opaque white. Once 5 s have passed, at 15.52, it settles as a
    // level with colour and alpha both zero.
    overlay.fadeFromWhite(5.0f);
    EXPECT_EQ(overlay.getVertexColour(), 0xFFFFFFFFu);
    gAppTime.store(15.52);
    overlay.frameMove();
    EXPECT_EQ(overlay.mode, eOverlayLevel);
    EXPECT_EQ(overlay.getVertexColour(), 0x00000000u);

    overlay.fadeFromBlack(1.0f);
    EXPECT_EQ(overlay.getVertexColour(), 0xFF000000u);
    // 0.25 s into a 1 s fade from black leaves 0.75 of 255, which is alpha 0xBF.
    gAppTime.store(15.77);
    overlay.frameMove();
    EXPECT_EQ(overlay.getVertexColour(), 0xBF000000u);

    // setVertexColour clamps alpha to 0 to 1 and uses the flag to choose black or white colour
    // bytes, so 1.5 becomes 0xFF and -0.2 becomes 0.
    const struct {
        float alpha;
        bool black;
        uint32_t colour;
    } colours[] = {{1.5f, true, 0xFF000000u},
                   {-0.2f, true, 0x00000000u},
                   {-0.2f, false, 0x00FFFFFFu},
                   {0.5f, false, 0x7FFFFFFFu}};
    for (const auto& c : colours) {
        overlay.setVertexColour(c.alpha, c.black);
        EXPECT_EQ(overlay.getVertexColour(), c.colour) << c.alpha;
    }
}

TEST_F(ScreenQuadTest, OverlayCoversTheWholeBackBufferOnlyWhileItHasAMode) {
    UIOverlayQuad overlay;
    overlay.device = &scope.device();
    ASSERT_EQ(overlay.initDeviceObjects(), 0);
    overlay.restoreDeviceObjects();
    // A freshly restored overlay has no mode, so render draws nothing.
    overlay.render();
    EXPECT_TRUE(scope.recording().draws().empty());

    // A level of 0.5 draws one four-vertex strip over the whole 1024 by 768 back buffer. The strip
    // has no texture, its alpha stage modulates with the diffuse colour, and its vertex colour is
    // 0x7F000000. Unlike the quads, its corners have no half-pixel shift.
    overlay.setLevel(0.5f);
    overlay.render();
    ASSERT_EQ(scope.recording().draws().size(), 1u);
    const auto& draw = scope.recording().draws()[0];
    EXPECT_EQ(draw.primitive, gfx::Primitive::TriangleStrip);
    EXPECT_EQ(draw.state.textures[0], nullptr);
    EXPECT_EQ(draw.state.get(0, gfx::StageState::AlphaOp),
              static_cast<uint32_t>(gfx::TexOp::Modulate));
    EXPECT_EQ(draw.state.get(0, gfx::StageState::AlphaArg2),
              static_cast<uint32_t>(gfx::TexArg::Diffuse));
    const float corners[4][2] = {{0, 768}, {0, 0}, {1024, 768}, {1024, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vertexOf(draw, i).x, corners[i][0]);
        EXPECT_EQ(vertexOf(draw, i).y, corners[i][1]);
        EXPECT_EQ(vertexOf(draw, i).color, 0x7F000000u);
    }

    // After setPicture and a restore, the draw binds a texture and the vertices turn opaque white.
    overlay.setPicture(u"Trellane.jpg");
    overlay.restoreDeviceObjects();
    scope.recording().forgetCalls();
    overlay.render();
    ASSERT_EQ(scope.recording().draws().size(), 1u);
    EXPECT_NE(scope.recording().draws()[0].state.textures[0], nullptr);
    EXPECT_EQ(vertexOf(scope.recording().draws()[0], 0).color, 0xFFFFFFFFu);

    // A mode value of 9 is not one the overlay draws for, so the recording stays empty.
    overlay.mode = 9;
    scope.recording().forgetCalls();
    overlay.render();
    EXPECT_TRUE(scope.recording().draws().empty());
}
