/*
 * Draws one text in one of three fonts, optionally on a filled box, and keeps the widget's size
 * equal to the text's extent. setText resizes the label and rebuilds its device objects.
 * restoreDeviceObjects resizes it again and rewrites the box, which is padded three pixels left
 * and right and one pixel above and below the text.
 */
#include "ui/OVLabel.h"

#include <algorithm>

#include "engine/CD3DFont.h"
#include "ui/ShapeVertex.h"

OVLabel::OVLabel(int font) : fontIndex(font) {
    hitTestable = false;
}

CD3DFont* OVLabel::labelFont() const {
    // fontIndex 1 picks fonts[2], 2 picks fonts[3], and any other value picks fonts[0].
    return fontIndex == 1 ? fonts[2] : fontIndex == 2 ? fonts[3] : fonts[0];
}

void OVLabel::setText(const TString& newText) {
    text = newText;
    sizeToText();
    restoreDeviceObjectsAll();
}

void OVLabel::sizeToText() {
    CD3DFont* font = labelFont();
    if (!device || !font) {
        return;
    }
    FontExtent extent;
    // An empty text is measured as "s", so an empty label keeps one character's size.
    font->getTextExtent(text.empty() ? TString(u"s") : text, extent);
    rect.right = rect.left + extent.cx;
    rect.bottom = rect.top + extent.cy;
}

void OVLabel::initDeviceObjects() {
    if (hasBox) {
        boxBuffer = createShapeBuffer(device, 4);
    }
}

void OVLabel::restoreDeviceObjects() {
    sizeToText();
    if (!hasBox) {
        return;
    }
    // The box may be asked for after the device objects were made.
    if (!boxBuffer) {
        boxBuffer = createShapeBuffer(device, 4);
    }
    // Clamped at zero so a label at the left or top edge does not put its box at negative
    // coordinates.
    const float x0 = static_cast<float>(std::max(0, rect.left - 3));
    const float y0 = static_cast<float>(std::max(0, rect.top - 1));
    const float x1 = static_cast<float>(rect.right + 3), y1 = static_cast<float>(rect.bottom + 1);
    const ShapeVertex box[4] = {shapeVertex(x0, y1, boxColour), shapeVertex(x0, y0, boxColour),
                                shapeVertex(x1, y1, boxColour), shapeVertex(x1, y0, boxColour)};
    writeShapes(boxBuffer.get(), 0, box, 4);
}

void OVLabel::deleteDeviceObjects() {
    boxBuffer.reset();
}

void OVLabel::render() {
    // An empty text draws nothing, not even its box.
    if (text.empty() || !device) {
        return;
    }
    if (hasBox && boxBuffer) {
        beginShapes(*device, true);
        device->setStreamSource(0, boxBuffer.get(), sizeof(ShapeVertex));
        device->drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
        endShapes(*device);
    }
    if (CD3DFont* font = labelFont()) {
        font->drawText(static_cast<float>(rect.left), static_cast<float>(rect.top), colour, text,
                       0);
    }
}
