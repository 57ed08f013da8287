#pragma once

#include <string>
#include <vector>

#include "platform/gfx/RenderDevice.h"

namespace gfx {

/*
================================================================================
RecordingDevice

A RenderDevice without graphics, for tests: it keeps every clear, draw and
present with the full device state at that moment and a copy of the vertices
(and indices) the draw read, so a test can check state sequences and vertex
contents. Any thread may draw. The back buffer reads as the last clear colour.

  gfx::RecordingDevice device(1024, 768);
  widget.render(device);
  ASSERT_EQ(device.draws().size(), 1u);
  EXPECT_EQ(device.draws()[0].state.get(RenderState::AlphaBlend), 1u);
================================================================================
*/
class RecordingDevice : public RenderDevice {
public:
    struct Draw {
        Primitive primitive;
        uint32_t primitiveCount;
        uint32_t vertexFormat;
        uint32_t stride;
        bool indexed;
        // The vertices read, in draw order (indexed draws: the vertices of
        // minIndex..minIndex + count - 1 relative to the base vertex, and the
        // indices as given).
        std::vector<uint8_t> vertices;
        std::vector<uint16_t> indices;
        DeviceState state;
    };
    struct Clear {
        uint32_t flags;
        uint32_t color;
        float z;
        uint32_t stencil;
    };

    explicit RecordingDevice(uint32_t width = 1024, uint32_t height = 768,
                             bool depthStencil = true);

    const std::vector<Draw>& draws() const { return drawList; }
    const std::vector<Clear>& clears() const { return clearList; }
    int presents() const { return presentCount; }
    int resets() const { return resetCount; }
    void forgetCalls();

    // The position of vertex i of a draw (x, y, z; the first three floats).
    static Vec3 position(const Draw& draw, uint32_t i);
    // The diffuse colour of vertex i, when the layout has one.
    static uint32_t diffuse(const Draw& draw, uint32_t i);

protected:
    bool backendClear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    bool backendDraw(const DrawCall& call) override;
    bool backendPresent() override;
    bool backendReset(const PresentParams& params) override;
    bool backendReadBackBuffer(Image& out) override;
    bool onDrawingThread() const override { return true; }

private:
    std::vector<Draw> drawList;
    std::vector<Clear> clearList;
    int presentCount = 0;
    int resetCount = 0;
    uint32_t lastClearColor = 0;
};

}  // namespace gfx
