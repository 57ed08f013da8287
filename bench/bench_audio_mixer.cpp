// The mixer's cost per block of 1024 frames at 44.1 kHz (23 ms of sound), with
// a looping groove, stingers and effects playing at once, at the generated
// files' rate of 22050 Hz.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace {

std::shared_ptr<plat::AudioSegment> sound(size_t frames, int repeats) {
    plat::SegmentData d;
    d.sampleRate = 22050;
    d.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        d.samples[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    }
    d.repeats = repeats;
    return std::make_shared<plat::AudioSegment>("bench", std::move(d));
}

void BM_MixBlock(benchmark::State& state) {
    plat::AudioMixer mixer(44100);
    const plat::AudioPathId music = mixer.createPath({});
    const plat::AudioPathId effects = mixer.createPath({});
    mixer.setPathVolume(music, -183);
    mixer.play(sound(22050 * 8, -1), 0, music);
    const int voices = static_cast<int>(state.range(0));
    for (int i = 1; i < voices; ++i) {
        mixer.play(sound(22050, -1), plat::kAudioPlaySecondary, i % 2 ? effects : music);
    }
    std::vector<float> block(2 * 1024);
    for (auto _ : state) {
        mixer.mix(block.data(), 1024);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
