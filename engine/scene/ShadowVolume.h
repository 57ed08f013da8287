#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderDevice.h"

class SceneObject;

/*
================================================================================
ShadowVolume

The stencil shadow of one mesh for one light direction. build() finds the
silhouette edges of the faces turned toward the light (normal
(C - B) × (B - A), lit when n·L >= 0; an edge two lit faces share by index
cancels) and extrudes each into a quad away from the light, by -10·L. The
volume is drawn into the stencil buffer only (front faces increment, back
faces decrement), then a full-window quad of colour 0x30000000 darkens every
pixel whose stencil value is at least 1.

The positions live in a fixed array of kMaxShadowVertices; a build that
would pass its end stops at the last whole edge that fits (logged once per
volume) and never writes beyond it.

A scene object owns at most one (SceneObject::createShadowVolume). Each
frame, in the owner's update and render:
  shadow->reset();
  shadow->build(*record->mesh, {0, 150, 0});
  ...
  drawObject();
  shadow->renderVolume(device, *this);
  shadow->renderShadow(device);
The stencil buffer is cleared once per frame, so a caster's quad also darkens
what the casters drawn before it marked.
================================================================================
*/
class ShadowVolume {
public:
    static constexpr int kMaxShadowVertices = 8096;
    static constexpr uint32_t kShadowColor = 0x30000000u;

    ShadowVolume();
    ~ShadowVolume();
    ShadowVolume(const ShadowVolume&) = delete;
    ShadowVolume& operator=(const ShadowVolume&) = delete;

    // The darkening quad over a back buffer of this size (replaces any
    // earlier quad). False, and no quad, when the buffer cannot be made.
    bool createShadowQuad(gfx::RenderDevice& device, float width, float height);
    void releaseShadowQuad();
    bool hasShadowQuad() const { return quadVertexBuffer != nullptr; }

    void reset() { vertexCount = 0; }
    // Appends the volume of the mesh (positions at the start of each vertex,
    // 16-bit indices) for the light direction, in the mesh's model space.
    // Faces that name a vertex the mesh does not have are skipped (logged).
    bool build(const gfx::Mesh& mesh, const gfx::Vec3& light);

    // Position-only triangle list straight from the array.
    void drawVolume(gfx::RenderDevice& device) const;
    // The two stencil passes with the owner's world transform.
    int renderVolume(gfx::RenderDevice& device, const SceneObject& owner) const;
    // The darkening quad where the stencil holds at least 1; nothing without
    // a quad.
    void renderShadow(gfx::RenderDevice& device) const;

    int getVertexCount() const { return vertexCount; }
    const gfx::Vec3* getVertices() const { return vertices.data(); }

private:
    using Edge = std::pair<uint16_t, uint16_t>;
    static void addEdge(std::vector<Edge>& edges, uint16_t a, uint16_t b);

    std::unique_ptr<gfx::VertexBuffer> quadVertexBuffer;
    std::vector<gfx::Vec3> vertices;  // kMaxShadowVertices positions
    int vertexCount = 0;
    bool overflowLogged = false;
    bool badIndexLogged = false;
};
