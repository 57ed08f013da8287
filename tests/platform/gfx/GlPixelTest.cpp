/*
 * Draws through the OpenGL device and reads the back buffer, checking pixels against Direct3D 8's
 * rasterisation and fixed-function behaviour. The rules covered are fill rules, blending, alpha
 * and stencil tests, texture stages and filters, and mip selection. Culling, point sprites,
 * lighting, depth, lines and points are also covered. The fixture clears and begins a scene in
 * SetUp, and frame() ends the scene and reads the result. Tests that read back several times, or
 * never call frame(), call readBackBuffer and endScene themselves. Further tests cover dynamic
 * buffers, BMP saving, device loss and reset, and resources made on another thread. Standalone
 * devices are tested with their own settings.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <thread>

#include "platform/FileSystem.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/TextureLoader.h"
#include "tests/platform/gfx/GlTestDevice.h"

using namespace gfx;

namespace {

class GlPixelTest : public ::testing::Test {
protected:
    // Every test starts from a black frame with depth 1 and stencil 0, inside a scene.
    void SetUp() override {
        device = glTestDevice();
        ASSERT_GL_DEVICE(device);
        // The stencil is cleared too, because the stencil test counts marks from zero.
        device->clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF000000u, 1.0f, 0);
        device->beginScene();
    }

    Image frame() {
        // The scene must be ended before the back buffer is read, which is why this is the usual
        // way to finish a test.
        device->endScene();
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        return img;
    }

    // A quad as a two-triangle strip in the order the game writes them:
    // (left, bottom), (left, top), (right, bottom), (right, top).
    void drawScreenQuad(float left, float top, float right, float bottom, uint32_t color) {
        // Pre-transformed vertices with rhw 1 land on the given pixel coordinates. z is 0, and
        // each vertex carries one flat colour.
        const ScreenVertex quad[4] = {{left, bottom, 0, 1, color},
                                      {left, top, 0, 1, color},
                                      {right, bottom, 0, 1, color},
                                      {right, top, 0, 1, color}};
        device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, quad, sizeof quad[0]));
    }

    // The game's shape state: no texture, so stage 0's texture × diffuse is
    // the diffuse colour and alpha.
    void untexturedScreenState() {
        // Depth testing is off so that quads at z = 0 draw over each other in order. Lighting is
        // off so that the vertex colour reaches the stage unchanged.
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::Lighting, false);
        device->setTexture(0, nullptr);
        device->setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
        device->setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
        device->setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
        device->setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
        device->setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
        device->setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
    }

    GlRenderDevice* device = nullptr;
};

TEST_F(GlPixelTest, ScreenQuadCoversThePixelsDirect3DCovers) {
    untexturedScreenState();
    // The quad spans 10 to 20 on both axes, so its covered pixels should be 10 to 19.
    drawScreenQuad(10, 10, 20, 20, 0xFFFF0000u);
    const Image img = frame();
    // Pixel centres on integers; the left and top edges are inside.
    struct Case {
        uint32_t x, y;
        bool red;
    } cases[] = {{10, 10, true}, {19, 19, true},  {19, 10, true},  {10, 19, true},  {9, 10, false},
                 {10, 9, false}, {20, 19, false}, {19, 20, false}, {20, 20, false}, {15, 15, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(img.at(c.x, c.y) == 0xFFFF0000u, c.red)
            << c.x << "," << c.y << " = " << std::hex << img.at(c.x, c.y);
    }
}

// Extracts one 8-bit channel of an ARGB value; shifts 16, 8 and 0 give red, green and blue.
uint32_t channel(uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

// Within one step of rounding.
void expectColour(uint32_t got, uint32_t want, const char* what) {
    // Alpha is never compared, only red, green and blue.
    for (int shift : {16, 8, 0}) {
        const int g = static_cast<int>(channel(got, shift));
        const int w = static_cast<int>(channel(want, shift));
        EXPECT_LE(std::abs(g - w), 1) << what << ": got " << std::hex << got << " want " << want;
    }
}

TEST_F(GlPixelTest, AlphaBlendingMixesBySourceAlpha) {
    untexturedScreenState();
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu);
    device->setRenderState(RenderState::AlphaBlend, true);
    device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Trace on white: red stays 255, and green and blue become 255 × (1 - 128/255) = 127, giving
    // 0xFF7F7F.
    drawScreenQuad(0, 0, 32, 64, 0x80FF0000u);
    // One and inverse source colour, as the particles blend: adds the source.
    device->setRenderState(RenderState::SrcBlend, Blend::One);
    device->setRenderState(RenderState::DestBlend, Blend::InvSrcColor);
    // The source (0, 0, 64) adds to white × (1 - source). Blue becomes 64 + 191 = 255, so white
    // stays white.
    drawScreenQuad(32, 0, 64, 32, 0xFF000040u);
    const Image img = frame();
    expectColour(img.at(5, 5), 0xFFFF7F7Fu, "source alpha");
    expectColour(img.at(40, 5), 0xFFFFFFFFu, "one, inverse source colour");
    // (40, 40) lies below the second quad, which only reaches y = 32.
    expectColour(img.at(40, 40), 0xFFFFFFFFu, "untouched");
}

TEST_F(GlPixelTest, AlphaTestWithReferenceEightDropsFainterPixels) {
    untexturedScreenState();
    device->setRenderState(RenderState::AlphaTest, true);
    device->setRenderState(RenderState::AlphaRef, 8u);
    device->setRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    // Alpha 7 is below the reference of 8 and must be dropped. Alpha 8 passes, and because
    // blending is off its colour is written unmixed.
    drawScreenQuad(0, 0, 32, 32, 0x07FF0000u);
    drawScreenQuad(32, 0, 64, 32, 0x0800FF00u);
    const Image img = frame();
    EXPECT_EQ(img.at(10, 10), 0xFF000000u) << "alpha 7 fails the test";
    EXPECT_EQ(img.at(40, 10), 0xFF00FF00u) << "alpha 8 passes";
}

class TexturedPixelTest : public GlPixelTest {
protected:
    // A texture of one colour.
    std::unique_ptr<Texture> solidTexture(uint32_t argb,
                                          PixelFormat format = PixelFormat::A8R8G8B8) {
        // The texture is 4 × 4 with one level in the managed pool.
        auto t = device->createTexture(4, 4, 1, 0, format, Pool::Managed);
        LockedRect rect;
        EXPECT_TRUE(t->lockRect(0, rect, 0));
        for (uint32_t y = 0; y < 4; ++y) {
            for (uint32_t x = 0; x < 4; ++x) {
                // A4R4G4B4 texels are 2 bytes, so only the low 16 bits of argb are written. Rows
                // advance by the reported pitch.
                if (format == PixelFormat::A4R4G4B4) {
                    const uint16_t v = static_cast<uint16_t>(argb);
                    std::memcpy(rect.bits + y * rect.pitch + x * 2, &v, 2);
                } else {
                    std::memcpy(rect.bits + y * rect.pitch + x * 4, &argb, 4);
                }
            }
        }
        t->unlockRect(0);
        return t;
    }

    void drawTexturedQuad(float left, float top, float right, float bottom, uint32_t color) {
        // (u, v) runs from (0, 0) at the top-left to (1, 1) at the bottom-right, matching the
        // strip order of drawScreenQuad.
        const TexturedScreenVertex quad[4] = {{left, bottom, 0, 1, color, 0, 1},
                                              {left, top, 0, 1, color, 0, 0},
                                              {right, bottom, 0, 1, color, 1, 1},
                                              {right, top, 0, 1, color, 1, 0}};
        device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, quad, sizeof quad[0]));
    }

    void modulate(TexOp op) {
        // Sets stage 0's colour to op(texture, diffuse) and its alpha to texture × diffuse. The
        // texture binding is left as it is.
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::Lighting, false);
        device->setTextureStageState(0, StageState::ColorOp, op);
        device->setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
        device->setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
        device->setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
        device->setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
        device->setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
    }
};

TEST_F(TexturedPixelTest, TextureStageOperations) {
    auto grey = solidTexture(0xFF808080u);
    auto font = solidTexture(0xFFFFu, PixelFormat::A4R4G4B4);  // opaque white, 4 bits a channel
    modulate(TexOp::Modulate);
    device->setTexture(0, grey.get());
    drawTexturedQuad(0, 0, 16, 16, 0xFF303030u);
    // The grey texture stays bound, so only the operation changes between the first two quads.
    modulate(TexOp::Modulate4x);
    drawTexturedQuad(16, 0, 32, 16, 0xFF303030u);
    drawTexturedQuad(32, 0, 48, 16, 0xFFFFFFFFu);  // saturates
    // A stage without a texture samples opaque white: the diffuse colour shows.
    modulate(TexOp::Modulate);
    device->setTexture(0, nullptr);
    drawTexturedQuad(0, 16, 16, 32, 0xFF336699u);
    device->setTexture(0, font.get());
    drawTexturedQuad(16, 16, 32, 32, 0xFF336699u);
    const Image img = frame();
    // Trace: 0x30 × 0x80 / 255 = 48 × 128 / 255 ≈ 24, or 0x18. Modulate4x gives 96, or 0x60, and
    // white × grey × 4 exceeds 255 and saturates.
    expectColour(img.at(5, 5), 0xFF181818u, "modulate: 48 x 128 / 255");
    expectColour(img.at(20, 5), 0xFF606060u, "modulate 4x: four times that");
    expectColour(img.at(40, 5), 0xFFFFFFFFu, "modulate 4x saturates");
    expectColour(img.at(5, 20), 0xFF336699u, "no texture is white");
    // The A4R4G4B4 value 0xFFFF has every nibble full, so it is opaque white and modulation leaves
    // the diffuse colour.
    expectColour(img.at(20, 20), 0xFF336699u, "A4R4G4B4 white");
}

TEST_F(TexturedPixelTest, FiltersAddressModesAndDisabledStage) {
    // Two texels, red then blue, stretched over 32 pixels.
    auto t = device->createTexture(2, 1, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    LockedRect rect;
    ASSERT_TRUE(t->lockRect(0, rect, 0));
    const uint32_t texels[2] = {0xFFFF0000u, 0xFF0000FFu};
    // Both texels fit in the first row, so no pitch is needed.
    std::memcpy(rect.bits, texels, sizeof texels);
    t->unlockRect(0);
    modulate(TexOp::Modulate);
    device->setTexture(0, t.get());
    auto quad = [this](float top, float u1) {
        // Each row is an 8-pixel-high band across 32 pixels, with u running from 0 to u1.
        const TexturedScreenVertex v[4] = {{0, top + 8, 0, 1, 0xFFFFFFFFu, 0, 1},
                                           {0, top, 0, 1, 0xFFFFFFFFu, 0, 0},
                                           {32, top + 8, 0, 1, 0xFFFFFFFFu, u1, 1},
                                           {32, top, 0, 1, 0xFFFFFFFFu, u1, 0}};
        device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]));
    };
    struct Row {
        TexFilter filter;
        TexAddress address;
        float u1;
    } rows[] = {{TexFilter::None, TexAddress::Wrap, 1},     // rows 0..7
                {TexFilter::Linear, TexAddress::Clamp, 1},  // rows 8..15
                {TexFilter::Point, TexAddress::Wrap, 2},    // rows 16..23: repeats
                {TexFilter::Point, TexAddress::Clamp, 2}};  // rows 24..31: edge texel
    for (int i = 0; i < 4; ++i) {
        // Minification and magnification filters are set alike, so whichever one the device picks
        // gives the row's result.
        device->setTextureStageState(0, StageState::MinFilter, rows[i].filter);
        device->setTextureStageState(0, StageState::MagFilter, rows[i].filter);
        device->setTextureStageState(0, StageState::AddressU, rows[i].address);
        device->setTextureStageState(0, StageState::AddressV, rows[i].address);
        quad(8.0f * i, rows[i].u1);
    }
    // A disabled colour stage passes the diffuse colour on, texture or not.
    device->setTextureStageState(0, StageState::ColorOp, TexOp::Disable);
    const TexturedScreenVertex v[4] = {{40, 8, 0, 1, 0xFF00FF00u, 0, 1},
                                       {40, 0, 0, 1, 0xFF00FF00u, 0, 0},
                                       {48, 8, 0, 1, 0xFF00FF00u, 1, 1},
                                       {48, 0, 0, 1, 0xFF00FF00u, 1, 0}};
    device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]);
    const Image img = frame();
    // Row 0: texel 0 covers pixels 0 to 15 and texel 1 covers 16 to 31, with no blending.
    EXPECT_EQ(img.at(15, 4), 0xFFFF0000u) << "nearest: a hard edge";
    EXPECT_EQ(img.at(16, 4), 0xFF0000FFu);
    // Row 1 is linear. Pixel 16 sits at the texel boundary, so both red and blue contribute.
    const uint32_t mid = img.at(16, 12);
    EXPECT_GT((mid >> 16) & 0xFF, 0x20u) << "linear: mixed in the middle";
    EXPECT_GT(mid & 0xFF, 0x20u);
    // Under clamp, pixel 0 at the edge blends with nothing beyond the edge and stays pure red.
    EXPECT_EQ(img.at(0, 12), 0xFFFF0000u) << "clamped at the edge";
    // Trace with u1 = 2: pixel 20 samples u = 20.5 / 16 ≈ 1.28. Wrap keeps 0.28, which is red, and
    // pixel 28 gives 0.78, which is blue.
    EXPECT_EQ(img.at(20, 20), 0xFFFF0000u) << "wrap repeats the picture";
    EXPECT_EQ(img.at(28, 20), 0xFF0000FFu);
    // Clamp pins u ≈ 1.28 to the last texel, which is blue.
    EXPECT_EQ(img.at(20, 28), 0xFF0000FFu) << "clamp repeats the edge texel";
    // The disabled stage must show the vertex green even though the red and blue texture is still
    // bound.
    EXPECT_EQ(img.at(44, 4), 0xFF00FF00u);
}

// Each level of a 32 x 32 texture filled with its own colour, so a pixel
// tells which level was sampled.
constexpr uint32_t kLevelColours[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                       0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

TEST_F(TexturedPixelTest, MipFilterPicksOrBlendsTheLevelsOfAShrunkenTexture) {
    // A level count of 0 asks for the full chain: 32, 16, 8, 4, 2, 1 gives six levels, one per
    // entry of kLevelColours.
    auto t = device->createTexture(32, 32, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    ASSERT_EQ(t->levelCount(), 6u);
    for (uint32_t level = 0; level < 6; ++level) {
        LockedRect r;
        ASSERT_TRUE(t->lockRect(level, r, 0));
        for (uint32_t y = 0; y < t->levelHeight(level); ++y) {
            for (uint32_t x = 0; x < t->levelWidth(level); ++x) {
                std::memcpy(r.bits + y * r.pitch + x * 4, &kLevelColours[level], 4);
            }
        }
        t->unlockRect(level);
    }
    modulate(TexOp::Modulate);
    device->setTexture(0, t.get());
    struct Case {
        TexFilter min, mip;
        float side;  // pixels the 32-texel picture is drawn on
        uint32_t want;
        const char* what;
    } cases[] = {
        {TexFilter::Linear, TexFilter::None, 8, kLevelColours[0], "no mip filter: the top level"},
        {TexFilter::Linear, TexFilter::Point, 8, kLevelColours[2], "a quarter size: level 2"},
        {TexFilter::Anisotropic, TexFilter::Point, 32, kLevelColours[0], "full size: level 0"},
        {TexFilter::Point, TexFilter::Point, 4, kLevelColours[3], "an eighth: level 3"},
        {TexFilter::None, TexFilter::Linear, 8, kLevelColours[0], "min filter none: unfiltered"},
    };
    for (const Case& c : cases) {
        // Only the target is cleared, because depth testing is off and the quads overlap at (1,
        // 1).
        device->clear(clear::kTarget, 0xFF000000u, 1, 0);
        device->setTextureStageState(0, StageState::MinFilter, c.min);
        device->setTextureStageState(0, StageState::MagFilter, c.min);
        device->setTextureStageState(0, StageState::MipFilter, c.mip);
        drawTexturedQuad(0, 0, c.side, c.side, 0xFFFFFFFFu);
        Image img;
        ASSERT_TRUE(device->readBackBuffer(img));
        expectColour(img.at(1, 1), c.want, c.what);
    }
    // Linear mips between levels 1 and 2 (a third of the size): a blend of
    // green and blue.
    device->clear(clear::kTarget, 0xFF000000u, 1, 0);
    device->setTextureStageState(0, StageState::MinFilter, TexFilter::Linear);
    device->setTextureStageState(0, StageState::MipFilter, TexFilter::Linear);
    // Trace: 32 texels on 32 / 2.8 ≈ 11.4 pixels is a 2.8:1 shrink. log2 2.8 ≈ 1.49 falls between
    // level 1 (green) and level 2 (blue), and neither level holds red.
    drawTexturedQuad(0, 0, 32.0f / 2.8f, 32.0f / 2.8f, 0xFFFFFFFFu);
    const Image img = frame();
    const uint32_t between = img.at(2, 2);
    EXPECT_GT(channel(between, 8), 0x20u) << std::hex << between;
    EXPECT_GT(channel(between, 0), 0x20u) << std::hex << between;
    EXPECT_EQ(channel(between, 16), 0u) << std::hex << between;
}

TEST_F(TexturedPixelTest, LoadedPictureKeepsItsFineLinesWhenShrunk) {
    // One-texel black and white stripes, as a card's outline and a lattice
    // back have: shrunk four times without mips, the samples land on whichever
    // stripe; with the loader's levels every pixel is the average grey.
    Image stripes;
    // Even columns are white and odd columns are black, so each level-0 texel alternates.
    stripes.width = stripes.height = 64;
    stripes.pixels.resize(64 * 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            stripes.pixels[y * 64 + x] = (x % 2 == 0) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    auto full = createTextureFromImage(*device, stripes);
    auto single = createTextureFromImage(*device, stripes, 1);
    // A 64 × 64 picture gives levels 64 down to 1, which is seven. The extra argument of 1 limits
    // the second texture to a single level.
    ASSERT_EQ(full->levelCount(), 7u);
    ASSERT_EQ(single->levelCount(), 1u);
    modulate(TexOp::Modulate);
    device->setTextureStageState(0, StageState::MinFilter, TexFilter::Linear);
    device->setTextureStageState(0, StageState::MagFilter, TexFilter::Linear);
    device->setTextureStageState(0, StageState::MipFilter, TexFilter::Linear);
    // 64 texels on 18 pixels: no whole ratio, so the samples drift across the
    // stripes.
    device->setTexture(0, full.get());
    // About 3.56 texels fall on each pixel. Lower levels average the stripes to 128, while level 0
    // alone samples whole stripes.
    drawTexturedQuad(0, 0, 18, 18, 0xFFFFFFFFu);
    device->setTexture(0, single.get());
    drawTexturedQuad(20, 0, 38, 18, 0xFFFFFFFFu);
    const Image img = frame();
    int spread = 0;
    for (uint32_t x = 1; x < 17; ++x) {
        expectColour(img.at(x, 8), 0xFF808080u, "mipmapped stripes are grey");
        // spread records how far the single-level texture's blue strays from mid-grey across the
        // same 16 pixels.
        spread = std::max(spread, std::abs(static_cast<int>(channel(img.at(20 + x, 8), 0)) - 128));
    }
    EXPECT_GT(spread, 64) << "a single level keeps aliasing: the test draws what it claims";
}

TEST_F(TexturedPixelTest, AnisotropicFilterDrawsAsLinear) {
    // Vertical stripes 4 texels wide, drawn at full width but squashed to an
    // eighth of their height, as a card far across the table is. Direct3D 8's
    // default maximum anisotropy is one, so the anisotropic filter takes no
    // extra samples along the slant: both filters pick the squashed
    // direction's mip level and draw the same grey, pixel for pixel.
    Image stripes;
    stripes.width = stripes.height = 64;
    stripes.pixels.resize(64 * 64);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            // Each group of four columns alternates white and black.
            stripes.pixels[y * 64 + x] = (x / 4) % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    auto t = createTextureFromImage(*device, stripes);
    modulate(TexOp::Modulate);
    device->setTexture(0, t.get());
    device->setTextureStageState(0, StageState::MipFilter, TexFilter::Linear);
    device->setTextureStageState(0, StageState::MinFilter, TexFilter::Linear);
    // 64 texels on 64 pixels across but on only 8 pixels down. The quad is squashed 8:1 vertically
    // and unscaled horizontally.
    drawTexturedQuad(0, 0, 64, 8, 0xFFFFFFFFu);
    device->setTextureStageState(0, StageState::MinFilter, TexFilter::Anisotropic);
    drawTexturedQuad(0, 16, 64, 24, 0xFFFFFFFFu);
    const Image img = frame();
    int lo = 255, hi = 0;
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            // Rows 0 to 7 and 16 to 23 are the linear and anisotropic bands. Every pair of pixels
            // must match exactly.
            ASSERT_EQ(img.at(x, y), img.at(x, 16 + y)) << "at " << x << "," << y;
            const int v = static_cast<int>(channel(img.at(x, y), 0));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    EXPECT_LT(hi - lo, 64) << "the squashed stripes fade into grey: the test draws what it claims";
}

TEST_F(GlPixelTest, EachCullModeDropsItsWinding) {
    // Two triangles as seen on screen: clockwise on the left, counter-clockwise
    // on the right.
    const ScreenVertex cw[3] = {
        {2, 2, 0, 1, 0xFFFF0000u}, {30, 2, 0, 1, 0xFFFF0000u}, {2, 30, 0, 1, 0xFFFF0000u}};
    const ScreenVertex ccw[3] = {
        {34, 2, 0, 1, 0xFF00FF00u}, {34, 30, 0, 1, 0xFF00FF00u}, {62, 2, 0, 1, 0xFF00FF00u}};
    struct Case {
        Cull cull;
        bool cwShown, ccwShown;
    } cases[] = {{Cull::None, true, true},
                 {Cull::CounterClockwise, true, false},
                 {Cull::Clockwise, false, true}};
    for (const Case& c : cases) {
        device->clear(clear::kTarget, 0xFF000000u, 1, 0);
        untexturedScreenState();
        device->setRenderState(RenderState::CullMode, c.cull);
        device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
        device->drawPrimitiveUp(Primitive::TriangleList, 1, cw, sizeof cw[0]);
        device->drawPrimitiveUp(Primitive::TriangleList, 1, ccw, sizeof ccw[0]);
        Image img;
        ASSERT_TRUE(device->readBackBuffer(img));
        // (6, 6) and (38, 6) lie inside the clockwise and counter-clockwise triangles
        // respectively.
        EXPECT_EQ(img.at(6, 6) == 0xFFFF0000u, c.cwShown) << static_cast<int>(c.cull);
        EXPECT_EQ(img.at(38, 6) == 0xFF00FF00u, c.ccwShown) << static_cast<int>(c.cull);
    }
    // No frame() is used here because each case reads back mid-scene, so the scene is ended
    // explicitly.
    device->endScene();
}

TEST_F(GlPixelTest, StencilMarkThenDarkeningQuad) {
    untexturedScreenState();
    drawScreenQuad(0, 0, 64, 64, 0xFFFFFFFFu);
    // Marking passes: colour untouched (blend zero, one), stencil counts.
    device->setRenderState(RenderState::DepthWrite, false);
    device->setRenderState(RenderState::StencilEnable, true);
    device->setRenderState(RenderState::ShadeMode, Shade::Flat);
    device->setRenderState(RenderState::StencilFunc, Compare::Always);
    device->setRenderState(RenderState::StencilFail, StencilOp::Keep);
    device->setRenderState(RenderState::StencilDepthFail, StencilOp::Keep);
    device->setRenderState(RenderState::StencilRef, 1u);
    device->setRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
    device->setRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    device->setRenderState(RenderState::AlphaBlend, true);
    // Zero × source + one × destination leaves the colour as it is, so these passes only change
    // the stencil.
    device->setRenderState(RenderState::SrcBlend, Blend::Zero);
    device->setRenderState(RenderState::DestBlend, Blend::One);
    device->setRenderState(RenderState::StencilPass, StencilOp::Incr);
    drawScreenQuad(0, 0, 16, 64, 0xFFFF0000u);   // stencil 1
    drawScreenQuad(16, 0, 32, 64, 0xFFFF0000u);  // +1, then -1 below: 0
    device->setRenderState(RenderState::StencilPass, StencilOp::Decr);
    drawScreenQuad(16, 0, 32, 64, 0xFFFF0000u);
    // The stencil now reads 1, 0, 255 and 0 across the four 16-pixel columns.
    drawScreenQuad(32, 0, 48, 64, 0xFFFF0000u);  // 0 - 1 wraps to 255
    // Darkening: where 1 <= stencil.
    device->setRenderState(RenderState::ShadeMode, Shade::Gouraud);
    device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // The test is ref ≤ stencil, with ref 1. Stencil values 1 and 255 pass, and 0 fails.
    device->setRenderState(RenderState::StencilFunc, Compare::LessEqual);
    device->setRenderState(RenderState::StencilPass, StencilOp::Keep);
    // Trace: alpha 0x30 = 48 black over white gives 255 × (1 - 48/255) = 207, or 0xCF.
    drawScreenQuad(0, 0, 64, 64, 0x30000000u);
    const Image img = frame();
    EXPECT_EQ(img.at(5, 5), 0xFFCFCFCFu) << "marked once: 255 becomes 207";
    EXPECT_EQ(img.at(20, 5), 0xFFFFFFFFu) << "marked and unmarked: untouched";
    EXPECT_EQ(img.at(40, 5), 0xFFCFCFCFu) << "decrement wraps to 255, which passes";
    EXPECT_EQ(img.at(55, 5), 0xFFFFFFFFu) << "never marked";
}

// Counts the pixels of a colour.
int countPixels(const Image& img, uint32_t argb) {
    int n = 0;
    for (uint32_t p : img.pixels) {
        // The comparison yields 0 or 1, so this counts exact matches.
        n += p == argb;
    }
    return n;
}

TEST_F(GlPixelTest, PointSpriteSizes) {
    device->setRenderState(RenderState::DepthTest, false);
    device->setRenderState(RenderState::Lighting, false);
    device->setRenderState(RenderState::PointSpriteEnable, true);
    // A screen point of size 8 covers 8 x 8 pixels.
    device->setRenderStateFloat(RenderState::PointSize, 8.0f);
    const ScreenVertex screenPoint = {20, 20, 0, 1, 0xFFFF0000u};
    device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
    device->drawPrimitiveUp(Primitive::PointList, 1, &screenPoint, sizeof screenPoint);
    // A world point 2 units in front of the eye with scale C = 1: the size is
    // the viewport height (64) × 0.25 × √(1 / 2²) = 8 pixels.
    device->setRenderState(RenderState::PointScaleEnable, true);
    device->setRenderStateFloat(RenderState::PointSize, 0.25f);
    device->setRenderStateFloat(RenderState::PointScaleA, 0.0f);
    device->setRenderStateFloat(RenderState::PointScaleB, 0.0f);
    // The attenuation is A + B·d + C·d². With A = B = 0 and C = 1 at d = 2, it gives 64 × 0.25 ×
    // √(1/4) = 8.
    device->setRenderStateFloat(RenderState::PointScaleC, 1.0f);
    device->setTransform(TransformKind::View, lookAtLH({0, 0, -2}, {0, 0, 0}, {0, 1, 0}));
    device->setTransform(TransformKind::Projection, perspectiveFovLH(1.0f, 1.0f, 0.5f, 100.0f));
    const PointVertex worldPoint = {0, 0, 0, 0xFF00FF00u};
    device->setVertexFormat(vf::kXyz | vf::kDiffuse);
    device->drawPrimitiveUp(Primitive::PointList, 1, &worldPoint, sizeof worldPoint);
    const Image img = frame();
    // Exact counts show both points are full 8 × 8 squares with no partial edges.
    EXPECT_EQ(countPixels(img, 0xFFFF0000u), 64);
    EXPECT_EQ(countPixels(img, 0xFF00FF00u), 64);
}

TEST_F(GlPixelTest, PointLightWithRangeAndAttenuation) {
    // A quad facing -z at z = 0, lit head-on by a point light 10 units away.
    const LitVertex quad[4] = {{-1, -1, 0, 0, 0, -1, 0, 1},
                               {-1, 1, 0, 0, 0, -1, 0, 0},
                               {1, -1, 0, 0, 0, -1, 1, 1},
                               {1, 1, 0, 0, 0, -1, 1, 0}};
    // Lighting is left at its default, which the lost-device test shows is on. No texture is set.
    device->setTransform(TransformKind::View, lookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0}));
    device->setTransform(TransformKind::Projection, perspectiveFovLH(1.2f, 1.0f, 0.5f, 100.0f));
    device->setRenderState(RenderState::CullMode, Cull::None);
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    device->setMaterial(m);
    Light light;
    light.type = LightType::Point;
    light.diffuse = {1, 1, 1, 0};
    light.position = {0, 0, -10};
    // Trace at the corners, √102 ≈ 10.1 away: 1 / (0.05 × 10.1) ≈ 1.98. Multiplied by N·L = 10 /
    // 10.1, this is still above 1 and clamps to white.
    light.attenuation1 = 0.05f;  // 1 / (0.05 × 10) = 2: saturates the diffuse term
    light.range = 2000;
    device->setLight(0, light);
    device->lightEnable(0, true);
    device->setRenderState(RenderState::Ambient, 0xFF000000u);
    device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
    // Lit per vertex: the corners are √102 from the light, so a half-strength
    // light gives 1 / (0.2 × √102) × 10 / √102 = 0.49 at every corner.
    struct Case {
        float attenuation1, range;
        uint32_t ambient;
        uint32_t want;
    } cases[] = {{0.05f, 2000, 0xFF000000u, 0xFFFFFFFFu},
                 {0.2f, 2000, 0xFF000000u, 0xFF7D7D7Du},
                 {0.2f, 5, 0xFF000000u, 0xFF000000u},   // out of range
                 {0.2f, 5, 0xFF404040u, 0xFF404040u}};  // ambient only
    for (const Case& c : cases) {
        light.attenuation1 = c.attenuation1;
        light.range = c.range;
        device->setLight(0, light);
        device->setRenderState(RenderState::Ambient, c.ambient);
        device->clear(clear::kTarget | clear::kDepth, 0xFF000000u, 1, 0);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, quad, sizeof quad[0]));
        Image img;
        ASSERT_TRUE(device->readBackBuffer(img));
        expectColour(img.at(32, 32), c.want, "lit centre");
    }
    device->endScene();
}

TEST_F(GlPixelTest, DynamicBufferBatchesWithDiscardAndNoOverwrite) {
    untexturedScreenState();
    auto vb =
        device->createVertexBuffer(8 * sizeof(ScreenVertex), usage::kDynamic | usage::kWriteOnly,
                                   vf::kXyzRhw | vf::kDiffuse, Pool::Default);
    ASSERT_NE(vb, nullptr);
    device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
    device->setStreamSource(0, vb.get(), sizeof(ScreenVertex));
    const float bands[2][2] = {{0, 16}, {32, 48}};
    for (int batch = 0; batch < 2; ++batch) {
        // The first lock discards the buffer's old contents. The second promises not to touch
        // vertices 0 to 3, which the first draw still uses.
        const uint32_t flags = batch == 0 ? lock::kDiscard : lock::kNoOverwrite;
        auto* v = reinterpret_cast<ScreenVertex*>(
            vb->lock(batch * 4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), flags));
        ASSERT_NE(v, nullptr);
        const float l = bands[batch][0], r = bands[batch][1];
        v[0] = {l, 64, 0, 1, 0xFF0000FFu};
        v[1] = {l, 0, 0, 1, 0xFF0000FFu};
        v[2] = {r, 64, 0, 1, 0xFF0000FFu};
        v[3] = {r, 0, 0, 1, 0xFF0000FFu};
        vb->unlock();
        // Batch 1 starts at vertex 4, the same offset its lock began at.
        ASSERT_TRUE(device->drawPrimitive(Primitive::TriangleStrip, batch * 4, 2));
    }
    const Image img = frame();
    // Band 0 must survive the second lock. Band 1 must land at 32 to 48, and the gap between them
    // must stay black.
    EXPECT_EQ(img.at(8, 8), 0xFF0000FFu);
    EXPECT_EQ(img.at(40, 8), 0xFF0000FFu);
    EXPECT_EQ(img.at(24, 8), 0xFF000000u);
}

TEST_F(GlPixelTest, BackBufferSavedAsBmpReadsBackAsTheFrame) {
    untexturedScreenState();
    drawScreenQuad(3, 5, 40, 30, 0xFF12AB34u);
    drawScreenQuad(20, 20, 60, 62, 0xFFFEDCBAu);
    const Image img = frame();
    const std::string path =
        std::string(getenv("TT_TEST_TMP") ? getenv("TT_TEST_TMP") : "/tmp") + "/gfx-frame.bmp";
    plat::ensureDirectory(plat::parentDirectory(path));
    ASSERT_TRUE(saveBackBufferToBmp(*device, path));
    Image back;
    ASSERT_TRUE(loadImageFile(path, back));
    ASSERT_EQ(back.width, img.width);
    ASSERT_EQ(back.height, img.height);
    // Exact equality: the saved file must reproduce every pixel with nothing lost.
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST_F(GlPixelTest, LostDeviceSkipsDrawingUntilReset) {
    untexturedScreenState();
    auto dynamic =
        device->createVertexBuffer(80, usage::kDynamic, vf::kXyzRhw | vf::kDiffuse, Pool::Default);
    // Simulates the display going away. The device reports Lost, and reset and present both fail
    // until the display returns.
    device->setDisplayLost(true);
    EXPECT_EQ(device->testCooperativeLevel(), DeviceStatus::Lost);
    EXPECT_FALSE(device->reset(device->presentParams())) << "the display is still away";
    EXPECT_FALSE(device->present());
    device->setDisplayLost(false);
    // With the display back, the device needs a reset before drawing counts.
    EXPECT_EQ(device->testCooperativeLevel(), DeviceStatus::NotReset);
    drawScreenQuad(0, 0, 64, 64, 0xFFFF0000u);  // swallowed
    // Reset is refused while any default-pool resource is alive, so the dynamic buffer must be
    // released first.
    EXPECT_FALSE(device->reset(device->presentParams())) << "a default-pool buffer still exists";
    dynamic.reset();
    PresentParams bigger = device->presentParams();
    bigger.backBufferWidth = 80;
    bigger.backBufferHeight = 40;
    // Resetting also resizes the back buffer to 80 × 40, which (79, 39) then reaches as the last
    // pixel.
    ASSERT_TRUE(device->reset(bigger));
    EXPECT_EQ(device->testCooperativeLevel(), DeviceStatus::Ok);
    EXPECT_EQ(device->renderState(RenderState::Lighting), 1u) << "states back to their defaults";
    EXPECT_EQ(device->backBufferDesc().width, 80u);
    device->clear(clear::kTarget, 0xFF00FF00u, 1, 0);
    Image img;
    ASSERT_TRUE(device->readBackBuffer(img));
    EXPECT_EQ(img.width, 80u);
    EXPECT_EQ(img.at(79, 39), 0xFF00FF00u);
    EXPECT_TRUE(device->present());
}

TEST_F(GlPixelTest, ResourcesMadeOnAnotherThreadDrawOnTheWindowThread) {
    untexturedScreenState();
    std::unique_ptr<VertexBuffer> vb;
    std::thread loader([&] {
        // Creation, lock and unlock run on the loader thread. Only drawing is tied to the window
        // thread.
        vb = device->createVertexBuffer(4 * sizeof(ScreenVertex), usage::kWriteOnly,
                                        vf::kXyzRhw | vf::kDiffuse, Pool::Managed);
        // An offset and size of 0 lock the whole buffer.
        auto* v = reinterpret_cast<ScreenVertex*>(vb->lock(0, 0, 0));
        v[0] = {0, 64, 0, 1, 0xFFFFFF00u};
        v[1] = {0, 0, 0, 1, 0xFFFFFF00u};
        v[2] = {64, 64, 0, 1, 0xFFFFFF00u};
        v[3] = {64, 0, 0, 1, 0xFFFFFF00u};
        vb->unlock();
        // Drawing is refused away from the window thread.
        EXPECT_FALSE(device->drawPrimitive(Primitive::TriangleStrip, 0, 2));
    });
    // join is needed before vb is read, or the window thread could see it unset.
    loader.join();
    device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
    device->setStreamSource(0, vb.get(), sizeof(ScreenVertex));
    ASSERT_TRUE(device->drawPrimitive(Primitive::TriangleStrip, 0, 2));
    const Image img = frame();
    EXPECT_EQ(img.at(30, 30), 0xFFFFFF00u);
}

TEST_F(GlPixelTest, OutlinesAndFocusDotsLandOnTheirPixels) {
    untexturedScreenState();
    // A closed line strip through (3, 3), (12, 3), (12, 9), (3, 9), as the
    // panels draw their frames, and two one-pixel points.
    const ScreenVertex outline[5] = {{3, 3, 0, 1, 0xFFFF0000u},
                                     {12, 3, 0, 1, 0xFFFF0000u},
                                     {12, 9, 0, 1, 0xFFFF0000u},
                                     {3, 9, 0, 1, 0xFFFF0000u},
                                     {3, 3, 0, 1, 0xFFFF0000u}};
    device->setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
    // A strip of 5 vertices gives 4 segments, closing back at (3, 3).
    device->drawPrimitiveUp(Primitive::LineStrip, 4, outline, sizeof outline[0]);
    const ScreenVertex dots[2] = {{20, 5, 0, 1, 0xFFFF0000u}, {22, 5, 0, 1, 0xFFFF0000u}};
    device->drawPrimitiveUp(Primitive::PointList, 2, dots, sizeof dots[0]);
    const Image img = frame();
    auto red = [&img](uint32_t x, uint32_t y) { return img.at(x, y) == 0xFFFF0000u; };
    for (uint32_t x = 3; x <= 12; ++x) {
        EXPECT_TRUE(red(x, 3)) << x;
        EXPECT_TRUE(red(x, 9)) << x;
    }
    for (uint32_t y = 3; y <= 9; ++y) {
        EXPECT_TRUE(red(3, y)) << y;
        EXPECT_TRUE(red(12, y)) << y;
    }
    EXPECT_FALSE(red(2, 3));
    EXPECT_FALSE(red(13, 9));
    EXPECT_FALSE(red(7, 6));
    EXPECT_TRUE(red(20, 5));
    EXPECT_TRUE(red(22, 5));
    EXPECT_FALSE(red(21, 5));
    // Trace: rows 3 and 9 give 10 pixels each, and columns 3 and 12 add rows 4 to 8, 5 pixels
    // each, plus 2 dots, for 32. Line ends land on their pixels, and nothing else turns red.
    EXPECT_EQ(countPixels(img, 0xFFFF0000u), 2 * 10 + 2 * 5 + 2);
}

TEST_F(GlPixelTest, WorldSpaceOrientationAndDepth) {
    // Eye at z = -10 looking along +z: +x is right, +y is up, and the nearer
    // of two overlapping quads wins whatever the drawing order.
    device->setTransform(TransformKind::View, lookAtLH({0, 0, -10}, {0, 0, 0}, {0, 1, 0}));
    device->setTransform(TransformKind::Projection, perspectiveFovLH(1.0f, 1.0f, 1.0f, 100.0f));
    device->setRenderState(RenderState::Lighting, false);
    device->setRenderState(RenderState::CullMode, Cull::None);
    device->setVertexFormat(vf::kXyz | vf::kDiffuse);
    auto quad = [this](float x0, float y0, float x1, float y1, float z, uint32_t c) {
        // A strip order of (x0, y0), (x0, y1), (x1, y0), (x1, y1) fills the rectangle with no
        // culling.
        const PointVertex v[4] = {{x0, y0, z, c}, {x0, y1, z, c}, {x1, y0, z, c}, {x1, y1, z, c}};
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]));
    };
    quad(0.5f, -1, 3, 1, 0, 0xFF00FF00u);   // right of centre, far
    quad(0.5f, -1, 3, 1, -2, 0xFFFF0000u);  // same place, nearer
    // Redrawing the far quad after the near one must not show through, because depth testing stays
    // on from the defaults.
    quad(0.5f, -1, 3, 1, 0, 0xFF00FF00u);   // far again: hidden
    quad(-1, 1.5f, 1, 3, 0, 0xFF0000FFu);   // above centre
    // z = -20 lies behind the eye at -10, so this quad must be clipped rather than drawn inverted.
    quad(-1, -1, 1, 1, -20, 0xFFFFFFFFu);   // behind the eye: clipped
    const Image img = frame();
    // Trace at distance 8: the half-width is 8 × tan 0.5 ≈ 4.37. x from 0.5 to 3 spans pixels ≈
    // 35.7 to 54, which covers 48.
    EXPECT_EQ(img.at(48, 32), 0xFFFF0000u) << "+x is on the right; the nearer quad wins";
    EXPECT_EQ(img.at(16, 32), 0xFF000000u);
    // At distance 10, y from 1.5 to 3 maps to pixel rows ≈ 14.4 to 23.2, so it appears above the
    // centre row 32.
    EXPECT_EQ(img.at(32, 18), 0xFF0000FFu) << "+y is up";
    EXPECT_EQ(img.at(32, 46), 0xFF000000u);
}

TEST(GlRenderDevice, StandaloneDeviceComesAndGoesLeavingResourcesHarmless) {
    // The last argument 0 keeps any video driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<Texture> survivor;
    for (int round = 0; round < 2; ++round) {
        GlDeviceSettings settings;
        settings.width = 48;
        settings.height = 24;
        settings.depthStencil = false;
        auto device = GlRenderDevice::create(settings);
        ASSERT_GL_DEVICE(device);
        EXPECT_NE(std::string(device->rendererName()), "");
        // No depth buffer was created, so a depth clear must fail.
        EXPECT_FALSE(device->clear(clear::kDepth, 0, 1, 0)) << "no depth buffer was asked for";
        ASSERT_TRUE(device->clear(clear::kTarget, 0xFF102030u, 1, 0));
        Image img;
        ASSERT_TRUE(device->readBackBuffer(img));
        EXPECT_EQ(img.width, 48u);
        EXPECT_EQ(img.at(47, 23), 0xFF102030u);
        EXPECT_TRUE(device->present());
        // The texture made in round 0 is replaced in round 1, after round 0's device is gone.
        // Destroying it then must do nothing harmful.
        survivor = device->createTexture(2, 2, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
        device->setTexture(0, survivor.get());
    }
    survivor.reset();  // after its device: nothing to reach
}

TEST(GlRenderDevice, FullScreenWaitsForTheVerticalBlankAndAWindowDoesNot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlDeviceSettings settings;
    settings.width = 32;
    settings.height = 32;
    settings.windowed = false;
    auto device = GlRenderDevice::create(settings);
    ASSERT_GL_DEVICE(device);
    // Full screen should have set a non-zero interval. Zero is tolerated only if the driver
    // refuses one.
    if (SDL_GL_GetSwapInterval() == 0) {
        // SDL returns 0 when it accepts an interval. Acceptance here means the device could have
        // asked for one and did not.
        ASSERT_NE(SDL_GL_SetSwapInterval(1), 0) << "the driver has a swap interval, unused";
        GTEST_SKIP() << "this driver offers no swap interval: " << SDL_GetError();
    }
    PresentParams params = device->presentParams();
    params.windowed = true;
    ASSERT_TRUE(device->reset(params));
    // Resetting to windowed must turn waiting off, and returning to full screen must turn it back
    // on.
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0) << "reset to a window";
    params.windowed = false;
    ASSERT_TRUE(device->reset(params));
    EXPECT_NE(SDL_GL_GetSwapInterval(), 0) << "reset to full screen";
}

}  // namespace
