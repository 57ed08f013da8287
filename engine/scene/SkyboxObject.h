#pragma once

#include "engine/scene/SceneObject.h"

/*
================================================================================
SkyboxObject

The sky around the eye. render() draws "skybox.x" without depth test, depth
writes or lighting, at world translation (0, 2.3, 0) through the current
camera view with its translation row replaced by (0, -0.3, 0), so the sky
turns with the camera but never comes nearer; the texture addresses clamp
while it draws. Afterwards the camera's view is set again, depth test,
depth writes and lighting are on and the addresses wrap.

The view comes from `camera`'s current slot; without a camera (or a current
slot) the device's view is used.

  sky.camera = &camera;
  sky.setUp();
  sky.restoreDeviceObjects();
  ...each frame, first: sky.render(device);
================================================================================
*/
class SkyboxObject : public SceneObject {
public:
    static constexpr const char16_t* kMeshName = u"skybox.x";

    void setUp();
    void render(gfx::RenderDevice* renderDevice) override;
    int restoreDeviceObjects() override;

    // The view the sky is drawn with for a camera view.
    static gfx::Matrix skyView(const gfx::Matrix& cameraView);
};
