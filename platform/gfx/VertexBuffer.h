#pragma once

#include "platform/gfx/GpuResource.h"

namespace gfx {

/*
================================================================================
VertexBuffer

Vertices of one layout (vf flags, possibly 0 for raw bytes), made by
RenderDevice::createVertexBuffer. Lock, write, unlock; the window thread draws
the latest unlocked contents.

  auto vb = device.createVertexBuffer(4 * 20, usage::kWriteOnly, vf::kXyzRhw | vf::kDiffuse,
                                      Pool::Managed);
  if (auto* p = vb->lock(0, 0, 0)) { fill(p); vb->unlock(); }
================================================================================
*/
class VertexBuffer : public GpuBuffer {
public:
    VertexBuffer(std::shared_ptr<ResourceTracker> resources, uint32_t length, uint32_t usage,
                 uint32_t format, Pool pool)
        : GpuBuffer(std::move(resources), length, usage, pool), vertexFormat(format) {}

    uint32_t format() const { return vertexFormat; }

private:
    const uint32_t vertexFormat;
};

}  // namespace gfx
