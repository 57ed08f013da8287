#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/RenderDevice.h"

namespace gfx {

// Faces [faceStart, faceStart + faceCount) use the attribute (material) id and
// the vertices [vertexStart, vertexStart + vertexCount).
struct AttributeRange {
    uint32_t attributeId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

/*
================================================================================
Mesh

An indexed triangle list with one attribute (material) id per face: vertices
in a vertex buffer, 16-bit indices in an index buffer, both kept in memory so
they can be locked for reading (bounding boxes, shadow volumes). After
optimizeInPlace the faces are sorted by attribute and the attribute table says
which faces each subset draws; drawSubset draws one subset on the mesh's
device (it sets the vertex format, stream source and indices).

  for (uint32_t i = 0; i < subsetCount; ++i) {
      device.setMaterial(materials[i]);
      device.setTexture(0, textures[i]);
      mesh->drawSubset(i);
  }
================================================================================
*/
class Mesh {
public:
    // Null (logged) for a size the 16-bit indices cannot address or a
    // vertex format without a size.
    static std::unique_ptr<Mesh> create(RenderDevice& device, uint32_t faceCount,
                                        uint32_t vertexCount, uint32_t format, Pool pool,
                                        uint32_t vertexUsage = 0);

    uint32_t faceCount() const { return faces; }
    uint32_t vertexCount() const { return vertices; }
    uint32_t format() const { return vertexFormat; }
    uint32_t vertexStride() const { return vertexSize(vertexFormat); }
    VertexBuffer* vertexBuffer() const { return vertexData.get(); }
    IndexBuffer* indexBuffer() const { return indexData.get(); }
    RenderDevice& device() const { return *owner; }

    // One id per face.
    std::vector<uint32_t>& attributes() { return faceAttributes; }
    const std::vector<uint32_t>& attributes() const { return faceAttributes; }
    const std::vector<AttributeRange>& attributeTable() const { return table; }
    void setAttributeTable(std::vector<AttributeRange> ranges) { table = std::move(ranges); }

    // Sorts the faces by attribute (stable), drops unused vertices and builds
    // the attribute table. `faceRemap` (optional) receives each new face's old
    // index, `vertexRemap` each new vertex's old index.
    bool optimizeInPlace(std::vector<uint32_t>* faceRemap = nullptr,
                         std::vector<uint32_t>* vertexRemap = nullptr);

    // Draws the faces of one attribute id; nothing (true) when it has none.
    bool drawSubset(uint32_t attributeId);

    // The same mesh with its own buffers (vertexUsage for the new vertex buffer).
    std::unique_ptr<Mesh> clone(uint32_t vertexUsage, Pool pool) const;

private:
    Mesh(RenderDevice& device, uint32_t faces, uint32_t vertices, uint32_t format);

    RenderDevice* owner;
    uint32_t faces, vertices, vertexFormat;
    std::unique_ptr<VertexBuffer> vertexData;
    std::unique_ptr<IndexBuffer> indexData;
    std::vector<uint32_t> faceAttributes;
    std::vector<AttributeRange> table;
};

// Three neighbouring faces per face (0xFFFFFFFF for none), across the edges
// (a, b), (b, c), (c, a); vertices with equal positions count as one.
std::vector<uint32_t> computeAdjacency(const Mesh& mesh);

}  // namespace gfx
