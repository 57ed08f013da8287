/*
 * Draws the table mesh through SceneObject with the blending, alpha test and ambient light it
 * needs, then, when a seat is hovered, a textured quad marking that seat's player box. setMode
 * picks the table mesh name and reloads only when the name changes. restoreDeviceObjects binds
 * that mesh, recomputes its bounding box and fetches the three box texture indices, which render
 * maps to seats. initTerrain sets the defaults, including the mesh name, before the first restore.
 */
#include "engine/scene/TerrainObject.h"

#include "engine/ResourceManager.h"
#include "engine/scene/TableLayout.h"

using gfx::Blend;
using gfx::RenderState;

void TerrainObject::initTerrain() {
    tableMode = eTableNormal;
    setScale(kScale);
    setMaterialColor(1, 1, 1, 1);
    // This adds to whatever position was set before, so calling initTerrain again raises the table
    // another half unit.
    position.y += 0.5f;
    useOwnMaterial = true;
    tableMeshName = kNormalMeshName;
    hoverSeat = -1;
}

void TerrainObject::setMode(int32_t mode) {
    tableMode = mode;
    // Any mode other than eTableSpeedFrog uses the normal table.
    const TString name = mode == eTableSpeedFrog ? kSpeedFrogMeshName : kNormalMeshName;
    // For example, setMode(eTableNormal) while terrain.x is bound returns here without touching
    // the mesh, though tableMode is still updated.
    if (name == tableMeshName) {
        return;
    }
    tableMeshName = name;
    restoreDeviceObjects();
}

int TerrainObject::restoreDeviceObjects() {
    // Without a resource manager, nothing is bound and the texture indices stay as they were.
    if (!gResourceManager) {
        return 0;
    }
    // An empty name, as before initTerrain, leaves the mesh unbound but still fetches the box
    // textures.
    if (!tableMeshName.empty()) {
        setMesh(tableMeshName);
        computeBoundingBox();
    }
    playerBoxTexture[0] = gResourceManager->fetchTextureIndex(u"PlayerBoxBlue.png");
    playerBoxTexture[1] = gResourceManager->fetchTextureIndex(u"PlayerBoxYellow.png");
    playerBoxTexture[2] = gResourceManager->fetchTextureIndex(u"PlayerBoxGreen.png");
    return 0;
}

void TerrainObject::render(gfx::RenderDevice* renderDevice) {
    if (!renderDevice) {
        return;
    }
    // The grey ambient lights only the table. It goes back to 0 right after, so later objects get
    // none.
    renderDevice->setRenderState(RenderState::Ambient, kAmbient);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    renderDevice->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    renderDevice->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Texels with alpha below 8 are discarded, and the test stays on after render returns.
    renderDevice->setRenderState(RenderState::AlphaTest, true);
    renderDevice->setRenderState(RenderState::AlphaRef, kAlphaReference);
    renderDevice->setRenderState(RenderState::AlphaFunc, gfx::Compare::GreaterEqual);
    renderDevice->setRenderState(RenderState::FillMode, gfx::Fill::Solid);
    renderDevice->setRenderState(RenderState::FogEnable, false);
    renderDevice->setRenderState(RenderState::Lighting, true);

    SceneObject::render(renderDevice);

    renderDevice->setRenderState(RenderState::Ambient, 0u);

    // Only the three opponents' seats and the local one have a box.
    if (hoverSeat == -1 || !table::isSeat(hoverSeat) || !gResourceManager) {
        return;
    }
    gfx::VertexBuffer* quad = gResourceManager->getPlayerBoxVertexBuffer();
    if (!quad) {
        return;
    }
    // The quad gets only a translation to the seat's box centre. For example, seat 2 lands at
    // (-347, 4.1, 260).
    renderDevice->setTransform(gfx::TransformKind::World,
                               gfx::translation(table::kSeatX[hoverSeat], table::kSurfaceHeight,
                                                table::kPlayerBoxCentreZ));
    renderDevice->setStreamSource(0, quad, sizeof(SceneVertex));
    renderDevice->setVertexFormat(kSceneVertexFormat);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    renderDevice->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    renderDevice->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Filtering is off for the box. Afterwards both filters are set to anisotropic, whatever they
    // were before.
    renderDevice->setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::None);
    renderDevice->setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::None);
    gfx::Material white;
    initMaterial(white, 1, 1, 1, 1);
    renderDevice->setMaterial(white);
    // Seat 1 maps to blue and seat 2 to yellow, while seats 0 and 3 both map to green.
    const int box = hoverSeat == 1 ? 0 : hoverSeat == 2 ? 1 : 2;
    renderDevice->setTexture(0, gResourceManager->getTexture(playerBoxTexture[box]));
    // Two triangles of the strip from vertex 0 make the quad.
    renderDevice->drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    renderDevice->setRenderState(RenderState::AlphaBlend, true);
    renderDevice->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    renderDevice->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    renderDevice->setTextureStageState(0, gfx::StageState::MagFilter, gfx::TexFilter::Anisotropic);
    renderDevice->setTextureStageState(0, gfx::StageState::MinFilter, gfx::TexFilter::Anisotropic);
}
