/*
 * Draws one full-window quad: four vertices drawn as a triangle strip. It is either tinted by a
 * single vertex colour, for fades and fixed levels, or textured with a picture. The fade calls
 * record the mode, duration and start time and write the starting colour. frameMove recomputes the
 * colour from gAppTime each frame until the fade settles through setLevel. render picks the
 * blended flat draw or the picture draw from mode. initDeviceObjects must create the buffer before
 * restoreDeviceObjects fills it with the back-buffer corners.
 */
#include "engine/UIOverlayQuad.h"

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/ScreenVertex.h"

using gfx::RenderState;
using gfx::StageState;

UIOverlayQuad::UIOverlayQuad() = default;
UIOverlayQuad::~UIOverlayQuad() = default;

int UIOverlayQuad::initDeviceObjects() {
    if (!device) {
        return -1;
    }
    vertexBuffer = device->createVertexBuffer(4 * sizeof(ScreenVertex), gfx::usage::kWriteOnly,
                                              kScreenVertexFormat, gfx::Pool::Managed);
    return vertexBuffer ? 0 : -1;
}

int UIOverlayQuad::restoreDeviceObjects() {
    // Reports success and does nothing when initDeviceObjects failed or never ran.
    if (!vertexBuffer || !device) {
        return 0;
    }
    const gfx::SurfaceDesc size = device->backBufferDesc();
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    if (auto* v = reinterpret_cast<ScreenVertex*>(vertexBuffer->lock(0, 0, 0))) {
        // The corners are bottom-left, top-left, bottom-right, top-right, so the strip's two
        // triangles cover the window. The texture corners run from (0,0) at top-left to (1,1) at
        // bottom-right, so a picture spans the whole window.
        const ScreenVertex corners[4] = {{0, h, 0, 1, colour, 0, 1},
                                         {0, 0, 0, 1, colour, 0, 0},
                                         {w, h, 0, 1, colour, 1, 1},
                                         {w, 0, 0, 1, colour, 1, 0}};
        std::copy(std::begin(corners), std::end(corners), v);
        vertexBuffer->unlock();
    }
    // The picture's index is looked up again on every restore. The colour goes to opaque white
    // because the stage multiplies the texture by it.
    if (mode == eOverlayPicture) {
        setPicture(pictureName);
        textureIndex = gResourceManager ? gResourceManager->fetchTextureIndex(pictureName) : -1;
        setOpaqueWhite();
    }
    return 0;
}

int UIOverlayQuad::deleteDeviceObjects() {
    vertexBuffer.reset();
    return 0;
}

void UIOverlayQuad::writeColour(uint32_t value) {
    // The colour is kept even without a buffer, so the next restore writes it into the corners.
    colour = value;
    if (!vertexBuffer) {
        return;
    }
    if (auto* v = reinterpret_cast<ScreenVertex*>(vertexBuffer->lock(0, 0, 0))) {
        for (int i = 0; i < 4; ++i) {
            v[i].color = value;
        }
        vertexBuffer->unlock();
    }
}

// Alpha above 1 becomes 255, 0..1 is scaled and truncated, and a negative alpha becomes 0. For
// example, 0.5 gives 127, which is 0x7F000000 for black and 0x7FFFFFFF for white.
void UIOverlayQuad::setVertexColour(float a, bool black) {
    uint32_t byte = 0;
    if (a > 1.0f) {
        byte = 255;
    } else if (a >= 0.0f) {
        byte = static_cast<uint32_t>(a * 255.0f);
    }
    writeColour((byte << 24) | (black ? 0u : 0xFFFFFFu));
}

void UIOverlayQuad::setOpaqueWhite() {
    writeColour(0xFFFFFFFFu);
}

void UIOverlayQuad::startFade(int fadeMode, float seconds) {
    mode = fadeMode;
    duration = seconds;
    alpha = 1.0f;
    // Every fade restarts alpha at 1 and times itself from this snapshot of the application clock.
    startTime = static_cast<float>(gAppTime.load());
}

void UIOverlayQuad::fadeToBlack(float seconds) {
    startFade(eOverlayFadeToBlack, seconds);
    // A fade to black starts fully clear; the two fades in below start fully covered.
    setVertexColour(0.0f, true);
}

void UIOverlayQuad::fadeFromBlack(float seconds) {
    startFade(eOverlayFadeFromBlack, seconds);
    setVertexColour(1.0f, true);
}

void UIOverlayQuad::fadeFromWhite(float seconds) {
    startFade(eOverlayFadeFromWhite, seconds);
    setVertexColour(1.0f, false);
}

void UIOverlayQuad::setLevel(float level) {
    alpha = level;
    // Mode 4 lies outside frameMove's range, so a level stays fixed until a new fade or picture.
    mode = eOverlayLevel;
    setVertexColour(level, true);
}

void UIOverlayQuad::setPicture(const TString& fileName) {
    pictureName = fileName;
    mode = eOverlayPicture;
}

void UIOverlayQuad::frameMove() {
    // Only the three fade modes advance; none, level and picture are left as they are.
    if (mode < eOverlayFadeToBlack || mode > eOverlayFadeFromWhite) {
        return;
    }
    const float elapsed = static_cast<float>(gAppTime.load()) - startTime;
    if (elapsed > duration) {
        // A finished fade settles at level 1 (solid black) after a fade to black, or at level 0
        // (clear) after either fade in.
        setLevel(mode == eOverlayFadeToBlack ? 1.0f : 0.0f);
        return;
    }
    // r falls from 1 to 0 over the fade, and alpha keeps it for getAlpha. For example, 1 s into a
    // 2 s fade r is 0.5, so both fade directions draw at alpha 0.5.
    float r = 1.0f - elapsed / duration;
    alpha = r;
    if (r < 0) {
        r = 0;
    }
    if (mode == eOverlayFadeToBlack) {
        setVertexColour(1.0f - r, true);
    } else {
        // A fade from black keeps black vertices and a fade from white keeps white ones; both thin
        // out as r falls.
        setVertexColour(r, mode == eOverlayFadeFromBlack);
    }
}

void UIOverlayQuad::render() {
    if (mode < eOverlayFadeToBlack || mode > eOverlayPicture || !vertexBuffer || !device) {
        return;
    }
    gfx::RenderDevice& d = *device;
    // The fade's alpha is the vertices' own: the stage modulates the texture
    // (opaque white when there is none) by the diffuse colour.
    d.setTextureStageState(0, StageState::ColorOp, gfx::TexOp::Modulate);
    d.setTextureStageState(0, StageState::ColorArg1, gfx::TexArg::Texture);
    d.setTextureStageState(0, StageState::ColorArg2, gfx::TexArg::Diffuse);
    d.setTextureStageState(0, StageState::AlphaOp, gfx::TexOp::Modulate);
    d.setTextureStageState(0, StageState::AlphaArg1, gfx::TexArg::Texture);
    d.setTextureStageState(0, StageState::AlphaArg2, gfx::TexArg::Diffuse);
    // Pictures draw with depth test off and no texture filtering. Afterwards the scene's vertex
    // format, depth test and anisotropic filters are put back.
    if (mode == eOverlayPicture) {
        gfx::Texture* picture =
            gResourceManager ? gResourceManager->getTexture(textureIndex) : nullptr;
        // A picture that failed to load draws nothing.
        if (!picture) {
            return;
        }
        d.setRenderState(RenderState::DepthTest, 0u);
        d.setTexture(0, picture);
        d.setTextureStageState(0, StageState::MinFilter, gfx::TexFilter::None);
        d.setTextureStageState(0, StageState::MagFilter, gfx::TexFilter::None);
        d.setVertexFormat(kScreenVertexFormat);
        d.setStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
        d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
        d.setVertexFormat(kSceneVertexFormat);
        d.setRenderState(RenderState::DepthTest, 1u);
        d.setTextureStageState(0, StageState::MagFilter, gfx::TexFilter::Anisotropic);
        d.setTextureStageState(0, StageState::MinFilter, gfx::TexFilter::Anisotropic);
        return;
    }
    d.setRenderState(RenderState::DepthTest, 0u);
    d.setRenderState(RenderState::AlphaBlend, 1u);
    d.setRenderState(RenderState::SrcBlend, gfx::Blend::SrcAlpha);
    d.setRenderState(RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    // With no texture bound, only the vertex colour shows, blended over the scene by its alpha.
    // Only depth test is put back afterwards.
    d.setTexture(0, nullptr);
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
    d.drawPrimitive(gfx::Primitive::TriangleStrip, 0, 2);
    d.setRenderState(RenderState::DepthTest, 1u);
}
