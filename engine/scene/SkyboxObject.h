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

Where something opaque covers most of the window (the table), drawing the sky
under it is wasted work: draw that first, after setStatesAfterSky() (the
states it would have found after render()), then renderBehind(), which draws
the sky only on pixels whose depth is still the cleared far plane (1.0) and
puts back every state it changes. The pixels are the same as with render()
first wherever what was drawn before it is opaque or left out by the alpha
test.
================================================================================
*/
class SkyboxObject : public SceneObject {
public:
    static constexpr const char16_t* kMeshName = u"skybox.x";

    void setUp();
    void render(gfx::RenderDevice* renderDevice) override;
    // The states render() leaves, without drawing anything.
    void setStatesAfterSky(gfx::RenderDevice& renderDevice) const;
    // The sky only where the depth buffer still holds the far plane.
    void renderBehind(gfx::RenderDevice* renderDevice);
    int restoreDeviceObjects() override;

    // The view the sky is drawn with for a camera view.
    static gfx::Matrix skyView(const gfx::Matrix& cameraView);

private:
    bool hasMesh() const;
    gfx::Matrix cameraView(const gfx::RenderDevice& renderDevice) const;
    // The sky's subsets with its own world and view, lighting and depth
    // writes off and clamped addresses; the depth test is the caller's.
    void drawSubsets(gfx::RenderDevice& renderDevice, const gfx::Matrix& view) const;
    // The camera's view, depth test and writes and lighting on, wrapping addresses.
    static void putSceneStates(gfx::RenderDevice& renderDevice, const gfx::Matrix& view);
};
