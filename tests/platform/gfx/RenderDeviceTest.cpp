/*
 * Drives a RecordingDevice through its state, buffer, texture and lifetime rules and checks what
 * it records. State blocks are either recorded between beginStateBlock and endStateBlock or taken
 * whole by createStateBlock, then captured and applied. Draws are checked against the bound vertex
 * format, stream stride and buffer sizes before they are recorded with a copy of their vertices
 * and state. Other tests cover buffer and texture locks, unbinding destroyed resources, the lost,
 * NotReset and Ok sequence that ends in reset, index ranges of indexed states, and texture level
 * chains with averaged sub-levels.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/gfx/RecordingDevice.h"

using namespace gfx;

namespace {

// Four floats and a 32-bit colour, 20 bytes, which is what vertexSize(kXyzRhw | kDiffuse) gives
// later; draws of this layout are read back through position() and diffuse().
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
};

// Records two blocks with the same three states. One is captured to hold the values to restore,
// the other is applied for drawing, so the restore needs no knowledge of what the states were
// before.
TEST(RenderDevice, RecordedStateBlockSavesAndRestoresLikeTheFonts) {
    RecordingDevice device;
    device.setRenderState(RenderState::DepthTest, true);
    device.setRenderState(RenderState::AlphaRef, 3u);
    // Recording does not reach the device.
    ASSERT_TRUE(device.beginStateBlock());
    device.setRenderState(RenderState::DepthTest, false);
    device.setRenderState(RenderState::AlphaBlend, true);
    device.setTextureStageState(0, StageState::MinFilter, TexFilter::Point);
    auto saved = device.endStateBlock();
    // The second recording repeats the first exactly, so both blocks cover DepthTest, AlphaBlend
    // and stage 0's MinFilter and nothing else.
    ASSERT_TRUE(device.beginStateBlock());
    device.setRenderState(RenderState::DepthTest, false);
    device.setRenderState(RenderState::AlphaBlend, true);
    device.setTextureStageState(0, StageState::MinFilter, TexFilter::Point);
    auto drawing = device.endStateBlock();
    ASSERT_NE(saved, nullptr);
    // Neither recording changed the device: the values set before recording, DepthTest 1 and
    // AlphaBlend 0, are still in place.
    EXPECT_EQ(device.renderState(RenderState::DepthTest), 1u);
    EXPECT_EQ(device.renderState(RenderState::AlphaBlend), 0u);
    // Capture, apply, draw, restore: only the recorded states move.
    device.setTextureStageState(0, StageState::MinFilter, TexFilter::Anisotropic);
    // Capture overwrites only the states saved recorded, with the current values 1, 0 and
    // Anisotropic. MinFilter is changed just before so that the restore can be told apart from the
    // value set while recording.
    device.captureStateBlock(*saved);
    device.applyStateBlock(*drawing);
    EXPECT_EQ(device.renderState(RenderState::DepthTest), 0u);
    EXPECT_EQ(device.renderState(RenderState::AlphaBlend), 1u);
    EXPECT_EQ(device.textureStageState(0, StageState::MinFilter),
              static_cast<uint32_t>(TexFilter::Point));
    device.setRenderState(RenderState::AlphaRef, 9u);  // not in the block
    // Restoring puts back only the three captured values, so the AlphaRef of 9, set after the
    // capture, survives.
    device.applyStateBlock(*saved);
    EXPECT_EQ(device.renderState(RenderState::DepthTest), 1u);
    EXPECT_EQ(device.renderState(RenderState::AlphaBlend), 0u);
    EXPECT_EQ(device.textureStageState(0, StageState::MinFilter),
              static_cast<uint32_t>(TexFilter::Anisotropic));
    EXPECT_EQ(device.renderState(RenderState::AlphaRef), 9u);
    // With no recording in progress, the returned block is null and tests false.
    EXPECT_FALSE(device.endStateBlock()) << "not recording";
}

// createStateBlock takes every state, not only chosen ones: lights, light enables, transforms and
// render states all return when the snapshot is applied.
TEST(RenderDevice, FullStateBlockIsASnapshot) {
    RecordingDevice device;
    Light light;
    light.range = 2000;
    device.setLight(0, light);
    device.lightEnable(0, true);
    // translation stores its offset in row 3 of the matrix, so m[3][1] holds the y of 2 checked
    // below.
    device.setTransform(TransformKind::World, translation(1, 2, 3));
    auto snapshot = device.createStateBlock();
    device.lightEnable(0, false);
    device.setTransform(TransformKind::World, Matrix{});
    device.setRenderState(RenderState::Ambient, 0xFFAAAAAAu);
    device.applyStateBlock(*snapshot);
    EXPECT_TRUE(device.isLightEnabled(0));
    EXPECT_EQ(device.transform(TransformKind::World).m[3][1], 2.0f);
    // Ambient was never set before the snapshot, so applying it brings back the default 0 over
    // 0xFFAAAAAA.
    EXPECT_EQ(device.renderState(RenderState::Ambient), 0u);
}

TEST(RenderDevice, DrawsKeepStateAndVertices) {
    RecordingDevice device;
    // Room for four 20-byte vertices. A lock with offset 0 and size 0 maps the whole buffer, as it
    // does throughout these tests.
    auto vb = device.createVertexBuffer(4 * sizeof(ScreenVertex), usage::kWriteOnly,
                                        vf::kXyzRhw | vf::kDiffuse, Pool::Managed);
    auto* v = reinterpret_cast<ScreenVertex*>(vb->lock(0, 0, 0));
    for (int i = 0; i < 4; ++i) {
        // Vertex i sits at (i, 2i) with colour 0xFF000000 + i, so each one can be found again in
        // the recorded copy.
        v[i] = {float(i), float(2 * i), 0, 1, 0xFF000000u + i};
    }
    vb->unlock();
    device.setVertexFormat(vf::kXyzRhw | vf::kDiffuse);
    device.setStreamSource(0, vb.get(), sizeof(ScreenVertex));
    device.setRenderState(RenderState::AlphaBlend, true);
    // One strip triangle from vertex 1 takes vertices 1, 2 and 3. The record copies those 3 x 20
    // bytes, so its vertex 0 has x = 1 and its vertex 2 has colour 0xFF000003.
    ASSERT_TRUE(device.drawPrimitive(Primitive::TriangleStrip, 1, 1));
    const ScreenVertex up[2] = {{7, 8, 0, 1, 0xFF00FF00u}, {9, 10, 0, 1, 0xFF0000FFu}};
    // One line from two vertices in memory, with a stride of one vertex.
    ASSERT_TRUE(device.drawPrimitiveUp(Primitive::LineList, 1, up, sizeof up[0]));
    ASSERT_EQ(device.draws().size(), 2u);
    const auto& strip = device.draws()[0];
    EXPECT_EQ(strip.vertices.size(), 3 * sizeof(ScreenVertex));
    EXPECT_EQ(RecordingDevice::position(strip, 0).x, 1.0f);
    EXPECT_EQ(RecordingDevice::diffuse(strip, 2), 0xFF000003u);
    // Each draw keeps the render state as it was when it was drawn.
    EXPECT_EQ(strip.state.get(RenderState::AlphaBlend), 1u);
    EXPECT_EQ(RecordingDevice::diffuse(device.draws()[1], 1), 0xFF0000FFu);
    EXPECT_EQ(device.state().streamSource, nullptr) << "a draw from memory clears the stream";
}

TEST(RenderDevice, RefusesDrawsOutsideTheirBuffers) {
    RecordingDevice device;
    // Four vertices of 32 bytes each: a 12-byte position, a 12-byte normal and one 8-byte texture
    // pair.
    auto vb =
        device.createVertexBuffer(4 * 32, 0, vf::kXyz | vf::kNormal | vf::kTex1, Pool::Managed);
    // Six 16-bit indices, 12 bytes.
    auto ib = device.createIndexBuffer(6 * 2, 0, Pool::Managed);
    auto* idx = reinterpret_cast<uint16_t*>(ib->lock(0, 0, 0));
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 4};  // 4 is past the 4 vertices
    std::memcpy(idx, indices, sizeof indices);
    ib->unlock();
    device.setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
    device.setStreamSource(0, vb.get(), 32);
    device.setIndices(ib.get(), 0);
    // Each case pairs its name and expected result with a closure that draws through the device,
    // captured by reference.
    struct Case {
        const char* what;
        bool ok;
        std::function<bool()> draw;
    } cases[] = {
        {"strip inside", true,
         [&] { return device.drawPrimitive(Primitive::TriangleStrip, 0, 2); }},
        {"strip past the end", false,
         [&] { return device.drawPrimitive(Primitive::TriangleStrip, 1, 2); }},
        {"indexed inside", true,
         [&] { return device.drawIndexedPrimitive(Primitive::TriangleList, 0, 3, 0, 1); }},
        {"an index past the vertices", false,
         [&] { return device.drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2); }},
        {"indices past the index buffer", false,
         [&] { return device.drawIndexedPrimitive(Primitive::TriangleList, 0, 3, 3, 2); }},
    };
    // Two strip triangles need four vertices: from vertex 0 they end at vertex 3, but from vertex
    // 1 they would need vertex 4 of four. Two list triangles from index 0 read all six indices and
    // meet the 4. Two from index 3 would need indices up to 8 of the six.
    for (const Case& c : cases) {
        EXPECT_EQ(c.draw(), c.ok) << c.what;
    }
    // A 16-byte stride is shorter than the 32-byte vertex, so even one point is refused.
    device.setStreamSource(0, vb.get(), 16);  // stride below the vertex size
    EXPECT_FALSE(device.drawPrimitive(Primitive::PointList, 0, 1));
}

TEST(RenderDevice, BufferLocks) {
    RecordingDevice device;
    // A 64-byte buffer with no vertex format is enough for lock tests.
    auto vb = device.createVertexBuffer(64, 0, 0, Pool::Managed);
    ASSERT_NE(vb, nullptr);
    // Offset 60 plus 8 bytes ends at 68, past the 64-byte buffer.
    EXPECT_EQ(vb->lock(60, 8, 0), nullptr) << "past the end";
    uint8_t* p = vb->lock(16, 16, lock::kDiscard);
    ASSERT_NE(p, nullptr);
    // Only one lock is held at a time; a second lock fails until unlock.
    EXPECT_EQ(vb->lock(0, 0, 0), nullptr) << "already locked";
    std::memset(p, 0xAB, 16);
    EXPECT_TRUE(vb->unlock());
    // A second unlock with nothing locked returns false.
    EXPECT_FALSE(vb->unlock());
    const uint8_t* r = vb->lock(0, 0, lock::kReadOnly);
    // Bytes 16 to 31 were written. Byte 15 reads 0, so the buffer starts zeroed and the write
    // stayed inside its locked range.
    EXPECT_EQ(r[16], 0xAB);
    EXPECT_EQ(r[15], 0x00);
    vb->unlock();
    // A zero-sized buffer and a zero-width texture are refused. A 4 x 4 R5G6B5 texture is refused
    // as well, while A8R8G8B8 and A4R4G4B4 textures are created elsewhere in these tests.
    EXPECT_EQ(device.createVertexBuffer(0, 0, 0, Pool::Managed), nullptr);
    EXPECT_EQ(device.createTexture(0, 4, 1, 0, PixelFormat::A8R8G8B8, Pool::Managed), nullptr);
    EXPECT_EQ(device.createTexture(4, 4, 1, 0, PixelFormat::R5G6B5, Pool::Managed), nullptr);
}

// Releasing a texture or buffer clears every slot that held it, in the device and in state blocks
// alike.
TEST(RenderDevice, DestroyedResourcesAreUnbound) {
    RecordingDevice device;
    auto texture = device.createTexture(4, 4, 1, 0, PixelFormat::A4R4G4B4, Pool::Managed);
    auto vb = device.createVertexBuffer(64, 0, 0, Pool::Managed);
    device.setTexture(0, texture.get());
    device.setStreamSource(0, vb.get(), 16);
    auto snapshot = device.createStateBlock();
    texture.reset();
    vb.reset();
    EXPECT_EQ(device.texture(0), nullptr);
    EXPECT_EQ(device.state().streamSource, nullptr);
    // The snapshot took both bindings before the release, and they are null in it afterwards.
    EXPECT_EQ(snapshot->values.textures[0], nullptr) << "state blocks forget it too";
    EXPECT_EQ(snapshot->values.streamSource, nullptr);
}

TEST(RenderDevice, LostDeviceAndReset) {
    RecordingDevice device;
    device.setRenderState(RenderState::Lighting, false);
    // A Pool::Default resource stands in the way of reset until it is released.
    auto dynamic = device.createVertexBuffer(32, usage::kDynamic, 0, Pool::Default);
    device.setDisplayLost(true);
    EXPECT_EQ(device.testCooperativeLevel(), DeviceStatus::Lost);
    // While the display is lost, clear reports success but records nothing, and present fails.
    EXPECT_TRUE(device.clear(clear::kTarget, 0, 1, 0)) << "drawing is swallowed";
    EXPECT_TRUE(device.clears().empty());
    EXPECT_FALSE(device.present());
    device.setDisplayLost(false);
    // Once the display is back, the device reports NotReset until a reset succeeds.
    EXPECT_EQ(device.testCooperativeLevel(), DeviceStatus::NotReset);
    // Fails because the Pool::Default buffer is still alive.
    EXPECT_FALSE(device.reset(device.presentParams()));
    dynamic.reset();
    EXPECT_TRUE(device.reset(device.presentParams()));
    EXPECT_EQ(device.testCooperativeLevel(), DeviceStatus::Ok);
    // Reset returns render states to their defaults: Lighting, set false before the loss, reads 1
    // again.
    EXPECT_EQ(device.renderState(RenderState::Lighting), 1u);
    EXPECT_TRUE(device.present());
}

TEST(RenderDevice, RangesOfIndexedStates) {
    RecordingDevice device;
    // kMaxLights is one past the last light index.
    EXPECT_FALSE(device.setLight(kMaxLights, Light{}));
    EXPECT_FALSE(device.lightEnable(kMaxLights, true));
    EXPECT_FALSE(device.setTextureStageState(2, StageState::ColorOp, TexOp::Disable));
    EXPECT_FALSE(device.setStreamSource(1, nullptr, 0));
    // A format with both kinds of position is refused.
    EXPECT_FALSE(device.setVertexFormat(vf::kXyz | vf::kXyzRhw));
    const float constants[16] = {};
    // Four registers from register 2 fit in the constant range.
    EXPECT_TRUE(device.setVertexShaderConstant(2, constants, 4));
    // Two registers from the last one would run one past the end.
    EXPECT_FALSE(device.setVertexShaderConstant(kMaxShaderConstants - 1, constants, 2));
    Viewport vp{0, 0, 2000, 10, 0, 1};
    // A 2000-wide viewport is refused with the device's default settings.
    EXPECT_FALSE(device.setViewport(vp));
    // Sizes add up per component: 16 for the transformed position, 4 for the colour, 8 per texture
    // pair, 12 for the position and 12 for the normal.
    EXPECT_EQ(vertexSize(vf::kXyzRhw | vf::kDiffuse), 20u);
    EXPECT_EQ(vertexSize(vf::kXyzRhw | vf::kDiffuse | vf::kTex1), 28u);
    EXPECT_EQ(vertexSize(vf::kXyz | vf::kNormal | vf::kTex1), 32u);
    EXPECT_EQ(vertexSize(vf::kXyz), 12u);
    EXPECT_EQ(vertexSize(vf::kXyz | vf::kDiffuse), 16u);
}

}  // namespace

namespace {

// The device is destroyed while the texture is still alive and bound, and the texture is released
// afterwards.
TEST(RenderDevice, ResourcesMayOutliveTheirDevice) {
    auto device = std::make_unique<gfx::RecordingDevice>();
    auto texture =
        device->createTexture(2, 2, 1, 0, gfx::PixelFormat::A8R8G8B8, gfx::Pool::Managed);
    device->setTexture(0, texture.get());
    device.reset();
    texture.reset();  // must not reach the destroyed device
    SUCCEED();
}

}  // namespace

namespace gfx_mips {

using namespace gfx;

// Reads the 32-bit texel at (x, y) of one level through a read-only lock, stepping rows by pitch
// and columns by 4 bytes, so it only suits 4-byte formats.
uint32_t texel(Texture& t, uint32_t level, uint32_t x, uint32_t y) {
    LockedRect r;
    EXPECT_TRUE(t.lockRect(level, r, lock::kReadOnly));
    uint32_t v = 0;
    std::memcpy(&v, r.bits + y * r.pitch + x * 4, 4);
    t.unlockRect(level);
    return v;
}

// Each level halves both sides, rounding down and stopping at 1, until 1 x 1 or the number asked
// for. Asking 0 gives the full chain, and asking more is capped at it. For 200 x 139, widths 200,
// 100, 50, 25, 12, 6, 3, 1 and heights 139, 69, 34, 17, 8, 4, 2, 1 give 8 levels.
TEST(RenderDevice, TextureLevelsHalveDownToOneTexelOrTheCountAsked) {
    RecordingDevice device;
    struct Case {
        uint32_t width, height, asked, levels, lastWidth, lastHeight;
    } cases[] = {{256, 256, 0, 9, 1, 1}, {200, 139, 0, 8, 1, 1}, {64, 1, 0, 7, 1, 1},
                 {1, 1, 0, 1, 1, 1},     {64, 64, 1, 1, 64, 64}, {64, 64, 3, 3, 16, 16},
                 {16, 16, 99, 5, 1, 1}};
    for (const Case& c : cases) {
        auto t = device.createTexture(c.width, c.height, c.asked, 0, PixelFormat::A8R8G8B8,
                                      Pool::Managed);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->levelCount(), c.levels) << c.width << "x" << c.height << " asked " << c.asked;
        EXPECT_EQ(t->levelWidth(c.levels - 1), c.lastWidth);
        EXPECT_EQ(t->levelHeight(c.levels - 1), c.lastHeight);
        LockedRect r;
        EXPECT_TRUE(t->lockRect(c.levels - 1, r, 0));
        // The last level's pitch is exactly its width times 4 bytes, with no padding.
        EXPECT_EQ(r.pitch, c.lastWidth * 4);
        EXPECT_TRUE(t->unlockRect(c.levels - 1));
        EXPECT_FALSE(t->lockRect(c.levels, r, 0)) << "no level past the chain";
    }
}

TEST(RenderDevice, SubLevelsAverageWithoutDarkeningSeeThroughRims) {
    RecordingDevice device;
    auto t = device.createTexture(4, 2, 0, 0, PixelFormat::A8R8G8B8, Pool::Managed);
    // 4 x 2 halves to 2 x 1 and then 1 x 1.
    ASSERT_EQ(t->levelCount(), 3u);
    // Left 2 x 2: one opaque red texel among see-through black ones; right
    // 2 x 2: black and white opaque texels.
    const uint32_t top[4] = {0xFFFF0000u, 0x00000000u, 0xFF000000u, 0xFFFFFFFFu};
    const uint32_t bottom[4] = {0x00000000u, 0x00000000u, 0xFFFFFFFFu, 0xFF000000u};
    LockedRect r;
    ASSERT_TRUE(t->lockRect(0, r, 0));
    std::memcpy(r.bits, top, sizeof top);
    std::memcpy(r.bits + r.pitch, bottom, sizeof bottom);
    t->unlockRect(0);
    // generateSubLevels raises version, which is how a change in texel data is seen from outside.
    const uint64_t before = t->version();
    ASSERT_TRUE(t->generateSubLevels());
    EXPECT_GT(t->version(), before) << "the window thread uploads the new levels";
    // Alphas 255, 0, 0 and 0 average 63.75, rounded to 0x40. Colours are weighted by alpha, so
    // only the red texel counts and the colour stays FF0000 rather than being darkened to 0x40.
    EXPECT_EQ(texel(*t, 1, 0, 0), 0x40FF0000u) << "a quarter as opaque, still pure red";
    // Two black and two white opaque texels average 127.5 per channel, rounded to 0x80.
    EXPECT_EQ(texel(*t, 1, 1, 0), 0xFF808080u) << "black and white make grey";
    // Level 2 is built from level 1. Alpha is (64 + 255) / 2 = 159.5, so 0xA0. Red is (255·64 +
    // 128·255) / 319 ≈ 153, so 0x99. Green and blue are 128·255 / 319 ≈ 102, so 0x66.
    EXPECT_EQ(texel(*t, 2, 0, 0), 0xA0996666u)
        << "colours weighted by alpha: red at 64 and grey at 255";
    ASSERT_TRUE(t->lockRect(0, r, 0));
    // Any locked level blocks generation; level 0 is the one held here.
    EXPECT_FALSE(t->generateSubLevels()) << "refused while locked";
    t->unlockRect(0);
}

}  // namespace gfx_mips
