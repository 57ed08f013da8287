#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/TString.h"
#include "engine/BitmapGlyphFile.h"
#include "platform/gfx/RenderDevice.h"

// Font flags of a system font.
inline constexpr uint32_t kFontBold = 1;
inline constexpr uint32_t kFontItalic = 2;
inline constexpr uint32_t kFontDepthTest = 4;
// drawText flags.
inline constexpr uint32_t kFontFilterAnisotropic = 4;
// render3DText flags.
inline constexpr uint32_t kFont3DCentered = 1;
inline constexpr uint32_t kFont3DTwoSided = 2;
inline constexpr uint32_t kFont3DFilterAnisotropic = 4;

inline constexpr int32_t kFontNoDevice = static_cast<int32_t>(0x80004005u);

struct FontExtent {
    int cx = 0;
    int cy = 0;
};

struct FontRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

/*
================================================================================
CD3DFont

Text drawn as textured quads, from one of two kinds of font:
  - a system font ("Arial" at a point size, bold/italic), rasterised once per
    device into a texture holding the characters 32..126 (the interface's
    four fonts);
  - a bitmap font: an artist's glyph texture (shared through the resource
    manager) with its glyph description file (the game's score and name
    displays). Its name is the texture file name up to the first ".", and
    some fonts have layout rules of their own by that name.
Both draw 2D text in window pixels; system fonts also draw 3D text in the
current world transform (0.1 units per pixel), bitmap fonts 3D text at 1/14
unit per texel. Only the codes 32..126 have glyphs; others draw as a space.

Owners forward the device cycle: initDeviceObjects (device; builds the
system font's texture), restoreDeviceObjects (vertex buffer, state blocks or
texture index), invalidateDeviceObjects, deleteDeviceObjects. Drawing without
a device returns kFontNoDevice. A system font leaves the device's state as it
found it; a bitmap font sets what it needs and leaves it.

  CD3DFont font(u"Arial", 9, kFontBold | kFontDepthTest);
  font.initDeviceObjects(device);
  font.restoreDeviceObjects();
  font.drawText(10, 20, 0xFFFFFFFF, u"Hello", 0);
================================================================================
*/
class CD3DFont {
public:
    static constexpr uint32_t kVertexBufferBytes = 8400;
    static constexpr uint32_t kMaxTriangles2D = 100;  // 300 vertices of 28 bytes
    static constexpr uint32_t kMaxTriangles3D = 87;   // 261 vertices of 32 bytes

    CD3DFont(const TString& faceName, int height, uint32_t flags);
    CD3DFont(const TString& textureFile, const TString& glyphFile);
    ~CD3DFont();
    CD3DFont(const CD3DFont&) = delete;
    CD3DFont& operator=(const CD3DFont&) = delete;

    int initDeviceObjects(gfx::RenderDevice* device);
    int restoreDeviceObjects();
    int invalidateDeviceObjects();
    int deleteDeviceObjects();

    static bool isPrintable(uint32_t code) { return code >= 32 && code <= 126; }
    int getLineHeight() const;
    int getTextExtent(const TString& text, FontExtent& out) const;
    int getCharExtent(char16_t code, FontExtent& out) const;

    int drawText(float x, float y, uint32_t colour, const TString& text, uint32_t flags);
    int drawTextClipped(float x, float y, uint32_t colour, const TString& text, int clipLeft,
                        int clipTop, int clipRight, int clipBottom, uint32_t flags);
    int drawTextCenteredVertically(float x, const FontRect& rect, uint32_t colour,
                                   const TString& text, uint32_t flags);
    int drawTextCentered(const FontRect& rect, uint32_t colour, const TString& text,
                         uint32_t flags);
    int render3DText(const TString& text, uint32_t flags);
    int renderBitmap3DText(const TString& text, bool bright);

    const TString& getName() const { return name; }
    bool isGdiFont() const { return isGdi; }
    uint32_t getTextureWidth() const { return textureWidth; }
    uint32_t getTextureHeight() const { return textureHeight; }
    float getTextScale() const { return textScale; }
    // Left, top, right, bottom texture coordinates of a system font's glyph.
    const std::array<float, 4>& getGlyphCoords(uint32_t code) const;
    gfx::Texture* getTexture() const { return texture.get(); }
    const BitmapGlyphFile& getGlyphFile() const { return glyphFile; }
    int getTextureIndex() const { return textureIndex; }

private:
    struct Batch;
    void createGdiTexture();
    int drawGdiText(float x, float y, uint32_t colour, const TString& text, uint32_t flags,
                    const FontRect* clip);
    int drawBitmapText(float x, float y, const TString& text);
    float glyphWidth(uint32_t code) const;
    float glyphHeight(uint32_t code) const;

    TString name;
    TString textureFile;
    TString glyphFilePath;
    int height = 0;
    uint32_t flags = 0;
    gfx::RenderDevice* device = nullptr;  // not owned
    std::unique_ptr<gfx::Texture> texture;
    std::unique_ptr<gfx::VertexBuffer> vertexBuffer;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    float textScale = 1.0f;
    std::array<std::array<float, 4>, 224> glyphCoords{};
    std::unique_ptr<gfx::StateBlock> savedState;
    std::unique_ptr<gfx::StateBlock> drawingState;
    bool isGdi = true;
    int textureIndex = -1;
    BitmapGlyphFile glyphFile;
};
