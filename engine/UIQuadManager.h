#pragma once

#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "platform/gfx/RenderDevice.h"

/*
================================================================================
UIQuadManager

A textured rectangle in window pixels, or a strip of up to 50 equal ones
stacked downward (extra rows 0..49), drawn with pre-transformed vertices. The
texture is the resource manager's entry of the texture name (shared), or one
the quad loads and owns itself (the cursor and loading pictures).

Owners forward their device steps. setRect puts the edges on pixel
boundaries (every coordinate less half a pixel), so a quad from left 10 to
right 110 covers the pixel columns 10..109 and maps a texture of that width
one texel to one pixel.

  UIQuadManager quad;
  quad.device = device;
  quad.setQuad(u"menubuttonnormal.png", 10, 110, 20, 40, 0, 1, 0, 1, 0);
  quad.initDeviceObjects();
  quad.restoreDeviceObjects();
  quad.render();
================================================================================
*/
class UIQuadManager {
public:
    static constexpr int kMaxExtraRows = 49;
    static constexpr uint32_t kVertexCount = 6 * (kMaxExtraRows + 1);

    UIQuadManager();
    explicit UIQuadManager(const TString& ownTextureFile);
    ~UIQuadManager();
    UIQuadManager(const UIQuadManager&) = delete;
    UIQuadManager& operator=(const UIQuadManager&) = delete;

    gfx::RenderDevice* device = nullptr;  // not owned
    int alpha = 210;                      // 0..255, written at the next setRect

    void setQuad(const TString& textureName, float left, float right, float top, float bottom,
                 float uFrom, float uTo, float vFrom, float vTo, int extraRows);
    void setRect(float left, float right, float top, float bottom, int extraRows);
    void setTextureCoords(float uFrom, float uTo, float vFrom, float vTo);
    void setTextureName(const TString& name);

    // 0, or a failure code when the vertex buffer cannot be made.
    int initDeviceObjects();
    int restoreDeviceObjects();
    int invalidateDeviceObjects() { return 0; }
    int deleteDeviceObjects();
    void render();

    bool isCreated() const { return created; }
    int getTextureIndex() const { return textureIndex; }
    const TString& getTextureName() const { return textureName; }
    int getExtraRows() const { return extraRows; }
    // The first quad's rectangle, in back-buffer pixels.
    float getLeft() const { return left; }
    float getRight() const { return right; }
    float getTop() const { return top; }
    float getBottom() const { return bottom; }
    gfx::VertexBuffer* getVertexBuffer() const { return vertexBuffer.get(); }

private:
    void writeVertices(float shift);

    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    std::unique_ptr<gfx::Texture> ownTexture;
    int textureIndex = -1;
    TString textureName;
    float left = 0, right = 0, top = 0, bottom = 0;
    float uFrom = 0, uTo = 1, vFrom = 0, vTo = 1;
    int extraRows = 0;
    bool sharedTexture = true;
    bool created = false;
};
