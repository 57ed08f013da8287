/*
 * Plain structs whose field order fixes each vertex's memory layout: screen positions with rhw,
 * colour and texture coordinates, positions with normals, and coloured points.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/GlRenderDevice.h"
#include "tests/support/GlTestDevice.h"

// The vertex layouts the device tests draw with.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
};

struct TexturedScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

struct LitVertex {
    float x, y, z, nx, ny, nz, u, v;
};

struct PointVertex {
    float x, y, z;
    uint32_t color;
};
