/*
 * Draws a text label in 3D at the bubble's position plus an offset derived from the text's line
 * layout, pitched toward the camera, together with an arrow toward a target object or point.
 * setText and setFlipped recompute the offset. updateArrow moves and aims the arrow, while render
 * only draws it where the last updateArrow left it.
 */
#include "engine/scene/TextBubbleObject.h"

#include <algorithm>

#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneGame.h"

TextBubbleObject::TextBubbleObject() {
    kind = eSceneObjectTextBubble;
    pickable = false;
    alpha = 1.0f;
    scale = 7.0f;
}

int TextBubbleObject::initDeviceObjects() {
    // The arrow is otherwise given the device only when the bubble is placed,
    // which may come after the device cycle has begun.
    arrow.device = device;
    return arrow.initDeviceObjects();
}

int TextBubbleObject::restoreDeviceObjects() {
    arrow.device = device;
    return arrow.restoreDeviceObjects();
}

void TextBubbleObject::setText(const TString& newText) {
    text = newText;
    layOut();
}

void TextBubbleObject::setFlipped(bool on) {
    if (on == flipped) {
        return;
    }
    flipped = on;
    layOut();
}

// Counts UTF-16 units per line, and empty text is one line of width 0. For example, "ab\ncde"
// gives 2 lines with the longest being 3, so x = -12 and y = 60, or -30 when flipped.
void TextBubbleObject::layOut() {
    size_t lines = 1, longest = 0, current = 0;
    for (char16_t c : text.view()) {
        if (c == u'\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const float lineCount = static_cast<float>(lines);
    textOffset.x = -4.0f * static_cast<float>(longest);
    // Flipped, one line gives y = 0 and each extra line lowers it by 30. Unflipped, each line
    // raises it by 30.
    textOffset.y = flipped ? -30.0f * (lineCount - 1.0f) : 30.0f * lineCount;
    textOffset.z = 0;
}

const gfx::Vec3& TextBubbleObject::getTargetPoint() {
    // A target object overwrites targetPoint on each call. Without one, the last stored point is
    // kept.
    if (targetObject) {
        targetPoint = targetObject->getPosition();
    }
    return targetPoint;
}

void TextBubbleObject::updateArrow() {
    arrow.moveTo(position.x, position.y, position.z);
    const gfx::Vec3& at = getTargetPoint();
    arrow.setTarget(at.x, at.y, at.z);
    arrow.device = device;
    // The tip gap is set only when there is a target object. Otherwise the arrow keeps the gap it
    // had.
    if (targetObject) {
        arrow.tipGap = kTargetObjectTipGap;
    }
}

void TextBubbleObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    float facingYaw = 0, facingPitch = 0;
    if (camera) {
        camera->getFacingAngles(position.x, position.y, position.z, facingYaw, facingPitch);
    }
    // Only the camera's pitch is applied, then scale, then translation last, so textOffset is in
    // world units and is not scaled.
    const gfx::Matrix world = gfx::rotationYawPitchRoll(0, facingPitch, 0) *
                              gfx::scaling(scale, scale, scale) *
                              gfx::translation(position + textOffset);
    renderDevice->setTransform(gfx::TransformKind::World, world);
    gfx::Material material;
    // The own material keeps its colours but takes the bubble's alpha for diffuse and ambient.
    if (useOwnMaterial) {
        material = ownMaterial;
        material.diffuse.a = alpha;
        material.ambient.a = alpha;
    } else {
        initMaterial(material, textColor[0], textColor[1], textColor[2], textColor[3]);
    }
    renderDevice->setMaterial(material);
    if (game) {
        game->drawText3D(text, SceneGame::kText3DSmall);
    }
    // The arrow is drawn after the text, at the place and aim set by the last updateArrow.
    arrow.render(renderDevice);
}
