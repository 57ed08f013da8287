#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// A pre-transformed, coloured, textured vertex in window pixels (28 bytes):
// what every 2D quad and 2D text is drawn with.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

// A vertex of the 3D scene (32 bytes): position, normal, one texture pair.
struct SceneVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SceneVertex) == 32);

inline constexpr uint32_t kScreenVertexFormat =
    gfx::vf::kXyzRhw | gfx::vf::kDiffuse | gfx::vf::kTex1;
inline constexpr uint32_t kSceneVertexFormat = gfx::vf::kXyz | gfx::vf::kNormal | gfx::vf::kTex1;
