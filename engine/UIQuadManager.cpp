/*
 * Draws a textured, alpha-tinted screen rectangle, optionally repeated downward in extra rows.
 * Each row is two triangles, six vertices, in one vertex buffer. The texture is either shared,
 * fetched by name through gResourceManager's index, or owned, loaded from the texture directory in
 * initDeviceObjects. setQuad, setRect and setTextureCoords change the stored geometry. Once
 * restoreDeviceObjects has set created, setRect rewrites the vertices at once. render applies a
 * fixed state table and draws every row in one call. It then puts back depth test, lighting and
 * anisotropic filtering for the scene.
 */
#include "engine/UIQuadManager.h"

#include <algorithm>

#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/ScreenVertex.h"
#include "platform/gfx/StateTable.h"
#include "platform/gfx/TextureLoader.h"

using gfx::RenderState;
using gfx::StageState;

namespace {

// Flat, alpha-blended screen quads: the picture times the vertex colour.
constexpr gfx::StateSetting kQuadStates[] = {
    {RenderState::AlphaBlend, 1u},
    {RenderState::SrcBlend, gfx::Blend::SrcAlpha},
    {RenderState::DestBlend, gfx::Blend::InvSrcAlpha},
    {RenderState::DepthTest, 0u},
    {RenderState::Lighting, 0u},
    {0, StageState::ColorOp, gfx::TexOp::Modulate},
    {0, StageState::ColorArg1, gfx::TexArg::Texture},
    {0, StageState::ColorArg2, gfx::TexArg::Diffuse},
    {0, StageState::AlphaOp, gfx::TexOp::Modulate},
    {0, StageState::AlphaArg1, gfx::TexArg::Texture},
    {0, StageState::AlphaArg2, gfx::TexArg::Diffuse},
    {0, StageState::MinFilter, gfx::TexFilter::None},
    {0, StageState::MagFilter, gfx::TexFilter::None},
};

// What the scene after the quads expects back.
constexpr gfx::StateSetting kQuadRestoreStates[] = {
    {RenderState::DepthTest, 1u},
    {RenderState::Lighting, 1u},
    {0, StageState::MagFilter, gfx::TexFilter::Anisotropic},
    {0, StageState::MinFilter, gfx::TexFilter::Anisotropic},
};

}  // namespace

UIQuadManager::UIQuadManager() : textureName(u"TextureNotSet.png") {}

// This constructor makes an own-texture quad: its texture is loaded from the file in
// initDeviceObjects rather than shared. Its coordinates stop 0.0005 inside each edge of the
// picture.
UIQuadManager::UIQuadManager(const TString& ownTextureFile)
    : textureName(ownTextureFile),
      uFrom(0.0005f),
      uTo(0.9995f),
      vFrom(0.0005f),
      vTo(0.9995f),
      sharedTexture(false) {}

UIQuadManager::~UIQuadManager() = default;

void UIQuadManager::setQuad(const TString& name, float l, float r, float t, float b, float u0,
                            float u1, float v0, float v1, int rows) {
    textureName = name;
    left = l;
    right = r;
    top = t;
    bottom = b;
    uFrom = u0;
    uTo = u1;
    vFrom = v0;
    vTo = v1;
    // Rows outside 0..kMaxExtraRows are clamped here without a log. The vertices are not rewritten
    // until the next setRect or restore.
    extraRows = std::clamp(rows, 0, kMaxExtraRows);
    // The shared index is refreshed only for a non-empty name; an own-texture quad ignores the new
    // name until initDeviceObjects.
    if (!textureName.empty() && sharedTexture && gResourceManager) {
        textureIndex = gResourceManager->fetchTextureIndex(textureName);
    }
}

void UIQuadManager::setRect(float l, float r, float t, float b, int rows) {
    left = l;
    right = r;
    top = t;
    bottom = b;
    if (rows < 0 || rows > kMaxExtraRows) {
        gLog.logMessage(eLogLevelInfo, u"UIQuadManager::setRect--> extra rows limited [%d]", rows);
    }
    // The buffer holds 50 quads; more rows would write past it.
    extraRows = std::clamp(rows, 0, kMaxExtraRows);
    if (created) {
        // Once restored, vertices are written half a unit up and left of the stored rect;
        // initDeviceObjects writes them unshifted.
        writeVertices(0.5f);
    }
}

void UIQuadManager::setTextureCoords(float u0, float u1, float v0, float v1) {
    // Only stored; the coordinates take effect at the next vertex write.
    uFrom = u0;
    uTo = u1;
    vFrom = v0;
    vTo = v1;
}

void UIQuadManager::setTextureName(const TString& name) {
    textureName = name;
    // Without a device, the index waits for restoreDeviceObjects.
    if (device && sharedTexture && gResourceManager) {
        textureIndex = gResourceManager->fetchTextureIndex(textureName);
    }
}

void UIQuadManager::writeVertices(float shift) {
    if (!vertexBuffer) {
        return;
    }
    // Six vertices per row, so two extra rows lock and write 18 vertices.
    const uint32_t count = 6u * static_cast<uint32_t>(extraRows + 1);
    auto* v = reinterpret_cast<ScreenVertex*>(
        vertexBuffer->lock(0, count * static_cast<uint32_t>(sizeof(ScreenVertex)), 0));
    if (!v) {
        return;
    }
    // alpha is clamped to 0..255 into the top byte over white, so the texture's colour passes
    // unchanged. For example, 128 gives 0x80FFFFFF.
    const uint32_t colour = (static_cast<uint32_t>(std::clamp(alpha, 0, 255)) << 24) | 0xFFFFFFu;
    const float height = bottom - top;
    const float l = left - shift, r = right - shift;
    for (int row = 0; row <= extraRows; ++row) {
        // Each row moves down by the rect's height. With top 10 and bottom 30, row 1 spans 30..50
        // with no gap.
        const float offset = static_cast<float>(row) * height;
        const float t = top + offset - shift, b = bottom + offset - shift;
        // The triangles are bottom-left, top-left, bottom-right, then top-right, bottom-right,
        // top-left. v runs from vFrom at the top to vTo at the bottom.
        const ScreenVertex quad[6] = {
            {l, b, 0, 1, colour, uFrom, vTo}, {l, t, 0, 1, colour, uFrom, vFrom},
            {r, b, 0, 1, colour, uTo, vTo},   {r, t, 0, 1, colour, uTo, vFrom},
            {r, b, 0, 1, colour, uTo, vTo},   {l, t, 0, 1, colour, uFrom, vFrom},
        };
        std::copy(std::begin(quad), std::end(quad), v + 6 * row);
    }
    vertexBuffer->unlock();
}

int UIQuadManager::initDeviceObjects() {
    if (!device) {
        return -1;
    }
    vertexBuffer =
        device->createVertexBuffer(kVertexCount * sizeof(ScreenVertex), gfx::usage::kWriteOnly,
                                   kScreenVertexFormat, gfx::Pool::Managed);
    if (!vertexBuffer) {
        return -1;
    }
    // The first fill runs before restore, so created is still false and no shift is applied.
    writeVertices(0.0f);
    if (!sharedTexture && gResourceManager) {
        const TString path = gResourceManager->getTextureDirectory() + u"/" + textureName;
        // A file that fails to load leaves ownTexture empty, and render then draws nothing.
        ownTexture = gfx::createTextureFromFile(*device, path.toUtf8());
    }
    return 0;
}

int UIQuadManager::restoreDeviceObjects() {
    // created is set first, so the setRect below rewrites the vertices with the shift and clamps
    // the rows.
    created = true;
    if (sharedTexture && !textureName.empty() && gResourceManager) {
        textureIndex = gResourceManager->fetchTextureIndex(textureName);
    }
    setRect(left, right, top, bottom, extraRows);
    return 0;
}

int UIQuadManager::deleteDeviceObjects() {
    vertexBuffer.reset();
    ownTexture.reset();
    // Clearing created makes render skip and setRect leave the vertices alone until the next
    // restore.
    created = false;
    return 0;
}

void UIQuadManager::render() {
    // This is logged on every skipped frame.
    if (!created || !vertexBuffer || !device) {
        gLog.logMessage(eLogLevelInfo, u"Didn't render UIQuadManager");
        return;
    }
    gfx::Texture* texture =
        sharedTexture ? (gResourceManager ? gResourceManager->getTexture(textureIndex) : nullptr)
                      : ownTexture.get();
    // A picture that failed to load draws nothing rather than a white block.
    if (!texture) {
        return;
    }
    gfx::RenderDevice& d = *device;
    gfx::applyStates(d, kQuadStates);
    d.setTexture(0, texture);
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
    // The count is two triangles per row, with all rows drawn in one call.
    d.drawPrimitive(gfx::Primitive::TriangleList, 0, 2u * static_cast<uint32_t>(extraRows + 1));
    // Only depth test, lighting and filtering are put back; blending stays on.
    gfx::applyStates(d, kQuadRestoreStates);
}
