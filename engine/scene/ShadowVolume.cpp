/*
 * Casts an object's stencil shadow in two passes. build() finds the silhouette edges of the mesh
 * faces that point along `light` and extrudes each edge into two triangles in `vertices`.
 * renderVolume() draws that volume into the stencil buffer only: front faces increment it and back
 * faces decrement it, under the owner's world matrix. renderShadow() then draws a screen-sized
 * quad of kShadowColor wherever the stencil is at least 1, so it needs renderVolume() to have run
 * first and a quad from createShadowQuad().
 */
#include "engine/scene/ShadowVolume.h"

#include <algorithm>
#include <cstring>

#include "core/OVLog.h"
#include "engine/scene/SceneObject.h"

using gfx::Blend;
using gfx::Compare;
using gfx::Cull;
using gfx::RenderState;
using gfx::Shade;
using gfx::StageState;
using gfx::StencilOp;
using gfx::Vec3;

namespace {

// The darkening quad's pre-transformed, coloured vertex (20 bytes).
struct ShadowQuadVertex {
    // The vertex is pre-transformed: x and y are back-buffer pixels and rhw 1 skips the transform.
    float x, y, z, rhw;
    uint32_t color;
};
static_assert(sizeof(ShadowQuadVertex) == 20);

constexpr uint32_t kShadowQuadFormat = gfx::vf::kXyzRhw | gfx::vf::kDiffuse;

// Every extruded edge adds two triangles.
constexpr int kPositionsPerEdge = 6;

Vec3 readPosition(const uint8_t* vertexBytes, uint32_t stride, uint16_t index) {
    Vec3 p;
    // The position is taken from the first 12 bytes of each vertex. build() checks that the stride
    // is at least that large, and memcpy avoids unaligned reads.
    std::memcpy(&p, vertexBytes + static_cast<size_t>(index) * stride, sizeof p);
    return p;
}

}  // namespace

ShadowVolume::ShadowVolume() : vertices(kMaxShadowVertices) {}

ShadowVolume::~ShadowVolume() = default;

bool ShadowVolume::createShadowQuad(gfx::RenderDevice& device, float width, float height) {
    quadVertexBuffer =
        device.createVertexBuffer(4 * sizeof(ShadowQuadVertex), gfx::usage::kWriteOnly,
                                  kShadowQuadFormat, gfx::Pool::Managed);
    if (!quadVertexBuffer) {
        gLog.logMessage(eLogLevelInfo, u"ShadowVolume::createShadowQuad--> no vertex buffer");
        return false;
    }
    // The four vertices form a triangle strip that covers the whole back buffer from (0,0) to
    // (width,height).
    auto* v = reinterpret_cast<ShadowQuadVertex*>(quadVertexBuffer->lock(0, 0, 0));
    if (!v) {
        // Giving the buffer back means renderShadow() draws nothing, rather than drawing an
        // unfilled quad.
        quadVertexBuffer.reset();
        return false;
    }
    v[0] = {0, height, 0, 1, kShadowColor};
    v[1] = {0, 0, 0, 1, kShadowColor};
    v[2] = {width, height, 0, 1, kShadowColor};
    v[3] = {width, 0, 0, 1, kShadowColor};
    quadVertexBuffer->unlock();
    return true;
}

void ShadowVolume::releaseShadowQuad() {
    quadVertexBuffer.reset();
}

void ShadowVolume::addEdge(std::vector<Edge>& edges, uint16_t a, uint16_t b) {
    // A linear search over the edges found so far, where matching ignores direction. Removal swaps
    // in the last edge, so the order of the edges is not kept.
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge& e = edges[i];
        if ((e.first == a && e.second == b) || (e.first == b && e.second == a)) {
            // Shared by two lit faces: an inner edge, not a silhouette.
            edges[i] = edges.back();
            edges.pop_back();
            return;
        }
    }
    // An edge met for a third time is added again.
    edges.emplace_back(a, b);
}

bool ShadowVolume::build(const gfx::Mesh& mesh, const Vec3& light) {
    gfx::VertexBuffer* vb = mesh.vertexBuffer();
    gfx::IndexBuffer* ib = mesh.indexBuffer();
    const uint32_t stride = mesh.vertexStride();
    // Meshes that cannot be read leave the volume as it is. The return value is true in every
    // case.
    if (!vb || !ib || stride < sizeof(Vec3)) {
        return true;
    }
    const uint8_t* vertexBytes = vb->lock(0, 0, gfx::lock::kReadOnly);
    if (!vertexBytes) {
        return true;
    }
    const uint8_t* indexBytes = ib->lock(0, 0, gfx::lock::kReadOnly);
    if (!indexBytes) {
        vb->unlock();
        return true;
    }
    // Both counts are capped by the buffers, so the indices and positions read below stay within
    // the locked data.
    const uint32_t vertexTotal = std::min(mesh.vertexCount(), vb->length() / stride);
    const uint32_t faceTotal = std::min(mesh.faceCount(), ib->indexCount() / 3);

    std::vector<Edge> edges;
    edges.reserve(static_cast<size_t>(faceTotal) * 3);
    for (uint32_t f = 0; f < faceTotal; ++f) {
        uint16_t idx[3];
        // The indices are read as 16-bit, three per face.
        std::memcpy(idx, indexBytes + static_cast<size_t>(f) * sizeof idx, sizeof idx);
        if (idx[0] >= vertexTotal || idx[1] >= vertexTotal || idx[2] >= vertexTotal) {
            // A face that names a missing vertex is skipped. Only the first such face per volume
            // is logged.
            if (!badIndexLogged) {
                gLog.logMessage(eLogLevelInfo,
                                u"ShadowVolume::build--> face names a missing vertex [%d]",
                                static_cast<int>(f));
                badIndexLogged = true;
            }
            continue;
        }
        const Vec3 a = readPosition(vertexBytes, stride, idx[0]);
        const Vec3 b = readPosition(vertexBytes, stride, idx[1]);
        const Vec3 c = readPosition(vertexBytes, stride, idx[2]);
        // Which faces count as lit depends on this operand order and on the mesh's winding.
        // Swapping the operands selects the opposite side.
        const Vec3 normal = gfx::cross(c - b, b - a);
        if (gfx::dot(normal, light) >= 0.0f) {
            addEdge(edges, idx[0], idx[1]);
            addEdge(edges, idx[1], idx[2]);
            addEdge(edges, idx[2], idx[0]);
        }
    }

    // The silhouette is pushed along -10 × light, so the length of `light` sets how far the volume
    // reaches. For example, light (0,1,0) moves it by (0,-10,0).
    const Vec3 extrusion = light * -10.0f;
    for (const Edge& e : edges) {
        // Positions are appended from vertexCount onward, six per edge. Edges that would pass
        // kMaxShadowVertices are dropped as a whole, and only the first overflow is logged.
        if (vertexCount + kPositionsPerEdge > kMaxShadowVertices) {
            if (!overflowLogged) {
                gLog.logMessage(eLogLevelInfo,
                                u"ShadowVolume::build--> volume full, edges dropped [%d]",
                                static_cast<int>(edges.size()));
                overflowLogged = true;
            }
            break;
        }
        const Vec3 p1 = readPosition(vertexBytes, stride, e.first);
        const Vec3 p2 = readPosition(vertexBytes, stride, e.second);
        const Vec3 p3 = p1 + extrusion;
        const Vec3 p4 = p2 + extrusion;
        // The two triangles p1 p2 p3 and p2 p4 p3 share the same winding, so culling can tell the
        // faces of the volume apart.
        Vec3* out = &vertices[static_cast<size_t>(vertexCount)];
        out[0] = p1;
        out[1] = p2;
        out[2] = p3;
        out[3] = p2;
        out[4] = p4;
        out[5] = p3;
        vertexCount += kPositionsPerEdge;
    }

    ib->unlock();
    vb->unlock();
    return true;
}

void ShadowVolume::drawVolume(gfx::RenderDevice& device) const {
    // Fewer than three positions make no triangle. Any leftover positions beyond a multiple of
    // three are ignored by the division below.
    if (vertexCount < 3) {
        return;
    }
    device.setVertexFormat(gfx::vf::kXyz);
    device.drawPrimitiveUp(gfx::Primitive::TriangleList, static_cast<uint32_t>(vertexCount / 3),
                           vertices.data(), sizeof(Vec3));
}

int ShadowVolume::renderVolume(gfx::RenderDevice& device, const SceneObject& owner) const {
    // Turning depth writes off keeps the volume from hiding anything drawn later. The depth test
    // still runs, so only the volume faces in front of the scene change the stencil.
    device.setRenderState(RenderState::DepthWrite, false);
    device.setRenderState(RenderState::StencilEnable, true);
    device.setRenderState(RenderState::ShadeMode, Shade::Flat);
    device.setRenderState(RenderState::StencilFunc, Compare::Always);
    device.setRenderState(RenderState::StencilFail, StencilOp::Keep);
    device.setRenderState(RenderState::StencilDepthFail, StencilOp::Keep);
    device.setRenderState(RenderState::StencilRef, 1u);
    device.setRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
    device.setRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    device.setRenderState(RenderState::StencilPass, StencilOp::Incr);
    // Only the stencil changes: the colour is kept as it is.
    device.setRenderState(RenderState::AlphaBlend, true);
    // Zero × source + one × destination leaves the colour buffer unchanged.
    device.setRenderState(RenderState::SrcBlend, Blend::Zero);
    device.setRenderState(RenderState::DestBlend, Blend::One);

    const gfx::Matrix world = owner.worldMatrix();
    device.setTransform(gfx::TransformKind::World, world);
    // Culling counter-clockwise faces draws the front faces, each of which increments the stencil.
    device.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
    drawVolume(device);

    // The second pass draws the back faces, each of which decrements the stencil. Pixels inside
    // the volume are left with a count of 1 or more.
    device.setRenderState(RenderState::CullMode, Cull::Clockwise);
    device.setRenderState(RenderState::StencilPass, StencilOp::Decr);
    device.setTransform(gfx::TransformKind::World, world);
    drawVolume(device);

    // Every state changed above is set back to the value the rest of the scene draws with.
    device.setRenderState(RenderState::ShadeMode, Shade::Gouraud);
    device.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
    device.setRenderState(RenderState::DepthWrite, true);
    device.setRenderState(RenderState::StencilEnable, false);
    device.setRenderState(RenderState::AlphaBlend, false);
    return 0;
}

void ShadowVolume::renderShadow(gfx::RenderDevice& device) const {
    if (!quadVertexBuffer) {
        return;
    }
    // With the depth test off the quad covers every pixel, and the stencil alone chooses which
    // pixels it darkens.
    device.setRenderState(RenderState::DepthTest, false);
    device.setRenderState(RenderState::StencilEnable, true);
    device.setRenderState(RenderState::AlphaBlend, true);
    device.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    // The alpha of kShadowColor sets how dark the shadow is.
    device.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // The quad's colour alone: whatever texture the last object left bound
    // must not modulate the shadow.
    device.setTexture(0, nullptr);
    device.setTextureStageState(0, StageState::ColorOp, gfx::TexOp::Modulate);
    device.setTextureStageState(0, StageState::ColorArg1, gfx::TexArg::Texture);
    device.setTextureStageState(0, StageState::ColorArg2, gfx::TexArg::Diffuse);
    device.setTextureStageState(0, StageState::AlphaOp, gfx::TexOp::Modulate);
    device.setTextureStageState(0, StageState::AlphaArg1, gfx::TexArg::Texture);
    device.setTextureStageState(0, StageState::AlphaArg2, gfx::TexArg::Diffuse);
    device.setRenderState(RenderState::StencilRef, 1u);
    // The test passes when 1 ≤ the stored stencil, which is every pixel the volumes counted as
    // inside.
    device.setRenderState(RenderState::StencilFunc, Compare::LessEqual);
    device.setRenderState(RenderState::StencilPass, StencilOp::Keep);
    device.setVertexFormat(kShadowQuadFormat);
    device.setStreamSource(0, quadVertexBuffer.get(), sizeof(ShadowQuadVertex));
    // The two triangles of the four-vertex strip make up the screen quad.
    device.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    device.setRenderState(RenderState::DepthTest, true);
    device.setRenderState(RenderState::StencilEnable, false);
}
