/*
 * Draws text as batched textured quads from one of two sources: a system font, which
 * initDeviceObjects rasterises into a 4-bit-alpha texture plus a table of glyph rectangles, or a
 * bitmap glyph texture fetched through the resource manager and laid out by a parsed glyph
 * description file. restoreDeviceObjects creates the one dynamic vertex buffer that every draw
 * path fills. For system fonts it also records two identical state blocks: drawing captures the
 * caller's state into one, applies the other, and applies the first again at the end. Bitmap paths
 * set their states directly and leave them set. Each path turns characters into six-vertex quads
 * and hands them to GlyphBatch, which writes into the locked buffer and draws whenever the buffer
 * is nearly full and when the batch goes out of scope. initDeviceObjects must come before
 * restoreDeviceObjects, and drawing without both draws nothing.
 */
#include "engine/CD3DFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/ScreenVertex.h"
#include "platform/FileSystem.h"
#include "platform/font/SystemFont.h"
#include "platform/gfx/StateTable.h"

using gfx::RenderState;
using gfx::StageState;

namespace {

// Passed as the size limit to readWholeFile when the bitmap constructor loads a glyph description
// file.
constexpr size_t kMaxGlyphFileBytes = 1024 * 1024;

// Alpha-blended, alpha-tested glyphs from stage 0 times the vertex colour,
// with nothing else of the fixed pipeline switched on. Stage 0's colour
// operation is left to each use.
constexpr gfx::StateSetting kTextStates[] = {
    {RenderState::AlphaBlend, 1u},
    {RenderState::SrcBlend, gfx::Blend::SrcAlpha},
    {RenderState::DestBlend, gfx::Blend::InvSrcAlpha},
    {RenderState::AlphaTest, 1u},
    {RenderState::AlphaRef, 8u},
    {RenderState::AlphaFunc, gfx::Compare::GreaterEqual},
    {RenderState::FillMode, gfx::Fill::Solid},
    {RenderState::CullMode, gfx::Cull::CounterClockwise},
    {RenderState::StencilEnable, 0u},
    {RenderState::Clipping, 1u},
    {RenderState::EdgeAntialias, 0u},
    {RenderState::ClipPlaneEnable, 0u},
    {RenderState::VertexBlend, 0u},
    {RenderState::IndexedVertexBlend, 0u},
    {RenderState::FogEnable, 0u},
    {0, StageState::ColorArg1, gfx::TexArg::Texture},
    {0, StageState::ColorArg2, gfx::TexArg::Diffuse},
    {0, StageState::AlphaOp, gfx::TexOp::Modulate},
    {0, StageState::AlphaArg1, gfx::TexArg::Texture},
    {0, StageState::AlphaArg2, gfx::TexArg::Diffuse},
    {0, StageState::MipFilter, gfx::TexFilter::None},
    {0, StageState::TexCoordIndex, 0u},
    {0, StageState::TextureTransformFlags, 0u},
    {1, StageState::ColorOp, gfx::TexOp::Disable},
    {1, StageState::AlphaOp, gfx::TexOp::Disable},
};

// The system font's texture is drawn texel for texel.
constexpr gfx::StateSetting kGdiTextStates[] = {
    {0, StageState::ColorOp, gfx::TexOp::Modulate},
    {0, StageState::MinFilter, gfx::TexFilter::Point},
    {0, StageState::MagFilter, gfx::TexFilter::Point},
};

// Replaces the point filters when a draw asks for anisotropic filtering. In the system-font paths
// these stage states are also part of the recorded state blocks, so applying the saved block
// afterwards undoes them.
constexpr gfx::StateSetting kAnisotropicFilter[] = {
    {0, StageState::MinFilter, gfx::TexFilter::Anisotropic},
    {0, StageState::MagFilter, gfx::TexFilter::Anisotropic},
};

// The 2D bitmap path applies only these, on top of whatever the device already holds. Depth
// testing and lighting are switched off so glyphs draw over the scene, and nothing here is
// restored afterwards.
constexpr gfx::StateSetting kBitmapTextStates[] = {
    {RenderState::AlphaBlend, 1u},
    {RenderState::SrcBlend, gfx::Blend::SrcAlpha},
    {RenderState::DestBlend, gfx::Blend::InvSrcAlpha},
    {RenderState::DepthTest, 0u},
    {RenderState::Lighting, 0u},
    {0, StageState::MinFilter, gfx::TexFilter::Point},
    {0, StageState::MagFilter, gfx::TexFilter::Point},
};

// Layout rules some bitmap fonts have by name; every other font takes the
// general rules (spaces as wide as the glyph before them, lines 12 apart).
struct BitmapFontRules {
    int lineAdvance;       // pixels a line feed moves down
    int spaceAdvance;      // fixed space width; 0 = from the glyphs
    int glyphAdvanceTrim;  // pixels taken off every glyph's advance
    bool tightPairs;       // "my", "ny" and "ye" one pixel closer
};

// Matches the whole name exactly and case-sensitively, so "fontF2F.png" gets its rules only
// because the bitmap constructor cuts the name at the first dot. For fontF2F, a glyph 15 pixels
// wide advances 15 − 7 = 8 pixels, and every space moves 20.
BitmapFontRules rulesFor(std::u16string_view fontName) {
    if (fontName == u"fontArialWhite") {
        return {20, 0, 0, false};
    }
    if (fontName == u"fontMetroblack") {
        return {30, 5, 0, true};
    }
    if (fontName == u"fontMetroblackWhite") {
        return {30, 5, 0, false};
    }
    if (fontName == u"fontF2F") {
        return {12, 20, 7, false};
    }
    return {12, 0, 0, false};
}

// Only these ordered pairs count, so "ym" is not tight. Used only when the font's rules set
// tightPairs, and checked against the last character that was actually handled.
bool isTightPair(char16_t previous, char16_t current) {
    return (previous == u'm' && current == u'y') || (previous == u'n' && current == u'y') ||
           (previous == u'y' && current == u'e');
}

// Glyph quads collected into the font's vertex buffer and drawn as triangle
// lists whenever the buffer's share for one draw is full, and at the end.
template <class Vertex>
class GlyphBatch {
public:
    // The constructor locks the buffer at once, so nothing else may write to the same vertex
    // buffer while a batch lives. The destructor draws whatever quads remain.
    GlyphBatch(gfx::RenderDevice& d, gfx::VertexBuffer& vb, uint32_t maxTriangles)
        : device(d), buffer(vb), limit(maxTriangles) {
        lockBuffer();
    }
    ~GlyphBatch() { flush(false); }

    // Each quad takes six vertices starting at slot 3 × triangles. When fewer than two triangles
    // of room remain, the batch draws and relocks. With limit 100, the fiftieth quad brings the
    // count to 100; since 102 > 100, a flush of 100 triangles follows. With limit 87, the flush
    // comes after 43 quads, at 86 triangles. If the lock failed, quads are dropped and not
    // counted, so nothing draws.
    void add(const Vertex (&quad)[6]) {
        if (!data) {
            return;
        }
        std::copy(std::begin(quad), std::end(quad), data + 3 * triangles);
        triangles += 2;
        if (triangles + 2 > limit) {
            flush(true);
        }
    }

private:
    // Locks exactly 3 × limit vertices from offset 0. For the 2D limit this is 300 × 28 = 8400
    // bytes, the whole buffer. Discard drops the earlier contents, so each batch writes from
    // vertex 0.
    void lockBuffer() {
        data = reinterpret_cast<Vertex*>(
            buffer.lock(0, 3 * limit * static_cast<uint32_t>(sizeof(Vertex)), gfx::lock::kDiscard));
    }
    // The buffer must be unlocked before the device draws from it. Each draw starts at vertex 0
    // because every lock restarts there. again=false is the destructor's final flush, which leaves
    // the buffer unlocked.
    void flush(bool again) {
        if (data) {
            buffer.unlock();
            data = nullptr;
        }
        if (triangles > 0) {
            device.drawPrimitive(gfx::Primitive::TriangleList, 0, triangles);
            triangles = 0;
        }
        if (again) {
            lockBuffer();
        }
    }

    gfx::RenderDevice& device;
    gfx::VertexBuffer& buffer;
    const uint32_t limit;
    Vertex* data = nullptr;
    uint32_t triangles = 0;
};

// Two triangles over a screen rectangle, in the order bottom left, top left,
// bottom right, top right, bottom right, top left.
void screenQuad(ScreenVertex (&out)[6], float x1, float y1, float x2, float y2, float u1, float v1,
                float u2, float v2, uint32_t colour, float z) {
    out[0] = {x1, y2, z, 1, colour, u1, v2};
    out[1] = {x1, y1, z, 1, colour, u1, v1};
    out[2] = {x2, y2, z, 1, colour, u2, v2};
    out[3] = {x2, y1, z, 1, colour, u2, v1};
    out[4] = {x2, y2, z, 1, colour, u2, v2};
    out[5] = {x1, y1, z, 1, colour, u1, v1};
}

// Two upright triangles with the lower edge at y0 and the upper at y1; each
// normal carries its own vertex's x and y, as the 3D text always had.
void worldQuad(SceneVertex (&out)[6], float x0, float y0, float x1, float y1, float uLeft,
               float vLower, float uRight, float vUpper) {
    // The normal equals the position (x, y, 0), so it is not unit length and differs from vertex
    // to vertex.
    auto v = [](float x, float y, float u, float t) { return SceneVertex{x, y, 0, x, y, 0, u, t}; };
    out[0] = v(x0, y0, uLeft, vLower);
    out[1] = v(x0, y1, uLeft, vUpper);
    out[2] = v(x1, y0, uRight, vLower);
    out[3] = v(x1, y1, uRight, vUpper);
    out[4] = v(x1, y0, uRight, vLower);
    out[5] = v(x0, y1, uLeft, vUpper);
}

// Cuts a glyph quad to the clip rectangle, moving the texture coordinates of
// every cut edge by the same share, so the visible part of the glyph shows
// unsqueezed. False when nothing is left.
bool clipGlyph(float& x1, float& y1, float& x2, float& y2, float& u1, float& v1, float& u2,
               float& v2, const FontRect& clip) {
    // All four edges at −1 means no clipping at all.
    if (clip.left == -1 && clip.top == -1 && clip.right == -1 && clip.bottom == -1) {
        return true;
    }
    const float cl = static_cast<float>(clip.left), ct = static_cast<float>(clip.top);
    const float cr = static_cast<float>(clip.right), cb = static_cast<float>(clip.bottom);
    // A glyph strictly inside on every side is kept unchanged. A glyph that touches a clip edge
    // falls through to the cutting code, where that edge does not move.
    if (cl < x1 && ct < y1 && cr > x2 && cb > y2) {
        return true;
    }
    // Entirely outside. A glyph whose x1 equals cr is not rejected here, but after cutting its
    // width is zero and the final test drops it.
    if (x1 > cr || y1 > cb || x2 < cl || y2 < ct) {
        return false;
    }
    const float w = x2 - x1, h = y2 - y1;
    const float du = u2 - u1, dv = v2 - v1;
    if (w <= 0 || h <= 0) {
        return false;
    }
    // Example: x1 10, x2 30, u1 0.1, u2 0.2, left clip at 15. A quarter of the width is cut, so u1
    // moves by 0.25 × 0.1 to 0.125, and x1 becomes 15.
    if (x1 < cl) {
        u1 += (cl - x1) / w * du;
        x1 = cl;
    }
    if (x2 > cr) {
        u2 -= (x2 - cr) / w * du;
        x2 = cr;
    }
    if (y1 < ct) {
        v1 += (ct - y1) / h * dv;
        y1 = ct;
    }
    if (y2 > cb) {
        v2 -= (y2 - cb) / h * dv;
        y2 = cb;
    }
    return x2 > x1 && y2 > y1;
}

}  // namespace

// Stores only the face, size and flags; the texture is built later in initDeviceObjects, once a
// device exists.
CD3DFont::CD3DFont(const TString& faceName, int heightPoints, uint32_t fontFlags)
    : name(faceName), height(heightPoints), flags(fontFlags), isGdi(true) {}

CD3DFont::CD3DFont(const TString& texFile, const TString& glyphPath)
    : textureFile(texFile), glyphFilePath(glyphPath), isGdi(false) {
    // The name is the texture file name cut at the first dot, so "fontF2F.png" becomes "fontF2F";
    // a name without a dot is kept whole. rulesFor looks up this name.
    const size_t dot = texFile.find(u'.');
    name = dot == TString::npos ? texFile : texFile.substr(0, dot);
    std::vector<uint8_t> bytes;
    // On a failed read the constructor only logs and returns, leaving glyphFile unparsed.
    if (!plat::readWholeFile(glyphPath.toUtf8(), bytes, kMaxGlyphFileBytes)) {
        gLog.logMessage(eLogLevelInfo, u"CD3DFont::CD3DFont load of file failed filename=[%ls]",
                        glyphPath);
        return;
    }
    glyphFile.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Releases the vertex buffer and state blocks first, then the texture and the device pointer.
CD3DFont::~CD3DFont() {
    invalidateDeviceObjects();
    deleteDeviceObjects();
}

// Always returns 0. For a system font it also rasterises the texture and fills glyphCoords. A null
// device skips that, and restoreDeviceObjects then returns kFontNoDevice.
int CD3DFont::initDeviceObjects(gfx::RenderDevice* d) {
    device = d;
    if (isGdi && device) {
        createGdiTexture();
    }
    return 0;
}

void CD3DFont::createGdiTexture() {
    textScale = 1.0f;
    // The texture side comes from the point size: above 40 points it is 1024, above 20 points 512,
    // otherwise 256. If the device's maximum width is smaller, the texture shrinks to it and
    // textScale records the ratio. For example, 512 wanted and 256 allowed gives textScale 0.5, so
    // glyphs rasterise at half size and glyphWidth later scales them back up by 2.
    uint32_t size = height > 40 ? 1024 : height > 20 ? 512 : 256;
    const uint32_t maxWidth = device->caps().maxTextureWidth;
    if (maxWidth > 0 && maxWidth < size) {
        textScale = static_cast<float>(maxWidth) / static_cast<float>(size);
        size = maxWidth;
    }
    textureWidth = textureHeight = size;
    texture =
        device->createTexture(size, size, 1, 0, gfx::PixelFormat::A4R4G4B4, gfx::Pool::Managed);
    if (!texture) {
        return;
    }
    // The cell height in pixels at 96 dots per inch, rounded.
    const int dpi = static_cast<int>(96.0f * textScale);
    // Adding 36, half of 72, rounds to nearest. At 96 dpi, 10 points is 960/72 ≈ 13.3, and (960 +
    // 36)/72 gives 13. At textScale 0.5 the dpi is 48 and the same font becomes 7 pixels.
    const int emPixels = (height * dpi + 36) / 72;
    auto font = plat::SystemFont::open(name.toUtf8(), emPixels, (flags & kFontBold) != 0,
                                       (flags & kFontItalic) != 0);
    if (!font) {
        gLog.logMessage(eLogLevelInfo, u"CD3DFont::createGdiTexture--> no face [%ls]", name);
        return;
    }
    const int w = static_cast<int>(textureWidth), h = static_cast<int>(textureHeight);
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    int penX = 0, penY = 0;
    const int cellHeight = font->cellHeight();
    // Packs characters 32..126 left to right, with one empty pixel between cells and between rows.
    // A new row starts when a cell plus its gap would pass the right edge. Each glyph's rectangle
    // is stored as fractions of the texture, at index code − 32.
    for (uint32_t c = 32; c <= 126; ++c) {
        const int cellWidth = font->advance(c);
        if (penX + cellWidth + 1 > w) {
            penX = 0;
            penY += cellHeight + 1;
        }
        font->drawChar(c, coverage.data(), w, h, w, penX, penY);
        std::array<float, 4>& g = glyphCoords[c - 32];
        g[0] = static_cast<float>(penX) / static_cast<float>(w);
        g[1] = static_cast<float>(penY) / static_cast<float>(h);
        g[2] = static_cast<float>(penX + cellWidth) / static_cast<float>(w);
        g[3] = static_cast<float>(penY + cellHeight) / static_cast<float>(h);
        // From here on the font keeps only its bold bit, so the state blocks
        // recorded later never see the depth-test flag.
        flags &= kFontBold;
        if (flags & kFontBold) {
            // Bold "v", "W" and "y" reach out of their cells.
            const float texel = 1.0f / static_cast<float>(w);
            if (c == 'v' || c == 'W' || c == 'y') {
                g[0] -= texel;
            }
            if (c == 'y') {
                g[3] += 1.0f / static_cast<float>(h);
            }
        }
        penX += cellWidth + 1;
    }
    gfx::LockedRect rect;
    if (!texture->lockRect(0, rect, 0)) {
        return;
    }
    // Each 8-bit coverage value keeps its top four bits as alpha over white colour, and coverage
    // below 16 becomes a fully transparent zero texel. For example, coverage 200 gives alpha 12
    // and texel 0xCFFF. The final colour comes from the vertex through the modulate set in
    // kGdiTextStates.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(rect.bits + static_cast<size_t>(y) * rect.pitch);
        for (int x = 0; x < w; ++x) {
            const uint16_t a = coverage[static_cast<size_t>(y) * static_cast<size_t>(w) +
                                        static_cast<size_t>(x)] >>
                               4;
            row[x] = a > 0 ? static_cast<uint16_t>((a << 12) | 0x0FFF) : 0;
        }
    }
    texture->unlockRect(0);
}

// The vertex buffer is dynamic and write-only, 8400 bytes (exactly 300 screen vertices), and
// shared by all four draw paths. A bitmap font only looks up its texture index here, getting −1
// when there is no resource manager.
int CD3DFont::restoreDeviceObjects() {
    if (!device) {
        return kFontNoDevice;
    }
    vertexBuffer = device->createVertexBuffer(
        kVertexBufferBytes, gfx::usage::kWriteOnly | gfx::usage::kDynamic, 0, gfx::Pool::Default);
    if (!vertexBuffer) {
        return kFontNoDevice;
    }
    if (!isGdi) {
        textureIndex = gResourceManager ? gResourceManager->fetchTextureIndex(textureFile) : -1;
        return 0;
    }
    // Records the same state list twice. Block 0 becomes savedState, which drawing overwrites with
    // the caller's current values by capturing. Block 1, drawingState, keeps the text values.
    // Because both cover the same states, applying savedState after drawing undoes every state
    // drawingState set.
    for (int block = 0; block < 2; ++block) {
        gfx::RenderDevice& d = *device;
        d.beginStateBlock();
        d.setTexture(0, texture.get());
        d.setRenderState(RenderState::DepthTest, (flags & kFontDepthTest) ? 1u : 0u);
        gfx::applyStates(d, kTextStates);
        gfx::applyStates(d, kGdiTextStates);
        (block == 0 ? savedState : drawingState) = d.endStateBlock();
    }
    return 0;
}

// Drops everything restoreDeviceObjects creates. The texture and glyphCoords survive, so
// restoreDeviceObjects alone rebuilds the font after a device reset.
int CD3DFont::invalidateDeviceObjects() {
    vertexBuffer.reset();
    savedState.reset();
    drawingState.reset();
    return 0;
}

// Clears the device pointer, so every later draw returns kFontNoDevice until initDeviceObjects
// runs again.
int CD3DFont::deleteDeviceObjects() {
    texture.reset();
    device = nullptr;
    return 0;
}

// Codes outside 32..126 read entry 0, the space. Indices above 94 are never filled or read.
const std::array<float, 4>& CD3DFont::getGlyphCoords(uint32_t code) const {
    return glyphCoords[isPrintable(code) ? code - 32 : 0];
}

// Converts a texel width back into screen pixels. With textScale 0.5, a glyph 6 texels wide is 12
// pixels wide.
float CD3DFont::glyphWidth(uint32_t code) const {
    const auto& g = getGlyphCoords(code);
    return (g[2] - g[0]) * static_cast<float>(textureWidth) / textScale;
}

float CD3DFont::glyphHeight(uint32_t code) const {
    const auto& g = getGlyphCoords(code);
    return (g[3] - g[1]) * static_cast<float>(textureHeight) / textScale;
}

// Bitmap fonts answer a fixed 12; system fonts give the height of the space glyph's cell in
// texels.
int CD3DFont::getLineHeight() const {
    if (!isGdi) {
        return 12;
    }
    const auto& space = glyphCoords[0];
    return static_cast<int>((space[3] - space[1]) * static_cast<float>(textureHeight));
}

// Bitmap fonts give a fixed 5 by 12 whatever the text. For system fonts, widths are summed in
// texels, a tab counts as five spaces, and characters outside 32..126 count as a space. A line
// feed closes the current line and then itself counts as one space on the new line, matching how
// drawGdiText advances. So "ab\nc" is the wider of a+b and space+c, and two line heights tall.
int CD3DFont::getTextExtent(const TString& text, FontExtent& out) const {
    if (!isGdi) {
        out = {5, 12};
        return 0;
    }
    out = {0, 0};
    if (text.empty()) {
        return 0;
    }
    const float lineHeight =
        (glyphCoords[0][3] - glyphCoords[0][1]) * static_cast<float>(textureHeight);
    const float spaceWidth =
        (glyphCoords[0][2] - glyphCoords[0][0]) * static_cast<float>(textureWidth);
    float width = 0, widest = 0;
    int lines = 1;
    for (char16_t c : text.view()) {
        if (c == u'\n') {
            widest = std::max(widest, width);
            width = 0;
            ++lines;
        }
        if (c == u'\t') {
            width += 5 * spaceWidth;
            continue;
        }
        const uint32_t code = isPrintable(c) ? c : 32u;
        const auto& g = glyphCoords[code - 32];
        width += (g[2] - g[0]) * static_cast<float>(textureWidth);
    }
    widest = std::max(widest, width);
    out.cx = static_cast<int>(widest);
    out.cy = static_cast<int>(lineHeight * static_cast<float>(lines));
    return 0;
}

int CD3DFont::getCharExtent(char16_t code, FontExtent& out) const {
    if (!isGdi) {
        out = {10, 12};
        return 0;
    }
    out.cx = static_cast<int>(glyphWidth(isPrintable(code) ? code : 32u));
    out.cy = getLineHeight();
    return 0;
}

// Bitmap fonts ignore colour and flags and draw with white vertices; system fonts use the given
// colour.
int CD3DFont::drawText(float x, float y, uint32_t colour, const TString& text, uint32_t drawFlags) {
    if (!isGdi) {
        return drawBitmapText(x, y, text);
    }
    return drawGdiText(x, y, colour, text, drawFlags, nullptr);
}

// Passing −1 for all four clip edges draws unclipped. Bitmap fonts ignore the clip rectangle.
int CD3DFont::drawTextClipped(float x, float y, uint32_t colour, const TString& text, int clipLeft,
                              int clipTop, int clipRight, int clipBottom, uint32_t drawFlags) {
    if (!isGdi) {
        return drawBitmapText(x, y, text);
    }
    const FontRect clip{clipLeft, clipTop, clipRight, clipBottom};
    return drawGdiText(x, y, colour, text, drawFlags, &clip);
}

int CD3DFont::drawGdiText(float x, float y, uint32_t colour, const TString& text,
                          uint32_t drawFlags, const FontRect* clip) {
    if (!device) {
        return kFontNoDevice;
    }
    // Without a restored buffer and state blocks nothing is drawn, yet 0 is returned.
    if (!vertexBuffer || !savedState || !drawingState) {
        return 0;
    }
    gfx::RenderDevice& d = *device;
    // Starts on a whole pixel; each quad is then shifted half a pixel up and left so texel centres
    // fall on pixel centres under the point filters.
    x = std::trunc(x);
    y = std::trunc(y);
    const float startX = x;
    // Saves the caller's state into savedState before the text states overwrite it.
    d.captureStateBlock(*savedState);
    d.applyStateBlock(*drawingState);
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
    if (drawFlags & kFontFilterAnisotropic) {
        gfx::applyStates(d, kAnisotropicFilter);
    }
    const float lineHeight =
        (glyphCoords[0][3] - glyphCoords[0][1]) * static_cast<float>(textureHeight);
    {
        GlyphBatch<ScreenVertex> batch(d, *vertexBuffer, kMaxTriangles2D);
        for (char16_t c : text.view()) {
            if (c == u'\n') {
                x = startX;
                y += lineHeight;
            }
            const uint32_t code = isPrintable(c) ? c : 32u;
            const float w = glyphWidth(code);
            const float h = glyphHeight(code);
            // Spaces are only advanced, never drawn. A tab advances five space widths, and a line
            // feed, after moving to the next line, advances one space width as well.
            if (code != 32) {
                const auto& g = glyphCoords[code - 32];
                float x1 = x - 0.5f, y1 = y - 0.5f, x2 = x + w - 0.5f, y2 = y + h - 0.5f;
                float u1 = g[0], v1 = g[1], u2 = g[2], v2 = g[3];
                // A fully clipped glyph is skipped but still advances the pen.
                if (!clip || clipGlyph(x1, y1, x2, y2, u1, v1, u2, v2, *clip)) {
                    ScreenVertex quad[6];
                    screenQuad(quad, x1, y1, x2, y2, u1, v1, u2, v2, colour, 0.9f);
                    batch.add(quad);
                }
            }
            x += c == u'\t' ? 5 * w : w;
        }
    }
    d.applyStateBlock(*savedState);
    return 0;
}

int CD3DFont::drawTextCenteredVertically(float x, const FontRect& rect, uint32_t colour,
                                         const TString& text, uint32_t drawFlags) {
    FontExtent extent;
    getTextExtent(text, extent);
    // Integer arithmetic: for a rect from 0 to 40 and text 14 high, y = 0 + 20 − 1 − 7 = 12. x is
    // used as given.
    const int y = rect.top + (rect.bottom - rect.top) / 2 - 1 - extent.cy / 2;
    drawText(x, static_cast<float>(y), colour, text, drawFlags);
    return 0;
}

int CD3DFont::drawTextCentered(const FontRect& rect, uint32_t colour, const TString& text,
                               uint32_t drawFlags) {
    FontExtent extent;
    getTextExtent(text, extent);
    // Uses the same formula on both axes, so the one-pixel bias moves the text up and left. A
    // bitmap font's extent is fixed, so its text centres as if it were 5 by 12.
    const int x = rect.left + (rect.right - rect.left) / 2 - 1 - extent.cx / 2;
    const int y = rect.top + (rect.bottom - rect.top) / 2 - 1 - extent.cy / 2;
    drawText(static_cast<float>(x), static_cast<float>(y), colour, text, drawFlags);
    return 0;
}

// Sets only the states it needs and restores none. The batch lives until the function ends, so its
// last draw happens on return.
int CD3DFont::drawBitmapText(float x, float y, const TString& text) {
    if (!device) {
        return kFontNoDevice;
    }
    gfx::Texture* fontTexture =
        gResourceManager ? gResourceManager->getTexture(textureIndex) : nullptr;
    if (!vertexBuffer || !fontTexture) {
        return 0;
    }
    gfx::RenderDevice& d = *device;
    d.setTexture(0, fontTexture);
    d.setVertexFormat(kScreenVertexFormat);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(ScreenVertex));
    gfx::applyStates(d, kBitmapTextStates);

    const BitmapFontRules rules = rulesFor(name.view());
    const float bw = static_cast<float>(std::max(1, glyphFile.bitmapWidth));
    const float bh = static_cast<float>(std::max(1, glyphFile.bitmapHeight));
    x = std::trunc(x);
    y = std::trunc(y);
    const float startX = x;
    char16_t previous = 0;
    int handled = 0;
    GlyphBatch<ScreenVertex> batch(d, *vertexBuffer, kMaxTriangles2D);
    for (const char16_t original : text.view()) {
        char16_t c = original;
        // A line feed resets x and moves down by the font's line advance, then goes through the
        // pair logic and is stored as the previous character.
        if (c == u'\n') {
            x = startX;
            y += static_cast<float>(rules.lineAdvance);
        } else if (c != u'\t' && !isPrintable(c)) {
            c = u' ';
        }
        // Pair adjustments belong between characters, so the first handled character gets none.
        // The previous glyph's nextAdjust is added before the current character, whatever it is;
        // in Metroblack, "my" then draws the y one pixel further left still.
        const GlyphMetrics* before = handled > 0 ? glyphFile.find(previous) : nullptr;
        if (handled > 0) {
            if (before) {
                x += before->nextAdjust;
            }
            if (rules.tightPairs && isTightPair(previous, c)) {
                x -= 1;
            }
        }
        if (c == u' ' || c == u'\t') {
            // With no fixed width, a space is as wide as the glyph before it (right − left + 1).
            // At the start of the text, or after a character without metrics, the width of "1" is
            // used instead, and failing that 4 pixels. A tab moves five times this amount.
            float advance = static_cast<float>(rules.spaceAdvance);
            if (rules.spaceAdvance == 0) {
                const GlyphMetrics* one = glyphFile.find(u'1');
                advance = before ? static_cast<float>(before->right - before->left + 1)
                          : one  ? static_cast<float>(one->right - one->left + 1)
                                 : 4.0f;
            }
            x += c == u'\t' ? 5 * advance : advance;
        } else if (c != u'\n') {
            // Characters without metrics are skipped entirely: no advance, and previous and
            // handled keep their values, so the next character's pair adjustments look at the last
            // handled one.
            const GlyphMetrics* g = glyphFile.find(c);
            if (!g) {
                continue;  // no glyph: the character is not there at all
            }
            // The quad is right − left pixels wide, matching u from left/bw to right/bw. Rows run
            // from top to bottom inclusive, hence the +1 in both the height and the lower v.
            const float glyphW = static_cast<float>(g->right - g->left);
            const float glyphH = static_cast<float>(g->bottom + 1 - g->top);
            const float x1 = x + g->offsetX - 0.5f, y1 = y + g->offsetY - 0.5f;
            ScreenVertex quad[6];
            screenQuad(quad, x1, y1, x1 + glyphW, y1 + glyphH, g->left / bw, g->top / bh,
                       g->right / bw, (g->bottom + 1) / bh, 0xFFFFFFFFu, 0.9f);
            batch.add(quad);
            // The pen advances by the drawn width less the font's trim; glyph offsets move only
            // the quad, not the pen.
            x += glyphW - static_cast<float>(rules.glyphAdvanceTrim);
        }
        previous = c;
        ++handled;
    }
    return 0;
}

// World sizes are glyph pixels × 0.1, with y pointing up, so each later line goes to more negative
// y.
int CD3DFont::render3DText(const TString& text, uint32_t drawFlags) {
    if (!device) {
        return kFontNoDevice;
    }
    if (!vertexBuffer || !savedState || !drawingState) {
        return 0;
    }
    gfx::RenderDevice& d = *device;
    d.captureStateBlock(*savedState);
    d.applyStateBlock(*drawingState);
    d.setVertexFormat(kSceneVertexFormat);
    d.setStreamSource(0, vertexBuffer.get(), sizeof(SceneVertex));
    d.setRenderState(RenderState::Lighting, 1u);
    if (drawFlags & kFont3DFilterAnisotropic) {
        gfx::applyStates(d, kAnisotropicFilter);
    }
    float x = 0, y = 0;
    // Centring uses getTextExtent scaled by the same 0.1: an extent of 80 by 14 starts x at −4 and
    // y at −0.7.
    if (drawFlags & kFont3DCentered) {
        FontExtent extent;
        getTextExtent(text, extent);
        x = -static_cast<float>(extent.cx) * 0.1f / 2;
        y = -static_cast<float>(extent.cy) * 0.1f / 2;
    }
    // With culling off, the back faces of the quads show too. CullMode is in the recorded blocks,
    // so applying the saved state restores it.
    if (drawFlags & kFont3DTwoSided) {
        d.setRenderState(RenderState::CullMode, gfx::Cull::None);
    }
    const float startX = x;
    {
        GlyphBatch<SceneVertex> batch(d, *vertexBuffer, kMaxTriangles3D);
        for (char16_t c : text.view()) {
            if (c == u'\n') {
                x = startX;
                y -= static_cast<float>(getLineHeight()) * 0.1f;
            }
            const uint32_t code = isPrintable(c) ? c : 32u;
            const float w = glyphWidth(code) / 10.0f;
            const float h = glyphHeight(code) / 10.0f;
            if (code != 32) {
                const auto& g = glyphCoords[code - 32];
                SceneVertex quad[6];
                // The lower edge takes the glyph's bottom v and the upper edge its top v, so the
                // text reads upright with y up.
                worldQuad(quad, x, y, x + w, y + h, g[0], g[3], g[2], g[1]);
                batch.add(quad);
            }
            x += w;
        }
    }
    d.applyStateBlock(*savedState);
    return 0;
}

// Sets states directly without state blocks. At the end it resets only the cull mode and, when
// bright, the colour operation; depth testing, anisotropic filtering and the other text states
// stay set.
int CD3DFont::renderBitmap3DText(const TString& text, bool bright) {
    if (!device) {
        return kFontNoDevice;
    }
    gfx::Texture* fontTexture =
        gResourceManager ? gResourceManager->getTexture(textureIndex) : nullptr;
    if (!vertexBuffer || !fontTexture) {
        return 0;
    }
    gfx::RenderDevice& d = *device;
    d.setStreamSource(0, vertexBuffer.get(), sizeof(SceneVertex));
    d.setTexture(0, fontTexture);
    d.setVertexFormat(kSceneVertexFormat);
    gfx::applyStates(d, kTextStates);
    d.setRenderState(RenderState::DepthTest, 1u);
    if (bright) {
        // Modulate4x multiplies the texture by the vertex colour and then by four, brightening the
        // glyphs.
        d.setTextureStageState(0, StageState::ColorOp, gfx::TexOp::Modulate4x);
    }
    gfx::applyStates(d, kAnisotropicFilter);
    d.setRenderState(RenderState::CullMode, gfx::Cull::None);

    // About 1/14 unit per texel, the same scale as lineStep and spaceStep.
    constexpr float kUnitsPerTexel = 0.0714286f;
    const float bw = static_cast<float>(std::max(1, glyphFile.bitmapWidth));
    const float bh = static_cast<float>(std::max(1, glyphFile.bitmapHeight));
    const GlyphMetrics* letterA = glyphFile.find(u'A');
    // A font without an "A" spaces its lines by the general line height.
    const float lineStep =
        static_cast<float>(letterA ? letterA->bottom - letterA->top + 4 : 12 + 4) / 14.0f;
    // The space width is the width of "!" plus one, else the width of "1" plus one, else 4 texels,
    // divided by 14. A 3-texel-wide "!" gives 4/14 ≈ 0.29 units.
    const GlyphMetrics* spaceGlyph = glyphFile.find(u'!');
    if (!spaceGlyph) {
        spaceGlyph = glyphFile.find(u'1');
    }
    const float spaceStep =
        static_cast<float>(spaceGlyph ? spaceGlyph->right - spaceGlyph->left + 1 : 4) / 14.0f;
    float x = 0, y = 0;
    {
        GlyphBatch<SceneVertex> batch(d, *vertexBuffer, kMaxTriangles3D);
        for (char16_t c : text.view()) {
            // A line feed resets x to 0 and steps down a line; then, as a non-printable character,
            // it also advances one space width.
            if (c == u'\n') {
                x = 0;
                y -= lineStep;
            }
            if (!isPrintable(c) || c == u' ') {
                x += spaceStep;
                continue;
            }
            // Characters without metrics add nothing and do not advance.
            const GlyphMetrics* g = glyphFile.find(c);
            if (!g) {
                continue;
            }
            const float w = static_cast<float>(g->right - g->left) * kUnitsPerTexel;
            // Glyphs hang below the current y: the quad spans y − h to y, with the top row of
            // texels at the upper edge.
            const float h = static_cast<float>(g->bottom - g->top) * kUnitsPerTexel;
            SceneVertex quad[6];
            worldQuad(quad, x, y - h, x + w, y, g->left / bw, (g->bottom + 1) / bh, g->right / bw,
                      g->top / bh);
            batch.add(quad);
            x += w;
        }
    }
    // Puts back the cull mode that kTextStates uses, not necessarily the one the caller had.
    d.setRenderState(RenderState::CullMode, gfx::Cull::CounterClockwise);
    if (bright) {
        d.setTextureStageState(0, StageState::ColorOp, gfx::TexOp::Modulate);
    }
    return 0;
}
