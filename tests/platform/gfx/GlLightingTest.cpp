/*
 * Checks that the OpenGL device lights vertices the way Direct3D 8's fixed-function pipeline does,
 * for one point light. Local helpers compute the reference colour from the formula described
 * below. The reference is then modulated by a texel and packed to ARGB. Each case sets the camera,
 * light, material, global ambient and an optional one-colour texture, and draws a quad. It then
 * compares the centre pixel with the reference within two steps per channel. A second test pins
 * the reference itself to hand-worked numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gfx/GlRenderDevice.h"
#include "tests/platform/gfx/GlTestDevice.h"

using namespace gfx;

namespace {

// Direct3D 8's fixed-function vertex lighting, written out
// from its documented formula for one point light:
//   colour = emissive + global ambient × Ma
//          + atten × (Ld × Md × max(N·L, 0) + La × Ma),
//   atten = 1 / (a0 + a1·d + a2·d²), 0 beyond the range,
// each channel clamped to [0, 1] before the texture stage modulates it.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

float d3dChannel(float emissive, float globalAmbient, float ma, float md, float ld, float la,
                 float atten, float ndl) {
    // One channel of the formula. The clamp to [0, 1] is what lets a 40× light saturate strong
    // channels while keeping weak ones in proportion.
    const float c = emissive + globalAmbient * ma + atten * (ld * md * ndl + la * ma);
    return std::clamp(c, 0.0f, 1.0f);
}

Rgb d3dLit(const Material& m, uint32_t ambient, const Light& l, Vec3 p, Vec3 n) {
    // d is the distance to the light. Dividing dot(toLight, n) by d normalises the light direction
    // without a separate normalise step.
    const Vec3 toLight{l.position.x - p.x, l.position.y - p.y, l.position.z - p.z};
    const float d =
        std::sqrt(toLight.x * toLight.x + toLight.y * toLight.y + toLight.z * toLight.z);
    float atten = 0, ndl = 0;
    // Beyond the range both the attenuation and N·L stay 0, so only emissive plus global ambient ×
    // Ma remains.
    if (d <= l.range) {
        atten = 1.0f / (l.attenuation0 + l.attenuation1 * d + l.attenuation2 * d * d);
        ndl = std::max(0.0f, (toLight.x * n.x + toLight.y * n.y + toLight.z * n.z) / d);
    }
    // The global ambient arrives as ARGB. Shifts 16, 8 and 0 pick red, green and blue as [0, 1]
    // fractions, and alpha is ignored.
    auto unit = [ambient](int shift) { return float((ambient >> shift) & 0xFF) / 255.0f; };
    return {d3dChannel(m.emissive.r, unit(16), m.ambient.r, m.diffuse.r, l.diffuse.r, l.ambient.r,
                       atten, ndl),
            d3dChannel(m.emissive.g, unit(8), m.ambient.g, m.diffuse.g, l.diffuse.g, l.ambient.g,
                       atten, ndl),
            d3dChannel(m.emissive.b, unit(0), m.ambient.b, m.diffuse.b, l.diffuse.b, l.ambient.b,
                       atten, ndl)};
}

uint32_t toArgb(Rgb c) {
    // Inputs are already within [0, 1], so each rounded byte fits in 8 bits. Alpha is forced to
    // opaque, because only the colour channels are compared.
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(v * 255.0f)); };
    return 0xFF000000u | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

Rgb modulated(Rgb lit, uint32_t texel) {
    // Mirrors the texture stage's modulate: each lit channel is scaled by the texel's channel
    // fraction.
    auto unit = [texel](int shift) { return float((texel >> shift) & 0xFF) / 255.0f; };
    return {lit.r * unit(16), lit.g * unit(8), lit.b * unit(0)};
}

// The table's light: a white point light of range 2000 with linear
// attenuation 0.00005 and no constant term, about 40 times full strength 500
// units away.
Light tableLight(Vec3 position) {
    Light l;
    l.type = LightType::Point;
    l.diffuse = {1, 1, 1, 0};
    l.position = position;
    l.range = 2000;
    // Trace at 500 units: 1 / (0.00005 × 500) = 1 / 0.025 = 40.
    l.attenuation1 = 0.00005f;
    return l;
}

Material material(ColorValue diffuse, ColorValue ambient = {}, ColorValue emissive = {}) {
    Material m;
    m.diffuse = diffuse;
    m.ambient = ambient;
    m.emissive = emissive;
    return m;
}

TEST(GlLighting, PointLightMatchesDirect3DsFormula) {
    GlRenderDevice* device = glTestDevice();
    ASSERT_GL_DEVICE(device);
    // A 2 x 2 quad at the origin facing -z (the eye's side), 3 units in front
    // of the eye.
    const LitVertex quad[4] = {{-1, -1, 0, 0, 0, -1, 0, 1},
                               {-1, 1, 0, 0, 0, -1, 0, 0},
                               {1, -1, 0, 0, 0, -1, 1, 1},
                               {1, 1, 0, 0, 0, -1, 1, 0}};
    // cos 60° and sin 60°. The light at (0, 500·s60, -500·c60) is still 500 away, but N·L = 250 /
    // 500 = 0.5. Diffuse 0.02 × 40 × 0.5 gives 0.4 per channel.
    const float c60 = 0.5f, s60 = 0.8660254f;
    // Out-of-range trace: 2500 exceeds the range of 2000. Red = emissive 0.25 + (0x40 / 255) × 0.5
    // ≈ 0.376, or 96. Green and blue ≈ 0.125, or 32.
    struct Case {
        const char* what;
        Material material;
        Vec3 light;
        uint32_t ambient;
        std::optional<uint32_t> texel;
    } cases[] = {
        {"a pure primary stays pure under the 40x light",
         material({1, 0, 0, 1}),
         {0, 0, -500},
         0xFF000000u,
         {}},
        {"an orange saturates to white, as under Direct3D 8",
         material({0.95f, 0.55f, 0.16f, 1}),
         {0, 0, -500},
         0xFF000000u,
         {}},
        {"channels below 1/40 survive the clamp",
         material({0.02f, 0.01f, 0.005f, 1}),
         {0, 0, -500},
         0xFF000000u,
         {}},
        {"the light at 60 degrees gives half",
         material({0.02f, 0.02f, 0.02f, 1}),
         {0, 500 * s60, -500 * c60},
         0xFF000000u,
         {}},
        {"a textured white subset shows its texture",
         material({1, 1, 1, 1}),
         {0, 0, -500},
         0xFF000000u,
         0xFF3399CCu},
        {"a textured dim subset is shaded",
         material({0.015f, 0.015f, 0.015f, 1}),
         {0, 0, -500},
         0xFF000000u,
         0xFF3399CCu},
        {"out of range: global ambient and emissive only",
         material({1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.25f, 0, 0, 1}),
         {0, 0, -2500},
         0xFF404040u,
         {}},
    };
    // One 4 × 4 texture is refilled for each textured case rather than created per case.
    auto texture = device->createTexture(4, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->clear(clear::kTarget | clear::kDepth, 0xFF000000u, 1.0f, 0);
        ASSERT_TRUE(device->beginScene());
        device->setTransform(TransformKind::View, lookAtLH({0, 0, -3}, {0, 0, 0}, {0, 1, 0}));
        device->setTransform(TransformKind::Projection, perspectiveFovLH(1.2f, 1.0f, 0.5f, 100.0f));
        device->setRenderState(RenderState::CullMode, Cull::None);
        device->setRenderState(RenderState::Ambient, c.ambient);
        const Light light = tableLight(c.light);
        device->setLight(0, light);
        device->lightEnable(0, true);
        device->setMaterial(c.material);
        // Opaque white stands for "no texture" in the reference, so modulated leaves the lit
        // colour unchanged in untextured cases.
        uint32_t texel = 0xFFFFFFFFu;
        if (c.texel) {
            texel = *c.texel;
            LockedRect r;
            ASSERT_TRUE(texture->lockRect(0, r, 0));
            for (uint32_t i = 0; i < 16; ++i) {
                std::memcpy(r.bits + i * 4, &texel, 4);
            }
            texture->unlockRect(0);
            // Textured white trace: 40 × 1 clamps to 1, so the pixel is the texel itself. The dim
            // case gives 0.015 × 40 = 0.6 of each texel channel.
            device->setTexture(0, texture.get());
        } else {
            device->setTexture(0, nullptr);
        }
        device->setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        ASSERT_TRUE(device->drawPrimitiveUp(Primitive::TriangleStrip, 2, quad, sizeof quad[0]));
        device->endScene();
        Image img;
        ASSERT_TRUE(device->readBackBuffer(img));
        // The device lights the corners, which are only √(500² + 2) from the light. Their colour
        // matches the reference taken at the centre to well within the tolerance.
        const Rgb lit = d3dLit(c.material, c.ambient, light, {0, 0, 0}, {0, 0, -1});
        const uint32_t want = toArgb(modulated(lit, texel));
        const uint32_t got = img.at(32, 32);
        // Alpha is skipped. A difference of up to 2 per channel allows for interpolation and
        // rounding on the device.
        for (int shift : {16, 8, 0}) {
            const int g = static_cast<int>((got >> shift) & 0xFF);
            const int w = static_cast<int>((want >> shift) & 0xFF);
            EXPECT_LE(std::abs(g - w), 2) << std::hex << "got " << got << " want " << want;
        }
    }
    // Unbinds the texture before it is destroyed at the end of the test.
    device->setTexture(0, nullptr);
}

// The values the cases above rest on, written out: without them a device
// and a formula that were wrong together would still agree.
TEST(GlLighting, ReferenceFormulaGivesTheDocumentedFigures) {
    // Trace: the orange's 40 × (0.95, 0.55, 0.16) all exceed 1, so every channel clamps and the
    // result is white.
    const Light light = tableLight({0, 0, -500});
    const Rgb orange = d3dLit(material({0.95f, 0.55f, 0.16f, 1}), 0, light, {}, {0, 0, -1});
    EXPECT_EQ(toArgb(orange), 0xFFFFFFFFu);
    const Rgb dim = d3dLit(material({0.02f, 0.01f, 0.005f, 1}), 0, light, {}, {0, 0, -1});
    // Trace: 40 × (0.02, 0.01, 0.005) = (0.8, 0.4, 0.2), which rounds to 204, 102 and 51.
    EXPECT_EQ(toArgb(dim), 0xFFCC6633u) << "40 x (0.02, 0.01, 0.005)";
}

}  // namespace
