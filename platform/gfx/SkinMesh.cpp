/*
 * Deforms a skin on the processor. generateSkinnedMesh clones the source mesh once as the drawable
 * target and stores the minimum weight. Each updateSkinnedMesh call then rebuilds the target's
 * vertices from the unchanged source vertices and one matrix per bone, so every update starts from
 * the rest pose.
 */
#include "platform/gfx/SkinMesh.h"

#include <cmath>
#include <cstring>

#include "platform/PlatformLog.h"

namespace gfx {

SkinMesh::SkinMesh(std::unique_ptr<Mesh> src, std::vector<Bone> bones)
    : source(std::move(src)), boneList(std::move(bones)) {}

std::unique_ptr<Mesh> SkinMesh::generateSkinnedMesh(float minWeight) {
    if (!source) {
        return nullptr;
    }
    // Stored in the skin rather than the copy, so it applies to every later update of any target.
    minimumWeight = minWeight;
    return source->clone(usage::kWriteOnly, Pool::Managed);
}

bool SkinMesh::updateSkinnedMesh(const Matrix* boneMatrices, Mesh& target) const {
    if (!source || boneMatrices == nullptr || target.vertexCount() != source->vertexCount() ||
        target.format() != source->format()) {
        plat::logLine("SkinMesh::updateSkinnedMesh--> the target mesh does not match the skin");
        return false;
    }
    const uint32_t stride = source->vertexStride();
    const uint32_t count = source->vertexCount();
    const bool hasNormal = (source->format() & vf::kNormal) != 0;
    std::vector<Vec3> positions(count), normals(count);
    // A vertex listed under several bones collects all its terms here first; weightSum only marks
    // whether any influence counted, and positions are not divided by it.
    std::vector<float> weightSum(count, 0.0f);
    VertexBuffer* src = source->vertexBuffer();
    // Held until return, so the source stays fixed through the target's lock and the copy below.
    std::lock_guard<std::mutex> hold(src->guard());
    const uint8_t* rest = src->data();
    for (uint32_t b = 0; b < boneList.size(); ++b) {
        const Matrix& m = boneMatrices[b];
        for (const Influence& in : boneList[b].influences) {
            // Zero weights are skipped even when minimumWeight is 0, and influences naming a
            // vertex past the mesh are dropped.
            if (in.vertex >= count || in.weight < minimumWeight || in.weight == 0.0f) {
                continue;
            }
            weightSum[in.vertex] += in.weight;
            Vec3 p, n;
            std::memcpy(&p, rest + size_t{in.vertex} * stride, sizeof p);
            positions[in.vertex] = positions[in.vertex] + transformCoord(p, m) * in.weight;
            if (hasNormal) {
                // The normal is taken as the three floats right after the position;
                // transformNormal gets the same bone matrix as the position.
                std::memcpy(&n, rest + size_t{in.vertex} * stride + 12, sizeof n);
                normals[in.vertex] = normals[in.vertex] + transformNormal(n, m) * in.weight;
            }
        }
    }
    uint8_t* out = target.vertexBuffer()->lock(0, count * stride, lock::kDiscard);
    if (out == nullptr) {
        return false;
    }
    for (uint32_t v = 0; v < count; ++v) {
        uint8_t* dst = out + size_t{v} * stride;
        const uint8_t* from = rest + size_t{v} * stride;
        // The whole rest vertex is copied first, keeping every attribute that the skinning does
        // not rewrite.
        std::memcpy(dst, from, stride);
        if (weightSum[v] == 0.0f) {
            continue;
        }
        std::memcpy(dst, &positions[v], sizeof(Vec3));
        if (hasNormal) {
            const Vec3 n = normalize(normals[v]);
            std::memcpy(dst + 12, &n, sizeof n);
        }
    }
    target.vertexBuffer()->unlock();
    return true;
}

}  // namespace gfx
