/*
 * Draws one frame of the game's scene on a real GL device in two board orders and requires the
 * read-back pixels to match exactly, for both table modes, four camera slots and the hover box off
 * and on. glDevice creates one device for the whole process, and Scene wires the camera, sky and
 * table to it once. Scene::draw clears, sets the same render states and projection for every
 * order, runs the chosen order and reads back the buffer. The sky-only and table-only orders exist
 * so the test can show the compared images really contain both.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/SceneTextureFilter.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SkyboxObject.h"
#include "engine/scene/TerrainObject.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/Image.h"
#include "tests/support/ResourceScope.h"

// The sky drawn after the table, only where the table left the far plane,
// against the sky drawn first under everything: the GL device (SDL's
// offscreen driver, Mesa's software rasteriser) must show the same pixels.

namespace {

// The back buffer size; each read-back image must hold kWidth * kHeight pixels.
constexpr uint32_t kWidth = 256, kHeight = 192;

gfx::GlRenderDevice* glDevice() {
    // Created on the first call and kept in a function-local static, so every later call gets the
    // same device; release() gives up ownership, so the device is never destroyed. A failed create
    // stays null, which the test reports.
    static gfx::GlRenderDevice* device = [] {
        // The last argument 0 keeps any driver already named in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        // Depth and stencil buffers are needed because the behind order relies on the cleared
        // depth to find where the table left the far plane.
        settings.depthStencil = true;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    return device;
}

// SkyFirst and SkyBehind are the two orders compared; TableOnly and SkyOnly only show the
// comparison is not empty.
enum class Board { SkyFirst, SkyBehind, TableOnly, SkyOnly };

struct Scene {
    gfx::GlRenderDevice& device;
    GameCamera camera;
    SkyboxObject sky;
    TerrainObject terrain;

    // Camera is declared before sky, so it exists when sky.camera points at it. setUp runs before
    // restoreDeviceObjects, and the table is placed before initTerrain, as the game does.
    explicit Scene(gfx::GlRenderDevice& d) : device(d) {
        camera.device = &device;
        sky.camera = &camera;
        sky.device = &device;
        sky.setUp();
        sky.restoreDeviceObjects();
        terrain.device = &device;
        terrain.setPosition(0, -1, 0);
        terrain.initTerrain();
        terrain.restoreDeviceObjects();
    }

    // One frame as the game screen starts it, with the board drawn one way.
    gfx::Image draw(Board board) {
        // Depth clears to 1.0, the far plane, which is what the sky drawn behind tests against;
        // colour clears to opaque black.
        device.clear(gfx::clear::kTarget | gfx::clear::kDepth | gfx::clear::kStencil, 0xFF000000u,
                     1.0f, 0);
        device.beginScene();
        // Every order starts from these same states, so any pixel difference can come only from
        // the order of the sky and table draws.
        device.setRenderState(gfx::RenderState::CullMode, gfx::Cull::CounterClockwise);
        device.setRenderState(gfx::RenderState::DepthTest, true);
        device.setRenderState(gfx::RenderState::Lighting, true);
        device.setRenderState(gfx::RenderState::AlphaBlend, true);
        device.setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        device.setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
        device.setRenderState(gfx::RenderState::AlphaTest, true);
        device.setRenderState(gfx::RenderState::AlphaRef, 8u);
        device.setRenderState(gfx::RenderState::AlphaFunc, gfx::Compare::GreaterEqual);
        setSceneTextureFilter(device);
        device.setTransform(
            gfx::TransformKind::Projection,
            gfx::perspectiveFovLH(1.0471976f, float(kWidth) / float(kHeight), 1, 3500));
        // Sets the view from camera.currentSlot, which the test changes between frames.
        camera.update();
        switch (board) {
            case Board::SkyFirst:
                sky.render(&device);
                terrain.render(&device);
                break;
            case Board::SkyBehind:
                // Puts the device in the states sky.render would have left, so the table draws as
                // it does after the sky.
                sky.setStatesAfterSky(device);
                terrain.render(&device);
                sky.renderBehind(&device);
                break;
            case Board::TableOnly:
                sky.setStatesAfterSky(device);
                terrain.render(&device);
                break;
            case Board::SkyOnly:
                sky.render(&device);
                break;
        }
        device.endScene();
        gfx::Image image;
        // A failed read leaves the image empty, which the size check in the test then catches.
        EXPECT_TRUE(device.readBackBuffer(image));
        return image;
    }
};

}  // namespace

TEST(SkyBehindPixels, BothTablesFromSeveralSeatsLookAsWithTheSkyFirst) {
    gfx::GlRenderDevice* device = glDevice();
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa is needed";
    // The scope provides the resource manager for this device; the player box vertex buffer must
    // exist before the table draws the hovered seat's box.
    ResourceScope scope(device);
    scope.manager().createPlayerBoxVertexBuffer();
    Scene scene(*device);
    // A negative index would mean skybox.x did not load, and both orders would then show no sky.
    ASSERT_GE(scene.sky.meshIndex, 0);
    for (const int32_t mode : {eTableNormal, eTableSpeedFrog}) {
        scene.terrain.setMode(mode);
        bool skySeen = false;
        for (const int32_t slot : {0, 1, 2, 5}) {
            for (const int32_t hover : {-1, 1}) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << mode << " slot " << slot << " hover " << hover);
                scene.camera.currentSlot = slot;
                scene.terrain.hoverSeat = hover;
                const gfx::Image first = scene.draw(Board::SkyFirst);
                const gfx::Image behind = scene.draw(Board::SkyBehind);
                ASSERT_EQ(first.pixels.size(), size_t{kWidth} * kHeight);
                ASSERT_EQ(behind.pixels.size(), first.pixels.size());
                // Exact equality of every pixel is required; no tolerance is allowed.
                size_t differing = 0;
                for (size_t i = 0; i < first.pixels.size(); ++i) {
                    differing += first.pixels[i] != behind.pixels[i];
                }
                EXPECT_EQ(differing, 0u);
                // Not vacuous: the table hides some of the sky, and from
                // some seats the sky shows around it.
                EXPECT_NE(scene.draw(Board::SkyOnly).pixels, first.pixels);
                skySeen = skySeen || scene.draw(Board::TableOnly).pixels != first.pixels;
            }
        }
        // From at least one slot and hover in each mode the table must leave some sky visible, or
        // the behind order would never be tested.
        EXPECT_TRUE(skySeen) << "mode " << mode;
    }
}
