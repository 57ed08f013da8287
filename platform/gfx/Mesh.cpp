/*
 * Builds and edits indexed triangle meshes on a RenderDevice. create sizes a vertex buffer of
 * vertexCount × stride bytes and an index buffer of three 16-bit indices per face. Callers fill
 * both buffers and the per-face attribute ids, then call optimizeInPlace. That call reorders faces
 * and vertices inside the locked buffers and builds the attribute table that drawSubset uses to
 * pick each subset's face and vertex range. clone copies buffers, attributes and table into a new
 * mesh. computeAdjacency reads the buffers under their guards to find the faces that share each
 * edge.
 */
#include "platform/gfx/Mesh.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include "platform/PlatformLog.h"

namespace gfx {

std::unique_ptr<Mesh> Mesh::create(RenderDevice& device, uint32_t faceCount, uint32_t vertexCount,
                                   uint32_t format, Pool pool, uint32_t vertexUsage) {
    const uint32_t stride = vertexSize(format);
    // The 65536 ceiling keeps every vertex addressable by a 16-bit index, since the largest index
    // is then 65535. Even at 65536 vertices, vertexCount × stride stays far below the uint32_t
    // limit.
    if (stride == 0 || faceCount == 0 || vertexCount == 0 || vertexCount > 65536 ||
        faceCount > (1u << 20)) {
        plat::logLine("Mesh::create--> %u faces, %u vertices of format [0x%x] refused", faceCount,
                      vertexCount, format);
        return nullptr;
    }
    std::unique_ptr<Mesh> mesh(new Mesh(device, faceCount, vertexCount, format));
    mesh->vertexData = device.createVertexBuffer(vertexCount * stride, vertexUsage, format, pool);
    // 6 bytes per face: three 2-byte indices, so the 1 << 20 face ceiling gives a 6 MiB index
    // buffer at most.
    mesh->indexData = device.createIndexBuffer(faceCount * 6, 0, pool);
    if (!mesh->vertexData || !mesh->indexData) {
        // Returning here lets the unique_ptr delete the half-built mesh together with whichever
        // buffer was made.
        return nullptr;
    }
    // Every face starts in subset 0 until the caller writes its own ids.
    mesh->faceAttributes.assign(faceCount, 0);
    return mesh;
}

Mesh::Mesh(RenderDevice& device, uint32_t f, uint32_t v, uint32_t format)
    : owner(&device), faces(f), vertices(v), vertexFormat(format) {}

bool Mesh::optimizeInPlace(std::vector<uint32_t>* faceRemap, std::vector<uint32_t>* vertexRemap) {
    const uint32_t stride = vertexStride();
    uint8_t* vb = vertexData->lock(0, 0, 0);
    uint8_t* ibBytes = indexData->lock(0, 0, 0);
    // A lock can succeed on one buffer and fail on the other, so only the buffer actually locked
    // is unlocked.
    if (!vb || !ibBytes) {
        if (vb) {
            vertexData->unlock();
        }
        if (ibBytes) {
            indexData->unlock();
        }
        return false;
    }
    auto* ib = reinterpret_cast<uint16_t*>(ibBytes);
    // Faces by attribute, keeping their order within one attribute.
    std::vector<uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return faceAttributes[a] < faceAttributes[b];
    });
    // The index buffer is rewritten in place in the new face order, so the old indices are copied
    // first. Otherwise a later face would read entries already overwritten.
    std::vector<uint16_t> oldIndices(ib, ib + size_t{faces} * 3);
    // All indices are checked before anything is written, so a refused mesh leaves both buffers
    // and the attributes exactly as they were.
    for (uint16_t i : oldIndices) {
        if (i >= vertices) {
            plat::logLine("Mesh::optimizeInPlace--> index [%u] beyond %u vertices", i, vertices);
            vertexData->unlock();
            indexData->unlock();
            return false;
        }
    }
    std::vector<uint32_t> oldAttributes = faceAttributes;
    // Vertices in order of first use by the sorted faces; unused ones go.
    std::vector<uint32_t> newIndexOf(vertices, 0xFFFFFFFFu);
    std::vector<uint32_t> oldOf;
    oldOf.reserve(vertices);
    // New vertex numbers follow first use. For example, if the first sorted face reads old
    // vertices (5, 3, 5), then 5 becomes 0 and 3 becomes 1, and the face is rewritten as (0, 1,
    // 0).
    for (uint32_t f = 0; f < faces; ++f) {
        for (int k = 0; k < 3; ++k) {
            const uint32_t old = oldIndices[size_t{order[f]} * 3 + k];
            if (newIndexOf[old] == 0xFFFFFFFFu) {
                newIndexOf[old] = static_cast<uint32_t>(oldOf.size());
                oldOf.push_back(old);
            }
            ib[size_t{f} * 3 + k] = static_cast<uint16_t>(newIndexOf[old]);
        }
        faceAttributes[f] = oldAttributes[order[f]];
    }
    // Slot v receives old vertex oldOf[v], which may still be unread when slot v is overwritten,
    // so all vertices are copied aside first. Slots from kept upwards keep their old bytes.
    std::vector<uint8_t> oldVertices(vb, vb + size_t{vertices} * stride);
    for (size_t v = 0; v < oldOf.size(); ++v) {
        std::memcpy(vb + v * stride, oldVertices.data() + size_t{oldOf[v]} * stride, stride);
    }
    const uint32_t kept = static_cast<uint32_t>(oldOf.size());
    // Subsets.
    table.clear();
    // Because the faces are now sorted, each attribute id forms exactly one consecutive run and
    // therefore gets exactly one range.
    for (uint32_t f = 0; f < faces; ++f) {
        if (table.empty() || table.back().attributeId != faceAttributes[f]) {
            AttributeRange r;
            r.attributeId = faceAttributes[f];
            r.faceStart = f;
            table.push_back(r);
        }
        table.back().faceCount++;
    }
    // The vertex range is the lowest to highest index a subset uses. A subset that reuses a vertex
    // first used by an earlier subset starts at that vertex, so ranges can overlap.
    for (AttributeRange& r : table) {
        uint32_t lo = 0xFFFFFFFFu, hi = 0;
        for (uint32_t i = r.faceStart * 3; i < (r.faceStart + r.faceCount) * 3; ++i) {
            lo = std::min<uint32_t>(lo, ib[i]);
            hi = std::max<uint32_t>(hi, ib[i]);
        }
        r.vertexStart = lo;
        r.vertexCount = hi - lo + 1;
    }
    vertexData->unlock();
    indexData->unlock();
    vertices = std::max(kept, 1u);
    // faceRemap[f] is the old number of new face f, and vertexRemap[v] is the old number of new
    // vertex v.
    if (faceRemap) {
        *faceRemap = order;
    }
    if (vertexRemap) {
        *vertexRemap = oldOf;
    }
    return true;
}

bool Mesh::drawSubset(uint32_t attributeId) {
    RenderDevice& d = *owner;
    const uint32_t stride = vertexStride();
    auto draw = [&](uint32_t faceStart, uint32_t faceCount, uint32_t vStart, uint32_t vCount) {
        d.setVertexFormat(vertexFormat);
        d.setStreamSource(0, vertexData.get(), stride);
        d.setIndices(indexData.get(), 0);
        return d.drawIndexedPrimitive(Primitive::TriangleList, vStart, vCount, faceStart * 3,
                                      faceCount);
    };
    // Once a table exists, only the first range with the id is drawn, and an id absent from the
    // table draws nothing yet still returns true.
    if (!table.empty()) {
        for (const AttributeRange& r : table) {
            if (r.attributeId == attributeId && r.faceCount > 0) {
                return draw(r.faceStart, r.faceCount, r.vertexStart, r.vertexCount);
            }
        }
        return true;
    }
    // Not sorted: every run of faces with the id.
    bool ok = true;
    // Without a table, each maximal run of faces carrying the id is one draw call over the whole
    // vertex range.
    for (uint32_t f = 0; f < faces;) {
        if (faceAttributes[f] != attributeId) {
            ++f;
            continue;
        }
        uint32_t end = f;
        while (end < faces && faceAttributes[end] == attributeId) {
            ++end;
        }
        // draw is evaluated before the && so that one failed run does not stop the remaining runs
        // from being drawn, while the failure is still reported.
        ok = draw(f, end - f, 0, vertices) && ok;
        f = end;
    }
    return ok;
}

std::unique_ptr<Mesh> Mesh::clone(uint32_t vertexUsage, Pool pool) const {
    // The copy is made with the same counts and format, so create's checks pass again and the
    // buffer lengths match.
    auto copy = create(*owner, faces, vertices, vertexFormat, pool, vertexUsage);
    if (!copy) {
        return nullptr;
    }
    {
        // The source's guard is held while its bytes are read directly; the copy's buffer is
        // written through its own lock.
        std::lock_guard<std::mutex> a(vertexData->guard());
        uint8_t* dst = copy->vertexData->lock(0, 0, 0);
        std::memcpy(dst, vertexData->data(),
                    std::min(vertexData->length(), copy->vertexData->length()));
        copy->vertexData->unlock();
    }
    {
        std::lock_guard<std::mutex> b(indexData->guard());
        uint8_t* dst = copy->indexData->lock(0, 0, 0);
        std::memcpy(dst, indexData->data(), indexData->length());
        copy->indexData->unlock();
    }
    // The table is copied so that the clone draws the same subsets without being optimized again.
    copy->faceAttributes = faceAttributes;
    copy->table = table;
    return copy;
}

std::vector<uint32_t> computeAdjacency(const Mesh& mesh) {
    const uint32_t faces = mesh.faceCount();
    // Each face has three slots, one per edge, and every slot starts as "no neighbour".
    std::vector<uint32_t> adjacency(size_t{faces} * 3, 0xFFFFFFFFu);
    VertexBuffer* vb = mesh.vertexBuffer();
    IndexBuffer* ib = mesh.indexBuffer();
    std::lock_guard<std::mutex> vbHold(vb->guard());
    std::lock_guard<std::mutex> ibHold(ib->guard());
    const uint32_t stride = mesh.vertexStride();
    // Vertices at one position share one representative.
    std::map<std::tuple<float, float, float>, uint32_t> firstAt;
    std::vector<uint32_t> rep(mesh.vertexCount());
    for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
        float p[3];
        std::memcpy(p, vb->data() + size_t{v} * stride, sizeof p);
        rep[v] = firstAt.emplace(std::make_tuple(p[0], p[1], p[2]), v).first->second;
    }
    const auto* idx = reinterpret_cast<const uint16_t*>(ib->data());
    // Each directed edge of each face is stored, so edge e of face f is found under the key (from,
    // to).
    std::unordered_multimap<uint64_t, uint32_t> edges;  // (from, to) -> face * 3 + edge
    auto key = [](uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; };
    for (uint32_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = rep[idx[f * 3 + e]], b = rep[idx[f * 3 + (e + 1) % 3]];
            edges.emplace(key(a, b), f * 3 + e);
        }
    }
    for (uint32_t f = 0; f < faces; ++f) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = rep[idx[f * 3 + e]], b = rep[idx[f * 3 + (e + 1) % 3]];
            // A neighbour with matching winding walks the shared edge the other way round. For
            // example, face 0's edge (1, 2) pairs with face 3's edge (2, 1), which sets
            // adjacency[0 * 3 + e] = 3.
            auto range = edges.equal_range(key(b, a));
            for (auto it = range.first; it != range.second; ++it) {
                // A face's own reversed edge is skipped, which can happen in a degenerate
                // triangle. When more than two faces share an edge, the first match that
                // equal_range yields wins.
                if (it->second / 3 != f) {
                    adjacency[f * 3 + e] = it->second / 3;
                    break;
                }
            }
        }
    }
    return adjacency;
}

}  // namespace gfx
