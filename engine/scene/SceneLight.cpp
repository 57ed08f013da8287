/*
 * Turns the light's fields into a device light record and keeps the device in step with it.
 * buildLight() must run before restoreDeviceObjects(), which sends the record, and setEnabled()
 * only switches a light whose index has been set.
 */
#include "engine/scene/SceneLight.h"

void SceneLight::buildLight() {
    alpha = 0.9f;
    setScale(0.3f);
    // Clearing the record first leaves every field not set below at zero.
    lightRecord = gfx::Light{};
    lightRecord.type = gfx::LightType::Point;
    lightRecord.diffuse = {lightColour[0], lightColour[1], lightColour[2], 0.0f};
    lightRecord.position = position;
    lightRecord.direction = gfx::normalize(facing);
    lightRecord.range = lightRange;
    lightRecord.attenuation1 = linearAttenuation;
}

void SceneLight::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    // Lighting goes back on afterwards whatever it was before, so the marker model is always drawn
    // unlit.
    renderDevice->setRenderState(gfx::RenderState::Lighting, false);
    SceneObject::render(renderDevice);
    renderDevice->setRenderState(gfx::RenderState::Lighting, true);
}

void SceneLight::setEnabled(bool on) {
    // The flag is kept even when no device light is touched yet.
    enabled = on;
    if (device && lightIndex >= 0) {
        device->lightEnable(static_cast<uint32_t>(lightIndex), on);
    }
}

int SceneLight::restoreDeviceObjects() {
    SceneObject::restoreDeviceObjects();
    if (device && lightIndex >= 0) {
        device->setLight(static_cast<uint32_t>(lightIndex), lightRecord);
    }
    return 0;
}
