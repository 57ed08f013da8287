/*
 * Draws the clock mesh through SceneObject, then the game's remaining seconds as yellow 3D text
 * above it. init sets the scale and alpha, and restoreDeviceObjects reruns it.
 */
#include "engine/scene/ShotClockObject.h"

#include <string>

#include "engine/scene/SceneGame.h"

void ShotClockObject::init(gfx::RenderDevice* renderDevice) {
    (void)renderDevice;
    setScale(0.3f);
    alpha = 0.8f;
    setMesh(kMeshName);
}

int ShotClockObject::restoreDeviceObjects() {
    init(device);
    return 0;
}

gfx::Matrix ShotClockObject::textWorldMatrix() const {
    gfx::Matrix world = gfx::translation(position.x - 2.0f, position.y + 29.0f, position.z - 7.0f);
    // At init's scale of 0.3 the text is scaled by 3, and it stays unscaled only while the clock's
    // scale is exactly 1.
    if (scale != 1.0f) {
        world = gfx::scaling(3, 3, 3) * world;
    }
    return world;
}

void ShotClockObject::render(gfx::RenderDevice* renderDevice) {
    SceneObject::render(renderDevice);
    if (!renderDevice || !game) {
        return;
    }
    renderDevice->setTransform(gfx::TransformKind::World, textWorldMatrix());
    gfx::Material yellow;
    initMaterial(yellow, 1, 1, 0, alpha);
    renderDevice->setMaterial(yellow);
    const std::string seconds = std::to_string(game->getTimeLeft());
    game->drawText3D(TString::fromUtf8(seconds), SceneGame::kText3DSmall);
}
