// The generated data directory, as the game will find it beside the programs:
// every file the game loads is there, pictures decode at the sizes their
// layouts draw them, glyph files and meshes are in the forms their loaders read.

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Places.h"
#include "tests/tools/XText.h"

namespace {

namespace fs = std::filesystem;

// Every path is resolved against plat::dataDirectory(), the directory the game itself reads from.
std::string dataPath(const std::string& name) {
    return plat::dataDirectory() + "/" + name;
}

// Returns the whole file as bytes. A missing file yields an empty string instead of an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every data file name the game's code uses as a literal. Left out on
// purpose: what the game writes itself (screenshot, news, high scores), the
// string table and the sounds (made by their own generators), and the policy
// texts, which nothing reads (the dialogs show string-table texts instead).
const char* const kLiteralNames[] = {
    "ArrowCursor.png",
    "Club.x",
    "Diamond.x",
    "Heart.x",
    "IBeamCursor.png",
    "Particle.bmp",
    "PlayerBoxBlue.png",
    "PlayerBoxGreen.png",
    "PlayerBoxYellow.png",
    "Spade.x",
    "TerrainSF.x",
    "TextureNotSet.png",
    "Trellane.jpg",
    "bgdInet.jpg",
    "buttonArrowR1.png",
    "buttonArrowR2.png",
    "cardBack01.png",
    "cardBack02.png",
    "cardBack03.png",
    "cardBack04.png",
    "cardBack06.png",
    "cardBack07.png",
    "cardBack08.png",
    "cardCK.png",
    "cardColorBlue.png",
    "cardColorDealer.png",
    "cardColorGreen.png",
    "cardColorRed.png",
    "cardColorYellow.png",
    "cardSlotGeneric.png",
    "cardWC.png",
    "cardplane.x",
    "cat.x",
    "checkboxCheckedN.jpg",
    "checkboxNotCheckedN.jpg",
    "checkboxStipple.png",
    "cloud3.png",
    "cloud4.png",
    "dropdownDisabledDown.png",
    "dropdownDisabledUp.png",
    "dropdownhighlightDown.png",
    "dropdownhighlightUp.png",
    "dropdownnormalDown.png",
    "dropdownnormalDownArrow.png",
    "dropdownnormalPressedDown.png",
    "dropdownnormalPressedUp.png",
    "dropdownnormalUp.png",
    "exclamation.png",
    "fontArial.png",
    "fontArial.txt",
    "fontArialWhite.png",
    "fontBauhaus.png",
    "fontBauhaus.txt",
    "fontF2F.txt",
    "fontF2FTagliatelleSugo.png",
    "fontMetroblack.png",
    "fontMetroblack.txt",
    "fontMetroblackWhite.png",
    "frog.x",
    "globeicon.png",
    "gmfreecell3.png",
    "gmgolf1.png",
    "gmklondike3.png",
    "gmspeedfrog3.png",
    "gmthirteen3.png",
    "highscore.png",
    "ingamehud.png",
    "language_en.dll",
    "language_sp.dll",
    "lizard.x",
    "lizard_solo2.png",
    "loading2.png",
    "loading3.png",
    "loading4.png",
    "loading5.png",
    "loading6.png",
    "loading7.png",
    "loading8.png",
    "menubuttonhighlight.png",
    "menubuttonnormal.png",
    "menubuttonpressed.png",
    "particle.bmp",
    "pointingArrow.jpg",
    "punker.x",
    "question.png",
    "shotclock.x",
    "skybox.x",
    "smoke.particle.bmp",
    "surfer.x",
    "terrain.x",
    "terrainSF.x",
    "treli_char_lf_menu.png",
};

// These are the suit and rank spellings that cardFaceNames combines; the ten is spelled 10.
const char* const kSuits[] = {"D", "H", "C", "S"};
const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};

// Card faces are named at run time from the card set, suit and rank.
std::vector<std::string> cardFaceNames() {
    std::vector<std::string> names;
    for (const char* prefix : {"card", "card2", "card3"}) {
        for (const char* suit : kSuits) {
            for (const char* rank : kRanks) {
                names.push_back(std::string(prefix) + suit + rank + ".png");
            }
        }
    }
    return names;
}

// Both spellings of the terrain file are listed, so each copy is parsed.
const char* const kModels[] = {"terrain.x",   "TerrainSF.x", "terrainSF.x", "skybox.x",
                               "cardplane.x", "shotclock.x", "Heart.x",     "Spade.x",
                               "Club.x",      "Diamond.x",   "lizard.x",    "punker.x",
                               "surfer.x",    "cat.x",       "frog.x"};

TEST(DataDirectory, HoldsEveryFileTheGameLoads) {
    std::vector<std::string> names(std::begin(kLiteralNames), std::end(kLiteralNames));
    for (const std::string& face : cardFaceNames()) {
        names.push_back(face);
    }
    for (const std::string& name : names) {
        EXPECT_TRUE(fs::is_regular_file(dataPath(name))) << name;
        // file_size throws for a missing path, so a missing file counts as size 0 and fails here
        // too, instead of aborting the test.
        EXPECT_GT(fs::exists(dataPath(name)) ? fs::file_size(dataPath(name)) : 0u, 0u) << name;
    }
}

// Both spellings appear among the listed names. On a case-sensitive file system they are two
// files, and they must hold the same bytes.
TEST(DataDirectory, BothSpellingsOfTheSameFileHaveTheSameContent) {
    EXPECT_EQ(readFile(dataPath("TerrainSF.x")), readFile(dataPath("terrainSF.x")));
    EXPECT_EQ(readFile(dataPath("particle.bmp")), readFile(dataPath("Particle.bmp")));
}

// ---------------------------------------------------------------- pictures

struct Size {
    // Needed because EXPECT_EQ compares whole Size values.
    int width = 0, height = 0;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// Uses libpng's simplified API. The format is set to RGBA before PNG_IMAGE_SIZE, so the buffer
// holds 4 bytes per pixel, and a row stride of 0 means the rows are packed back to back. size is
// filled even when the pixel read fails, and the pixels are handed out only when rgba is given.
bool decodePng(const std::string& path, Size& size, std::vector<uint8_t>* rgba = nullptr) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    size = {int(image.width), int(image.height)};
    if (rgba) {
        *rgba = std::move(pixels);
    }
    return ok;
}

// base comes first so that the jpeg_error_mgr pointer libjpeg stores can be cast back to the whole
// struct in jpegFail.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back into decodeJpeg.
void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Decodes every scanline, not just the header, so truncated or corrupt data also fails. The
// one-row buffer is reused for each line and its content thrown away.
bool decodeJpeg(const std::string& path, Size& size) {
    std::string bytes = readFile(path);
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = jpegFail;
    jpeg_create_decompress(&info);
    // setjmp must come after the decompressor exists, because the error branch destroys it. Any
    // libjpeg error from here on lands in that branch.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // bytes must outlive the decoding, because the memory source reads from it in place.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> row(size_t(info.output_width) * size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    size = {int(info.output_width), int(info.output_height)};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Uncompressed 24-bit BMP, as the particle sprites are.
bool decodeBmp24(const std::string& path, Size& size) {
    std::string b = readFile(path);
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
               uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
    };
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        return false;
    }
    int w = int(u32(18)), h = int(u32(22));
    int bits = uint8_t(b[28]) | uint8_t(b[29]) << 8;
    // Rows are padded to a multiple of 4 bytes: width 32 gives 96, and width 10 gives 30, rounded
    // up to 32.
    size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    size = {w, h};
    // Only the header and the file length are checked. A 32 by 32 image needs at least the data
    // offset plus 96 * 32 bytes.
    return bits == 24 && u32(30) == 0 && b.size() >= u32(10) + stride * size_t(h);
}

// Chooses the decoder by file extension; anything that is not .jpg or .bmp is read as PNG.
bool decodePicture(const std::string& name, Size& size) {
    std::string ext = fs::path(name).extension().string();
    if (ext == ".jpg") {
        return decodeJpeg(dataPath(name), size);
    }
    if (ext == ".bmp") {
        return decodeBmp24(dataPath(name), size);
    }
    return decodePng(dataPath(name), size);
}

struct PictureCase {
    const char* name;
    Size size;  // what the layout draws: one texel to one pixel
};

// Gives the expected width and height for each picture. Both spellings of the particle sprite are
// listed, so each copy is checked.
const PictureCase kPictureSizes[] = {
    {"ArrowCursor.png", {32, 32}},
    {"IBeamCursor.png", {32, 32}},
    {"loading2.png", {176, 16}},
    {"loading3.png", {188, 28}},
    {"loading4.png", {176, 16}},
    {"loading5.png", {177, 8}},
    {"loading6.png", {10, 9}},
    {"loading7.png", {125, 257}},
    {"loading8.png", {219, 16}},
    {"buttonArrowR1.png", {8, 16}},
    {"buttonArrowR2.png", {4, 8}},
    {"checkboxNotCheckedN.jpg", {18, 19}},
    {"checkboxCheckedN.jpg", {18, 19}},
    {"checkboxStipple.png", {24, 25}},
    {"dropdownnormalUp.png", {18, 19}},
    {"dropdownhighlightUp.png", {18, 19}},
    {"dropdownnormalPressedUp.png", {18, 19}},
    {"dropdownDisabledUp.png", {18, 19}},
    {"dropdownnormalDown.png", {18, 19}},
    {"dropdownhighlightDown.png", {18, 19}},
    {"dropdownnormalPressedDown.png", {18, 19}},
    {"dropdownDisabledDown.png", {18, 19}},
    {"dropdownnormalDownArrow.png", {12, 7}},
    {"question.png", {50, 50}},
    {"exclamation.png", {50, 50}},
    {"globeicon.png", {99, 74}},
    {"cloud3.png", {400, 213}},
    {"cloud4.png", {243, 89}},
    {"gmklondike3.png", {200, 139}},
    {"gmfreecell3.png", {200, 139}},
    {"gmthirteen3.png", {200, 139}},
    {"gmgolf1.png", {200, 139}},
    {"gmspeedfrog3.png", {200, 139}},
    {"treli_char_lf_menu.png", {494, 347}},
    {"lizard_solo2.png", {415, 323}},
    {"ingamehud.png", {128, 128}},
    {"Trellane.jpg", {1024, 768}},
    {"bgdInet.jpg", {1024, 768}},
    {"particle.bmp", {32, 32}},
    {"Particle.bmp", {32, 32}},
    {"smoke.particle.bmp", {32, 32}},
};

TEST(DataDirectory, PicturesDecodeAtTheSizesTheirLayoutsDraw) {
    for (const PictureCase& c : kPictureSizes) {
        Size size;
        ASSERT_TRUE(decodePicture(c.name, size)) << c.name;
        EXPECT_EQ(size.width, c.size.width) << c.name;
        EXPECT_EQ(size.height, c.size.height) << c.name;
    }
}

// The pixels of a PNG picture within `margin` of its edges, as RGBA.
std::vector<std::array<uint8_t, 4>> borderPixels(const std::string& name, int margin) {
    Size size;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(decodePng(dataPath(name), size, &rgba)) << name;
    std::vector<std::array<uint8_t, 4>> border;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // A pixel is on the border when it lies within margin of any edge. With margin 3 on a
            // 400 by 213 picture, that is rows 0 to 2 and 210 to 212, and columns 0 to 2 and 397
            // to 399.
            if (x < margin || y < margin || x >= size.width - margin || y >= size.height - margin) {
                const uint8_t* p = &rgba[(size_t(y) * size_t(size.width) + size_t(x)) * 4];
                border.push_back({p[0], p[1], p[2], p[3]});
            }
        }
    }
    return border;
}

TEST(DataDirectory, PicturesStayInsideTheirFrames) {
    // Clouds drift over the menu: a flat or partly opaque edge would show as
    // a hard line. The loading logo's card fan keeps clear of its sides.
    for (const char* name : {"cloud3.png", "cloud4.png", "loading7.png"}) {
        for (const auto& p : borderPixels(name, 3)) {
            // p[3] is alpha, so only a fully transparent border passes.
            ASSERT_EQ(p[3], 0) << name << ": an edge pixel is not see-through";
        }
    }
    // The game-choice thumbnails: no card (white paper) within 3 pixels of
    // the frame; the felt shows all round.
    for (const char* name :
         {"gmklondike3.png", "gmfreecell3.png", "gmgolf1.png", "gmthirteen3.png"}) {
        for (const auto& p : borderPixels(name, 3)) {
            // A pixel with all three colour channels above 200 is taken to be card paper.
            ASSERT_FALSE(p[0] > 200 && p[1] > 200 && p[2] > 200) << name << ": a card at the frame";
        }
    }
}

TEST(DataDirectory, EveryCardPictureHasTheCardQuadsProportions) {
    // The card quad is 50 x 80 units; faces, backs, slot and owner colours
    // all cover it, so they share one 5:8 size.
    std::vector<std::string> names = cardFaceNames();
    for (const char* n : {"cardBack01.png", "cardBack02.png", "cardBack03.png", "cardBack04.png",
                          "cardBack06.png", "cardBack07.png", "cardBack08.png", "cardWC.png",
                          "cardSlotGeneric.png", "cardColorRed.png", "cardColorBlue.png",
                          "cardColorYellow.png", "cardColorGreen.png", "cardColorDealer.png"}) {
        names.push_back(n);
    }
    // The first face, cardDA.png, sets the reference size. It must itself be 5:8, as 100 by 160 is
    // because 100 * 8 == 160 * 5, and every other picture must equal it exactly.
    Size first;
    ASSERT_TRUE(decodePicture(names.front(), first));
    EXPECT_EQ(first.width * 8, first.height * 5);
    for (const std::string& name : names) {
        Size size;
        ASSERT_TRUE(decodePicture(name, size)) << name;
        EXPECT_EQ(size, first) << name;
    }
}

// Names that also appear in kPictureSizes are decoded in both tests.
TEST(DataDirectory, EveryOtherPictureDecodes) {
    for (const char* name : kLiteralNames) {
        std::string ext = fs::path(name).extension().string();
        if (ext == ".png" || ext == ".jpg" || ext == ".bmp") {
            Size size;
            EXPECT_TRUE(decodePicture(name, size)) << name;
            EXPECT_GT(size.width, 0) << name;
        }
    }
}

// Compares raw file bytes, so any difference counts, including one only in the encoding.
TEST(DataDirectory, CardSetsDifferFromEachOther) {
    // Three sets to choose from: the same card looks different in each.
    for (const char* card : {"SK.png", "HQ.png", "D7.png"}) {
        std::string one = readFile(dataPath(std::string("card") + card));
        EXPECT_NE(one, readFile(dataPath(std::string("card2") + card))) << card;
        EXPECT_NE(one, readFile(dataPath(std::string("card3") + card))) << card;
    }
}

// ------------------------------------------------------------ glyph files

struct GlyphFileCase {
    const char* glyphFile;
    std::vector<const char*> textures;
};

// Splits on every tab and keeps empty fields. The text a, tab, b, tab gives a, b and an empty
// third field, and a line with no tab gives one field.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

// Each glyph file is checked against every texture it is drawn from, and all of them must have the
// width and height the file declares.
TEST(DataDirectory, GlyphFilesDescribeTheirTextures) {
    const GlyphFileCase cases[] = {
        {"fontF2F.txt", {"fontF2FTagliatelleSugo.png"}},
        {"fontArial.txt", {"fontArial.png", "fontArialWhite.png"}},
        {"fontMetroblack.txt", {"fontMetroblack.png", "fontMetroblackWhite.png"}},
        {"fontBauhaus.txt", {"fontBauhaus.png"}},
    };
    for (const GlyphFileCase& c : cases) {
        SCOPED_TRACE(c.glyphFile);
        std::string text = readFile(dataPath(c.glyphFile));
        ASSERT_FALSE(text.empty());
        // The reader drops a last line without its line feed.
        EXPECT_EQ(text.back(), '\n');
        std::vector<std::string> lines;
        // getline drops the line feeds, and the final line feed ends the stream without adding an
        // empty line.
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_GT(lines.size(), 4u);
        // The second and third lines hold the texture's width and height, and the glyph lines
        // begin with the fifth.
        int width = std::atoi(lines[1].c_str()), height = std::atoi(lines[2].c_str());
        for (const char* texture : c.textures) {
            Size size;
            ASSERT_TRUE(decodePng(dataPath(texture), size)) << texture;
            EXPECT_EQ(size.width, width) << texture;
            EXPECT_EQ(size.height, height) << texture;
        }
        std::set<int> codes;
        for (size_t i = 4; i < lines.size(); ++i) {
            std::vector<std::string> f = splitTabs(lines[i]);
            // Each glyph line has 11 tab-separated fields. The third is the character code, and
            // the fourth to seventh are its left, top, right and bottom texels.
            ASSERT_EQ(f.size(), 11u) << lines[i];
            int code = std::atoi(f[2].c_str());
            int left = std::atoi(f[3].c_str()), top = std::atoi(f[4].c_str());
            int right = std::atoi(f[5].c_str()), bottom = std::atoi(f[6].c_str());
            EXPECT_TRUE(code >= 32 && code <= 126) << lines[i];
            EXPECT_TRUE(left >= 0 && left < right && right <= width) << lines[i];
            EXPECT_TRUE(top >= 0 && top <= bottom && bottom < height) << lines[i];
            codes.insert(code);
        }
        // The 3D text measures its lines by "A" and its spaces by "!" or "1".
        EXPECT_TRUE(codes.count('A'));
        EXPECT_TRUE(codes.count('!'));
        EXPECT_TRUE(codes.count('1'));
        // Every printable ASCII character from 33 to 126 must have a glyph. The space, 32, is
        // allowed but not required.
        for (int c2 = 33; c2 <= 126; ++c2) {
            EXPECT_TRUE(codes.count(c2)) << "missing glyph " << c2;
        }
    }
}

// ------------------------------------------------------------------ meshes

TEST(DataDirectory, MeshesAreWellFormedTextXFiles) {
    // For each model it checks the header, an xtext parse, at least one mesh, and for each mesh
    // its vertex counts, its materials and its texture files.
    for (const char* name : kModels) {
        SCOPED_TRACE(name);
        std::string text = readFile(dataPath(name));
        // rfind from position 0 tests for a prefix, so the file must open with the text-format X
        // header.
        ASSERT_EQ(text.rfind("xof 0303txt 0032", 0), 0u);
        xtext::Document doc;
        std::string error;
        ASSERT_TRUE(xtext::parse(text, doc, error)) << error;
        std::vector<const xtext::Object*> meshes;
        doc.collect("Mesh", meshes);
        ASSERT_FALSE(meshes.empty());
        for (const xtext::Object* mesh : meshes) {
            xtext::MeshInfo info;
            ASSERT_TRUE(xtext::readMesh(*mesh, info, error)) << error;
            // The loaders take 16-bit indices and position, normal and one
            // texture coordinate pair per vertex.
            EXPECT_LT(info.positions.size(), 65536u);
            EXPECT_EQ(info.normalCount, info.positions.size());
            EXPECT_EQ(info.uvCount, info.positions.size());
            EXPECT_GT(info.materialCount, 0u);
            for (const std::string& texture : info.textures) {
                // Texture names in the mesh are looked up in the data directory, so a material
                // cannot point at a file that was not generated.
                EXPECT_TRUE(fs::is_regular_file(dataPath(texture))) << texture;
            }
        }
    }
}

TEST(DataDirectory, ModelsDrawnUnderTheTableLightCarryTheirColoursInTextures) {
    // The table light saturates any plain colour material to white, so every
    // material of the models drawn on the table shows a texture.
    for (const char* name : {"shotclock.x", "Heart.x", "Spade.x", "Club.x", "Diamond.x", "lizard.x",
                             "punker.x", "surfer.x", "cat.x", "frog.x"}) {
        SCOPED_TRACE(name);
        xtext::Document doc;
        std::string error;
        ASSERT_TRUE(xtext::parse(readFile(dataPath(name)), doc, error)) << error;
        std::vector<const xtext::Object*> meshes;
        doc.collect("Mesh", meshes);
        for (const xtext::Object* mesh : meshes) {
            xtext::MeshInfo info;
            ASSERT_TRUE(xtext::readMesh(*mesh, info, error)) << error;
            // Requires one texture per material; a material without one makes the two counts
            // differ.
            EXPECT_EQ(info.textures.size(), info.materialCount);
        }
    }
}

// Each shadow caster must hold exactly one mesh, and its silhouetteEdges count for the point (0,
// 150, 0) must lie between 1 and 1349.
TEST(DataDirectory, ShadowCastersStayWithinTheShadowVolumeBuffer) {
    for (const char* name : {"Heart.x", "Spade.x", "Club.x", "Diamond.x", "cardplane.x"}) {
        SCOPED_TRACE(name);
        xtext::Document doc;
        std::string error;
        ASSERT_TRUE(xtext::parse(readFile(dataPath(name)), doc, error)) << error;
        std::vector<const xtext::Object*> meshes;
        doc.collect("Mesh", meshes);
        ASSERT_EQ(meshes.size(), 1u);
        xtext::MeshInfo info;
        ASSERT_TRUE(xtext::readMesh(*meshes[0], info, error)) << error;
        int edges = xtext::silhouetteEdges(info, {0, 150, 0});
        EXPECT_GT(edges, 0);
        EXPECT_LE(edges, 1349);
    }
}

// Every SkinWeights must name an existing Frame, every top-level AnimationSet must animate
// existing frames, and the set names must be exactly the eight in kSets.
TEST(DataDirectory, AnimatedModelsCarryTheirSkinAndEveryAnimationSet) {
    const std::set<std::string> kSets = {"walk",   "static", "jump",        "fall",
                                         "taunt1", "taunt2", "celebration", "stand"};
    for (const char* name : {"lizard.x", "punker.x", "surfer.x", "cat.x", "frog.x"}) {
        SCOPED_TRACE(name);
        xtext::Document doc;
        std::string error;
        ASSERT_TRUE(xtext::parse(readFile(dataPath(name)), doc, error)) << error;
        std::set<std::string> frames;
        std::vector<const xtext::Object*> frameObjects;
        doc.collect("Frame", frameObjects);
        for (const xtext::Object* f : frameObjects) {
            frames.insert(f->name);
        }
        std::vector<const xtext::Object*> weights;
        doc.collect("SkinWeights", weights);
        ASSERT_GE(weights.size(), 2u);
        for (const xtext::Object* w : weights) {
            ASSERT_FALSE(w->values.empty());
            EXPECT_TRUE(frames.count(w->values[0].text)) << w->values[0].text;
            // In the text X format, a SkinWeights holds the frame name, the count n, n vertex
            // indices, n weights and a 16-value offset matrix. That makes 2 + 2n + 16 values, so n
            // = 3 gives 24.
            size_t n = size_t(w->values[1].number);
            EXPECT_EQ(w->values.size(), 2 + 2 * n + 16);
        }
        std::set<std::string> sets;
        // Only doc.objects is scanned here, so only AnimationSets at the top level count.
        for (const xtext::Object& set : doc.objects) {
            if (set.type != "AnimationSet") {
                continue;
            }
            sets.insert(set.name);
            for (const xtext::Object& anim : set.children) {
                ASSERT_EQ(anim.type, "Animation");
                ASSERT_EQ(anim.references.size(), 1u);
                // Each Animation targets one frame by reference, and that frame must exist.
                EXPECT_TRUE(frames.count(anim.references[0])) << anim.references[0];
                std::set<int> types;
                for (const xtext::Object& key : anim.children) {
                    ASSERT_EQ(key.type, "AnimationKey");
                    ASSERT_TRUE(xtext::checkAnimationKey(key, error)) << error;
                    int type = int(key.values[0].number);
                    // X animation key types are 0 rotation, 1 scale, 2 position and 4 matrix. Each
                    // may appear once per Animation, which the result of insert checks.
                    EXPECT_TRUE(type == 0 || type == 1 || type == 2 || type == 4) << type;
                    EXPECT_TRUE(types.insert(type).second) << "second key list of type " << type;
                }
            }
        }
        EXPECT_EQ(sets, kSets);
    }
}

// ------------------------------------------------------------ the generator

TEST(DataGenerator, MakesTheSameFilesOnEveryRun) {
    // A second run, on one thread, into a scratch folder: every file equals
    // the build's copy byte for byte.
    const char* tmp = std::getenv("TT_TEST_TMP");
    // TT_TEST_TMP, when set, replaces the system temporary directory. The folder is emptied first,
    // so no files from an earlier run get compared.
    fs::path out = fs::path(tmp ? tmp : fs::temp_directory_path().string()) / "datagen-again";
    fs::remove_all(out);
    fs::create_directories(out);
    // The generator is found relative to this test's executable, in the tools directory one level
    // up.
    fs::path generator = fs::path(plat::executableDirectory()) / ".." / "tools" / "tt_datagen";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    // Its output goes to a log file next to the folder, and the log is printed only when the run
    // fails.
    std::string command = generator.string() + " --threads 1 --out " + out.string() + " > " +
                          (out.string() + ".log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(out.string() + ".log");
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        std::string name = entry.path().filename().string();
        // Only the files the second run made are compared, and each must match the file of the
        // same name in the data directory.
        EXPECT_EQ(readFile(entry.path().string()), readFile(dataPath(name))) << name;
        ++compared;
    }
    // Requiring more than 200 compared files catches a run that exits with 0 but writes little.
    EXPECT_GT(compared, 200u);
    fs::remove_all(out);
}

}  // namespace
