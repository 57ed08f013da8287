#include "engine/scene/SkyboxObject.h"

#include "engine/ResourceManager.h"
#include "engine/scene/GameCamera.h"

using gfx::RenderState;

void SkyboxObject::setUp() {
    alpha = 1.0f;
    setScale(1000.0f);
}

int SkyboxObject::restoreDeviceObjects() {
    setMesh(kMeshName);
    return 0;
}

gfx::Matrix SkyboxObject::skyView(const gfx::Matrix& cameraView) {
    gfx::Matrix view = cameraView;
    view.m[3][0] = 0.0f;
    view.m[3][1] = -0.3f;
    view.m[3][2] = 0.0f;
    return view;
}

void SkyboxObject::render(gfx::RenderDevice* renderDevice) {
    const MeshRecord* record =
        gResourceManager ? gResourceManager->getMeshRecord(meshIndex) : nullptr;
    if (!renderDevice || !record || !record->mesh) {
        return;
    }
    const CameraSlot* slot = camera ? camera->current() : nullptr;
    const gfx::Matrix cameraView =
        slot ? slot->view : renderDevice->transform(gfx::TransformKind::View);

    renderDevice->setRenderState(RenderState::DepthTest, false);
    renderDevice->setRenderState(RenderState::DepthWrite, false);
    renderDevice->setRenderState(RenderState::Lighting, false);
    renderDevice->setTransform(gfx::TransformKind::World, gfx::translation(0, 2.3f, 0));
    renderDevice->setTransform(gfx::TransformKind::View, skyView(cameraView));
    renderDevice->setTextureStageState(0, gfx::StageState::AddressU, gfx::TexAddress::Clamp);
    renderDevice->setTextureStageState(0, gfx::StageState::AddressV, gfx::TexAddress::Clamp);
    for (uint32_t i = 0; i < record->subsetCount; ++i) {
        if (i < record->materials.size()) {
            renderDevice->setMaterial(record->materials[i]);
        }
        const int32_t texture = i < record->textureIndices.size() ? record->textureIndices[i] : -1;
        renderDevice->setTexture(0, gResourceManager->getTexture(texture));
        record->mesh->drawSubset(i);
    }
    renderDevice->setTransform(gfx::TransformKind::View, cameraView);
    renderDevice->setRenderState(RenderState::DepthTest, true);
    renderDevice->setRenderState(RenderState::DepthWrite, true);
    renderDevice->setRenderState(RenderState::Lighting, true);
    renderDevice->setTextureStageState(0, gfx::StageState::AddressU, gfx::TexAddress::Wrap);
    renderDevice->setTextureStageState(0, gfx::StageState::AddressV, gfx::TexAddress::Wrap);
}
