#pragma once

#include "engine/scene/SceneObject.h"

/*
================================================================================
FloatingTextObject

A short text (the points a catch scored) that faces the camera, rises 30
units a second and fades by 0.3 of alpha a second, then marks itself dead:
10/3 seconds and 100 units from alpha 1. Drawn yellow by the client game's
large 3D text (SceneGame::drawText3D, style 1).
================================================================================
*/
class FloatingTextObject : public SceneObject {
public:
    static constexpr float kRiseSpeed = 30.0f;
    static constexpr float kFadeSpeed = 0.3f;

    FloatingTextObject();

    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;

    TString text;
};
