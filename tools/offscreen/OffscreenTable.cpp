/*
 * Stands up a client game over a render device the way the game screen does, so that a table can
 * be built, advanced and drawn to a PNG without a window. The constructor wires the fonts, camera,
 * particles, application and session into the game and runs its device set-up. build then loads a
 * table, step advances the global clock and the game together, and draw sets the scene states,
 * renders and saves the frame through saveFrame. loadTableResources installs the global resource
 * manager over the same device, and the destructor resets the game.
 */
#include "tools/offscreen/OffscreenTable.h"

#include <cstdio>

#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "platform/Places.h"
#include "tools/offscreen/OffscreenPictures.h"

using namespace gfx;

OffscreenTable::OffscreenTable(RenderDevice& target) : device(target) {
    // The fonts get their device objects before the game receives pointers to them and runs its
    // own device set-up.
    for (CD3DFont* font : {&largeFont, &smallBoldFont}) {
        font->initDeviceObjects(&device);
        font->restoreDeviceObjects();
    }
    camera.device = &device;
    game.app = &app;
    game.session = &session;
    game.camera = &camera;
    game.particleManager = &particles;
    game.largeFont = &largeFont;
    game.smallBoldFont = &smallBoldFont;
    game.device = &device;
    // Every pointer above is set before these three calls, which run in the same order the game
    // screen uses.
    game.oneTimeSceneInit();
    game.initDeviceObjects();
    game.restoreDeviceObjects();
}

OffscreenTable::~OffscreenTable() {
    game.resetGame();
}

bool OffscreenTable::build(const char* program, int32_t numPlayers, GameType type) {
    int32_t difficulty = eDifficultyNormal;
    int32_t duration = eDurationOneGame;
    game.setupGame(numPlayers, type, difficulty, duration, false);
    // finishBuildOnWindowThread runs on the calling thread, and only after waitUntilLoaded, with
    // its 60000 limit, reports that setupGame has finished loading.
    if (!game.waitUntilLoaded(60000)) {
        std::fprintf(stderr, "%s: the table was not built\n", program);
        return false;
    }
    game.finishBuildOnWindowThread();
    return true;
}

void OffscreenTable::step(double seconds) {
    // The clock and the update advance by the same amount: gAppTime at 10.0 followed by step(0.5)
    // gives 10.5 and an update of 0.5.
    gAppTime = gAppTime.load() + seconds;
    game.update(seconds);
}

bool OffscreenTable::draw(const char* program, const std::string& path) {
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
    // With GreaterEqual, fragments whose alpha is below 8 are discarded.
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
    // The aspect is 1024/768 ≈ 1.333, the near plane is 1 and the far plane is 3500.
    device.setTransform(
        TransformKind::Projection,
        perspectiveFovLH(1.0471976f, float(kPictureWidth) / float(kPictureHeight), 1, 3500));
    camera.update();
    // The board is drawn first, so the game's own render lands over it.
    game.renderBoard();
    game.render();
    device.endScene();
    return saveFrame(program, device, path);
}

void loadTableResources(RenderDevice& device) {
    // Replaces any earlier global manager, and the device must stay alive until the caller resets
    // gResourceManager.
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(plat::executableDirectory(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = &device;
    gResourceManager->deviceCaps = &device.caps();
    gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });
}
