#pragma once

#include "engine/scene/PointingArrowObject.h"
#include "engine/scene/SceneObject.h"

/*
================================================================================
TextBubbleObject

A label of one or more lines (separated by line feeds) in the 3D scene that
tilts toward the camera, with an arrow from the label to a target point or
object; the tutorial's hints. The text is drawn by the client game's 3D text
(SceneGame::drawText3D, style 0). The arrow lives and dies with the bubble
and follows its device cycle.

Layout: the text block starts 4 units left of the anchor per character of
the longest line and sits 30 units above it per line, or, flipped, below it
with its first line 30 units per further line lower.

  TextBubbleObject bubble;
  bubble.game = clientGame; bubble.camera = &camera; bubble.device = device;
  bubble.setText(u"Click the deck\nto turn a card");
  bubble.setPosition(0, 80, 0);
  bubble.targetObject = deck;
  bubble.updateArrow();
================================================================================
*/
class TextBubbleObject : public SceneObject {
public:
    static constexpr float kTargetObjectTipGap = 30.0f;

    TextBubbleObject();

    // --- SceneObject -------------------------------------------------------------
    void update(float seconds) override { arrow.update(seconds); }
    void render(gfx::RenderDevice* renderDevice) override;
    // The arrow follows the bubble's device cycle on the bubble's device.
    int initDeviceObjects() override;
    int deleteDeviceObjects() override { return arrow.deleteDeviceObjects(); }
    int invalidateDeviceObjects() override { return arrow.invalidateDeviceObjects(); }
    int restoreDeviceObjects() override;

    // --- Bubble ------------------------------------------------------------------------
    void setText(const TString& newText);
    void setFlipped(bool on);
    void setTargetPoint(const gfx::Vec3& point) { targetPoint = point; }
    // The target object's position when one is set.
    const gfx::Vec3& getTargetPoint();
    void updateArrow();

    const TString& getText() const { return text; }
    bool isFlipped() const { return flipped; }
    const gfx::Vec3& getTextOffset() const { return textOffset; }

    PointingArrowObject arrow;
    float textColor[4] = {0, 1, 0, 0.5f};
    SceneObject* targetObject = nullptr;  // not owned; may be null

private:
    void layOut();

    gfx::Vec3 targetPoint;
    gfx::Vec3 textOffset;
    TString text;
    bool flipped = false;
};
