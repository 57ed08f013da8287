// The device leaves blending and the alpha test off where every fragment has
// alpha 1: the frames must stay what they are with every state drawn as given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/GlRenderDevice.h"
#include "tests/platform/gfx/GlTestDevice.h"

using namespace gfx;

namespace {

// Size of the frame every test draws and reads back; the pixel-count checks and the projection's
// aspect ratio both depend on it.
constexpr uint32_t kWidth = 256, kHeight = 192;

// Each test draws whole frames through a GL device with the draw shortcuts on and off, and
// compares the read-back pixels; the fixture holds the device, three pattern textures and helpers
// for the game's states and geometry.
class ShortcutPixels : public ::testing::Test {
protected:
    void SetUp() override {
        device = glTestDevice(kWidth, kHeight);
        // The textures below are made by the device, so the device check has to come first.
        ASSERT_GL_DEVICE(device);
        // A card face: opaque, with a pattern fine enough to be filtered.
        opaque = patternTexture(0xFF, PixelFormat::A8R8G8B8);
        // The table: the top byte is 0, but the format is X8R8G8B8, whose top byte is unused, so
        // it must still draw solid.
        noAlpha = patternTexture(0x00, PixelFormat::X8R8G8B8);
        // A sprite: opaque in the middle, faint and clear towards the edge.
        edged = patternTexture(0xFF, PixelFormat::A8R8G8B8, true);
    }
    // Turns the shortcuts back on after each test, whichever way the test last set them.
    void TearDown() override {
        if (device != nullptr) {
            device->setDrawShortcuts(true);
        }
    }

    // Fills every level that createTexture made, reading each level's own size; a row starts at
    // rect.pitch bytes, not at w * 4. With edges, alpha grows 40 per texel away from the nearest
    // border: d = 0 gives 0, d = 1 gives 40, d = 6 gives 240, d = 7 gives 280, capped to 255.
    // Colour channels vary with x, y and the level: at x = 3, y = 2, level 0, red is (111 + 22) &
    // 0xFF = 133, green is 30, and blue is 234.
    std::unique_ptr<Texture> patternTexture(uint8_t alpha, PixelFormat format, bool edges = false) {
        auto t = device->createTexture(32, 32, 0, 0, format, Pool::Managed);
        for (uint32_t level = 0; level < t->levelCount(); ++level) {
            LockedRect rect;
            EXPECT_TRUE(t->lockRect(level, rect, 0));
            const uint32_t w = t->levelWidth(level), h = t->levelHeight(level);
            for (uint32_t y = 0; y < h; ++y) {
                for (uint32_t x = 0; x < w; ++x) {
                    uint32_t a = alpha;
                    if (edges) {
                        // On a 1×1 level, d is 0, so an edged texture's smallest level is fully
                        // clear.
                        const uint32_t d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                        a = std::min<uint32_t>(255, d * 40);
                    }
                    const uint32_t argb = (a << 24) |
                                          ((x * 37 + y * 11 + level * 50) & 0xFF) << 16 |
                                          ((x * y * 5) & 0xFF) << 8 | ((255 - x * 7) & 0xFF);
                    // Copies the packed 32-bit value as it is into the locked bytes, with no
                    // assumption about their alignment.
                    std::memcpy(rect.bits + y * rect.pitch + x * 4, &argb, 4);
                }
            }
            t->unlockRect(level);
        }
        return t;
    }

    // The game's states, under which a shortcut could be tempting: SrcAlpha/InvSrcAlpha blending,
    // and an alpha test that drops fragments with alpha below 8. This is followed by lighting,
    // texture times diffuse for both colour and alpha, and filtered mips. With the test, an edged
    // texel at d = 0 (alpha 0) is discarded, while one at d = 1 (alpha 40) is kept and blended.
    void gameStates() {
        RenderDevice& d = *device;
        d.setRenderState(RenderState::CullMode, Cull::None);
        d.setRenderState(RenderState::DepthTest, true);
        d.setRenderState(RenderState::Lighting, true);
        d.setRenderState(RenderState::AlphaBlend, true);
        d.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        d.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        d.setRenderState(RenderState::AlphaTest, true);
        d.setRenderState(RenderState::AlphaRef, 8u);
        d.setRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
        d.setRenderState(RenderState::Ambient, 0xFFAAAAAAu);
        d.setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
        d.setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
        d.setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
        d.setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
        d.setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
        d.setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
        d.setTextureStageState(0, StageState::MinFilter, TexFilter::Anisotropic);
        d.setTextureStageState(0, StageState::MagFilter, TexFilter::Linear);
        d.setTextureStageState(0, StageState::MipFilter, TexFilter::Linear);
        // The left-handed camera stands above and in front of the origin and looks down at it; 1.0
        // is the field of view passed to the projection.
        d.setTransform(TransformKind::View, lookAtLH({0, 6, -10}, {0, 0, 0}, {0, 1, 0}));
        d.setTransform(TransformKind::Projection,
                       perspectiveFovLH(1.0f, float(kWidth) / float(kHeight), 1.0f, 100.0f));
        Light light;
        light.type = LightType::Point;
        light.diffuse = {1, 1, 1, 0};
        light.position = {2, 8, -3};
        light.range = 100;
        light.attenuation0 = 0.5f;
        light.attenuation1 = 0.02f;
        d.setLight(0, light);
        d.lightEnable(0, true);
    }

    // With lighting on and alpha modulated by diffuse, the diffuse alpha set here multiplies the
    // texture's alpha. So material(0.5) makes even an opaque texture draw half see-through.
    void material(float alpha) {
        Material m;
        m.diffuse = {1, 1, 1, alpha};
        m.ambient = {0.6f, 0.6f, 0.6f, 1};
        device->setMaterial(m);
    }

    // A lit quad lying on the table, turned and at a height.
    void card(float x, float z, float yaw, float height) {
        // The vertices are position, normal (0, 1, 0) and texture coordinates. They form a 2.4 by
        // 3.6 quad flat in the XZ plane, ordered for a two-triangle strip.
        const LitVertex v[4] = {{-1.2f, 0, -1.8f, 0, 1, 0, 0, 1},
                                {-1.2f, 0, 1.8f, 0, 1, 0, 0, 0},
                                {1.2f, 0, -1.8f, 0, 1, 0, 1, 1},
                                {1.2f, 0, 1.8f, 0, 1, 0, 1, 0}};
        // Rotates the card about its own centre first, then moves it to (x, height, z).
        device->setTransform(TransformKind::World,
                             rotationYawPitchRoll(yaw, 0, 0) * translation(x, height, z));
        device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]));
    }

    // Pre-transformed vertices: x and y are pixels, rhw is 1, and the colour rides in the diffuse,
    // so the caller turns lighting off to have it used as given.
    void screenQuad(float left, float top, float right, float bottom, uint32_t color) {
        const TexturedScreenVertex v[4] = {{left, bottom, 0, 1, color, 0, 1},
                                           {left, top, 0, 1, color, 0, 0},
                                           {right, bottom, 0, 1, color, 1, 1},
                                           {right, top, 0, 1, color, 1, 0}};
        device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]));
    }

    // Cards over a table, some of them see-through, and an interface over
    // them: draws where the shortcuts apply next to ones where they must not.
    Image drawScene(bool shortcuts) {
        // The flag is set before anything is cleared or drawn, so the whole frame is drawn in a
        // single mode.
        device->setDrawShortcuts(shortcuts);
        device->clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF204A2Cu, 1.0f, 0);
        EXPECT_TRUE(device->beginScene());
        gameStates();
        material(1.0f);
        device->setTexture(0, noAlpha.get());
        card(0, 0, 0, -0.5f);  // the table, under everything
        device->setTexture(0, opaque.get());
        for (int i = 0; i < 6; ++i) {
            card(-4.0f + 1.6f * i, 0.3f * i, 0.25f * i, 0.05f * i);
        }
        device->setTexture(0, edged.get());
        card(2.5f, -1.5f, 0.7f, 0.6f);  // faint edges: the alpha test and blending count
        device->setTexture(0, opaque.get());
        material(0.5f);
        card(-2.0f, -1.0f, -0.4f, 0.8f);  // a half see-through material
        material(1.0f);
        device->setRenderState(RenderState::Lighting, false);
        // Untextured: the white quad has alpha 0xFF, while the 0x80 quad must blend with what lies
        // under it.
        device->setTexture(0, nullptr);
        screenQuad(10, 10, 120, 40, 0xFFFFFFFFu);
        screenQuad(20, 20, 200, 60, 0x80FF2020u);
        device->setTexture(0, opaque.get());
        screenQuad(150, 120, 250, 180, 0xFFFFFFFFu);
        device->setTexture(0, edged.get());
        screenQuad(100, 100, 180, 170, 0xFFFFFFFFu);
        // One/InvSrcColor blending depends on the destination even when alpha is 1, so these
        // opaque-looking quads must still blend.
        device->setRenderState(RenderState::SrcBlend, Blend::One);
        device->setRenderState(RenderState::DestBlend, Blend::InvSrcColor);
        device->setTexture(0, opaque.get());
        screenQuad(30, 130, 90, 185, 0xFF406080u);  // adds: blending must stay
        EXPECT_TRUE(device->endScene());
        Image img;
        // The comparisons need the frame as pixels, so each drawing ends with a read-back.
        EXPECT_TRUE(device->readBackBuffer(img));
        return img;
    }

    // Set in SetUp and checked in TearDown.
    GlRenderDevice* device = nullptr;
    std::unique_ptr<Texture> opaque, noAlpha, edged;
};

TEST_F(ShortcutPixels, SceneIsThePixelsOfEveryStateDrawnAsGiven) {
    const Image reference = drawScene(false);
    const Image fast = drawScene(true);
    // One pixel per screen position, so index i is the point (i % kWidth, i / kWidth); i = 300 is
    // (44, 1).
    ASSERT_EQ(reference.pixels.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(fast.pixels.size(), reference.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < reference.pixels.size(); ++i) {
        if (fast.pixels[i] != reference.pixels[i]) {
            // Counts every differing pixel but names only the first five, to keep the output
            // short.
            if (++differing <= 5) {
                ADD_FAILURE() << "pixel (" << i % kWidth << ", " << i / kWidth << "): " << std::hex
                              << fast.pixels[i] << " instead of " << reference.pixels[i];
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // Drawn twice as given, the scene comes out the same: the comparison
    // above is between the two ways of drawing, not two different frames.
    EXPECT_EQ(drawScene(false).pixels, reference.pixels);
}

// Draws with one texture twice, first with opaque texels and then, after relocking, with alpha
// 0x80. Whatever the device learned from the opaque content must not keep it from blending the
// second time.
TEST_F(ShortcutPixels, TextureThatGainsClearTexelsBlendsAgain) {
    auto t = device->createTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    auto fill = [&](uint32_t argb) {
        LockedRect rect;
        ASSERT_TRUE(t->lockRect(0, rect, 0));
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                std::memcpy(rect.bits + y * rect.pitch + x * 4, &argb, 4);
            }
        }
        t->unlockRect(0);
    };
    auto draw = [&] {
        // No stencil is used here, so only colour and depth are cleared; the blue underneath is
        // what blending must reveal.
        device->clear(clear::kTarget | clear::kDepth, 0xFF0000FFu, 1.0f, 0);
        EXPECT_TRUE(device->beginScene());
        gameStates();
        // Turning off depth and lighting leaves the texture's colour and alpha, times a white
        // diffuse, as the only input to the blend.
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::Lighting, false);
        device->setTexture(0, t.get());
        screenQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu);
        EXPECT_TRUE(device->endScene());
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        // Samples the centre pixel (128, 96), well inside the full-screen quad.
        return img.at(kWidth / 2, kHeight / 2);
    };
    fill(0xFFFF0000u);
    EXPECT_EQ(draw(), 0xFFFF0000u) << "opaque red covers the blue";
    fill(0x80FF0000u);
    const uint32_t mixed = draw();
    // Half-alpha red over blue: red is 0xFF × 0x80 / 255 ≈ 0x80, and blue is 0xFF × (1 − 0x80 /
    // 255) ≈ 0x7F. A tolerance of 1 allows for rounding.
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 1) << std::hex << mixed;
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 1) << "half the blue shows through";
}

// Vertices from the caller's memory: draws of two strides one after another,
// more of them in one frame than the streaming buffer holds, one draw larger
// than all of it, and draws from a vertex buffer between them. Each draw puts
// its own colour into its own cell; the rest of its vertices are degenerate.
TEST_F(ShortcutPixels, StreamedVerticesLandWhereTheirDrawPutsThem) {
    // 8 × 8 cells of 32 × 24 pixels each.
    constexpr uint32_t kColumns = 8, kRows = 8;
    constexpr float kCellW = float(kWidth) / kColumns, kCellH = float(kHeight) / kRows;
    // Each cell gets its own opaque colour; cell 2 gives 2 × 0x2F1B3D = 0x5E367A, so 0xFF5E367A.
    auto colourOf = [](uint32_t i) { return 0xFF000000u | (i * 0x2F1B3Du & 0xFFFFFFu); };
    // Cell 9 lies at column 1, row 1, so x = 32 and y = 24. The first six vertices are two
    // triangles covering the cell; the padding × 3 further vertices all sit at (x, y), so their
    // triangles have no area but still take up stream space. Padding 3000 gives 9006 vertices.
    auto quad = [&](uint32_t cell, uint32_t padding, bool textured) {
        const float x = float(cell % kColumns) * kCellW, y = float(cell / kColumns) * kCellH;
        const float corners[6][2] = {{x, y},          {x + kCellW, y},          {x, y + kCellH},
                                     {x + kCellW, y}, {x + kCellW, y + kCellH}, {x, y + kCellH}};
        const uint32_t count = 6 + padding * 3;
        if (textured) {
            // No texture is set for these draws, so the textured stride changes only the vertex
            // layout, not the colour.
            std::vector<TexturedScreenVertex> v(count, {x, y, 0, 1, colourOf(cell), 0, 0});
            for (int i = 0; i < 6; ++i) {
                v[i].x = corners[i][0];
                v[i].y = corners[i][1];
            }
            device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse | vf::kTex1);
            EXPECT_TRUE(
                device->drawPrimitiveUp(Primitive::TriangleList, count / 3, v.data(), sizeof v[0]));
        } else {
            std::vector<ScreenVertex> v(count, {x, y, 0, 1, colourOf(cell)});
            for (int i = 0; i < 6; ++i) {
                v[i].x = corners[i][0];
                v[i].y = corners[i][1];
            }
            device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
            EXPECT_TRUE(
                device->drawPrimitiveUp(Primitive::TriangleList, count / 3, v.data(), sizeof v[0]));
        }
    };
    // A vertex buffer quad over the first cell of every row but the last.
    auto buffer = device->createVertexBuffer(4 * sizeof(ScreenVertex), usage::kWriteOnly,
                                             vf::kXyzRhw | vf::kDiffuse, Pool::Managed);
    ASSERT_NE(buffer, nullptr);
    auto frame = [&](bool shortcuts) {
        device->setDrawShortcuts(shortcuts);
        device->clear(clear::kTarget | clear::kDepth, 0xFF000000u, 1.0f, 0);
        EXPECT_TRUE(device->beginScene());
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::Lighting, false);
        device->setRenderState(RenderState::CullMode, Cull::None);
        device->setTexture(0, nullptr);
        // Stops at cell 62; the last cell, 63, gets the single oversized draw after the loop.
        for (uint32_t cell = 0; cell + 1 < kColumns * kRows; ++cell) {
            // 20 and 28 bytes a vertex, about 5 MB in all.
            quad(cell, 3000, cell % 3 == 1);
            // After the last cell of each row except the bottom one, a white quad covers the left
            // half and top half of that row's first cell, which was drawn earlier, so the white
            // lies on top.
            if (cell % kColumns == kColumns - 1 && cell / kColumns + 1 < kRows) {
                const float y = float(cell / kColumns) * kCellH;
                uint8_t* bytes = buffer->lock(0, 0, 0);
                if (bytes == nullptr) {
                    ADD_FAILURE() << "the vertex buffer does not lock";
                    // The failure is recorded and the row's buffer draw is skipped, while the
                    // streamed cells still go on.
                    continue;
                }
                const ScreenVertex v[4] = {{0, y + kCellH / 2, 0, 1, 0xFFFFFFFFu},
                                           {0, y, 0, 1, 0xFFFFFFFFu},
                                           {kCellW / 2, y + kCellH / 2, 0, 1, 0xFFFFFFFFu},
                                           {kCellW / 2, y, 0, 1, 0xFFFFFFFFu}};
                std::memcpy(bytes, v, sizeof v);
                buffer->unlock();
                device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
                // The stream source is set again before each buffer draw, because streamed draws
                // run in between.
                device->setStreamSource(0, buffer.get(), sizeof(ScreenVertex));
                EXPECT_TRUE(device->drawPrimitive(Primitive::TriangleStrip, 0, 2));
            }
        }
        // 3 × 80000 + 6 = 240006 vertices at 20 bytes each, about 4.8 MB in one draw.
        quad(kColumns * kRows - 1, 80000, false);  // more than the buffer's 4 MB alone
        EXPECT_TRUE(device->endScene());
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        return img;
    };
    const Image reference = frame(false);
    const Image streamed = frame(true);
    ASSERT_EQ(streamed.pixels.size(), size_t{kWidth} * kHeight);
    EXPECT_TRUE(streamed.pixels == reference.pixels);
    for (uint32_t cell = 0; cell < kColumns * kRows; ++cell) {
        // Samples at three quarters across and down each cell, 24 and 18 pixels in; for cell 9,
        // that is (56, 42). This is outside the white quad, which covers only the first 16 × 12
        // pixels of a cell.
        const uint32_t x = (cell % kColumns) * kWidth / kColumns + 3 * kWidth / kColumns / 4;
        const uint32_t y = (cell / kColumns) * kHeight / kRows + 3 * kHeight / kRows / 4;
        EXPECT_EQ(streamed.at(x, y), colourOf(cell)) << "cell " << cell;
    }
    for (uint32_t row = 0; row + 1 < kRows; ++row) {
        // (2, row × 24 + 2) lies inside the white buffer quad.
        EXPECT_EQ(streamed.at(2, row * kHeight / kRows + 2), 0xFFFFFFFFu) << "row " << row;
    }
}

// Stencil shadows as the game draws them: triangles that only count into the
// stencil, each followed by a window-sized darkening quad that passes where
// the count is at least 1. The device scissors the quads to what the counting
// draws reached since the stencil was cleared; the frames must not change.
TEST_F(ShortcutPixels, DarkeningQuadsDarkenWhatEveryEarlierMarkMarked) {
    // Six 16-bit indices, 12 bytes.
    auto indices = device->createIndexBuffer(6 * 2, usage::kWriteOnly, Pool::Managed);
    auto vertices = device->createVertexBuffer(8 * sizeof(LitVertex), usage::kWriteOnly,
                                               vf::kXyz | vf::kNormal | vf::kTex1, Pool::Managed);
    ASSERT_NE(indices, nullptr);
    ASSERT_NE(vertices, nullptr);
    {
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        uint8_t* bytes = indices->lock(0, 0, 0);
        ASSERT_NE(bytes, nullptr);
        std::memcpy(bytes, idx, sizeof idx);
        indices->unlock();
        // Four unused vertices, then a square standing on the right.
        LitVertex v[8] = {};
        const float square[4][2] = {{2.5f, 0.5f}, {2.5f, 2.5f}, {4.5f, 0.5f}, {4.5f, 2.5f}};
        for (int i = 0; i < 4; ++i) {
            // The square lies in the plane z = 1, from x 2.5 to 4.5 and y 0.5 to 2.5, facing −z
            // toward the camera.
            v[4 + i] = {square[i][0], square[i][1], 1.0f, 0, 0, -1, 0, 0};
        }
        bytes = vertices->lock(0, 0, 0);
        ASSERT_NE(bytes, nullptr);
        std::memcpy(bytes, v, sizeof v);
        vertices->unlock();
    }
    // Marks increment the stencil wherever they pass the depth test, which stays on from
    // gameStates. Zero/One blending leaves the colour unchanged, and depth writes are off, so a
    // mark changes only the stencil.
    auto markStates = [&] {
        device->setRenderState(RenderState::StencilEnable, true);
        device->setRenderState(RenderState::StencilFunc, Compare::Always);
        device->setRenderState(RenderState::StencilPass, StencilOp::Incr);
        device->setRenderState(RenderState::DepthWrite, false);
        device->setRenderState(RenderState::AlphaBlend, true);
        device->setRenderState(RenderState::SrcBlend, Blend::Zero);
        device->setRenderState(RenderState::DestBlend, Blend::One);
    };
    // With ref 1 and LessEqual, the quad passes where 1 ≤ the stored count, meaning wherever some
    // mark has counted. Keep leaves the counts as they are, so every later quad still passes
    // there. Alpha 0x60 keeps 0x9F / 255 of what lies under it: a 0xFF channel becomes 0x9F. Depth
    // and lighting are turned back on afterwards for the marks that follow.
    auto darken = [&] {
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::StencilRef, 1u);
        device->setRenderState(RenderState::StencilFunc, Compare::LessEqual);
        device->setRenderState(RenderState::StencilPass, StencilOp::Keep);
        device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device->setRenderState(RenderState::Lighting, false);
        device->setTexture(0, nullptr);
        screenQuad(0, 0, kWidth, kHeight, 0x60000000u);
        device->setRenderState(RenderState::DepthTest, true);
        device->setRenderState(RenderState::Lighting, true);
    };
    // 0: the marks alone; 1: with a darkening quad after each; 2: also a mark
    // reaching behind the eye; 3: the stencil cleared to 1 first, where every
    // quad passes everywhere.
    auto frame = [&](bool shortcuts, int variant) {
        device->setDrawShortcuts(shortcuts);
        device->clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF204A2Cu, 1.0f,
                      variant == 3 ? 1u : 0u);
        EXPECT_TRUE(device->beginScene());
        gameStates();
        material(1.0f);
        device->setTexture(0, opaque.get());
        for (int i = 0; i < 4; ++i) {
            card(-3.0f + 2.0f * i, 0.2f * i, 0.3f * i, 0.1f * i);
        }
        markStates();
        device->setTexture(0, nullptr);
        card(-2.0f, -1.0f, 0.4f, 1.0f);  // a mark in the world
        if (variant != 0) {
            darken();
            markStates();
        }
        device->setRenderState(RenderState::Lighting, false);
        // A pre-transformed mark, drawn with lighting off like the interface quads.
        screenQuad(30, 20, 90, 70, 0xFFFFFFFFu);  // one on the screen
        device->setRenderState(RenderState::Lighting, true);
        if (variant != 0) {
            darken();
            markStates();
        }
        device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        // card() left its own world transform in place, so it is reset to identity for the square.
        device->setTransform(TransformKind::World, translation(0, 0, 0));
        device->setStreamSource(0, vertices.get(), sizeof(LitVertex));
        // Indices 0 to 3 are offset by 4, so they reach the square that follows the four unused
        // vertices.
        device->setIndices(indices.get(), 4);
        EXPECT_TRUE(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2));
        if (variant == 2) {
            // Two corners lie at z = −20, behind the camera at z = −10, so the triangle crosses
            // the eye plane; the area it marks is not bounded by its projected corners.
            const LitVertex behind[3] = {
                {-1, 1, -20, 0, 1, 0, 0, 0}, {1, 1, -20, 0, 1, 0, 0, 0}, {0, 1, 5, 0, 1, 0, 0, 0}};
            device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
            EXPECT_TRUE(
                device->drawPrimitiveUp(Primitive::TriangleList, 1, behind, sizeof behind[0]));
        }
        if (variant != 0) {
            darken();
        }
        // Stencil testing is switched off here, since later frames start from gameStates, which
        // never touches it.
        device->setRenderState(RenderState::StencilEnable, false);
        EXPECT_TRUE(device->endScene());
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        return img;
    };
    // Marks alone leave the colours untouched, so any pixel that differs from this frame was
    // darkened by a quad.
    const Image marksOnly = frame(false, 0);
    for (int variant = 1; variant <= 3; ++variant) {
        // Adds the variant number to every failure reported inside the loop.
        SCOPED_TRACE(variant);
        const Image reference = frame(false, variant);
        const Image fast = frame(true, variant);
        ASSERT_EQ(fast.pixels.size(), size_t{kWidth} * kHeight);
        size_t differing = 0, darkened = 0;
        for (size_t i = 0; i < fast.pixels.size(); ++i) {
            differing += fast.pixels[i] != reference.pixels[i];
            darkened += reference.pixels[i] != marksOnly.pixels[i];
        }
        EXPECT_EQ(differing, 0u);
        EXPECT_GT(darkened, 500u) << "the quads darken something";
        // Only variant 1 gets an upper bound. Variant 3 darkens the whole frame, and variant 2's
        // mark behind the eye may cover a large part of it.
        if (variant == 1) {
            EXPECT_LT(darkened, size_t{kWidth} * kHeight / 2) << "but not everything";
        }
    }
}

}  // namespace
