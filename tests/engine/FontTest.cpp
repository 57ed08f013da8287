/*
 * Tests CD3DFont in two forms: a system typeface rendered into a glyph texture, and a bitmap font
 * read from a glyph description file beside a texture. Glyph-file parsing and number reading are
 * tested directly. Drawing goes to a RecordingDevice, and its recorded vertex bytes are read back
 * as ScreenVertex quads of six vertices each, to check positions, colours, batching and render
 * state. Bitmap tests write a glyph file and white BMP textures into a ResourceScope's home
 * folder. The last test draws a clipped glyph through an offscreen GL device and compares pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/BitmapGlyphFile.h"
#include "engine/CD3DFont.h"
#include "engine/ScreenVertex.h"
#include "platform/font/SystemFont.h"
#include "platform/gfx/GlRenderDevice.h"
#include "platform/gfx/Image.h"
#include "tests/support/ResourceScope.h"

namespace {

// The index counts vertices, not bytes, so callers must keep it below the byte size divided by
// sizeof(ScreenVertex).
const ScreenVertex& screenVertex(const gfx::RecordingDevice::Draw& draw, size_t i) {
    return reinterpret_cast<const ScreenVertex*>(draw.vertices.data())[i];
}

// Binary mode writes "\n" and "\r\n" exactly as given, which the glyph-file parsing tests rely on.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// All the glyph quads of the draws, as (left, top) of each quad's corners
// in the order they were written (second vertex of each quad is top left).
std::vector<std::pair<float, float>> quadOrigins(const gfx::RecordingDevice& device) {
    std::vector<std::pair<float, float>> out;
    for (const auto& draw : device.draws()) {
        // The i + 5 bound takes only whole six-vertex quads: 12 vertices give i = 0 and 6, and a
        // trailing partial quad is skipped.
        for (size_t i = 0; i + 5 < draw.vertices.size() / sizeof(ScreenVertex); i += 6) {
            out.emplace_back(screenVertex(draw, i + 1).x, screenVertex(draw, i + 1).y);
        }
    }
    return out;
}

// Caps textures at 512, so a 48-point font that would get a 1024 texture is made at 512 with a
// text scale of one half.
struct SmallTextureDevice : gfx::RecordingDevice {
    SmallTextureDevice() { deviceCaps.maxTextureWidth = deviceCaps.maxTextureHeight = 512; }
};

}  // namespace

// --- Glyph description files ---------------------------------------------------

TEST(GlyphFile, ElevenFieldLinesDescribeGlyphsAndTheLastOneWins) {
    BitmapGlyphFile file;
    // The first line is a name, then the bitmap width and height; "\r\n" is read like "\n". A
    // glyph line counts only with exactly eleven tab-separated fields and a line end. A repeated
    // code replaces the earlier glyph.
    file.parse(
        "font\n256\r\n128\n94\n"
        "x\ty\t65\t1\t2\t11\t14\t-1\t3\t2\t0\n"     // 'A'
        "x\ty\t66\t1\t2\t11\t14\t-1\t3\t2\n"        // ten fields: skipped
        "x\ty\t67\t1\t2\t11\t14\t-1\t3\t2\t0\t9\n"  // twelve: skipped
        "x\ty\t65\t20\t2\t31\t14\t0\t0\t1\t0\r\n"   // 'A' again: replaces
        "x\ty\t70000\t5\t6\t7\t8\t9\t10\t11\t12\n"  // code kept in 16 bits
        "x\ty\t49\t40\t2\t46\t14\t0\t0\t1\t0");     // no line end: not read
    // The header gives 256 by 128; the fourth header line does not show up in either value.
    EXPECT_EQ(file.bitmapWidth, 256);
    EXPECT_EQ(file.bitmapHeight, 128);
    ASSERT_NE(file.find(u'A'), nullptr);
    EXPECT_EQ(file.find(u'A')->left, 20);
    EXPECT_EQ(file.find(u'A')->right, 31);
    EXPECT_EQ(file.find(u'A')->nextAdjust, 1);
    EXPECT_EQ(file.find(u'B'), nullptr);
    EXPECT_EQ(file.find(u'C'), nullptr);
    EXPECT_EQ(file.find(u'1'), nullptr);
    // 70000 kept in 16 bits is 70000 - 65536 = 4464, the key the glyph is stored and found under.
    ASSERT_NE(file.find(static_cast<uint16_t>(70000)), nullptr);
    // Only the replaced 'A' and the 4464 glyph remain.
    EXPECT_EQ(file.glyphs.size(), 2u);
}

TEST(GlyphFile, NumbersReadLikeTheRunTimesConversion) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"12", 12}, {"  -7x", -7}, {"+5", 5}, {"abc", 0}, {"", 0}, {"4294967297", 1}};
    // Leading spaces are skipped, a sign is read, digits stop at the first other character, and no
    // digits gives 0. "4294967297" is 2^32 + 1, so the value wraps to 1.
    for (const auto& c : cases) {
        EXPECT_EQ(glyphFileNumber(c.text), c.value) << c.text;
    }
}

TEST(GlyphFile, MissingFileGivesAFontWithoutGlyphs) {
    // The texture-name-and-glyph-path constructor makes a non-GDI font even when the glyph file
    // cannot be opened.
    CD3DFont font(u"fontArial.png", u"/no/such/fontArial.txt");
    EXPECT_FALSE(font.isGdiFont());
    // The name is the texture file name without its extension.
    EXPECT_EQ(font.getName().toUtf8(), "fontArial");
    EXPECT_TRUE(font.getGlyphFile().glyphs.empty());
}

// --- System fonts --------------------------------------------------------------

TEST(SystemFontTexture, SizeFollowsThePointSizeAndTheDevicesLimit) {
    gfx::RecordingDevice device;
    const struct {
        int points;
        uint32_t size;
    } cases[] = {{9, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}, {48, 1024}};
    // The square texture grows with point size: 256 up to 20 points, 512 up to 40, 1024 above
    // that, with no scaling.
    for (const auto& c : cases) {
        CD3DFont font(u"Arial", c.points, kFontBold);
        font.initDeviceObjects(&device);
        EXPECT_EQ(font.getTextureWidth(), c.size) << c.points;
        EXPECT_EQ(font.getTextureHeight(), c.size) << c.points;
        EXPECT_EQ(font.getTextScale(), 1.0f);
    }
    SmallTextureDevice small;
    CD3DFont big(u"Arial", 48, kFontBold);
    big.initDeviceObjects(&small);
    EXPECT_EQ(big.getTextureWidth(), 512u);
    // When the device allows only 512, the 48-point font keeps 512 and halves its text scale to
    // fit the glyphs.
    EXPECT_EQ(big.getTextScale(), 0.5f);
}

TEST(SystemFontTexture, GlyphsArePackedInRowsAsWhiteWithCoverageAlpha) {
    gfx::RecordingDevice device;
    // Only the bold flag affects the glyph texture; the depth-test flag is dropped there, as the
    // state test below checks.
    CD3DFont font(u"Arial", 10, kFontBold | kFontDepthTest);
    font.initDeviceObjects(&device);
    gfx::Texture* texture = font.getTexture();
    ASSERT_NE(texture, nullptr);
    // A4R4G4B4 keeps 4 bits per channel, enough for a coverage alpha on white.
    EXPECT_EQ(texture->format(), gfx::PixelFormat::A4R4G4B4);

    const float w = static_cast<float>(font.getTextureWidth());
    const float h = static_cast<float>(font.getTextureHeight());
    auto reference = plat::SystemFont::open("Arial", 13, true, false);  // 10 pt at 96 dpi
    ASSERT_NE(reference, nullptr);
    // Rebuilds the layout from the same typeface: codes 32 to 126 run left to right with a
    // one-texel gap, and a glyph that would pass the width starts a new row one cell height plus 1
    // lower.
    float penX = 0, penY = 0;
    for (uint32_t c = 32; c <= 126; ++c) {
        const auto& g = font.getGlyphCoords(c);
        const float advance = static_cast<float>(reference->advance(c));
        // Example: with w = 256, a pen at 250 and an advance of 7, 250 + 7 + 1 > 256, so the glyph
        // wraps to x = 0.
        if (penX + advance + 1 > w) {
            penX = 0;
            penY += static_cast<float>(reference->cellHeight()) + 1;
        }
        // Bold "v", "W" and "y" reach one texel further left ("y" also down).
        const float widen = (c == 'v' || c == 'W' || c == 'y') ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(g[0], (penX - widen) / w) << c;
        EXPECT_FLOAT_EQ(g[1], penY / h) << c;
        EXPECT_FLOAT_EQ(g[2], (penX + advance) / w) << c;
        EXPECT_FLOAT_EQ(g[3], (penY + reference->cellHeight() + (c == 'y' ? 1 : 0)) / h) << c;
        penX += advance + 1;
    }

    gfx::LockedRect rect;
    // Every texel must be empty or carry full RGB (0x0FFF in A4R4G4B4), so ink is only white with
    // varying alpha.
    ASSERT_TRUE(texture->lockRect(0, rect, gfx::lock::kReadOnly));
    int inked = 0;
    for (uint32_t y = 0; y < texture->height(); ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(rect.bits + y * rect.pitch);
        for (uint32_t x = 0; x < texture->width(); ++x) {
            ASSERT_TRUE(row[x] == 0 || (row[x] & 0x0FFF) == 0x0FFF) << x << "," << y;
            inked += row[x] != 0;
        }
    }
    texture->unlockRect(0);
    // More than 500 inked texels shows that glyphs were really drawn, not just placed.
    EXPECT_GT(inked, 500);
}

// Shared setup for a 9-point system font: device objects are created and restored before each
// test.
class SystemFontDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        font.initDeviceObjects(&device);
        ASSERT_EQ(font.restoreDeviceObjects(), 0);
        // Multiplying texture coordinates by 256 turns them back into texels; per the size test, a
        // 9-point font gets a 256 texture.
        space = font.getGlyphCoords(' ')[2] * 256 - font.getGlyphCoords(' ')[0] * 256;
    }
    float width(char c) {
        const auto& g = font.getGlyphCoords(static_cast<uint32_t>(c));
        return (g[2] - g[0]) * 256;
    }

    gfx::RecordingDevice device;
    CD3DFont font{u"Arial", 9, kFontDepthTest};
    float space = 0;
};

TEST_F(SystemFontDrawing, LineFeedStartsOneSpaceInAndOneLineDown) {
    // The colour is passed straight into the vertices, and "\n" starts the second line.
    ASSERT_EQ(font.drawText(10.7f, 20.2f, 0xFF112233u, u"ab\ncd", 0), 0);
    const auto quads = quadOrigins(device);
    ASSERT_EQ(quads.size(), 4u);
    const float line = static_cast<float>(font.getLineHeight());
    // 10.7 and 20.2 are cut to 10 and 20 and then moved half a texel back, giving 9.5 and 19.5;
    // the 'a' quad starts there.
    EXPECT_FLOAT_EQ(quads[0].first, 9.5f);
    EXPECT_FLOAT_EQ(quads[0].second, 19.5f);
    EXPECT_FLOAT_EQ(quads[1].first, 9.5f + width('a'));
    // After a line feed the pen returns to the start plus one space width, not to the start
    // itself.
    EXPECT_FLOAT_EQ(quads[2].first, 9.5f + space);
    EXPECT_NEAR(quads[2].second, 19.5f + line, 1.0f);
    EXPECT_EQ(screenVertex(device.draws()[0], 0).color, 0xFF112233u);
    // Screen vertices are written at depth 0.9.
    EXPECT_EQ(screenVertex(device.draws()[0], 0).z, 0.9f);

    FontExtent extent;
    font.getTextExtent(u"ab\ncd", extent);
    // The extent is the widest line cut to an int, and its height is one line height per line.
    EXPECT_EQ(extent.cx,
              static_cast<int>(std::max(width('a') + width('b'), space + width('c') + width('d'))));
    EXPECT_EQ(extent.cy, 2 * font.getLineHeight());
    // An empty string measures 0 by 0.
    font.getTextExtent(u"", extent);
    EXPECT_EQ(extent.cx, 0);
    EXPECT_EQ(extent.cy, 0);
}

TEST_F(SystemFontDrawing, CentringHalvesWithIntegersAroundTheRectanglesMiddle) {
    FontExtent extent;
    font.getTextExtent(u"Ok", extent);
    // The rectangle is 101 wide and 51 high; centring uses integer halves of the rectangle and of
    // the text extent.
    font.drawTextCentered({10, 20, 111, 71}, 0xFFFFFFFFu, u"Ok", 0);
    font.drawTextCenteredVertically(7.9f, {10, 20, 111, 71}, 0xFFFFFFFFu, u"Ok", 0);
    const auto quads = quadOrigins(device);
    ASSERT_EQ(quads.size(), 4u);
    // Example: x = 10 + 50 - 1 - cx / 2, then moved back half a texel like any draw.
    EXPECT_FLOAT_EQ(quads[0].first, static_cast<float>(10 + 101 / 2 - 1 - extent.cx / 2) - 0.5f);
    EXPECT_FLOAT_EQ(quads[0].second, static_cast<float>(20 + 51 / 2 - 1 - extent.cy / 2) - 0.5f);
    // Vertical-only centring takes x from its argument: 7.9 cuts to 7, minus 0.5 gives 6.5, while
    // y matches the fully centred text.
    EXPECT_FLOAT_EQ(quads[2].first, 6.5f);
    EXPECT_FLOAT_EQ(quads[2].second, quads[0].second);
}

TEST_F(SystemFontDrawing, TabsAndForeignCodesAdvanceWithoutDrawing) {
    const struct {
        std::u16string text;
        float advance;  // from the start of the first glyph to the second
    } cases[] = {
        {u"a\tb", width('a') + 5 * space},
        {u"a\u00C8b", width('a') + space},
        {u"a\u4E2Db", width('a') + space},
        {u"a b", width('a') + space},
    };
    for (const auto& c : cases) {
        // Clears the draws recorded by the previous case so only this text's quads are read.
        device.forgetCalls();
        font.drawText(0, 0, 0xFFFFFFFFu, TString(c.text), 0);
        const auto quads = quadOrigins(device);
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_FLOAT_EQ(quads[1].first - quads[0].first, c.advance);
    }
}

TEST_F(SystemFontDrawing, DeviceStateIsLeftAsItWasFound) {
    // Starting state deliberately differs from what the font needs, so both the change during the
    // draw and the restore afterwards can be seen.
    device.setRenderState(gfx::RenderState::AlphaTest, 0u);
    device.setRenderState(gfx::RenderState::DepthTest, 1u);
    device.setRenderState(gfx::RenderState::CullMode, gfx::Cull::None);
    device.setTexture(0, nullptr);
    const gfx::DeviceState before = device.state();
    font.drawText(5, 5, 0xFFFFFFFFu, u"Hello", kFontFilterAnisotropic);
    ASSERT_EQ(device.draws().size(), 1u);
    const auto& drawn = device.draws()[0].state;
    EXPECT_EQ(drawn.get(gfx::RenderState::AlphaTest), 1u);
    // The draw runs with alpha testing on and a reference of 8, so texels with very low coverage
    // are discarded.
    EXPECT_EQ(drawn.get(gfx::RenderState::AlphaRef), 8u);
    // The depth-test flag is dropped with the other non-bold flags when the
    // glyph texture is made, so text never depth-tests.
    EXPECT_EQ(drawn.get(gfx::RenderState::DepthTest), 0u);
    EXPECT_EQ(drawn.textures[0], font.getTexture());
    // kFontFilterAnisotropic sets stage 0's minification filter for this draw.
    EXPECT_EQ(drawn.get(0, gfx::StageState::MinFilter),
              static_cast<uint32_t>(gfx::TexFilter::Anisotropic));
    // Alpha test, depth test, cull mode and texture 0 are back to their earlier values after
    // drawText returns.
    const gfx::DeviceState after = device.state();
    EXPECT_EQ(after.get(gfx::RenderState::AlphaTest), before.get(gfx::RenderState::AlphaTest));
    EXPECT_EQ(after.get(gfx::RenderState::DepthTest), before.get(gfx::RenderState::DepthTest));
    EXPECT_EQ(after.get(gfx::RenderState::CullMode), before.get(gfx::RenderState::CullMode));
    EXPECT_EQ(after.textures[0], nullptr);
}

TEST_F(SystemFontDrawing, LongTextsAreDrawnInBatchesThatFitTheBuffer) {
    // 130 glyphs at two triangles each give 260 triangles, more than one buffer load, so several
    // draws are needed.
    const TString text(std::u16string(130, u'W'));
    font.drawText(0, 0, 0xFFFFFFFFu, text, 0);
    uint32_t triangles = 0;
    for (const auto& draw : device.draws()) {
        // No batch may exceed kMaxTriangles2D, and the batches together must still cover every
        // glyph.
        EXPECT_LE(draw.primitiveCount, CD3DFont::kMaxTriangles2D);
        triangles += draw.primitiveCount;
    }
    EXPECT_EQ(triangles, 260u);

    device.forgetCalls();
    // The 3D path batches by kMaxTriangles3D and writes 32-byte vertices; the two-sided flag turns
    // culling off for its draws.
    ASSERT_EQ(font.render3DText(text, kFont3DCentered | kFont3DTwoSided), 0);
    triangles = 0;
    for (const auto& draw : device.draws()) {
        EXPECT_LE(draw.primitiveCount, CD3DFont::kMaxTriangles3D);
        EXPECT_EQ(draw.stride, 32u);
        EXPECT_EQ(draw.state.get(gfx::RenderState::CullMode),
                  static_cast<uint32_t>(gfx::Cull::None));
        triangles += draw.primitiveCount;
    }
    EXPECT_EQ(triangles, 260u);
}

TEST(SystemFont, WithoutADeviceDrawingFails) {
    CD3DFont font(u"Arial", 9, 0);
    // Each drawing entry point returns kFontNoDevice when initDeviceObjects was never called.
    EXPECT_EQ(font.drawText(0, 0, 0, u"x", 0), kFontNoDevice);
    EXPECT_EQ(font.drawTextClipped(0, 0, 0, u"x", -1, -1, -1, -1, 0), kFontNoDevice);
    EXPECT_EQ(font.render3DText(u"x", 0), kFontNoDevice);
    CD3DFont bitmap(u"fontArial.png", u"/no/file.txt");
    EXPECT_EQ(bitmap.renderBitmap3DText(u"x", false), kFontNoDevice);
}

// --- Bitmap fonts ----------------------------------------------------------------

namespace {

// Glyph boxes chosen so every advance is easy to follow by hand.
const char* const kGlyphs =
    "test font\n256\n64\n8\n"
    "a\tb\t49\t0\t0\t6\t11\t0\t0\t1\t0\n"     // '1': 6 wide, next adjust 1
    "a\tb\t97\t10\t0\t18\t11\t0\t2\t0\t0\n"   // 'a': 8 wide, 2 down
    "a\tb\t109\t20\t0\t30\t11\t0\t0\t0\t0\n"  // 'm': 10 wide
    "a\tb\t121\t40\t0\t47\t11\t0\t0\t0\t0\n"  // 'y': 7 wide
    "a\tb\t110\t50\t0\t58\t11\t0\t0\t0\t0\n"  // 'n'
    "a\tb\t101\t60\t0\t67\t11\t0\t0\t0\t0\n"  // 'e'
    "a\tb\t65\t70\t0\t79\t13\t0\t0\t0\t0\n"   // 'A': 13 high
    "a\tb\t33\t80\t0\t83\t11\t0\t0\t0\t0\n";  // '!': 3 wide

class BitmapFontDrawing : public ::testing::Test {
protected:
    // Writes one glyph file and the same opaque white 256 x 64 BMP under each font name, because
    // layout rules are chosen per font name, not per texture content.
    void SetUp() override {
        folder = scope.home().path();
        writeText(folder + "/glyphs.txt", kGlyphs);
        gfx::Image picture;
        picture.width = 256;
        picture.height = 64;
        picture.hasAlpha = true;
        picture.pixels.assign(256 * 64, 0xFFFFFFFFu);
        for (const char* name : {"fontArial", "fontArialWhite", "fontMetroblack",
                                 "fontMetroblackWhite", "fontF2F", "fontF2FTagliatelleSugo"}) {
            ASSERT_TRUE(gfx::saveBmpFile(folder + "/" + name + ".bmp", picture));
        }
        // Textures named by the fonts are looked up in this folder.
        scope.manager().setTextureDirectory(TString::fromUtf8(folder));
    }

    // The pen position of the last glyph drawn: its quad's top left, undone.
    std::pair<float, float> lastGlyph(const char* fontName, const std::u16string& text) {
        // The pen starts at 100.8 and 50.3, which cut to 100 and 50, so adding back the half texel
        // gives whole pen positions.
        CD3DFont font(TString::fromUtf8(std::string(fontName) + ".bmp"),
                      TString::fromUtf8(folder + "/glyphs.txt"));
        font.initDeviceObjects(&scope.device());
        EXPECT_EQ(font.restoreDeviceObjects(), 0);
        scope.recording().forgetCalls();
        EXPECT_EQ(font.drawText(100.8f, 50.3f, 0, TString(text), 0), 0);
        const auto quads = quadOrigins(scope.recording());
        // (-1, -1) marks text that drew no quad at all.
        if (quads.empty()) {
            return {-1, -1};
        }
        return {quads.back().first + 0.5f, quads.back().second + 0.5f};
    }

    ResourceScope scope;
    std::string folder;
};

}  // namespace

TEST_F(BitmapFontDrawing, EachFontFollowsItsOwnLayoutRules) {
    const struct {
        const char* font;
        std::u16string text;
        float x, y;
    } cases[] = {
        // General rules: a space is as wide as the glyph before it plus one.
        {"fontArial", u"1 a", 114, 52},
        {"fontArial", u"a a", 117, 52},
        {"fontArial", u" a", 107, 52},  // nothing before: the "1"'s width
        {"fontArial", u"a\ta", 153, 52},
        {"fontArial", u"aZa", 108, 52},  // no glyph: not there at all
        {"fontArial", u"a\na", 100, 64},
        {"fontArialWhite", u"a\na", 100, 72},
        {"fontF2FTagliatelleSugo", u"a a", 117, 52},
        // Fixed spaces, and glyphs seven pixels tighter.
        {"fontF2F", u"a a", 121, 52},
        {"fontMetroblack", u"a a", 113, 52},
        {"fontMetroblack", u"a\na", 100, 82},
        // Kerned pairs only in the yellow Metroblack.
        {"fontMetroblack", u"my", 109, 50},
        {"fontMetroblack", u"ny", 107, 50},
        {"fontMetroblack", u"ye", 106, 50},
        {"fontMetroblackWhite", u"my", 110, 50},
    };
    // Worked examples: in "1 a", '1' advances 6 plus its next adjust 1 to 107, and the space adds
    // 6 + 1 to reach 114, with y = 52 from the 'a' glyph's 2 down. "a\ta" adds five spaces of 9 to
    // 108, giving 153. The line feeds in fontArial, fontArialWhite and fontMetroblack drop 12, 20
    // and 30.
    for (const auto& c : cases) {
        const auto glyph = lastGlyph(c.font, c.text);
        EXPECT_FLOAT_EQ(glyph.first, c.x) << c.font << " " << TString(c.text).toUtf8();
        EXPECT_FLOAT_EQ(glyph.second, c.y) << c.font << " " << TString(c.text).toUtf8();
    }
}

TEST_F(BitmapFontDrawing, GlyphQuadsMapTheirBoxesOpaqueWhite) {
    // Draws one 'a' with colour 0 from the fixture; the first quad is the 'a' box.
    lastGlyph("fontArial", u"a");
    ASSERT_EQ(scope.recording().draws().size(), 1u);
    const auto& draw = scope.recording().draws()[0];
    // Texture coordinates run from the box's left 10 and top 0 to its right 18 and bottom 11 + 1,
    // divided by the 256 x 64 bitmap.
    EXPECT_FLOAT_EQ(screenVertex(draw, 1).u, 10.0f / 256);
    EXPECT_FLOAT_EQ(screenVertex(draw, 1).v, 0.0f);
    EXPECT_FLOAT_EQ(screenVertex(draw, 2).u, 18.0f / 256);
    EXPECT_FLOAT_EQ(screenVertex(draw, 2).v, 12.0f / 64);
    EXPECT_FLOAT_EQ(screenVertex(draw, 2).x - screenVertex(draw, 1).x, 8.0f);
    EXPECT_FLOAT_EQ(screenVertex(draw, 2).y - screenVertex(draw, 1).y, 12.0f);
    // Bitmap glyphs are drawn opaque white whatever colour drawText is given, and without depth
    // testing.
    EXPECT_EQ(screenVertex(draw, 0).color, 0xFFFFFFFFu);
    EXPECT_EQ(draw.state.get(gfx::RenderState::DepthTest), 0u);

    // Measured without device objects: the text extent comes out 5 by 12 for this text, while a
    // character extent is its box width.
    CD3DFont font(u"fontArial.bmp", TString::fromUtf8(folder + "/glyphs.txt"));
    FontExtent extent;
    font.getTextExtent(u"anything at all", extent);
    EXPECT_EQ(extent.cx, 5);
    EXPECT_EQ(extent.cy, 12);
    font.getCharExtent(u'm', extent);
    EXPECT_EQ(extent.cx, 10);
    EXPECT_EQ(font.getLineHeight(), 12);
}

TEST_F(BitmapFontDrawing, WorldTextUsesAFourteenthOfAUnitPerTexel) {
    CD3DFont font(u"fontMetroblack.bmp", TString::fromUtf8(folder + "/glyphs.txt"));
    font.initDeviceObjects(&scope.device());
    ASSERT_EQ(font.restoreDeviceObjects(), 0);
    scope.recording().forgetCalls();
    // "a a\nm" draws only three glyphs, so 6 triangles; the space and line feed only move the pen.
    ASSERT_EQ(font.renderBitmap3DText(u"a a\nm", true), 0);
    ASSERT_EQ(scope.recording().draws().size(), 1u);
    const auto& draw = scope.recording().draws()[0];
    EXPECT_EQ(draw.primitiveCount, 6u);
    // During the draw, stage 0 modulates by four times, and afterwards the device is back to
    // Modulate and counter-clockwise culling.
    EXPECT_EQ(draw.state.get(0, gfx::StageState::ColorOp),
              static_cast<uint32_t>(gfx::TexOp::Modulate4x));
    const auto* v = reinterpret_cast<const SceneVertex*>(draw.vertices.data());
    // One texel is 1/14 of a world unit, and y grows downwards as negative values.
    const float unit = 0.0714286f;
    EXPECT_NEAR(v[1].x, 0, 1e-5);
    EXPECT_NEAR(v[1].y, 0, 1e-5);
    EXPECT_NEAR(v[0].y, -11 * unit, 1e-5);
    // After "a" (8 texels) a space advances by the "!" glyph's width + 1.
    EXPECT_NEAR(v[7].x, (8 + 4) * unit, 1e-5);
    // A line feed drops by the "A" glyph's height + 4, returns and then, like
    // a space, moves on.
    EXPECT_NEAR(v[13].x, 4 * unit, 1e-5);
    EXPECT_NEAR(v[13].y, -(13 + 4) / 14.0f, 1e-5);
    EXPECT_EQ(scope.device().textureStageState(0, gfx::StageState::ColorOp),
              static_cast<uint32_t>(gfx::TexOp::Modulate));
    EXPECT_EQ(scope.device().renderState(gfx::RenderState::CullMode),
              static_cast<uint32_t>(gfx::Cull::CounterClockwise));
}

TEST_F(BitmapFontDrawing, AMissingTextureDrawsNothing) {
    CD3DFont font(u"fontNowhere.png", TString::fromUtf8(folder + "/glyphs.txt"));
    font.initDeviceObjects(&scope.device());
    font.restoreDeviceObjects();
    // A texture that cannot be loaded leaves index -1, and both draw calls then succeed without
    // recording anything.
    EXPECT_EQ(font.getTextureIndex(), -1);
    scope.recording().forgetCalls();
    EXPECT_EQ(font.drawText(0, 0, 0, u"aaa", 0), 0);
    EXPECT_EQ(font.renderBitmap3DText(u"aaa", false), 0);
    EXPECT_TRUE(scope.recording().draws().empty());
}

// --- A clipped glyph on screen -------------------------------------------------------

namespace {

gfx::GlRenderDevice* glDevice() {
    // Created once and shared; the released pointer is never deleted, so the device lives for the
    // whole process. It is null if no context could be made.
    static gfx::GlRenderDevice* device = [] {
        // The final 0 keeps a video driver that is already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        gfx::GlDeviceSettings settings;
        settings.width = 96;
        settings.height = 96;
        return gfx::GlRenderDevice::create(settings).release();
    }();
    return device;
}

gfx::Image drawFrame(gfx::RenderDevice& device, CD3DFont& font, const FontRect& clip) {
    // Each frame starts from opaque black with depth cleared, then draws "H" at (8, 8), and reads
    // the back buffer back into an image.
    device.clear(gfx::clear::kTarget | gfx::clear::kDepth, 0xFF000000u, 1.0f, 0);
    device.beginScene();
    font.drawTextClipped(8, 8, 0xFFFFFFFFu, u"H", clip.left, clip.top, clip.right, clip.bottom, 0);
    device.endScene();
    gfx::Image image;
    device.readBackBuffer(image);
    return image;
}

}  // namespace

TEST(SystemFontPixels, AClippedGlyphShowsItsOwnHalfUnsqueezed) {
    gfx::GlRenderDevice* device = glDevice();
    ASSERT_NE(device, nullptr) << "no GL context: the offscreen driver with EGL and Mesa is needed";
    ResourceScope scope(device);
    CD3DFont font(u"Arial", 48, kFontBold);
    font.initDeviceObjects(device);
    ASSERT_EQ(font.restoreDeviceObjects(), 0);
    FontExtent h;
    font.getCharExtent(u'H', h);
    ASSERT_GT(h.cx, 20);

    const gfx::Image whole = drawFrame(*device, font, {-1, -1, -1, -1});
    // Cuts the glyph at half its width: 8 is the draw x, and the clip right edge is cut.
    const int cut = 8 + h.cx / 2;
    // {-1, -1, -1, -1} above draws unclipped, as a reference for comparing the clipped frame.
    const gfx::Image left = drawFrame(*device, font, {0, 0, cut, 95});
    ASSERT_EQ(whole.width, 96u);
    int inkLeft = 0, inkRight = 0;
    for (uint32_t y = 0; y < 96; ++y) {
        for (uint32_t x = 0; x < 96; ++x) {
            const uint32_t full = whole.at(x, y) & 0xFFFFFF;
            const uint32_t clipped = left.at(x, y) & 0xFFFFFF;
            // Columns within one pixel of the cut are not checked. Left of it the clipped frame
            // must match the unclipped one exactly, so the kept half is not squeezed. Right of it
            // everything must be black.
            if (static_cast<int>(x) < cut - 1) {
                ASSERT_EQ(clipped, full) << x << "," << y;
                inkLeft += full != 0;
            } else if (static_cast<int>(x) > cut + 1) {
                ASSERT_EQ(clipped, 0u) << x << "," << y;
                inkRight += full != 0;
            }
        }
    }
    // Both halves need real ink, or the comparison would pass on an empty glyph.
    EXPECT_GT(inkLeft, 50);
    EXPECT_GT(inkRight, 50);
    // Releases the font's device objects while the shared GL device is still in use.
    font.invalidateDeviceObjects();
}
