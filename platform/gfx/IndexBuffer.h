#pragma once

#include "platform/gfx/GpuResource.h"

namespace gfx {

/*
================================================================================
IndexBuffer

16-bit vertex indices, made by RenderDevice::createIndexBuffer; locked and
filled like a VertexBuffer.
================================================================================
*/
class IndexBuffer : public GpuBuffer {
public:
    IndexBuffer(std::shared_ptr<ResourceTracker> resources, uint32_t length, uint32_t usage,
                Pool pool)
        : GpuBuffer(std::move(resources), length, usage, pool) {}

    uint32_t indexCount() const { return length() / 2; }
};

}  // namespace gfx
