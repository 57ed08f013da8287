#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/SceneObject.h"

namespace gfx {
class VertexBuffer;
}

// A vertex of the arrow: position, normal, one texture coordinate (32 bytes).
struct ArrowVertex {
    gfx::Vec3 position;
    gfx::Vec3 normal;
    float u = 0, v = 0;
};

/*
================================================================================
PointingArrowObject

A textured 3D arrow from its position to a target point, computed rather
than loaded: a square shaft 6 units wide and a four-sided head 26 units wide
and 40 long, its tip `tipGap` short of the target. The geometry is in world
coordinates and is rebuilt lazily, on the first draw after a move, a new
target or a device restore; an arrow that neither moves nor changes target
does not touch its vertex buffer while drawing.

When the target is nearer than the tip gap plus 40 the shaft has no length
and the head runs from the position to the tip. An arrow pointing along a
coordinate axis (straight down, say) keeps its width; one whose target is its
position collapses to a point. Without its texture it draws untextured.

  PointingArrowObject arrow;
  arrow.device = device;
  arrow.initDeviceObjects();
  arrow.restoreDeviceObjects();
  arrow.moveTo(0, 100, 0);
  arrow.setTarget(50, 0, 0);
  ...each frame: arrow.render(device);
================================================================================
*/
class PointingArrowObject : public SceneObject {
public:
    static constexpr uint32_t kVertexCount = 54;
    static constexpr uint32_t kTriangleCount = 18;
    static constexpr uint32_t kVertexStride = 32;
    static constexpr uint32_t kArrowAmbient = 0xFFCCCCCC;
    static constexpr float kShaftHalfWidth = 3.0f;
    static constexpr float kHeadHalfWidth = 13.0f;
    static constexpr float kHeadLength = 40.0f;

    PointingArrowObject();
    ~PointingArrowObject() override;

    // --- SceneObject -------------------------------------------------------------
    void update(float seconds) override { (void)seconds; }
    void render(gfx::RenderDevice* renderDevice) override;
    void releaseMesh() override {}
    int initDeviceObjects() override;
    int deleteDeviceObjects() override;
    int invalidateDeviceObjects() override { return 0; }
    int restoreDeviceObjects() override;

    // --- Arrow -----------------------------------------------------------------------
    void setTarget(float x, float y, float z);
    void moveTo(float x, float y, float z);
    // Recomputes the rings and the tip when the arrow changed; true when it did.
    bool computeCorners();
    // Copies the rings into the vertex template and the vertex buffer.
    void fillVertexBuffer();

    const ArrowVertex* vertices() const { return vertexTemplate.get(); }
    const gfx::Vec3& getTip() const { return tip; }
    bool isDirty() const { return dirty; }
    int32_t getTextureIndex() const { return textureIndex; }
    const gfx::VertexBuffer* getVertexBuffer() const { return vertexBuffer.get(); }

    gfx::Vec3 target;
    float color[4] = {0, 1, 0, 0.5f};
    float tipGap = 0;

private:
    // Centre, then four corners.
    gfx::Vec3 tip;
    gfx::Vec3 startRing[5], endRing[5], headRing[5];
    std::unique_ptr<ArrowVertex[]> vertexTemplate;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    int32_t textureIndex = -1;
    bool dirty = true;
};
