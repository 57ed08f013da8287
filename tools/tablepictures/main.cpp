// table_pictures: draws the 4-player table offscreen through the render
// device and the resource manager, the way the scene objects draw it, and
// writes the frames as PNG files:
//
//   table_pictures [--data DIR] [--out DIR] [--before]
//
// Three views (the camera's overview, a low one across the table and the
// camera's closer view of the first seat) with the three player boxes, cards
// at every seat and on the common piles at the far side, and two coloured
// characters. --before draws as the table looked before
// the scene had mip filtering, anisotropic filtering and textured character
// skins (linear filtering of the top level only; each skin swatch drawn as
// the plain colour material it replaced), so the same command shows both.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/ScreenVertex.h"
#include "platform/Places.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Texture.h"
#include "tools/offscreen/OffscreenPictures.h"

namespace {

using namespace gfx;

// World layout of the table: the opponents' seats, their player boxes' centre
// depth and the heights of the table's surfaces (the table model is stored
// at a fifth of its size and drawn scaled by 4.5 at (0, -1, 0) raised by 0.5).
constexpr float kSeatX[3] = {-487, -347, -207};
constexpr float kBoxZ = 260, kBoxY = 4.1f;
constexpr float kOpponentsY = 3.3f, kLocalY = 7.0f;
constexpr float kTerrainScale = 4.5f, kTerrainY = -1.0f + 0.5f;

struct Options {
    std::string dataDir, outDir;
    bool before = false;
};

Material whiteMaterial() {
    Material m;
    m.diffuse = m.ambient = {1, 1, 1, 1};
    return m;
}

class TablePainter {
public:
    TablePainter(RenderDevice& d, const Options& o) : device(d), options(o) {}

    bool load() {
        ResourceManager& rm = *gResourceManager;
        rm.createCardVertexBuffer();
        rm.createPlayerBoxVertexBuffer();
        terrain = rm.loadXMeshResource(u"terrain.x");
        character = rm.loadXMeshResource(u"lizard.x");
        surfer = rm.loadXMeshResource(u"surfer.x");
        for (const char16_t* name :
             {u"PlayerBoxBlue.png", u"PlayerBoxYellow.png", u"PlayerBoxGreen.png"}) {
            boxes.push_back(rm.fetchTextureIndex(name));
        }
        back = rm.fetchTextureIndex(u"cardBack01.png");
        return terrain >= 0 && rm.getCardVertexBuffer() && rm.getPlayerBoxVertexBuffer();
    }

    void draw(const Vec3& eye, const Vec3& at) {
        device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF6A8FB0u, 1.0f, 0);
        device.beginScene();
        sceneStates();
        device.setTransform(TransformKind::View, lookAtLH(eye, at, {0, 1, 0}));
        device.setTransform(
            TransformKind::Projection,
            perspectiveFovLH(1.0471976f, float(kPictureWidth) / float(kPictureHeight), 1, 3500));
        // The table in its white material under a grey ambient light.
        device.setRenderState(RenderState::Ambient, 0xFFAAAAAAu);
        drawMesh(terrain,
                 multiply(scaling(kTerrainScale, kTerrainScale, kTerrainScale),
                          translation(0, kTerrainY, 0)),
                 true);
        device.setRenderState(RenderState::Ambient, 0u);
        playerBoxes();
        cards();
        // A character between the first two seats' boxes and one beside the local
        // player's cards, at the models' own drawing scales.
        drawMesh(
            character,
            multiply(multiply(scaling(0.115f, 0.115f, 0.115f), rotationYawPitchRoll(0.5f, 0, 0)),
                     translation(-417, kOpponentsY, 300)),
            false);
        drawMesh(surfer,
                 multiply(multiply(scaling(0.12f, 0.12f, 0.12f), rotationYawPitchRoll(0.4f, 0, 0)),
                          translation(280, kLocalY, 140)),
                 false);
        device.endScene();
    }

private:
    void sceneFilters() {
        setSceneTextureFilter(device);
        if (options.before) {
            // The device's anisotropic filter was plain linear then.
            device.setTextureStageState(0, StageState::MinFilter, TexFilter::Linear);
            device.setTextureStageState(0, StageState::MagFilter, TexFilter::Linear);
            device.setTextureStageState(0, StageState::MipFilter, TexFilter::None);
        }
    }

    void sceneStates() {
        device.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
        device.setRenderState(RenderState::DepthTest, true);
        device.setRenderState(RenderState::Lighting, true);
        device.setRenderState(RenderState::AlphaBlend, true);
        device.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        device.setRenderState(RenderState::AlphaTest, true);
        device.setRenderState(RenderState::AlphaRef, 8u);
        device.setRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
        device.setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
        device.setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
        device.setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
        device.setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
        device.setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
        device.setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
        sceneFilters();
        // The table light: white, at (0, 250, 0), range 2000, linear
        // attenuation 0.00005 and nothing else.
        Light light;
        light.type = LightType::Point;
        light.diffuse = {1, 1, 1, 0};
        light.position = {0, 250, 0};
        light.direction = {0, 0.995037f, 0.0995037f};
        light.range = 2000;
        light.attenuation1 = 0.00005f;
        device.setLight(0, light);
        device.lightEnable(0, true);
        device.setVertexFormat(kSceneVertexFormat);
    }

    void drawMesh(int index, const Matrix& world, bool ownWhite) {
        const MeshRecord* record = gResourceManager->getMeshRecord(index);
        if (!record) {
            return;
        }
        device.setTransform(TransformKind::World, world);
        device.setVertexFormat(record->mesh->format());
        for (uint32_t i = 0; i < record->subsetCount; ++i) {
            Texture* texture = gResourceManager->getTexture(record->textureIndices[i]);
            Material m = ownWhite ? whiteMaterial() : record->materials[i];
            if (options.before && texture && isSkin(record->textureIndices[i])) {
                // The plain colour material the swatch replaced.
                m.diffuse = swatchColour(*record, i, *texture);
                texture = nullptr;
            }
            device.setMaterial(m);
            device.setTexture(0, texture);
            record->mesh->drawSubset(i);
        }
        device.setVertexFormat(kSceneVertexFormat);
    }

    bool isSkin(int textureIndex) const {
        for (const auto& name : {u"lizardSkin.png", u"surferSkin.png"}) {
            if (gResourceManager->fetchTextureIndex(name) == textureIndex) {
                return true;
            }
        }
        return false;
    }

    // The texel under the subset's first vertex.
    static ColorValue swatchColour(const MeshRecord& record, uint32_t subset, Texture& texture) {
        Mesh& mesh = *record.mesh;
        uint32_t first = 0;
        bool found = false;
        for (const AttributeRange& range : mesh.attributeTable()) {
            if (range.attributeId == subset && range.faceCount > 0) {
                first = range.vertexStart;
                found = true;
            }
        }
        ColorValue c{1, 1, 1, 1};
        const uint8_t* vertices =
            found ? mesh.vertexBuffer()->lock(0, 0, lock::kReadOnly) : nullptr;
        if (!vertices) {
            return c;
        }
        float uv[2];
        std::memcpy(uv, vertices + size_t{first} * mesh.vertexStride() + 24, sizeof uv);
        mesh.vertexBuffer()->unlock();
        LockedRect r;
        if (texture.lockRect(0, r, lock::kReadOnly)) {
            const uint32_t x =
                std::min(texture.width() - 1, uint32_t(uv[0] * float(texture.width())));
            const uint32_t y =
                std::min(texture.height() - 1, uint32_t(uv[1] * float(texture.height())));
            uint32_t texel = 0;
            std::memcpy(&texel, r.bits + y * r.pitch + x * 4, 4);
            texture.unlockRect(0);
            c = {float((texel >> 16) & 0xFF) / 255, float((texel >> 8) & 0xFF) / 255,
                 float(texel & 0xFF) / 255, 1};
        }
        return c;
    }

    void playerBoxes() {
        device.setStreamSource(0, gResourceManager->getPlayerBoxVertexBuffer(), 32);
        device.setTextureStageState(0, StageState::MinFilter, TexFilter::None);
        device.setTextureStageState(0, StageState::MagFilter, TexFilter::None);
        device.setMaterial(whiteMaterial());
        for (int seat = 0; seat < 3; ++seat) {
            device.setTransform(TransformKind::World, translation(kSeatX[seat], kBoxY, kBoxZ));
            device.setTexture(0, gResourceManager->getTexture(boxes[size_t(seat)]));
            device.drawPrimitive(Primitive::TriangleStrip, 0, 2);
        }
        sceneFilters();
    }

    void card(const std::u16string& face, float x, float y, float z, bool faceDown = false) {
        device.setStreamSource(0, gResourceManager->getCardVertexBuffer(), 32);
        const Matrix at = translation(x, y + 0.3f, z);
        device.setTransform(TransformKind::World,
                            faceDown ? multiply(rotationYawPitchRoll(0, 0, 3.14159f), at) : at);
        device.setMaterial(whiteMaterial());
        if (faceDown) {
            device.setTexture(0, gResourceManager->getTexture(back));
            device.drawPrimitive(Primitive::TriangleStrip, 4, 2);
            return;
        }
        device.setTexture(0, gResourceManager->getTexture(
                                 gResourceManager->fetchTextureIndex(TString(face.c_str()))));
        device.drawPrimitive(Primitive::TriangleStrip, 0, 2);
    }

    void cards() {
        static const char16_t* const kSuits[4] = {u"S", u"H", u"C", u"D"};
        static const char16_t* const kRanks[13] = {u"A", u"2", u"3",  u"4", u"5", u"6", u"7",
                                                   u"8", u"9", u"10", u"J", u"Q", u"K"};
        auto name = [](int suit, int rank) {
            return std::u16string(u"card") + kSuits[suit % 4] + kRanks[rank % 13] + u".png";
        };
        // Each opponent: a face-down stock and a column of two face-up cards
        // in the player box.
        for (int seat = 0; seat < 3; ++seat) {
            const float x = kSeatX[seat];
            card(u"", x - 30, kBoxY, kBoxZ + 55, true);
            card(name(seat, 12 - seat), x + 30, kBoxY, kBoxZ + 55);
            card(name(seat + 1, 6 + seat), x, kBoxY, kBoxZ - 40);
            card(name(seat + 2, 9), x, kBoxY + 0.2f, kBoxZ - 60);
        }
        // The local player's tableau in front.
        for (int i = 0; i < 7; ++i) {
            const float x = -100 + float(i) * 62;
            card(u"", x, kLocalY, 75, true);
            card(name(i, 12 - i), x, kLocalY + 0.2f, 50);
        }
        // The common foundation piles along the far side.
        for (int i = 0; i < 8; ++i) {
            card(name(i, i % 2 ? 0 : 10 + i % 3), -100 + float(i) * 56, kLocalY, 360);
        }
    }

    RenderDevice& device;
    const Options& options;
    int terrain = -1, character = -1, surfer = -1, back = -1;
    std::vector<int> boxes;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    const std::filesystem::path exeDir = plat::executableDirectory();
    options.dataDir = (exeDir / ".." / "bin" / "data").string();
    const std::vector<PictureOption> own{flagOption("--before", options.before),
                                         textOption("--data", options.dataDir)};
    if (!parsePictureOptions("table_pictures", argc, argv, options.outDir, own,
                             "[--data DIR] [--out DIR] [--before]")) {
        return 2;
    }
    auto device = openOffscreenDevice("table_pictures", options.outDir);
    if (!device) {
        return 1;
    }
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setTextureDirectory(TString::fromUtf8(options.dataDir));
    gResourceManager->setXFileDirectory(TString::fromUtf8(options.dataDir));
    gResourceManager->device = device.get();
    int result = 0;
    {
        TablePainter painter(*device, options);
        if (!painter.load()) {
            std::fprintf(stderr, "table_pictures: the table's files are missing in %s\n",
                         options.dataDir.c_str());
            result = 1;
        } else {
            const std::string suffix = options.before ? "-before.png" : "-after.png";
            struct View {
                const char* name;
                Vec3 eye, at;
            } views[] = {// The camera's overview of the whole table.
                         {"table-overview", {-118, 490, -279}, {-118, 0.001f, 0}},
                         // Low across the table from the local player's side: the
                         // opponents' cards and the common piles far away and slanted.
                         {"table-low", {60, 45, -200}, {-300, 0.001f, 300}},
                         // The camera's closer view of the first seat, with its character.
                         {"table-seat", {-540, 120, 120}, {-520, 0.001f, 290}}};
            for (const View& v : views) {
                painter.draw(v.eye, v.at);
                if (!saveFrame("table_pictures", *device, options.outDir + "/" + v.name + suffix)) {
                    result = 1;
                }
            }
        }
    }
    gResourceManager.reset();
    return result;
}
