/*
 * Renders particles on a real GL device into a 64×64 offscreen back buffer and reads the pixels
 * back. One still blue sprite must light the centre and leave a corner black. A seeded
 * 200-particle burst, a quarter second in, must light more than 100 pixels but not all of them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/AppClock.h"
#include "engine/scene/ParticleEffects.h"
#include "engine/scene/ParticleManager.h"
#include "platform/Random.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/Image.h"
#include "tests/support/AppClockScope.h"
#include "tests/support/ResourceScope.h"

// Particles on the GL device (SDL's offscreen driver, Mesa's software
// rasteriser), looking at the origin from 100 units away.

namespace {

constexpr uint32_t kSize = 64;

gfx::GlRenderDevice* glDevice() {
    // Created once per process and never destroyed, so every test shares it. create can return
    // null, which the test asserts on.
    static gfx::GlRenderDevice* device = [] {
        // Overwrite 0 leaves any SDL_VIDEODRIVER already in the environment as it is.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = kSize;
        settings.height = kSize;
        settings.depthStencil = true;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    return device;
}

// One still sprite of the given colour at the origin, without trail.
class SingleSprite : public ParticleEmitter {
public:
    explicit SingleSprite(gfx::ColorValue c) : colour(c) {}
    // Starts from the Fire row but makes one long-lived 20-unit sprite. Its colour equals its fade
    // colour, so the drawn colour does not depend on life.
    void setup(ParticleManager&) override {
        ParticleParameters p = particleParameters(ParticleEffect::Fire);
        p.pointSize = 20;
        p.trailDensity = 0;
        p.emitSeconds = 100;
        applyParameters(p);
        auto sprite = std::make_unique<Particle>();
        sprite->life = 1;
        sprite->colour = colour;
        sprite->fadeColour = colour;
        particles.push_back(std::move(sprite));
    }

private:
    gfx::ColorValue colour;
};

// Clears to opaque black and sets a camera 100 units back on -z, looking at the origin with a 45°
// square view.
void startFrame(gfx::RenderDevice& device) {
    device.clear(gfx::clear::kTarget | gfx::clear::kDepth | gfx::clear::kStencil, 0xFF000000u, 1.0f,
                 0);
    device.beginScene();
    device.setTransform(gfx::TransformKind::View,
                        gfx::lookAtLH({0, 0, -100}, {0, 0, 0}, {0, 1, 0}));
    device.setTransform(gfx::TransformKind::Projection,
                        gfx::perspectiveFovLH(3.14159265f / 4, 1, 1, 2000));
}

}  // namespace

TEST(ParticleGl, SpritesAddTheirColourWhereTheyStandAndNowhereElse) {
    gfx::GlRenderDevice* device = glDevice();
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa is needed";
    ResourceScope scope(device);
    AppClockScope clock(64.0);
    ParticleManager manager;
    manager.device = device;
    manager.addEmitter(std::make_unique<SingleSprite>(gfx::ColorValue{0, 0, 1, 1}));

    startFrame(*device);
    manager.render(0);
    device->endScene();
    gfx::Image image;
    ASSERT_TRUE(device->readBackBuffer(image));
    ASSERT_EQ(image.width, kSize);
    // The centre pixel of the row-major image; the masks below treat the low byte as blue and bits
    // 16–23 as red.
    const uint32_t centre = image.pixels[(kSize / 2) * kSize + kSize / 2];
    EXPECT_GT(centre & 0xFFu, 0x80u) << std::hex << centre << ": blue glow in the middle";
    EXPECT_LT((centre >> 16) & 0xFFu, 0x10u) << std::hex << centre << ": no red";
    EXPECT_EQ(image.pixels[2 * kSize + 2] & 0xFFFFFFu, 0u) << "the corner stays black";

    // A burst's frame: many small sprites spread around the middle.
    manager.clear();
    plat::randomSeed(1);
    manager.addBurst(0, -115, 0);  // 100 to 130 above: near the origin
    manager.update();
    // The first update emits the whole burst.
    ASSERT_EQ(manager.liveCount(), 200u);
    // A quarter second later, the particles have moved apart.
    gAppTime = 64.25;
    manager.update();
    startFrame(*device);
    manager.render(0);
    device->endScene();
    ASSERT_TRUE(device->readBackBuffer(image));
    int lit = 0;
    for (uint32_t pixel : image.pixels) {
        lit += (pixel & 0xFFFFFFu) != 0;
    }
    EXPECT_GT(lit, 100) << "sprites over the frame";
    EXPECT_LT(lit, static_cast<int>(kSize * kSize)) << "but not all of it";
    manager.deleteAll();
}
