// play_pictures: plays a whole local Klondike game (the local seat idle,
// three computer players planning on the AI thread) offscreen through the GL
// render device with the generated data, stepping the clock by 1/60 s, and
// writes three frames of it as PNG files:
//   play-deal.png      the table as the countdown ends
//   play-midgame.png   a frame with cards in flight, half a minute in
//   play-over.png      the results after the end of the game
//
//   play_pictures [--out DIR] [--seed N]
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/ParticleManager.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "net/CLIServerSession.h"
#include "platform/Places.h"
#include "platform/Random.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "tools/offscreen/PictureClientApplication.h"

namespace {

using namespace gfx;

constexpr const char* kProgram = "play_pictures";
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 60 * 20;

struct PictureFonts {
    explicit PictureFonts(RenderDevice& device) {
        for (CD3DFont* font : {&large, &smallBold}) {
            font->initDeviceObjects(&device);
            font->restoreDeviceObjects();
        }
    }
    CD3DFont large{u"Arial", 48, kFontBold};
    CD3DFont smallBold{u"Arial", 9, kFontBold};
};

bool draw(CLIGameInstance& game, GameCamera& camera, RenderDevice& device,
          const std::string& path) {
    device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF000000u, 1.0f, 0);
    device.beginScene();
    // The states the game screen sets around the table.
    device.setRenderState(RenderState::CullMode, Cull::CounterClockwise);
    device.setRenderState(RenderState::DepthTest, true);
    device.setRenderState(RenderState::Lighting, true);
    device.setRenderState(RenderState::AlphaBlend, true);
    device.setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device.setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device.setRenderState(RenderState::AlphaTest, true);
    device.setRenderState(RenderState::AlphaRef, 8u);
    device.setRenderState(RenderState::AlphaFunc, Compare::GreaterEqual);
    device.setRenderState(RenderState::Ambient, 0xFFAAAAAAu);
    device.setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
    device.setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
    device.setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
    device.setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
    device.setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
    device.setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
    setSceneTextureFilter(device);
    device.setTransform(
        TransformKind::Projection,
        perspectiveFovLH(1.0471976f, float(kPictureWidth) / float(kPictureHeight), 1, 3500));
    camera.update();
    game.renderBoard();
    game.render();
    device.endScene();
    return saveFrame(kProgram, device, path);
}

bool playAndDraw(RenderDevice& device, const std::string& outDir) {
    PictureFonts fonts(device);
    PictureClientApplication app{u"cardBack01.png"};
    CLIServerSession session;
    GameCamera camera;
    camera.device = &device;
    ParticleManager particles;
    gAppTime = 100.0;
    CLIGameInstance game;
    game.app = &app;
    game.session = &session;
    game.camera = &camera;
    game.particleManager = &particles;
    game.largeFont = &fonts.large;
    game.smallBoldFont = &fonts.smallBold;
    game.device = &device;
    game.oneTimeSceneInit();
    game.initDeviceObjects();
    game.restoreDeviceObjects();

    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game.setupGame(4, GameType::Klondike, difficulty, duration, false);
    if (!game.waitUntilLoaded(60000)) {
        std::fprintf(stderr, "%s: the table was not built\n", kProgram);
        return false;
    }
    game.finishBuildOnWindowThread();
    game.setState(GameState::Countdown);

    bool ok = true;
    bool dealDrawn = false, midDrawn = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (gAISolverManager != nullptr) {
            gAISolverManager->waitForIdle();
        }
        gAppTime = gAppTime.load() + kFrame;
        game.update(kFrame);
        if (!dealDrawn && game.getState() == GameState::Playing) {
            ok = draw(game, camera, device, outDir + "/play-deal.png") && ok;
            dealDrawn = true;
        }
        if (dealDrawn && !midDrawn && gAppTime.load() > 140.0 && !game.animatedMoves.empty()) {
            ok = draw(game, camera, device, outDir + "/play-midgame.png") && ok;
            midDrawn = true;
        }
        if (game.getState() == GameState::Over && game.endStage == 5) {
            // A moment on the results, then the picture.
            for (int more = 0; more < 60; ++more) {
                gAppTime = gAppTime.load() + kFrame;
                game.update(kFrame);
            }
            ok = draw(game, camera, device, outDir + "/play-over.png") && ok;
            std::printf("%s: game over after %d frames\n", kProgram, frame);
            game.resetGame();
            return ok && dealDrawn;
        }
    }
    std::fprintf(stderr, "%s: no end within %d frames\n", kProgram, kMaxFrames);
    game.resetGame();
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path exeDir = plat::executableDirectory();
    std::string outDir = (exeDir / ".." / "pictures").string();
    uint32_t seed = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: play_pictures [--out DIR] [--seed N]\n");
            return 2;
        }
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    plat::randomSeed(seed);
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(exeDir.string(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = device.get();
    gResourceManager->deviceCaps = &device->caps();
    gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
    createAISolverManager();
    if (gAISolverManager != nullptr) {
        gAISolverManager->setSleepFunction([](uint32_t) {});
    }

    const bool ok = playAndDraw(*device, outDir);
    destroyAISolverManager();
    gResourceManager.reset();
    return ok ? 0 : 1;
}
