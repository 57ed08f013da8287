#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/scene/SceneObject.h"
#include "engine/scene/ShadowVolume.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Mesh.h"

// Stencil shadows on the GL device (SDL's offscreen driver, Mesa's software
// rasteriser): triangles high above a white floor, lit from straight above.

using gfx::RenderState;
using gfx::Vec3;

namespace {

constexpr uint32_t kSize = 64;

gfx::GlRenderDevice* glDevice() {
    static gfx::GlRenderDevice* device = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = kSize;
        settings.height = kSize;
        settings.depthStencil = true;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    return device;
}

struct ColouredVertex {
    float x, y, z;
    uint32_t color;
};

// Where a point of the world lands on the back buffer; false off screen.
bool pixelOf(const Vec3& p, const gfx::Matrix& viewProjection, uint32_t& x, uint32_t& y) {
    const Vec3 ndc = gfx::transformCoord(p, viewProjection);
    if (std::fabs(ndc.x) >= 1 || std::fabs(ndc.y) >= 1) {
        return false;
    }
    x = static_cast<uint32_t>((ndc.x + 1) * 0.5f * kSize);
    y = static_cast<uint32_t>((1 - ndc.y) * 0.5f * kSize);
    return true;
}

}  // namespace

TEST(ShadowVolumeGl, EachQuadDarkensWhatIsMarkedByExactlyItsAlpha) {
    gfx::GlRenderDevice* device = glDevice();
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa is needed";
    ASSERT_TRUE(device->clear(gfx::clear::kTarget | gfx::clear::kDepth | gfx::clear::kStencil,
                              0xFFFFFFFFu, 1.0f, 0));
    ASSERT_TRUE(device->beginScene());

    const gfx::Matrix view = gfx::lookAtLH({0, 200, -300}, {0, 0, 0}, {0, 1, 0});
    const gfx::Matrix projection = gfx::perspectiveFovLH(3.14159265f / 4, 1, 1, 2000);
    device->setTransform(gfx::TransformKind::View, view);
    device->setTransform(gfx::TransformKind::Projection, projection);

    // The white floor, writing depth.
    device->setRenderState(RenderState::Lighting, false);
    device->setRenderState(RenderState::CullMode, gfx::Cull::None);
    device->setTexture(0, nullptr);
    const uint32_t white = 0xFFFFFFFFu;
    const ColouredVertex floor[6] = {{-1000, 0, -1000, white}, {1000, 0, -1000, white},
                                     {-1000, 0, 1000, white},  {1000, 0, -1000, white},
                                     {1000, 0, 1000, white},   {-1000, 0, 1000, white}};
    device->setVertexFormat(gfx::vf::kXyz | gfx::vf::kDiffuse);
    ASSERT_TRUE(device->drawPrimitiveUp(gfx::Primitive::TriangleList, 2, floor, sizeof floor[0]));

    // The caster: one triangle at height 40 facing up.
    auto mesh = gfx::Mesh::create(*device, 1, 3, gfx::vf::kXyz, gfx::Pool::Managed);
    ASSERT_NE(mesh, nullptr);
    const Vec3 corners[3] = {{-30, 40, -20}, {30, 40, -20}, {0, 40, 20}};
    std::memcpy(mesh->vertexBuffer()->lock(0, 0, 0), corners, sizeof corners);
    mesh->vertexBuffer()->unlock();
    const uint16_t indices[3] = {0, 1, 2};
    std::memcpy(mesh->indexBuffer()->lock(0, 0, 0), indices, sizeof indices);
    mesh->indexBuffer()->unlock();

    // Two casters of the same mesh; the second stands 80 units to the right.
    SceneObject caster, second;
    second.position = {80, 0, 0};
    ShadowVolume volume, secondVolume;
    for (ShadowVolume* v : {&volume, &secondVolume}) {
        ASSERT_TRUE(v->createShadowQuad(*device, kSize, kSize));
        v->build(*mesh, {0, 150, 0});
        ASSERT_EQ(v->getVertexCount(), 18);
    }

    // The object drawn before leaves a half-transparent texture bound; the
    // shadow must not be weakened by it.
    auto texture =
        device->createTexture(4, 4, 1, 0, gfx::PixelFormat::A8R8G8B8, gfx::Pool::Managed);
    ASSERT_NE(texture, nullptr);
    gfx::LockedRect rect;
    ASSERT_TRUE(texture->lockRect(0, rect, 0));
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t texel = 0x80FF0000u;
            std::memcpy(rect.bits + y * rect.pitch + x * 4, &texel, 4);
        }
    }
    texture->unlockRect(0);
    device->setTexture(0, texture.get());

    volume.renderVolume(*device, caster);
    volume.renderShadow(*device);
    secondVolume.renderVolume(*device, second);
    secondVolume.renderShadow(*device);
    ASSERT_TRUE(device->endScene());
    gfx::Image image;
    ASSERT_TRUE(device->readBackBuffer(image));

    const gfx::Matrix viewProjection = view * projection;
    uint32_t x = 0, y = 0;
    // Under the second caster: 255 × (1 - 48/255) = 207.
    ASSERT_TRUE(pixelOf({80, 0, -6}, viewProjection, x, y));
    EXPECT_EQ(image.at(x, y), 0xFFCFCFCFu) << "shadowed floor at " << x << "," << y;
    // Under the first: its stencil marks stay, so the second caster's quad
    // darkens it again: 207 × (1 - 48/255) = 168.
    ASSERT_TRUE(pixelOf({0, 0, -6}, viewProjection, x, y));
    const uint32_t twice = image.at(x, y);
    EXPECT_EQ(twice & 0xFF000000u, 0xFF000000u);
    for (int shift : {0, 8, 16}) {
        EXPECT_NEAR(static_cast<int>((twice >> shift) & 0xFF), 168, 1)
            << "twice shadowed floor at " << x << "," << y;
    }
    for (const Vec3& open : {Vec3{-100, 0, 80}, Vec3{-90, 0, 40}, Vec3{0, 0, -100}}) {
        ASSERT_TRUE(pixelOf(open, viewProjection, x, y));
        EXPECT_EQ(image.at(x, y), 0xFFFFFFFFu) << "open floor at " << x << "," << y;
    }
}
