#pragma once

#include <cstdint>

#include "engine/scene/SceneObject.h"

/*
================================================================================
SceneLight

A point light of the device, drawn as a small unlit model where it stands.
buildLight() makes the light record from the fields: point light, diffuse
(`lightColour`, alpha 0), at `position`, direction the normalised `facing`,
range `lightRange` (2000), linear attenuation `linearAttenuation`
(0.00005), everything else 0. The client game gives each light its device
index (`lightIndex`); restoreDeviceObjects() sets the record there and
setEnabled() switches it. A light without an index touches no device light.

  auto light = std::make_unique<SceneLight>();
  light->setPosition(0, 400, 0);
  light->buildLight();
  light->lightIndex = 0;
  light->device = device;
  light->restoreDeviceObjects();
  light->setEnabled(true);
================================================================================
*/
class SceneLight : public SceneObject {
public:
    void buildLight();
    void render(gfx::RenderDevice* renderDevice) override;
    void setEnabled(bool on) override;
    // Fetches the model again and sets the light record on the device.
    int restoreDeviceObjects() override;

    gfx::Light lightRecord;
    int32_t lightIndex = -1;
    float lightColour[3] = {1.0f, 1.0f, 1.0f};
    float linearAttenuation = 0.00005f;
    float lightRange = 2000.0f;
};
