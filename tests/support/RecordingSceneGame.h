#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/SceneGame.h"
#include "platform/gfx/RenderDevice.h"

// A client game for scene objects under test: it answers with the values a
// test sets and records every 3D text it is asked to draw, with the world
// transform and material the device had at that moment (when `device` is
// set).
class RecordingSceneGame : public SceneGame {
public:
    struct Text3D {
        TString text;
        int32_t style = 0;
        gfx::Matrix world;
        gfx::Material material;
    };

    int32_t getTimeLeft() override;
    void drawText3D(const TString& text, int32_t style) override;

    int32_t timeLeft = 0;
    gfx::RenderDevice* device = nullptr;  // not owned
    std::vector<Text3D> texts;
    int timeLeftCalls = 0;
};
