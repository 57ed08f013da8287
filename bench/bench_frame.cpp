// The cost of a real game frame drawn through the client game on the GL
// device at 1024 x 768 off-screen (on Mesa's llvmpipe, the slowest device a
// player can have): a local 4-player Speed Frog table with its characters,
// frogs, stencil shadows and fire particles, and a local 4-player Klondike
// table. Each game is played by the computer players (the clock stepped by
// 1/60 s) until it is well under way, then frozen: every timed frame draws
// the same picture, as the game screen draws it. Reported per frame: ms,
// draws submitted to the device and GL calls made. The Klondike table is also
// drawn with the stencil shadow of a hand held over it, as while dragging.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=ON -DTT_TESTS=OFF
//   cmake --build build/bench --target bench_frame tt_data
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=4 build/bench/bin/bench_frame
//
// With TT_FRAME_OUT=DIR the frozen frames are also written there as binary
// PPM files (frame-speedfrog.ppm, frame-klondike.ppm, and frame-*-reference.ppm
// drawn without the device's shortcuts), so that frames can be compared byte
// for byte, within one build and between two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "core/OVConfig.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "net/CLIServerSession.h"
#include "platform/Places.h"
#include "platform/Random.h"
#include "platform/gfx/GlRenderDevice.h"
#include "tools/offscreen/PictureClientApplication.h"

namespace {

using namespace gfx;

// The picture tools' size: the application below reports it as its back buffer.
constexpr uint32_t kWidth = kPictureWidth, kHeight = kPictureHeight;
constexpr double kStep = 1.0 / 60.0;

struct Fonts {
    explicit Fonts(RenderDevice& device) {
        for (CD3DFont* font : {&large, &smallBold}) {
            font->initDeviceObjects(&device);
            font->restoreDeviceObjects();
        }
    }
    CD3DFont large{u"Arial", 48, kFontBold};
    CD3DFont smallBold{u"Arial", 9, kFontBold};
};

// One dealt table, played on until `seconds` after the deal and frozen.
struct Table {
    GlRenderDevice& device;
    Fonts fonts{device};
    PictureClientApplication app{u"cardBack01.png"};
    CLIServerSession session;
    GameCamera camera;
    ParticleManager particles;
    CLIGameInstance game;

    explicit Table(GlRenderDevice& d) : device(d) {}
    ~Table() { game.resetGame(); }

    bool deal(GameType type, double seconds) {
        camera.device = &device;
        particles.device = &device;
        particles.preallocateParticles();
        particles.restoreDeviceObjects(&device);
        game.app = &app;
        game.session = &session;
        game.camera = &camera;
        game.particleManager = &particles;
        game.largeFont = &fonts.large;
        game.smallBoldFont = &fonts.smallBold;
        game.device = &device;
        game.oneTimeSceneInit();
        game.initDeviceObjects();
        game.restoreDeviceObjects();
        int32_t difficulty = eDifficultyNormal;
        int32_t duration = eDurationOneGame;
        game.setupGame(4, type, difficulty, duration, false);
        if (!game.waitUntilLoaded(60000)) {
            return false;
        }
        game.finishBuildOnWindowThread();
        game.setState(GameState::Countdown);
        double playing = -1;
        for (int frame = 0; frame < 60 * 600; ++frame) {
            if (gAISolverManager != nullptr) {
                gAISolverManager->waitForIdle();
            }
            gAppTime = gAppTime.load() + kStep;
            particles.update();
            game.update(kStep);
            camera.update();
            if (playing < 0 && game.getState() == GameState::Playing) {
                playing = gAppTime.load();
                // The fires of a lively table: a few hundred particles.
                particles.addFire(-150, 10, 60);
                particles.addFire(150, 10, 60);
                particles.addFountain(0, 10, -60);
            }
            if (playing >= 0 && gAppTime.load() - playing >= seconds) {
                return game.getState() == GameState::Playing;
            }
        }
        return false;
    }

    // The frame as the game screen draws it over the game's clear; with
    // `handShadow`, also the shadow a hand held over the table casts.
    void draw(bool handShadow = false) {
        RenderDevice& d = device;
        d.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF000000u, 1.0f, 0);
        d.beginScene();
        d.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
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
        setSceneTextureFilter(d);
        d.setTransform(TransformKind::Projection,
                       perspectiveFovLH(1.0471976f, float(kWidth) / float(kHeight), 1, 3500));
        camera.update();
        d.setVertexFormat(vf::kXyz | vf::kNormal | vf::kTex1);
        game.renderBoard();
        game.render();
        if (handShadow && game.cardPlane) {
            game.cardPlane->setPosition(-120, 60, -250);
            game.cardPlane->render(&device);
        }
        particles.render(0);
        d.endScene();
        d.present();
        device.finish();
    }
};

bool writePpm(const std::string& path, const Image& frame) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%u %u\n255\n", frame.width, frame.height);
    for (uint32_t pixel : frame.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                      static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

struct World {
    std::unique_ptr<GlRenderDevice> device;
    bool ready = false;

    World() {
        const auto home = std::filesystem::temp_directory_path() / "tt-bench-frame";
        std::filesystem::create_directories(home);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        GlDeviceSettings settings;
        settings.width = kWidth;
        settings.height = kHeight;
        device = GlRenderDevice::create(settings);
        if (!device) {
            return;
        }
        std::printf("GL renderer: %s\n", device->rendererName());
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("LP_NUM_THREADS: %s\n", threads != nullptr ? threads : "(unset)");
        gConfig.setConfigValue(u"cfgUseStencilShadow", u"1");
        plat::randomSeed(5);
        gResourceManager = std::make_unique<ResourceManager>();
        gResourceManager->setDirectoriesFrom(plat::executableDirectory(), ".");
        gResourceManager->loadDefaultLanguage();
        gResourceManager->openResourceFile();
        gResourceManager->device = device.get();
        gResourceManager->deviceCaps = &device->caps();
        gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
        createAISolverManager();
        if (gAISolverManager != nullptr) {
            gAISolverManager->setSleepFunction([](uint32_t) {});
        }
        gAppTime = 100.0;
        ready = true;
    }
};

World& world() {
    static World* w = new World();
    return *w;
}

// Argument 1 draws with the device's shortcuts, 0 without (every state as
// given, as before them): the same frame, both ways, in the same run.
void runTable(benchmark::State& state, GameType type, const char* name, bool handShadow = false) {
    World& w = world();
    if (!w.ready) {
        state.SkipWithError("no GL device (SDL_VIDEODRIVER=offscreen with Mesa is needed)");
        return;
    }
    const bool shortcuts = state.range(0) != 0;
    w.device->setDrawShortcuts(shortcuts);
    // Every case deals and plays the same game.
    plat::randomSeed(5);
    gAppTime = 100.0;
    Table table(*w.device);
    if (!table.deal(type, 20.0)) {
        state.SkipWithError("the table was not dealt and played");
        return;
    }
    table.draw(handShadow);  // programs compiled, textures uploaded
    if (const char* out = std::getenv("TT_FRAME_OUT")) {
        Image frame;
        if (!w.device->readBackBuffer(frame) ||
            !writePpm(
                std::string(out) + "/frame-" + name + (shortcuts ? "" : "-reference") + ".ppm",
                frame)) {
            state.SkipWithError("the frame could not be written");
            return;
        }
    }
    const uint64_t draws = GlRenderDevice::drawCount();
    const uint64_t calls = GlRenderDevice::glCallCount();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        table.draw(handShadow);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = frames / seconds;
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
    state.counters["draws_per_frame"] =
        static_cast<double>(GlRenderDevice::drawCount() - draws) / frames;
    state.counters["gl_calls_per_frame"] =
        static_cast<double>(GlRenderDevice::glCallCount() - calls) / frames;
}

void BM_SpeedFrog4(benchmark::State& state) {
    runTable(state, GameType::SpeedFrog, "speedfrog");
}
void BM_Klondike4(benchmark::State& state) {
    runTable(state, GameType::Klondike, "klondike");
}
// The same table while the player drags a hand: its stencil shadow too.
void BM_Klondike4HandShadow(benchmark::State& state) {
    runTable(state, GameType::Klondike, "klondike-shadow", true);
}

}  // namespace

BENCHMARK(BM_SpeedFrog4)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK(BM_Klondike4)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Klondike4HandShadow)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

BENCHMARK_MAIN();
