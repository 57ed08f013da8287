/*
 * Moves a floating label on each update: it rises and fades at the header's rates, and marks
 * itself dead once alpha drops below zero. Render turns it toward the camera and draws its text
 * through the client game at the current alpha.
 */
#include "engine/scene/FloatingTextObject.h"

#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneGame.h"

FloatingTextObject::FloatingTextObject() {
    kind = eSceneObjectFloatingText;
    pickable = false;
    alpha = 1.0f;
    scale = 3.0f;
}

void FloatingTextObject::update(float seconds) {
    position.y += kRiseSpeed * seconds;
    alpha -= kFadeSpeed * seconds;
    if (alpha < 0.0f) {
        alpha = 0.0f;
        dead = true;
    }
}

void FloatingTextObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    float facingYaw = 0, facingPitch = 0;
    // Without a camera, both angles stay 0 and the text keeps its unrotated facing.
    if (camera) {
        camera->getFacingAngles(position.x, position.y, position.z, facingYaw, facingPitch);
    }
    const gfx::Matrix world = gfx::rotationYawPitchRoll(0, facingPitch, 0) *
                              gfx::rotationYawPitchRoll(-facingYaw, 0, 0) *
                              gfx::scaling(scale, scale, scale) * gfx::translation(position);
    renderDevice->setTransform(gfx::TransformKind::World, world);
    gfx::Material material;
    // A material the caller set keeps its colours and only takes the current alpha; otherwise the
    // material is yellow (1, 1, 0) at that alpha.
    if (useOwnMaterial) {
        material = ownMaterial;
        material.diffuse.a = alpha;
        material.ambient.a = alpha;
    } else {
        initMaterial(material, 1, 1, 0, alpha);
    }
    renderDevice->setMaterial(material);
    if (game) {
        game->drawText3D(text, SceneGame::kText3DLarge);
    }
}
