// The cost of rebuilding one stencil shadow volume, as every caster does each
// frame: a closed sphere of the given number of faces lit from straight
// above, whose lit half's inner edges cancel and whose equator remains.
// The silhouette search is quadratic in the lit edges, so the sizes run from
// a bonus ball's mesh to well beyond anything the table casts.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTT_BENCH=ON
//   cmake --build build/bench --target bench_shadow
//   build/bench/bin/bench_shadow

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/scene/ShadowVolume.h"
#include "platform/gfx/RecordingDevice.h"

namespace {

// A sphere of `rings` bands and `segments` slices: 2 × rings × segments faces
// over shared vertices (poles repeated per slice).
std::unique_ptr<gfx::Mesh> sphere(gfx::RenderDevice& device, int rings, int segments) {
    std::vector<gfx::Vec3> positions;
    for (int r = 0; r <= rings; ++r) {
        const float theta = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float phi = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            positions.push_back({10 * std::sin(theta) * std::cos(phi), 10 * std::cos(theta),
                                 10 * std::sin(theta) * std::sin(phi)});
        }
    }
    std::vector<uint16_t> indices;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<uint16_t>(r * segments + s);
            const auto b = static_cast<uint16_t>(r * segments + (s + 1) % segments);
            const auto c = static_cast<uint16_t>((r + 1) * segments + s);
            const auto d = static_cast<uint16_t>((r + 1) * segments + (s + 1) % segments);
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    }
    auto mesh = gfx::Mesh::create(device, static_cast<uint32_t>(indices.size() / 3),
                                  static_cast<uint32_t>(positions.size()), gfx::vf::kXyz,
                                  gfx::Pool::Managed);
    std::memcpy(mesh->vertexBuffer()->lock(0, 0, 0), positions.data(),
                positions.size() * sizeof(gfx::Vec3));
    mesh->vertexBuffer()->unlock();
    std::memcpy(mesh->indexBuffer()->lock(0, 0, 0), indices.data(),
                indices.size() * sizeof(uint16_t));
    mesh->indexBuffer()->unlock();
    return mesh;
}

void BM_ShadowRebuild(benchmark::State& state) {
    gfx::RecordingDevice device;
    const int rings = static_cast<int>(state.range(0));
    auto mesh = sphere(device, rings, rings * 2);
    ShadowVolume volume;
    for (auto _ : state) {
        volume.reset();
        volume.build(*mesh, {0, 150, 0});
        benchmark::DoNotOptimize(volume.getVertexCount());
    }
    state.counters["faces"] = static_cast<double>(mesh->faceCount());
    state.counters["positions"] = volume.getVertexCount();
}
BENCHMARK(BM_ShadowRebuild)->Arg(8)->Arg(12)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
