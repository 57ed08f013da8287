// The cost of one table frame with 2,500 live particles against the same
// frame without them, on the GL device at 1024 x 768 off-screen: the sky
// box and the table (generated models) under the game's light and the
// default camera, then three running fires kept at 1,000 + 1,000 + 500
// particles, each drawn with its motion trail (2 to 8 points by speed)
// through the emitters' dynamic buffers. The particle frame includes the
// particles' update. A third benchmark times the update alone.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=ON
//   cmake --build build/bench --target bench_particles
//   SDL_VIDEODRIVER=offscreen build/bench/bin/bench_particles

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleEffects.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SkyboxObject.h"
#include "engine/scene/TerrainObject.h"
#include "platform/Places.h"
#include "platform/Random.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

// Three fires that never stop, filled to their limits at once and then kept
// there by rebirth.
void startFires(ParticleManager& particles) {
    const int limits[] = {1000, 1000, 500};
    for (int i = 0; i < 3; ++i) {
        auto fire = std::make_unique<FireEmitter>();
        fire->emitterPosition = {-400.0f + 150.0f * i, 60, 250};
        particles.addEmitter(std::move(fire));
        ParticleEmitter& e = *particles.emitters.back();
        e.emitDuration = 1e9f;
        e.maxParticles = limits[i];
        e.emitRate = 100000;
    }
    particles.update();
}

struct Table {
    std::unique_ptr<gfx::GlRenderDevice> device;
    GameCamera camera;
    TerrainObject terrain;
    SkyboxObject sky;
    ParticleManager particles;

    bool build() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = 1024;
        settings.height = 768;
        device = gfx::GlRenderDevice::create(settings);
        if (!device) {
            return false;
        }
        gResourceManager = std::make_unique<ResourceManager>();
        gResourceManager->setDirectoriesFrom(plat::executableDirectory(), ".");
        gResourceManager->device = device.get();
        gResourceManager->deviceCaps = &device->caps();
        gResourceManager->createPlayerBoxVertexBuffer();

        camera.device = device.get();
        camera.update();
        device->setTransform(gfx::TransformKind::Projection,
                             gfx::perspectiveFovLH(3.14159f / 3, 1024.0f / 768.0f, 1.0f, 3500.0f));
        gfx::Light light;
        light.type = gfx::LightType::Point;
        light.diffuse = {1, 1, 1, 0};
        light.position = {0, 250, 0};
        light.range = 2000;
        light.attenuation1 = 0.00005f;
        device->setLight(0, light);
        device->lightEnable(0, true);

        terrain.device = device.get();
        terrain.setPosition(0, -1, 0);
        terrain.initTerrain();
        terrain.restoreDeviceObjects();
        terrain.hoverSeat = 2;
        sky.device = device.get();
        sky.camera = &camera;
        sky.setUp();
        sky.restoreDeviceObjects();

        particles.device = device.get();
        particles.preallocateParticles();
        gAppTime = 64.0;
        plat::randomSeed(1);
        return true;
    }

    ~Table() {
        particles.deleteAll();
        gResourceManager.reset();
    }

    void frame(bool withParticles) {
        gfx::RenderDevice& d = *device;
        d.clear(gfx::clear::kTarget | gfx::clear::kDepth | gfx::clear::kStencil, 0xFF000000u, 1.0f,
                0);
        d.beginScene();
        sky.render(&d);
        terrain.render(&d);
        if (withParticles) {
            gAppTime = gAppTime + kFrameSeconds;
            particles.update();
            particles.render(0);
        }
        d.endScene();
        device->finish();
    }
};

void BM_TableFrame(benchmark::State& state) {
    const bool withParticles = state.range(0) != 0;
    Table table;
    if (!table.build()) {
        state.SkipWithError("no GL device (SDL_VIDEODRIVER=offscreen, EGL and Mesa are needed)");
        return;
    }
    if (table.terrain.meshIndex < 0 || table.sky.meshIndex < 0) {
        state.SkipWithError("the generated data folder is missing beside the program");
        return;
    }
    if (withParticles) {
        startFires(table.particles);
    }
    for (auto _ : state) {
        table.frame(withParticles);
    }
    state.counters["particles"] = static_cast<double>(table.particles.liveCount());
    state.SetLabel(table.device->rendererName());
}
BENCHMARK(BM_TableFrame)->ArgName("particles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParticleUpdate(benchmark::State& state) {
    gfx::RecordingDevice device;
    ParticleManager particles;
    particles.device = &device;
    particles.preallocateParticles();
    gAppTime = 64.0;
    plat::randomSeed(1);
    startFires(particles);
    for (auto _ : state) {
        gAppTime = gAppTime + kFrameSeconds;
        particles.update();
    }
    state.counters["particles"] = static_cast<double>(particles.liveCount());
    particles.deleteAll();
}
BENCHMARK(BM_ParticleUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
