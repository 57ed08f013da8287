// The device leaves blending and the alpha test off where every fragment has
// alpha 1: the frames must stay what they are with every state drawn as given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gfx/GlRenderDevice.h"
#include "tests/platform/gfx/GlTestDevice.h"

using namespace gfx;

namespace {

constexpr uint32_t kWidth = 256, kHeight = 192;

class ShortcutPixels : public ::testing::Test {
protected:
    void SetUp() override {
        device = glTestDevice(kWidth, kHeight);
        ASSERT_GL_DEVICE(device);
        // A card face: opaque, with a pattern fine enough to be filtered.
        opaque = patternTexture(0xFF, PixelFormat::A8R8G8B8);
        noAlpha = patternTexture(0x00, PixelFormat::X8R8G8B8);
        // A sprite: opaque in the middle, faint and clear towards the edge.
        edged = patternTexture(0xFF, PixelFormat::A8R8G8B8, true);
    }
    void TearDown() override {
        if (device != nullptr) {
            device->setDrawShortcuts(true);
        }
    }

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
                        const uint32_t d = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                        a = std::min<uint32_t>(255, d * 40);
                    }
                    const uint32_t argb = (a << 24) |
                                          ((x * 37 + y * 11 + level * 50) & 0xFF) << 16 |
                                          ((x * y * 5) & 0xFF) << 8 | ((255 - x * 7) & 0xFF);
                    std::memcpy(rect.bits + y * rect.pitch + x * 4, &argb, 4);
                }
            }
            t->unlockRect(level);
        }
        return t;
    }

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

    void material(float alpha) {
        Material m;
        m.diffuse = {1, 1, 1, alpha};
        m.ambient = {0.6f, 0.6f, 0.6f, 1};
        device->setMaterial(m);
    }

    // A lit quad lying on the table, turned and at a height.
    void card(float x, float z, float yaw, float height) {
        const LitVertex v[4] = {{-1.2f, 0, -1.8f, 0, 1, 0, 0, 1},
                                {-1.2f, 0, 1.8f, 0, 1, 0, 0, 0},
                                {1.2f, 0, -1.8f, 0, 1, 0, 1, 1},
                                {1.2f, 0, 1.8f, 0, 1, 0, 1, 0}};
        device->setTransform(TransformKind::World,
                             rotationYawPitchRoll(yaw, 0, 0) * translation(x, height, z));
        device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, v, sizeof v[0]));
    }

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
        device->setTexture(0, nullptr);
        screenQuad(10, 10, 120, 40, 0xFFFFFFFFu);
        screenQuad(20, 20, 200, 60, 0x80FF2020u);
        device->setTexture(0, opaque.get());
        screenQuad(150, 120, 250, 180, 0xFFFFFFFFu);
        device->setTexture(0, edged.get());
        screenQuad(100, 100, 180, 170, 0xFFFFFFFFu);
        device->setRenderState(RenderState::SrcBlend, Blend::One);
        device->setRenderState(RenderState::DestBlend, Blend::InvSrcColor);
        device->setTexture(0, opaque.get());
        screenQuad(30, 130, 90, 185, 0xFF406080u);  // adds: blending must stay
        EXPECT_TRUE(device->endScene());
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        return img;
    }

    GlRenderDevice* device = nullptr;
    std::unique_ptr<Texture> opaque, noAlpha, edged;
};

TEST_F(ShortcutPixels, SceneIsThePixelsOfEveryStateDrawnAsGiven) {
    const Image reference = drawScene(false);
    const Image fast = drawScene(true);
    ASSERT_EQ(reference.pixels.size(), size_t{kWidth} * kHeight);
    ASSERT_EQ(fast.pixels.size(), reference.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < reference.pixels.size(); ++i) {
        if (fast.pixels[i] != reference.pixels[i]) {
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
        device->clear(clear::kTarget | clear::kDepth, 0xFF0000FFu, 1.0f, 0);
        EXPECT_TRUE(device->beginScene());
        gameStates();
        device->setRenderState(RenderState::DepthTest, false);
        device->setRenderState(RenderState::Lighting, false);
        device->setTexture(0, t.get());
        screenQuad(0, 0, kWidth, kHeight, 0xFFFFFFFFu);
        EXPECT_TRUE(device->endScene());
        Image img;
        EXPECT_TRUE(device->readBackBuffer(img));
        return img.at(kWidth / 2, kHeight / 2);
    };
    fill(0xFFFF0000u);
    EXPECT_EQ(draw(), 0xFFFF0000u) << "opaque red covers the blue";
    fill(0x80FF0000u);
    const uint32_t mixed = draw();
    EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x80, 1) << std::hex << mixed;
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x7F, 1) << "half the blue shows through";
}

}  // namespace
