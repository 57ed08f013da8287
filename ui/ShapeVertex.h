#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gfx/RenderDevice.h"

// A pre-transformed coloured vertex (20 bytes): the controls' frames, fills,
// focus dots and thumbs.
struct ShapeVertex {
    float x, y, z, rhw;
    uint32_t color;
};
static_assert(sizeof(ShapeVertex) == 20);

inline constexpr uint32_t kShapeVertexFormat = gfx::vf::kXyzRhw | gfx::vf::kDiffuse;

inline ShapeVertex shapeVertex(float x, float y, uint32_t color) {
    return {x, y, 0.0f, 1.0f, color};
}

// The state shapes are drawn in: no depth test, lighting or texture, and
// optionally source-alpha blending. A stage without a texture samples opaque
// white, so colour and alpha are the vertex's own only when the stage
// modulates by the diffuse colour; otherwise every translucent fill would
// come out opaque.
inline void beginShapes(gfx::RenderDevice& d, bool blend) {
    d.setRenderState(gfx::RenderState::DepthTest, 0u);
    d.setRenderState(gfx::RenderState::Lighting, 0u);
    d.setTexture(0, nullptr);
    d.setTextureStageState(0, gfx::StageState::ColorOp, gfx::TexOp::Modulate);
    d.setTextureStageState(0, gfx::StageState::ColorArg1, gfx::TexArg::Texture);
    d.setTextureStageState(0, gfx::StageState::ColorArg2, gfx::TexArg::Diffuse);
    d.setTextureStageState(0, gfx::StageState::AlphaOp, gfx::TexOp::Modulate);
    d.setTextureStageState(0, gfx::StageState::AlphaArg1, gfx::TexArg::Texture);
    d.setTextureStageState(0, gfx::StageState::AlphaArg2, gfx::TexArg::Diffuse);
    if (blend) {
        d.setRenderState(gfx::RenderState::AlphaBlend, 1u);
        d.setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        d.setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    }
    d.setVertexFormat(kShapeVertexFormat);
}

inline void endShapes(gfx::RenderDevice& d) {
    d.setRenderState(gfx::RenderState::DepthTest, 1u);
    d.setRenderState(gfx::RenderState::Lighting, 1u);
}

// A managed, write-only buffer of `count` shape vertices.
inline std::unique_ptr<gfx::VertexBuffer> createShapeBuffer(gfx::RenderDevice* d, uint32_t count) {
    if (!d) {
        return nullptr;
    }
    return d->createVertexBuffer(count * static_cast<uint32_t>(sizeof(ShapeVertex)),
                                 gfx::usage::kWriteOnly, kShapeVertexFormat, gfx::Pool::Managed);
}

// Writes vertices at `first`; false when the buffer is missing or too small.
inline bool writeShapes(gfx::VertexBuffer* buffer, uint32_t first, const ShapeVertex* vertices,
                        uint32_t count) {
    if (!buffer || count == 0) {
        return false;
    }
    const uint32_t offset = first * static_cast<uint32_t>(sizeof(ShapeVertex));
    const uint32_t bytes = count * static_cast<uint32_t>(sizeof(ShapeVertex));
    if (offset + bytes > buffer->length()) {
        return false;
    }
    uint8_t* data = buffer->lock(offset, bytes, 0);
    if (!data) {
        return false;
    }
    std::memcpy(data, vertices, bytes);
    buffer->unlock();
    return true;
}
