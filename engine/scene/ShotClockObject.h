#pragma once

#include "engine/scene/SceneObject.h"

/*
================================================================================
ShotClockObject

A stopwatch on the table with the seconds left of the game clock above its
face as yellow 3D text. render() draws "shotclock.x", then asks the game
(SceneGame::getTimeLeft) for the whole seconds and has it draw their
decimal text (SceneGame::drawText3D, the small renderer) at
(x - 2, y + 29, z - 7) from the clock's position, scaled by 3 while the
clock itself is scaled, in the material (1, 1, 0, alpha).

  clock.device = device;
  clock.game = game;
  clock.setPosition(x, y, z);
  clock.restoreDeviceObjects();   // runs init: scale 0.3, alpha 0.8
  ...each frame: clock.update(dt); clock.render(device);
================================================================================
*/
class ShotClockObject : public SceneObject {
public:
    static constexpr const char16_t* kMeshName = u"shotclock.x";

    void init(gfx::RenderDevice* renderDevice) override;
    void render(gfx::RenderDevice* renderDevice) override;
    int restoreDeviceObjects() override;

    // Where the seconds are drawn.
    gfx::Matrix textWorldMatrix() const;
};
