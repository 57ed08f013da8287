/*
 * Loads the plane mesh, keeps a shadow volume built from that mesh for one fixed overhead light,
 * and draws only the shadow. restoreDeviceObjects reruns init, update rebuilds the volume after
 * each drift step, and releaseMesh returns the shadow's quad before the base class drops the mesh.
 */
#include "engine/scene/CardPlaneObject.h"

#include "engine/ResourceManager.h"
#include "engine/scene/ShadowVolume.h"

namespace {

// The one light position that every shadow rebuild casts from.
const gfx::Vec3 kLight{0.0f, 150.0f, 0.0f};

}  // namespace

void CardPlaneObject::init(gfx::RenderDevice* renderDevice) {
    (void)renderDevice;
    alpha = 0.9f;
    setMesh(kMeshName);
    setScale(1.0f);
    computeBoundingBox();
    createShadowVolume();
    rebuildShadow();
}

int CardPlaneObject::restoreDeviceObjects() {
    init(device);
    return 0;
}

void CardPlaneObject::update(float seconds) {
    position.x += kDriftSpeed * seconds;
    rebuildShadow();
}

void CardPlaneObject::rebuildShadow() {
    if (!shadow) {
        return;
    }
    // The reset comes before the mesh lookup, so a missing resource manager or mesh record leaves
    // the shadow reset instead of keeping an older volume.
    shadow->reset();
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    if (record && record->mesh) {
        shadow->build(*record->mesh, kLight);
    }
}

void CardPlaneObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice || !shadow) {
        return;
    }
    // The volume is drawn first, then the shadow pass that depends on it.
    shadow->renderVolume(*renderDevice, *this);
    shadow->renderShadow(*renderDevice);
}

void CardPlaneObject::releaseMesh() {
    if (shadow) {
        shadow->releaseShadowQuad();
    }
    SceneObject::releaseMesh();
}
