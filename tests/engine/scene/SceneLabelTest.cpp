/*
 * Tests the pointing arrow, text bubble and floating text scene objects against a recording
 * graphics device, which keeps every draw call together with the device state it was made under.
 * The ArrowTest fixture gives its arrow the scope's device and then runs initDeviceObjects and
 * restoreDeviceObjects, so the arrow has its texture before any test renders it. drawOnce clears
 * what was recorded earlier, renders once and hands back that single draw for inspection. Bubble
 * and floating-text tests read their text draws from a RecordingSceneGame, which collects each
 * text request with its style, world matrix and material. The floating-text tests also step update
 * to check how it rises, fades and dies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ResourceManager.h"
#include "engine/scene/FloatingTextObject.h"
#include "engine/scene/PointingArrowObject.h"
#include "engine/scene/TextBubbleObject.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/support/RecordingSceneGame.h"
#include "tests/support/ResourceScope.h"

using gfx::Vec3;

namespace {

// True only when no component is infinite or NaN, which catches geometry built from a degenerate
// direction.
bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Distance of p from the line through a along unit direction n.
float distanceFromAxis(const Vec3& p, const Vec3& a, const Vec3& n) {
    // Taking away the part of d along n leaves the perpendicular offset; n must be unit length or
    // the projection is scaled. Example: p = (3, 4, 0), a at the origin, n = (1, 0, 0) gives d -
    // 3n = (0, 4, 0), so the distance is 4.
    const Vec3 d = p - a;
    return gfx::length(d - n * gfx::dot(d, n));
}

struct ArrowTest : ::testing::Test {
    ResourceScope scope;
    PointingArrowObject arrow;

    void SetUp() override {
        arrow.device = &scope.device();
        arrow.initDeviceObjects();
        arrow.restoreDeviceObjects();
    }

    // Forgetting earlier calls makes draws() hold only this render. The returned reference points
    // into the recording, so it stays valid only until the next forgetCalls.
    const gfx::RecordingDevice::Draw& drawOnce() {
        scope.recording().forgetCalls();
        arrow.render(&scope.device());
        EXPECT_EQ(scope.recording().draws().size(), 1u);
        return scope.recording().draws().back();
    }
};

// Eighteen triangles take 18 × 3 = 54 vertices, and at 32 bytes each the recorded buffer is 1728
// bytes. The ambient value is kArrowAmbient inside the draw, but the device reads 0xFF000000 after
// render, so the arrow's ambient applies only while it draws.
TEST_F(ArrowTest, DrawsEighteenTexturedTrianglesUnderItsAmbientLight) {
    arrow.moveTo(0, 0, 0);
    arrow.setTarget(100, 50, 20);
    const auto& draw = drawOnce();
    EXPECT_EQ(draw.primitive, gfx::Primitive::TriangleList);
    EXPECT_EQ(draw.primitiveCount, PointingArrowObject::kTriangleCount);
    EXPECT_EQ(draw.stride, 32u);
    EXPECT_EQ(draw.vertices.size(), 54u * 32u);
    EXPECT_EQ(draw.state.get(gfx::RenderState::Ambient), PointingArrowObject::kArrowAmbient);
    EXPECT_EQ(scope.device().renderState(gfx::RenderState::Ambient), 0xFF000000u);
    EXPECT_GE(arrow.getTextureIndex(), 0) << "pointingArrow.jpg is generated";
}

// From (0, 100, 0) to (120, 30, 40) the difference is (120, -70, 40), whose length is about
// 144.57, so the shaft's far end lies about 104.57 along the axis.
TEST_F(ArrowTest, VerticesFormAShaftAndAHeadEndingAtTheTip) {
    const Vec3 from{0, 100, 0}, to{120, 30, 40};
    arrow.moveTo(from.x, from.y, from.z);
    arrow.setTarget(to.x, to.y, to.z);
    const auto& draw = drawOnce();
    const Vec3 n = gfx::normalize(to - from);
    const ArrowVertex* v = arrow.vertices();
    // Compares the recorded buffer's x with the arrow's own vertex array. It also requires finite
    // positions and unit normals for all 54 vertices.
    for (uint32_t i = 0; i < 54; ++i) {
        const Vec3 p = gfx::RecordingDevice::position(draw, i);
        EXPECT_NEAR(p.x, v[i].position.x, 1e-4f);
        ASSERT_TRUE(finite(v[i].position) && finite(v[i].normal)) << i;
        EXPECT_NEAR(gfx::length(v[i].normal), 1.0f, 1e-4f) << i;
    }
    // Shaft (36 vertices): 3 units from the axis, between the position and
    // 40 units short of the tip.
    const float length = gfx::length(to - from);
    // The shaft holds the first 36 vertices. Each must sit exactly at one of the two ends of the
    // shaft, so nothing lies partway along it.
    for (uint32_t i = 0; i < 36; ++i) {
        EXPECT_NEAR(distanceFromAxis(v[i].position, from, n), 3.0f, 1e-3f) << i;
        const float along = gfx::dot(v[i].position - from, n);
        EXPECT_TRUE(std::fabs(along) < 1e-3f || std::fabs(along - (length - 40)) < 1e-3f) << i;
    }
    // Head base: 13 units from the axis; sides end at the tip.
    for (uint32_t i = 36; i < 42; ++i) {
        EXPECT_NEAR(distanceFromAxis(v[i].position, from, n), 13.0f, 1e-3f) << i;
    }
    // Every third vertex from 44 (44, 47, 50, 53) is the last corner of one of the four head-side
    // triangles, and each must sit on the tip.
    for (uint32_t i = 44; i < 54; i += 3) {
        EXPECT_NEAR(gfx::length(v[i].position - to), 0.0f, 1e-3f) << i;
    }
    // Texture coordinates of the template.
    EXPECT_EQ(v[0].u, 0.0f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[2].v, 0.0f);
    EXPECT_EQ(v[37].u, 0.0f);
    EXPECT_EQ(v[43].u, 1.0f);
}

// Faces 2 to 5 begin at vertices 12, 18, 24 and 30, six vertices to a face. Only their first
// vertex's normal is checked against the arrow direction.
TEST_F(ArrowTest, APerpendicularFaceNormalPointsOutOfTheShaft) {
    arrow.moveTo(0, 0, 0);
    arrow.setTarget(100, 40, 10);
    drawOnce();
    const ArrowVertex* v = arrow.vertices();
    const Vec3 n = gfx::normalize(Vec3{100, 40, 10});
    // Side faces: the normal is at right angles to the arrow.
    for (uint32_t face = 2; face < 6; ++face) {
        EXPECT_NEAR(gfx::dot(v[face * 6].normal, n), 0.0f, 1e-4f) << face;
    }
}

TEST_F(ArrowTest, AnArrowAlongAnAxisKeepsItsWidth) {
    // Straight down and straight up the y axis from (0, 100, 0), then two targets lying in the xy
    // and yz planes. All must give finite vertices, a shaft width of 3 and a head base of 13.
    const Vec3 targets[] = {{0, 0, 0}, {0, 200, 0}, {150, 100, 0}, {0, 100, 150}};
    for (const Vec3& t : targets) {
        arrow.moveTo(0, 100, 0);
        arrow.setTarget(t.x, t.y, t.z);
        drawOnce();
        const ArrowVertex* v = arrow.vertices();
        const Vec3 n = gfx::normalize(t - Vec3{0, 100, 0});
        for (uint32_t i = 0; i < 54; ++i) {
            ASSERT_TRUE(finite(v[i].position) && finite(v[i].normal)) << i;
        }
        EXPECT_NEAR(distanceFromAxis(v[0].position, {0, 100, 0}, n), 3.0f, 1e-3f) << t.y;
        EXPECT_NEAR(distanceFromAxis(v[36].position, {0, 100, 0}, n), 13.0f, 1e-3f) << t.y;
    }
}

// The tip stops tipGap short of the target: 50 - 30 = 20. The head base would then be at 20 - 40 =
// -20, so it is held at the position's z of 0, and no shaft is left.
TEST_F(ArrowTest, ANearTargetLeavesNoShaftAndTheHeadStartsAtThePosition) {
    arrow.moveTo(0, 0, 0);
    arrow.setTarget(0, 0, 50);
    arrow.tipGap = 30;  // head base would be 20 behind the position
    drawOnce();
    EXPECT_NEAR(arrow.getTip().z, 20.0f, 1e-4f);
    const ArrowVertex* v = arrow.vertices();
    for (uint32_t i = 36; i < 42; ++i) {
        EXPECT_NEAR(v[i].position.z, 0.0f, 1e-4f) << i;
    }
}

// computeCorners returns false when nothing has changed since the last build. Both setTarget and
// restoreDeviceObjects mark the arrow dirty again.
TEST_F(ArrowTest, RecomputesOnlyAfterAChange) {
    arrow.moveTo(0, 0, 0);
    arrow.setTarget(0, 0, 100);
    drawOnce();
    EXPECT_FALSE(arrow.isDirty());
    EXPECT_FALSE(arrow.computeCorners());
    arrow.setTarget(0, 0, 200);
    EXPECT_TRUE(arrow.isDirty());
    drawOnce();
    EXPECT_NEAR(arrow.getTip().z, 200.0f, 1e-4f);
    arrow.restoreDeviceObjects();
    EXPECT_TRUE(arrow.isDirty());
}

TEST_F(ArrowTest, WithoutItsTextureTheArrowDrawsPlain) {
    arrow.moveTo(0, 0, 0);
    arrow.setTarget(0, 0, 100);
    // The fixture arrow was restored, so its draw binds a texture to stage 0.
    EXPECT_NE(drawOnce().state.textures[0], nullptr);

    // Never restored: no texture index; the stage's previous texture must
    // not show on the arrow.
    PointingArrowObject bare;
    bare.device = &scope.device();
    bare.initDeviceObjects();
    bare.moveTo(0, 0, 0);
    bare.setTarget(0, 0, 100);
    ASSERT_EQ(bare.getTextureIndex(), -1);
    scope.recording().forgetCalls();
    // bare is drawn straight after the textured fixture arrow. Its recorded stage-0 texture must
    // still be null.
    bare.render(&scope.device());
    ASSERT_EQ(scope.recording().draws().size(), 1u);
    EXPECT_EQ(scope.recording().draws()[0].state.textures[0], nullptr);
}

// --- Text bubbles ---------------------------------------------------------------------

TEST(TextBubble, LaysOutFromTheLongestLineAndTheLineCount) {
    struct Case {
        const char16_t* text;
        bool flipped;
        Vec3 offset;
    };
    // x is -4 per character of the longest line: "abcd" gives -16, "abcdef" gives -24 and the
    // empty text gives 0. Unflipped, y is 30 per line (2 lines give 60, 1 gives 30). Flipped, y is
    // -30 per line beyond the first (2 lines give -30, 1 gives 0). The empty text counts as one
    // line.
    const Case cases[] = {
        {u"ab\nabcd", false, {-16, 60, 0}},  {u"ab\nabcd", true, {-16, -30, 0}},
        {u"abcdef\na", false, {-24, 60, 0}}, {u"hello", false, {-20, 30, 0}},
        {u"hello", true, {-20, 0, 0}},       {u"", false, {0, 30, 0}},
    };
    for (const Case& c : cases) {
        TextBubbleObject bubble;
        bubble.setFlipped(c.flipped);
        bubble.setText(c.text);
        EXPECT_EQ(bubble.getTextOffset().x, c.offset.x) << TString(c.text).toUtf8();
        EXPECT_EQ(bubble.getTextOffset().y, c.offset.y) << TString(c.text).toUtf8();
        EXPECT_EQ(bubble.getTextOffset().z, 0.0f);
    }
}

TEST(TextBubble, FlippingTwiceRestoresTheLayout) {
    TextBubbleObject bubble;
    bubble.setText(u"ab\nabcd");
    bubble.setFlipped(false);
    EXPECT_EQ(bubble.getTextOffset().y, 60.0f);
    bubble.setFlipped(true);
    EXPECT_EQ(bubble.getTextOffset().y, -30.0f);
    // setFlipped sets the state rather than toggling it, so a second true keeps the flipped offset
    // of -30.
    bubble.setFlipped(true);
    EXPECT_EQ(bubble.getTextOffset().y, -30.0f);
    EXPECT_TRUE(bubble.isFlipped());
    // These are the bubble's defaults: its kind, not pickable, and a scale of 7.
    EXPECT_EQ(bubble.kind, eSceneObjectTextBubble);
    EXPECT_FALSE(bubble.pickable);
    EXPECT_EQ(bubble.scale, 7.0f);
}

TEST_F(ArrowTest, ABubblePointingAtAnObjectStopsThirtyShort) {
    SceneObject target;
    target.setPosition(0, 0, 200);
    TextBubbleObject bubble;
    bubble.device = &scope.device();
    bubble.initDeviceObjects();
    bubble.restoreDeviceObjects();
    bubble.setPosition(0, 0, 0);
    // With a target object, updateArrow takes the target point from that object's position (z =
    // 200) and sets a tipGap of 30, so the tip lands at 200 - 30 = 170.
    bubble.targetObject = &target;
    bubble.updateArrow();
    EXPECT_EQ(bubble.arrow.tipGap, 30.0f);
    EXPECT_EQ(bubble.getTargetPoint().z, 200.0f);
    bubble.arrow.computeCorners();
    EXPECT_NEAR(bubble.arrow.getTip().z, 170.0f, 1e-4f);

    // This bubble has only a target point and was never given a device. Its arrow still computes
    // and reaches the point itself, so the gap of 30 is not applied here.
    TextBubbleObject plain;
    plain.setTargetPoint({0, 0, 90});
    plain.updateArrow();
    plain.arrow.computeCorners();
    EXPECT_NEAR(plain.arrow.getTip().z, 90.0f, 1e-4f);
}

TEST_F(ArrowTest, ABubbleDrawsItsTextThenItsArrow) {
    RecordingSceneGame game;
    game.device = &scope.device();
    TextBubbleObject bubble;
    bubble.game = &game;
    bubble.device = &scope.device();
    bubble.initDeviceObjects();
    bubble.restoreDeviceObjects();
    bubble.setText(u"hi");
    bubble.setPosition(10, 20, 30);
    bubble.setTargetPoint({0, 0, 0});
    bubble.updateArrow();
    scope.recording().forgetCalls();
    bubble.render(&scope.device());
    ASSERT_EQ(game.texts.size(), 1u);
    EXPECT_EQ(game.texts[0].style, SceneGame::kText3DSmall);
    EXPECT_EQ(game.texts[0].text, u"hi");
    // No camera: no tilt; scaled 7 about the text's corner.
    EXPECT_FLOAT_EQ(game.texts[0].world.m[0][0], 7.0f);
    // The offset for "hi" is 2 × -4 = -8 in x and 30 in y for its one line. It is added unscaled
    // to the position, giving 2 and 50.
    EXPECT_FLOAT_EQ(game.texts[0].world.m[3][0], 10.0f - 8.0f);
    EXPECT_FLOAT_EQ(game.texts[0].world.m[3][1], 20.0f + 30.0f);
    EXPECT_FLOAT_EQ(game.texts[0].material.diffuse.g, 1.0f);
    EXPECT_FLOAT_EQ(game.texts[0].material.diffuse.a, 0.5f);
    // Only one device draw is recorded, the arrow; the text goes to the game and not to the
    // device.
    EXPECT_EQ(scope.recording().draws().size(), 1u) << "the arrow";
}

// --- Floating text --------------------------------------------------------------------

TEST(FloatingText, RisesFadesAndDies) {
    FloatingTextObject text;
    EXPECT_EQ(text.kind, eSceneObjectFloatingText);
    EXPECT_EQ(text.scale, 3.0f);
    // Position y rises 30 per unit of time, so after a total of 3.4 it reaches 102. Death comes
    // between 3.3 and 3.4, and alpha then reads exactly 0.
    text.update(1.0f);
    EXPECT_FLOAT_EQ(text.position.y, 30.0f);
    EXPECT_FLOAT_EQ(text.alpha, 0.7f);
    EXPECT_FALSE(text.dead);
    text.update(2.3f);
    EXPECT_FALSE(text.dead);
    text.update(0.1f);
    EXPECT_TRUE(text.dead);
    EXPECT_EQ(text.alpha, 0.0f);
    EXPECT_NEAR(text.position.y, 102.0f, 1e-3f);
}

// Uses a bare RecordingDevice with no ResourceScope. The text's alpha of 0.4 appears as the
// material's ambient alpha, and the world z comes straight from the position.
TEST(FloatingText, DrawsYellowAtItsAlphaInTheLargeText) {
    gfx::RecordingDevice device;
    RecordingSceneGame game;
    game.device = &device;
    FloatingTextObject text;
    text.game = &game;
    text.text = u"+200";
    text.alpha = 0.4f;
    text.setPosition(5, 6, 7);
    text.render(&device);
    ASSERT_EQ(game.texts.size(), 1u);
    EXPECT_EQ(game.texts[0].style, SceneGame::kText3DLarge);
    EXPECT_EQ(game.texts[0].material.diffuse.r, 1.0f);
    EXPECT_EQ(game.texts[0].material.diffuse.g, 1.0f);
    EXPECT_EQ(game.texts[0].material.diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(game.texts[0].material.ambient.a, 0.4f);
    EXPECT_FLOAT_EQ(game.texts[0].world.m[3][2], 7.0f);
}

}  // namespace
