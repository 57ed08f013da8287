/*
 * Draws a picture from the quad manager over the widget's rectangle and, when built outlined, a
 * closed one-pixel line around it. initDeviceObjects sets the quad up from the current rect and
 * image name. restoreDeviceObjects rewrites the five outline vertices. render draws the quad first
 * and then the outline on top. The outline vertices are written only in restoreDeviceObjects, so
 * after a rect change they keep the old corners until the next restore.
 */
#include "ui/OVImage.h"

#include "ui/ShapeVertex.h"

// Excluded from focus and hit testing, so the image takes no input.
OVImage::OVImage(bool withOutline) : outlined(withOutline) {
    focusable = false;
    hitTestable = false;
}

void OVImage::setImage(const TString& name) {
    imageName = name;
    quad.setTextureName(name);
}

void OVImage::onRectChanged() {
    // With no device the quad is not set up yet; initDeviceObjects reads rect itself later.
    if (device) {
        quad.setRect(static_cast<float>(rect.left), static_cast<float>(rect.right),
                     static_cast<float>(rect.top), static_cast<float>(rect.bottom), 0);
    }
}

void OVImage::initDeviceObjects() {
    quad.device = device;
    quad.alpha = alpha;
    if (outlined) {
        // Five vertices: the four corners plus the first corner again to close the line strip.
        outlineBuffer = createShapeBuffer(device, 5);
    }
    quad.setQuad(imageName, static_cast<float>(rect.left), static_cast<float>(rect.right),
                 static_cast<float>(rect.top), static_cast<float>(rect.bottom), 0, 1, 0, 1, 0);
    quad.initDeviceObjects();
}

void OVImage::restoreDeviceObjects() {
    quad.restoreDeviceObjects();
    if (!outlined) {
        return;
    }
    // Recreated when missing, as it is after deleteDeviceObjects reset it.
    if (!outlineBuffer) {
        outlineBuffer = createShapeBuffer(device, 5);
    }
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    const ShapeVertex outline[5] = {
        shapeVertex(l, t, kOutlineColour), shapeVertex(r, t, kOutlineColour),
        shapeVertex(r, b, kOutlineColour), shapeVertex(l, b, kOutlineColour),
        shapeVertex(l, t, kOutlineColour)};
    writeShapes(outlineBuffer.get(), 0, outline, 5);
}

void OVImage::deleteDeviceObjects() {
    quad.deleteDeviceObjects();
    outlineBuffer.reset();
}

void OVImage::render() {
    quad.render();
    if (!outlined || !outlineBuffer || !device) {
        return;
    }
    gfx::RenderDevice& d = *device;
    beginShapes(d, false);
    // Blending off and no filtering so the one-pixel outline stays sharp.
    d.setRenderState(gfx::RenderState::AlphaBlend, 0u);
    d.setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::None);
    d.setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::None);
    d.setStreamSource(0, outlineBuffer.get(), sizeof(ShapeVertex));
    // Four lines from the five vertices.
    d.drawPrimitive(gfx::Primitive::LineStrip, 0, 4);
    endShapes(d);
    // Anisotropic filtering is put back so later drawing does not inherit the settings above.
    d.setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::Anisotropic);
    d.setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::Anisotropic);
}
