/*
 * Draws the sky mesh in one of two ways: first, with the depth test off, or last, behind scenery
 * already drawn, by pushing every sky fragment onto the far plane. Both ways share drawSubsets,
 * which sets the sky's own world, view, material and texture for each subset, and differ only in
 * the depth setup around it. render() leaves a fixed set of scene states (putSceneStates), and
 * setStatesAfterSky() sets those same states without drawing. renderBehind() instead saves every
 * state it touches and puts each one back. The view comes from the camera's current slot when
 * there is one, else from the device.
 */
#include "engine/scene/SkyboxObject.h"

#include "engine/ResourceManager.h"
#include "engine/scene/GameCamera.h"

using gfx::RenderState;

void SkyboxObject::setUp() {
    alpha = 1.0f;
    setScale(1000.0f);
}

// Rebinds the object to the mesh named kMeshName on each device restore and returns 0 whatever
// setMesh does.
int SkyboxObject::restoreDeviceObjects() {
    setMesh(kMeshName);
    return 0;
}

// Zeroing x and z of the translation row drops the camera's position, so only its rotation moves
// the sky. The y entry is set to -0.3 rather than 0. For example, a view whose translation row is
// (12, -40, 85) becomes (0, -0.3, 0).
gfx::Matrix SkyboxObject::skyView(const gfx::Matrix& cameraView) {
    gfx::Matrix view = cameraView;
    view.m[3][0] = 0.0f;
    view.m[3][1] = -0.3f;
    view.m[3][2] = 0.0f;
    return view;
}

gfx::Matrix SkyboxObject::cameraView(const gfx::RenderDevice& renderDevice) const {
    // Falls back to the device's current view when there is no camera or the camera has no current
    // slot.
    const CameraSlot* slot = camera ? camera->current() : nullptr;
    return slot ? slot->view : renderDevice.transform(gfx::TransformKind::View);
}

void SkyboxObject::drawSubsets(gfx::RenderDevice& renderDevice, const gfx::Matrix& view) const {
    // Callers go through hasMesh() first, because the record and its mesh are used below without
    // further checks.
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    renderDevice.setRenderState(RenderState::DepthWrite, false);
    renderDevice.setRenderState(RenderState::Lighting, false);
    // The world is a fixed lift of 2.3 with no rotation or scale.
    renderDevice.setTransform(gfx::TransformKind::World, gfx::translation(0, 2.3f, 0));
    renderDevice.setTransform(gfx::TransformKind::View, skyView(view));
    renderDevice.setTextureStageState(0, gfx::StageState::AddressU, gfx::TexAddress::Clamp);
    renderDevice.setTextureStageState(0, gfx::StageState::AddressV, gfx::TexAddress::Clamp);
    // A subset past the material list keeps the previous material, and a subset past the texture
    // list is drawn with texture index -1.
    for (uint32_t i = 0; i < record->subsetCount; ++i) {
        if (i < record->materials.size()) {
            renderDevice.setMaterial(record->materials[i]);
        }
        const int32_t texture = i < record->textureIndices.size() ? record->textureIndices[i] : -1;
        renderDevice.setTexture(0, gResourceManager->getTexture(texture));
        record->mesh->drawSubset(i);
    }
}

bool SkyboxObject::hasMesh() const {
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    return record != nullptr && record->mesh != nullptr;
}

void SkyboxObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice || !hasMesh()) {
        return;
    }
    const gfx::Matrix view = cameraView(*renderDevice);
    // The depth test goes off before drawing, so the sky never fails against depths left in the
    // buffer. putSceneStates then turns it back on.
    renderDevice->setRenderState(RenderState::DepthTest, false);
    drawSubsets(*renderDevice, view);
    putSceneStates(*renderDevice, view);
}

// Lets a caller that draws opaque scenery before the sky start from the states render() would have
// left.
void SkyboxObject::setStatesAfterSky(gfx::RenderDevice& renderDevice) const {
    putSceneStates(renderDevice, cameraView(renderDevice));
}

void SkyboxObject::putSceneStates(gfx::RenderDevice& renderDevice, const gfx::Matrix& view) {
    renderDevice.setTransform(gfx::TransformKind::View, view);
    renderDevice.setRenderState(RenderState::DepthTest, true);
    renderDevice.setRenderState(RenderState::DepthWrite, true);
    renderDevice.setRenderState(RenderState::Lighting, true);
    renderDevice.setTextureStageState(0, gfx::StageState::AddressU, gfx::TexAddress::Wrap);
    renderDevice.setTextureStageState(0, gfx::StageState::AddressV, gfx::TexAddress::Wrap);
}

void SkyboxObject::renderBehind(gfx::RenderDevice* renderDevice) {
    if (!renderDevice || !hasMesh()) {
        return;
    }
    gfx::RenderDevice& d = *renderDevice;
    // Everything this changes goes back as it was, so the scene after the
    // sky sees the states the scene before it left.
    const gfx::Matrix world = d.transform(gfx::TransformKind::World);
    const gfx::Matrix view = d.transform(gfx::TransformKind::View);
    const gfx::Material material = d.material();
    gfx::Texture* const texture = d.texture(0);
    const gfx::Viewport viewport = d.viewport();
    const uint32_t depthTest = d.renderState(RenderState::DepthTest);
    const uint32_t depthFunc = d.renderState(RenderState::DepthFunc);
    const uint32_t depthWrite = d.renderState(RenderState::DepthWrite);
    const uint32_t lighting = d.renderState(RenderState::Lighting);
    const uint32_t addressU = d.textureStageState(0, gfx::StageState::AddressU);
    const uint32_t addressV = d.textureStageState(0, gfx::StageState::AddressV);

    // Every sky fragment lands on the far plane, and passes only where
    // nothing nearer was drawn since the depth buffer was cleared.
    gfx::Viewport far = viewport;
    // With minZ and maxZ both 1, every sky fragment gets depth 1.0. Under LessEqual it passes only
    // where the buffer still holds 1.0. For example, a table pixel at depth 0.4 keeps the table,
    // because 1.0 > 0.4.
    far.minZ = far.maxZ = 1.0f;
    d.setViewport(far);
    d.setRenderState(RenderState::DepthTest, true);
    d.setRenderState(RenderState::DepthFunc, gfx::Compare::LessEqual);
    // drawSubsets turns depth writes off, so the sky leaves the depth buffer as it found it.
    drawSubsets(d, cameraView(d));

    // The viewport goes back first, then each saved state, so the draws after this see exactly
    // what was set before the call.
    d.setViewport(viewport);
    d.setRenderState(RenderState::DepthTest, depthTest);
    d.setRenderState(RenderState::DepthFunc, depthFunc);
    d.setRenderState(RenderState::DepthWrite, depthWrite);
    d.setRenderState(RenderState::Lighting, lighting);
    d.setTextureStageState(0, gfx::StageState::AddressU, addressU);
    d.setTextureStageState(0, gfx::StageState::AddressV, addressV);
    d.setTransform(gfx::TransformKind::World, world);
    d.setTransform(gfx::TransformKind::View, view);
    d.setMaterial(material);
    d.setTexture(0, texture);
}
