// The cost of one table frame on the GL device at 1024 x 768 off-screen:
// 2,000 textured, lit card quads (the card quad of the resource manager, a
// world transform, material and texture per card, one point light) and 2,500
// point sprites streamed through a dynamic buffer in 512-vertex batches with
// discard and no-overwrite locks, as the particle effects draw them.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=ON
//   cmake --build build/bench --target bench_render
//   SDL_VIDEODRIVER=offscreen build/bench/bin/bench_render

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/TextureLoader.h"

using namespace gfx;

namespace {

// Each frame draws 2,000 cards and 2,500 sprites. The sprites go out in batches of kBatch vertices
// through a ring of kSpriteBuffer vertices, so four batches fill the ring and a frame needs five
// (512 × 4 + 452).
constexpr int kCards = 2000;
constexpr int kSprites = 2500;
constexpr uint32_t kBatch = 512;
constexpr uint32_t kSpriteBuffer = 2048;

// Fields follow vf::kXyz | vf::kNormal | vf::kTex1 in order, and the struct's 32 bytes are the
// stride given to setStreamSource.
struct CardVertex {
    float x, y, z, nx, ny, nz, u, v;
};
// Matches vf::kXyz | vf::kDiffuse: a position, then one packed 32-bit colour, for 16 bytes a
// vertex.
struct SpriteVertex {
    float x, y, z;
    uint32_t color;
};

struct Scene {
    std::unique_ptr<GlRenderDevice> device;
    std::unique_ptr<VertexBuffer> card;
    std::unique_ptr<VertexBuffer> sprites;
    std::vector<std::unique_ptr<Texture>> faces;
    std::unique_ptr<Texture> spark;
    std::vector<Matrix> cardWorlds;
    std::vector<SpriteVertex> particles;
    // Vertex index of the last sprite batch written. It survives between frames, so the ring
    // carries on where the previous frame left it.
    uint32_t spriteOffset = 0;

    bool build() {
        // Overwrite flag 0 keeps any driver the caller already chose.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GlDeviceSettings settings;
        settings.width = 1024;
        settings.height = 768;
        device = GlRenderDevice::create(settings);
        // Only device creation is checked, and build's false result is what runFrames reports as a
        // skipped benchmark.
        if (!device) {
            return false;
        }
        // Eight vertices hold two four-vertex strips: the face at y = 0 with normal +y, and a back
        // face 0.001 below with normal -y and x mirrored so its winding flips. drawCards draws
        // only the first strip.
        card = device->createVertexBuffer(8 * sizeof(CardVertex), usage::kWriteOnly,
                                          vf::kXyz | vf::kNormal | vf::kTex1, Pool::Managed);
        const CardVertex quad[8] = {{-25, 0, -40, 0, 1, 0, 0.0005f, 0.9995f},
                                    {-25, 0, 40, 0, 1, 0, 0.0005f, 0.0005f},
                                    {25, 0, -40, 0, 1, 0, 0.9995f, 0.9995f},
                                    {25, 0, 40, 0, 1, 0, 0.9995f, 0.0005f},
                                    {25, -0.001f, -40, 0, -1, 0, 0.0005f, 0.9995f},
                                    {25, -0.001f, 40, 0, -1, 0, 0.0005f, 0.0005f},
                                    {-25, -0.001f, -40, 0, -1, 0, 0.9995f, 0.9995f},
                                    {-25, -0.001f, 40, 0, -1, 0, 0.9995f, 0.0005f}};
        std::memcpy(card->lock(0, 0, 0), quad, sizeof quad);
        card->unlock();
        // Makes 52 distinct face textures. Each pixel mixes the texture and pixel indices, and the
        // right shift by 8 leaves 24 bits, so OR-ing 0xFF000000 always gives an opaque pixel.
        for (int t = 0; t < 52; ++t) {
            Image img;
            img.width = 128;
            img.height = 256;
            for (uint32_t i = 0; i < img.width * img.height; ++i) {
                img.pixels.push_back(0xFF000000u | (t * 4931u + i * 2654435761u) >> 8);
            }
            faces.push_back(createTextureFromImage(*device, img));
        }
        // A 16 × 16 white dot whose alpha falls linearly with distance from the centre. Pixel
        // (7,7) has d ≈ 0.088 and alpha 232; a corner has d ≈ 1.33 and alpha 0.
        Image dot;
        dot.width = dot.height = 16;
        dot.hasAlpha = true;
        for (uint32_t y = 0; y < 16; ++y) {
            for (uint32_t x = 0; x < 16; ++x) {
                const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
                const auto a = static_cast<uint32_t>(std::fmax(0.0f, 1.0f - d) * 255);
                dot.pixels.push_back((a << 24) | 0xFFFFFF);
            }
        }
        spark = createTextureFromImage(*device, dot);
        // A dynamic, write-only, point-capable buffer of 2,048 sprite vertices, rewritten every
        // frame through the locks in drawSprites.
        sprites = device->createVertexBuffer(kSpriteBuffer * sizeof(SpriteVertex),
                                             usage::kDynamic | usage::kWriteOnly | usage::kPoints,
                                             vf::kXyz | vf::kDiffuse, Pool::Default);
        // Cards lie 50 to a row, x from -600 in steps of 24, in 40 rows from z = -100 in steps of
        // 10. Each sits 0.01 higher and is yawed 0.01 more than the last, and every seventh card
        // from i = 0 (286 cards) is rolled half a turn.
        for (int i = 0; i < kCards; ++i) {
            const float x = -600.0f + (i % 50) * 24.0f;
            const float z = -100.0f + (i / 50) * 10.0f;
            cardWorlds.push_back(rotationYawPitchRoll(0.01f * i, 0, (i % 7 == 0) ? 3.14159f : 0) *
                                 translation(x, 4.1f + 0.01f * i, z));
        }
        // Sprites form 25 rows of 100 and stay fixed for the run, so only their copy into the
        // buffer is repeated per frame.
        for (int i = 0; i < kSprites; ++i) {
            particles.push_back({-300.0f + (i % 100) * 6.0f, 20.0f + (i / 100) * 4.0f,
                                 50.0f + (i % 13) * 3.0f, 0xFFFF8020u});
        }
        // The scene's standing state, as the application sets it.
        device->setTransform(TransformKind::View,
                             lookAtLH({-118, 490, -279}, {-118, 0.001f, 0}, {0, 1, 0}));
        // A 60° field of view with the 4:3 aspect of the 1024 × 768 target.
        device->setTransform(TransformKind::Projection,
                             perspectiveFovLH(3.14159f / 3, 1024.0f / 768.0f, 1.0f, 3500.0f));
        // The only light, a white point light above the table, used by the lit card pass.
        Light light;
        light.type = LightType::Point;
        light.diffuse = {1, 1, 1, 0};
        light.position = {0, 250, 0};
        light.range = 2000;
        light.attenuation1 = 0.00005f;
        device->setLight(0, light);
        device->lightEnable(0, true);
        return true;
    }

    // Sets every state the cards need on each call, because drawSprites ran before it in the
    // previous frame. The material is the same for all cards but is still set once per card.
    void drawCards() {
        RenderDevice& d = *device;
        d.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
        d.setRenderState(RenderState::DepthTest, true);
        d.setRenderState(RenderState::Lighting, true);
        // Opaque black ambient leaves the point light as the only lighting on the cards.
        d.setRenderState(RenderState::Ambient, 0xFF000000u);
        d.setRenderState(RenderState::AlphaBlend, true);
        d.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        d.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        d.setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
        d.setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
        d.setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
        d.setTextureStageState(0, StageState::MinFilter, TexFilter::Anisotropic);
        d.setTextureStageState(0, StageState::MagFilter, TexFilter::Anisotropic);
        Material white;
        white.diffuse = white.ambient = {1, 1, 1, 1};
        d.setStreamSource(0, card.get(), sizeof(CardVertex));
        d.setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        for (int i = 0; i < kCards; ++i) {
            d.setTransform(TransformKind::World, cardWorlds[i]);
            d.setMaterial(white);
            // Card i uses face i % 52, so consecutive cards switch textures.
            d.setTexture(0, faces[i % faces.size()].get());
            // Two triangles from vertex 0 use only vertices 0–3, the face strip; the back-face
            // vertices are never drawn here.
            d.drawPrimitive(Primitive::TriangleStrip, 0, 2);
        }
    }

    void drawSprites() {
        RenderDevice& d = *device;
        // Sprites do not write depth, so overlapping sprites do not cut into one another.
        d.setRenderState(RenderState::DepthWrite, false);
        d.setTexture(0, spark.get());
        d.setRenderState(RenderState::PointSpriteEnable, true);
        d.setRenderState(RenderState::PointScaleEnable, true);
        d.setRenderStateFloat(RenderState::PointSize, 10.0f);  // the fire effect's size
        d.setRenderStateFloat(RenderState::PointSizeMin, 0.0f);
        d.setRenderStateFloat(RenderState::PointScaleA, 0.0f);
        d.setRenderStateFloat(RenderState::PointScaleB, 0.0f);
        // Only the quadratic scale term is nonzero, so under the usual point-scale rule the size
        // shrinks in proportion to eye distance.
        d.setRenderStateFloat(RenderState::PointScaleC, 1.0f);
        d.setRenderState(RenderState::Lighting, false);
        d.setRenderState(RenderState::SrcBlend, Blend::One);
        // One / InvSrcColor adds each sprite's colour while darkening what lies beneath it by that
        // colour.
        d.setRenderState(RenderState::DestBlend, Blend::InvSrcColor);
        d.setStreamSource(0, sprites.get(), sizeof(SpriteVertex));
        d.setVertexFormat(vf::kXyz | vf::kDiffuse);
        d.setTransform(TransformKind::World, Matrix{});
        // The offset advances before each lock, so only a wrap to 0 discards. On the first frame,
        // batches land at 512, 1024 and 1536, then at 0 (discard), then at 512 with the last 452
        // vertices; the next frame starts at 1024.
        for (int done = 0; done < kSprites;) {
            spriteOffset += kBatch;
            if (spriteOffset >= kSpriteBuffer) {
                spriteOffset = 0;
            }
            const uint32_t n = std::min<uint32_t>(kBatch, kSprites - done);
            auto* v = reinterpret_cast<SpriteVertex*>(
                sprites->lock(spriteOffset * sizeof(SpriteVertex), n * sizeof(SpriteVertex),
                              spriteOffset == 0 ? lock::kDiscard : lock::kNoOverwrite));
            std::memcpy(v, particles.data() + done, n * sizeof(SpriteVertex));
            sprites->unlock();
            d.drawPrimitive(Primitive::PointList, spriteOffset, n);
            done += static_cast<int>(n);
        }
        // Restores what the card pass does not set itself. Without DepthWrite turned back on, the
        // next frame's cards would not write depth.
        d.setRenderState(RenderState::PointSpriteEnable, false);
        d.setRenderState(RenderState::PointScaleEnable, false);
        d.setRenderState(RenderState::DepthWrite, true);
        d.setRenderState(RenderState::Lighting, true);
        d.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        d.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    }

    void frame(bool cards, bool spritesToo) {
        device->clear(clear::kTarget | clear::kDepth, 0xFF377A25u, 1.0f, 0);
        device->beginScene();
        if (cards) {
            drawCards();
        }
        if (spritesToo) {
            drawSprites();
        }
        device->endScene();
        device->present();
        device->finish();
    }
};

// Builds the scene once, on first use, through a function-local static. A failed build is not
// retried, and the scene is never freed.
Scene& scene() {
    static Scene* s = [] {
        auto* made = new Scene();
        if (!made->build()) {
            delete made;
            return static_cast<Scene*>(nullptr);
        }
        return made;
    }();
    return *s;
}

// Draws one untimed warm-up frame, then also times the loop with steady_clock. For example, 500
// frames in 2.5 s give fps 200 and ms_per_frame 5.
void runFrames(benchmark::State& state, bool cards, bool sprites) {
    if (&scene() == nullptr) {
        state.SkipWithError("no GL device (SDL_VIDEODRIVER=offscreen with Mesa is needed)");
        return;
    }
    scene().frame(cards, sprites);  // programs compiled, textures uploaded
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene().frame(cards, sprites);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
}

// Four mixes of the two passes, so each pass's cost can be read against the empty frame's clear
// and present.
void BM_TableFrame(benchmark::State& state) {
    runFrames(state, true, true);
}
void BM_CardsOnly(benchmark::State& state) {
    runFrames(state, true, false);
}
void BM_SpritesOnly(benchmark::State& state) {
    runFrames(state, false, true);
}
void BM_EmptyFrame(benchmark::State& state) {
    runFrames(state, false, false);
}

}  // namespace

// Measures real time rather than this thread's CPU time, in milliseconds.
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CardsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpritesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
