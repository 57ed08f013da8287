/*
 * Draws a panel from one shape buffer. initDeviceObjects makes room for 14 vertices, and
 * restoreDeviceObjects writes 9 from the current rect: a closed five-point frame, then a
 * four-point fill strip. render draws the fill blended when filled, then the frame over it.
 * Restore must follow init, and a moved rect shows only after the next restore.
 */
#include "ui/OVPanel.h"

#include "ui/ShapeVertex.h"

OVPanel::OVPanel() {
    focusable = false;
    hitTestable = false;
}

void OVPanel::initDeviceObjects() {
    vertexBuffer = createShapeBuffer(device, 14);
}

void OVPanel::restoreDeviceObjects() {
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    // The fill starts one pixel in at the left and top so the frame's edges there stay visible.
    const ShapeVertex shapes[9] = {
        shapeVertex(l, t, kFrameColour),   shapeVertex(r, t, kFrameColour),
        shapeVertex(r, b, kFrameColour),   shapeVertex(l, b, kFrameColour),
        shapeVertex(l, t, kFrameColour),   shapeVertex(l + 1, b, colour),
        shapeVertex(l + 1, t + 1, colour), shapeVertex(r, b, colour),
        shapeVertex(r, t + 1, colour),
    };
    writeShapes(vertexBuffer.get(), 0, shapes, 9);
}

void OVPanel::deleteDeviceObjects() {
    vertexBuffer.reset();
}

void OVPanel::render() {
    if (!device || !vertexBuffer) {
        return;
    }
    gfx::RenderDevice& d = *device;
    beginShapes(d, false);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ShapeVertex));
    if (filled) {
        d.setRenderState(gfx::RenderState::AlphaBlend, 1u);
        d.setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        d.setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 5, 2);
        d.setRenderState(gfx::RenderState::AlphaBlend, 0u);
    }
    d.drawPrimitive(gfx::Primitive::LineStrip, 0, 4);
    endShapes(d);
    d.setRenderState(gfx::RenderState::AlphaBlend, 0u);
}
