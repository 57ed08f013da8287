#pragma once

#include "engine/scene/SceneObject.h"

/*
================================================================================
CardPlaneObject

A paper plane high above the table of which only the stencil shadow is ever
seen. init() loads "cardplane.x" and, when stencil shadows are on
("cfgUseStencilShadow"), builds its shadow for a light at (0, 150, 0).
update() drifts it 5 units per second along +x whatever its velocity and
rebuilds the shadow; render() draws only the shadow.

The client game keeps it as a member, not in its scene list, so nothing
calls its update: the client game places it where the shadow should fall.

  plane.device = device;
  plane.game = game;
  plane.restoreDeviceObjects();   // runs init
  ...each frame: plane.render(device);
================================================================================
*/
class CardPlaneObject : public SceneObject {
public:
    static constexpr const char16_t* kMeshName = u"cardplane.x";
    static constexpr float kDriftSpeed = 5.0f;

    void init(gfx::RenderDevice* renderDevice) override;
    void update(float seconds) override;
    void render(gfx::RenderDevice* renderDevice) override;
    // Gives the shadow's buffers back, then forgets the mesh.
    void releaseMesh() override;
    int restoreDeviceObjects() override;

private:
    void rebuildShadow();
};
