// The per-frame cost of one animated character: advancing its animation
// (key sampling for every bone track) and drawing it (one matrix product per
// bone, the skin rewritten on the processor, the subsets drawn), for each
// generated model. Drawing goes to the recording device, whose copy of the
// drawn vertices is part of the figure.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=ON
//   cmake --build build/bench --target bench_skinning tt_data
//   build/bench/bin/bench_skinning

#include <benchmark/benchmark.h>

#include "core/AppClock.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/Places.h"
#include "platform/PlatformLog.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

const char* const kModels[] = {"lizard.x", "punker.x", "surfer.x", "cat.x", "frog.x"};

void loadModel(benchmark::State& state, SkinnedMeshModel& model, gfx::RenderDevice& device) {
    plat::setLogSink([](const char*) {});
    const char* file = kModels[state.range(0)];
    model.setDevice(&device, &device.caps());
    model.setFileName(TString::fromUtf8(file));
    if (!model.load(TString::fromUtf8(plat::executableDirectory() + "/data/" + file))) {
        state.SkipWithError("the generated data directory is missing: build tt_data");
    }
    state.SetLabel(file);
}

void BM_AnimateWalk(benchmark::State& state) {
    gfx::RecordingDevice device(64, 64);
    SkinnedMeshModel model;
    loadModel(state, model, device);
    model.setAnimation(eAnimWalk);
    gFrameDelta = 1.0 / 60.0;
    for (auto _ : state) {
        model.animate();
    }
    gFrameDelta = 0.0;
}
BENCHMARK(BM_AnimateWalk)->DenseRange(0, 4);

void BM_AnimateAndDraw(benchmark::State& state) {
    gfx::RecordingDevice device(64, 64);
    SkinnedMeshModel model;
    loadModel(state, model, device);
    model.setAnimation(eAnimWalk);
    gFrameDelta = 1.0 / 60.0;
    const gfx::Matrix turn = gfx::rotationY(0.5f);
    const gfx::Matrix move = gfx::translation(-300, 0, 200);
    for (auto _ : state) {
        model.animate();
        benchmark::DoNotOptimize(model.render(turn, move));
        device.forgetCalls();
    }
    gFrameDelta = 0.0;
}
BENCHMARK(BM_AnimateAndDraw)->DenseRange(0, 4);

}  // namespace

BENCHMARK_MAIN();
