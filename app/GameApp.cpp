/*
 * Runs the game's window through its whole life. The constructor builds the frame objects, server
 * session, lobby worker and window settings. OneTimeSceneInit then links the client game, screen
 * manager and tutorial to each other, and the device methods pass each new or restored device to
 * the resource manager, camera, particles and widgets. Each frame, frameMove advances the shared
 * clock, takes the lobby worker's result and reads input, then runs either the session and widgets
 * or the loading screen. render draws the matching content. Teardown keeps a set order: the init
 * thread and lobby worker stop first, widgets go before fonts, and the session client goes last.
 */
#include "app/GameApp.h"

#include "app/GameFrameObjects.h"
#include "app/LoadingScreen.h"
#include "app/PickRay.h"
#include "core/AppClock.h"
#include "core/Constants.h"
#include "core/OVConfig.h"
#include "core/OVLog.h"
#include "core/TextUtils.h"
#include "dialogs/DialogText.h"
#include "dialogs/LessonDlg.h"
#include "engine/InputHandler.h"
#include "engine/ResourceManager.h"
#include "engine/SceneTextureFilter.h"
#include "engine/SoundManager.h"
#include "engine/scene/GameCamera.h"
#include "net/CLIServerSession.h"
#include "net/CMNLobbyMessages.h"
#include "platform/Random.h"
#include "rules/CLIHighScoreFile.h"
#include "rules/CLIHighScoreStore.h"
#include "screens/ChecklistPanel.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenManager.h"
#include "tutorial/CLITutorial.h"

// Set by the constructor; the destructor clears it only while it still points at that object.
GameApp* gGameApp = nullptr;

namespace {
constexpr int kDefaultWindowWidth = 1024;
constexpr int kDefaultWindowHeight = 768;
const char16_t* const kDefaultCardBack = u"cardBack06.png";
const char16_t* const kScreenshotName = u"TLScreenShot01.bmp";

// Falls back to the default when the key is missing, empty or not positive: "1280" gives 1280,
// while "0" or "-5" gives the default.
int configInt(const char16_t* key, int defaultValue) {
    const TString text = gConfig.getConfigValue(key, u"");
    if (text.empty()) {
        return defaultValue;
    }
    const int value = tStringToInt(text);
    return value > 0 ? value : defaultValue;
}
}  // namespace

// --- Construction --------------------------------------------------------------------------

GameApp::GameApp() {
    // The raw pointer is taken before the move, because the unique pointer is empty once
    // setFrameObjects has taken ownership.
    auto objects = std::make_unique<GameFrameObjects>();
    frameObjects = objects.get();
    setFrameObjects(std::move(objects));

    // A stored card back wins; an empty value gives the built-in default, and setCardBackTexture
    // writes the same key back.
    cardBackTexture = gConfig.getConfigValue(u"cbtexture", u"");
    if (cardBackTexture.empty()) {
        cardBackTexture = kDefaultCardBack;
    }

    // The session must exist before the lobby worker, whose look-up captures its raw pointer
    // rather than this object.
    session = std::make_unique<CLIServerSession>();
    session->setApplication(this);
    session->setClientGame(&clientGame.sessionLink);
    session->createClient();
    // The look-up reaches only the session, which outlives the worker.
    CLIServerSession* const lookUpSession = session.get();
    lobbyWorker = std::make_unique<LobbyWorker>(
        [lookUpSession](TString& address, int32_t serverNumber) {
            return lookUpSession->getMasterServerIP(address, serverNumber);
        },
        configLobbySettings());
    // A worker that fails to start is only logged; construction goes on, and frameMove still asks
    // it for a result every frame.
    if (!lobbyWorker->start()) {
        gLog.logMessage(eLogLevelInfo, u"GameApp::GameApp--> the lobby worker did not start");
    }
    programLauncher = std::make_unique<plat::SpawnLauncher>();
    // These point into the frame objects' fonts; finalCleanup nulls them after it frees those
    // fonts.
    clientGame.largeFont = frameObjects->largeFont.get();
    clientGame.smallBoldFont = frameObjects->smallBoldFont.get();

    config.windowTitle = getText(u"mainWindow.trellane");
    config.useDepthBuffer = true;
    // Stencil bits are requested only under the same key that makes render clear the stencil
    // buffer.
    if (gConfig.getConfigBool(u"cfgUseStencilShadow", false)) {
        config.minStencilBits = 1;
    }
    config.showCursorWhenFullscreen = false;
    // Each size comes through configInt, so a missing or non-positive setting gives 1024 by 768.
    config.creationWidth = static_cast<uint32_t>(configInt(u"cfgWindowWidth", kDefaultWindowWidth));
    config.creationHeight =
        static_cast<uint32_t>(configInt(u"cfgWindowHeight", kDefaultWindowHeight));
    musicStyle = plat::randomNext() % 2;
    gGameApp = this;
}

GameApp::~GameApp() {
    // The init thread's build calls this object's overrides: it ends first.
    stopInitThread();
    // The worker looks up through the session and reports to this object.
    lobbyWorker->stop();
    lobbyList.reset();
    // Input stops pointing at the widget tree before that tree is freed below.
    input.root = nullptr;
    if (gTutorial && gTutorial->game == &clientGame) {
        // The lessons play on this game, and the lesson box goes with the widgets.
        gTutorial->clearLessons();
        gTutorial->setLessonDialog(nullptr);
        gTutorial->game = nullptr;
    }
    // The client game lets go of the tutorial before the widgets and game state it drives are torn
    // down.
    clientGame.setTutorial(nullptr);
    rootWidget.reset();
    // The game is reset while its session still exists, and the session's client is destroyed
    // before the session itself.
    clientGame.resetGame();
    clientGame.session = nullptr;
    if (session) {
        session->destroyClient();
        session.reset();
    }
    if (gGameApp == this) {
        gGameApp = nullptr;
    }
}

// --- Scene set-up and the device cycle ---------------------------------------------------

int32_t GameApp::OneTimeSceneInit() {
    gEventLog.writeLine(u"GameApp::OneTimeSceneInit enter");
    gConfig.dumpConfig();
    // The client game receives the app, camera, particle manager and session here, because all of
    // them exist by now and the screens read them through the game.
    clientGame.app = this;
    if (gSoundManager) {
        gSoundManager->init();
    }
    clientGame.particleManager = &particleManager;
    clientGame.camera = &camera;
    particleManager.preallocateParticles();
    clientGame.session = session.get();

    // The screen manager takes its fonts from the frame objects, so it must be freed before them,
    // as finalCleanup does.
    rootWidget = std::make_unique<OVScreenManager>();
    rootWidget->setApp(this);
    rootWidget->setCamera(&camera);
    rootWidget->setSmallBoldFont(frameObjects->smallBoldFont.get());
    rootWidget->setSmallFont(frameObjects->smallFont.get());
    rootWidget->setMediumFont(frameObjects->mediumFont.get());
    rootWidget->setLargeFont(frameObjects->largeFont.get());
    rootWidget->clientGame = &clientGame;
    rootWidget->particleManager = &particleManager;
    rootWidget->session = session.get();
    rootWidget->screenApp = this;
    if (gTutorial) {
        // The tutorial answers the client game's questions while it runs,
        // and the game screen drives it with its checklist and lesson box.
        gTutorial->game = &clientGame;
        clientGame.setTutorial(gTutorial.get());
        rootWidget->setTutorial(gTutorial.get(), std::make_unique<ChecklistPanel>(),
                                std::make_unique<LessonDlg>());
    }
    // Input is routed to the tree only once it is fully wired; oneTimeSceneInitAll runs last, so
    // every screen sees the finished links.
    input.root = rootWidget.get();
    rootWidget->oneTimeSceneInitAll();
    gEventLog.writeLine(u"GameApp::OneTimeSceneInit exit");
    return 0;
}

int32_t GameApp::initDeviceObjects() {
    if (gResourceManager) {
        // The resource manager gets the device and its capabilities before the widgets create
        // their own device objects.
        gResourceManager->device = device.get();
        gResourceManager->deviceCaps = &getCaps();
    }
    if (rootWidget) {
        rootWidget->setDevice(device.get());
        rootWidget->initDeviceObjectsAll();
        rootWidget->updateOptionsPreviewCamera();
    }
    // Laid out after the device exists, because rootRect reads the back buffer in fullscreen.
    layoutRootWidget();
    return 0;
}

int32_t GameApp::restoreDeviceObjects() {
    if (gResourceManager) {
        gResourceManager->device = device.get();
        gResourceManager->restoreDeviceObjects();
    }
    camera.device = device.get();
    camera.update();
    particleManager.restoreDeviceObjects(device.get());
    clientGame.device = device.get();

    const gfx::SurfaceDesc& back = getBackBufferDesc();
    // The projection follows the back buffer size. Its transpose goes to vertex shader constant 2
    // as four rows, beside the fixed-function transform.
    projection = makeGameProjection(back.width, back.height);
    if (device) {
        device->setTransform(gfx::TransformKind::Projection, projection);
        const gfx::Matrix transposed = gfx::transpose(projection);
        device->setVertexShaderConstant(2, &transposed.m[0][0], 4);
    }

    if (rootWidget) {
        UIRect r = rootWidget->rect;
        // Edges are inclusive, so a 1024 by 768 buffer gives right 1023 and bottom 767.
        // layoutRootWidget below may replace this with the window's client area.
        r.right = static_cast<int>(back.width) - 1;
        r.bottom = static_cast<int>(back.height) - 1;
        rootWidget->applyRect(r);
        rootWidget->setDevice(device.get());
        rootWidget->restoreDeviceObjectsAll();
    }

    if (device) {
        gfx::RenderDevice& d = *device;
        d.setRenderState(gfx::RenderState::CullMode, gfx::Cull::CounterClockwise);
        d.setRenderState(gfx::RenderState::DepthTest, 1u);
        d.setRenderState(gfx::RenderState::Lighting, 1u);
        d.setRenderState(gfx::RenderState::Ambient, 0xFF000000u);
        d.setTextureStageState(0, gfx::StageState::ColorArg1, gfx::TexArg::Texture);
        d.setTextureStageState(0, gfx::StageState::ColorOp, gfx::TexOp::Modulate);
        setSceneTextureFilter(d);
        // Standard alpha blending: each pixel is mixed by its source alpha over what is already
        // drawn.
        d.setRenderState(gfx::RenderState::AlphaBlend, 1u);
        d.setRenderState(gfx::RenderState::SrcBlend, gfx::Blend::SrcAlpha);
        d.setRenderState(gfx::RenderState::DestBlend, gfx::Blend::InvSrcAlpha);
    }
    layoutRootWidget();
    return 0;
}

int32_t GameApp::invalidateDeviceObjects() {
    // Each font is checked for null, because finalCleanup resets them and the device cycle may
    // still run afterwards.
    for (CD3DFont* font : {frameObjects->smallBoldFont.get(), frameObjects->smallFont.get(),
                           frameObjects->mediumFont.get(), frameObjects->largeFont.get()}) {
        if (font) {
            font->invalidateDeviceObjects();
        }
    }
    particleManager.invalidateDeviceObjects();
    if (rootWidget) {
        rootWidget->invalidateDeviceObjectsAll();
    }
    if (gResourceManager) {
        gResourceManager->invalidateDeviceObjects();
    }
    return 0;
}

int32_t GameApp::deleteDeviceObjects() {
    for (CD3DFont* font : {frameObjects->smallBoldFont.get(), frameObjects->smallFont.get(),
                           frameObjects->mediumFont.get(), frameObjects->largeFont.get()}) {
        if (font) {
            font->deleteDeviceObjects();
        }
    }
    if (rootWidget) {
        rootWidget->deleteDeviceObjectsAll();
    }
    return 0;
}

// The device cycle ends here, before the destructor, which repeats the lobby worker stop and
// client destroy.
int32_t GameApp::finalCleanup() {
    // The widgets point at the fonts: the tree goes first.
    input.root = nullptr;
    // The tree is freed before the fonts, and the client game's font pointers are nulled once
    // those fonts are gone.
    rootWidget.reset();
    frameObjects->smallBoldFont.reset();
    frameObjects->smallFont.reset();
    frameObjects->mediumFont.reset();
    frameObjects->largeFont.reset();
    clientGame.largeFont = nullptr;
    clientGame.smallBoldFont = nullptr;
    clientGame.resetGame();
    // A look-up still running would reach into the transport that goes here.
    lobbyWorker->stop();
    if (session) {
        session->destroyClient();
    }
    clientGame.session = nullptr;
    return 0;
}

int32_t GameApp::confirmDevice(const gfx::DeviceCaps& deviceCaps, uint32_t behaviour,
                               gfx::PixelFormat format) {
    (void)format;
    // Hardware or mixed vertex processing must run vertex shaders 1.1.
    const bool hardwareVertices = (behaviour & 0xFFu) >= 64u;
    // Major and minor are packed so that 1.1 is 0x101 (257); version 1.0 gives 256 and is turned
    // down when vertices are processed in hardware.
    const uint32_t shaderVersion =
        deviceCaps.vertexShaderVersionMajor * 256u + deviceCaps.vertexShaderVersionMinor;
    if (hardwareVertices && shaderVersion < 0x101u) {
        return kResultFail;
    }
    // Textures with alpha are needed in every case, because restoreDeviceObjects turns on alpha
    // blending.
    return deviceCaps.textureAlpha ? 0 : kResultFail;
}

UIRect GameApp::rootRect() const {
    // A window uses its client area; fullscreen, or no window at all, uses the back buffer with
    // inclusive edges.
    if (isWindowed() && hWnd) {
        const plat::WindowRect client = hWnd->client();
        return UIRect{client.left, client.top, client.right, client.bottom};
    }
    const gfx::SurfaceDesc& back = getBackBufferDesc();
    return UIRect{0, 0, static_cast<int>(back.width) - 1, static_cast<int>(back.height) - 1};
}

void GameApp::layoutRootWidget() {
    if (rootWidget) {
        rootWidget->applyRect(rootRect());
    }
}

// --- Frames ----------------------------------------------------------------------------------

int32_t GameApp::frameMove() {
    // A resize that arrived during loading is applied once loading has ended; if applying it
    // fails, the rest of this frame is skipped.
    if (!isLoading() && isResizeAfterLoadPending()) {
        clearResizeAfterLoad();
        if (!handleSizeChange()) {
            return 0;
        }
    }

    const double now = frameClock();
    gAppTime.store(now);
    // The first frame has no earlier time, so it uses a fixed delta instead of the whole time
    // since the clock began.
    gFrameDelta.store(lastFrameTime == 0 ? kFirstFrameDelta : now - lastFrameTime);
    lastFrameTime = static_cast<float>(now);

    applyResolvingHostName();
    // The worker's answer is taken once per frame on this thread, so connecting, or reporting the
    // failure, happens here rather than on the worker.
    switch (lobbyWorker->takeResult()) {
        case LobbyWorker::Result::AddressReady:
            connectToMasterServer();
            break;
        case LobbyWorker::Result::AddressFailed:
            onConnectFailed(eNetResultHostNameNotResolved);
            break;
        case LobbyWorker::Result::None:
            break;
    }

    if (gInputHandler) {
        gInputHandler->readBufferedData();
    }
    if (usesSoftwareCursor()) {
        const UIPoint cursor = getCursorPosition();
        // A mouse move is reported only when the cursor has actually moved, but the cursor quads
        // are placed again every frame.
        if (cursor.x != lastSoftwareCursor.x || cursor.y != lastSoftwareCursor.y) {
            lastSoftwareCursor = cursor;
            onMouseMove();
        }
        placeCursorQuads(cursor);
    }

    // The session and widgets run only once the build has ended and the loading screen has
    // finished its animation; until then the loading screen keeps running.
    if (!isLoading() && loadingScreen && loadingScreen->isDone()) {
        if (session) {
            session->process();
            session->pumpMessages();
        }
        if (rootWidget) {
            rootWidget->frameMoveAll(static_cast<float>(gFrameDelta.load()));
        }
        // Both paths free pending widgets at the end of the frame, after anything that could still
        // be using them.
        input.deletePendingWidgets();
        return 0;
    }
    runLoadingScreen();
    input.deletePendingWidgets();
    return 0;
}

void GameApp::runLoadingScreen() {
    // Created lazily on the first loading frame; until then drawLoadingQuads relies on
    // isLoadingFrameVisible.
    if (!loadingScreen) {
        loadingScreen = std::make_unique<LoadingScreen>(getLoadingLayout());
    }
    const double now = gAppTime.load();
    const int32_t total = gLoadingProgressTotal.load();
    int32_t count = gLoadingProgressCount.load();
    // The expected total is an estimate of the steps the build counts; once
    // the build has ended the bar is full whatever the count came to, so the
    // animation never waits for steps that will not come.
    if (!isLoading() && count < total) {
        // If the build ends with count 37 of an expected total of 40, the bar is drawn at 40.
        count = total;
    }
    loadingScreen->step(now, count, total);
    loadingScreen->scroll(now);
    applyLoadingQuads();
}

void GameApp::applyLoadingQuads() {
    if (!frameObjects || !loadingScreen) {
        return;
    }
    for (int i = 0; i < LoadingLayout::kFrameCount; ++i) {
        const LoadingQuad& q = loadingScreen->quad(i);
        // Only quads the loading screen marked as changed are rebuilt, which keeps the device
        // updates down.
        if (!q.changed) {
            continue;
        }
        UIQuadManager& quad = *frameObjects->loadingFrames[static_cast<size_t>(i)];
        quad.alpha = q.alpha;
        if (i == LoadingScreen::eFill) {
            // Only the fill quad clips its texture horizontally, from uFrom to uTo, so the bar
            // grows without its image stretching.
            quad.setTextureCoords(q.uFrom, q.uTo, 0.0f, 1.0f);
        }
        quad.setRect(q.left, q.right, q.top, q.bottom, 0);
        quad.restoreDeviceObjects();
    }
}

void GameApp::drawLoadingQuads() {
    if (!frameObjects) {
        return;
    }
    for (int i = 0; i < LoadingLayout::kFrameCount; ++i) {
        const bool shown =
            loadingScreen ? loadingScreen->quad(i).visible : isLoadingFrameVisible(i);
        if (shown) {
            frameObjects->loadingFrames[static_cast<size_t>(i)]->render();
        }
    }
}

void GameApp::placeCursorQuads(const UIPoint& cursor) {
    if (frameObjects) {
        frameObjects->placeCursor(cursor.x, cursor.y);
    }
}

uint32_t GameApp::clearColour() const {
    // The game screen's clear colour is used only while it is the current screen.
    if (rootWidget && rootWidget->getCurrentScreen() &&
        rootWidget->getCurrentScreen() == rootWidget->getGameScreen()) {
        return kGameClearColour;
    }
    return kClearColour;
}

int32_t GameApp::render() {
    if (!device) {
        return 0;
    }
    gfx::RenderDevice& d = *device;
    uint32_t flags = gfx::clear::kTarget | gfx::clear::kDepth;
    if (gConfig.getConfigBool(u"cfgUseStencilShadow", false)) {
        flags |= gfx::clear::kStencil;
    }
    // A failed clear ends the frame before beginScene, so no scene is left open.
    if (!d.clear(flags, clearColour(), 1.0f, 0)) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment clear failed");
        return kResultFail;
    }
    if (!d.beginScene()) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment BeginScene failed");
        // Failing to begin a scene is allowed while loading, and that frame is simply dropped.
        return isLoading() ? 0 : kResultFail;
    }
    // Widgets are drawn only after loading, once uiReady is set; in every other case the loading
    // quads are drawn.
    if (!isLoading() && uiReady && rootWidget) {
        rootWidget->renderAll();
    } else {
        drawLoadingQuads();
    }
    if (!isLoading() && usesSoftwareCursor() && frameObjects) {
        if (getCursorQuad() == CursorQuad::IBeam) {
            frameObjects->ibeamCursorQuad.render();
        } else {
            frameObjects->arrowCursorQuad.render();
        }
    }
    if (screenshotRequested) {
        // The request is cleared before saving, so a save that fails is logged once rather than
        // tried again every frame.
        screenshotRequested = false;
        TString path = gResourceManager ? gResourceManager->getScreenshotDirectory() : TString();
        path += kScreenshotName;
        if (!saveScreenshot(path)) {
            gLog.logMessage(eLogLevelInfo, u"GameApp::render--> screenshot not saved [%ls]", path);
        }
    }
    if (!d.endScene()) {
        gLog.logMessage(eLogLevelInfo, u"CD3DApplication::Render3DEnvironment EndScene failed");
        return kResultFail;
    }
    // Counts only frames whose scene has ended.
    ++framesDrawn;
    return 0;
}

// --- Ending ----------------------------------------------------------------------------------

void GameApp::requestQuit() {
    gEventLog.writeLine(u"GameApp::requestQuit enter");
    if (gSoundManager) {
        // Sound stops before the base class asks the window to close.
        gSoundManager->stopAll();
        gSoundManager->stopPerformance();
    }
    // The frame saves the placement, stops drawing and posts the close: the
    // window closes between frames, never under the frame that asked.
    CD3DApplication::requestQuit();
    gEventLog.writeLine(u"GameApp::requestQuit exit");
}

void GameApp::exitGameEntirely() {
    if (gSoundManager) {
        gSoundManager->stopAll();
        gSoundManager->stopPerformance();
    }
    requestQuit();
}

void GameApp::openUpdatePage() {
    TString address = gConfig.getUpdateSiteAddress();
    // A trailing slash is added when missing, so an address of "site" becomes
    // "site/updates.html?v=" followed by the client version.
    if (!address.endsWith(u"/")) {
        address += u"/";
    }
    address += u"updates.html?v=";
    address += kClientVersion;
    // One argument, never a shell: the address reaches xdg-open as it stands.
    int error = 0;
    // The game quits whether or not the launch worked; a null launcher is only logged.
    if (!programLauncher || !programLauncher->launch({"xdg-open", address.toUtf8()}, error)) {
        gLog.logMessage(
            eLogLevelInfo,
            u"GameApp::openUpdatePage--> could not start xdg-open for [%ls], error [%d]", address,
            error);
    }
    requestQuit();
}

void GameApp::setProgramLauncher(std::unique_ptr<plat::ProgramLauncher> launcher) {
    // Passing null makes openUpdatePage log the failure and quit.
    programLauncher = std::move(launcher);
}

void GameApp::onMessageLoopEnd() {
    if (gSoundManager) {
        gSoundManager->shutdown();
    }
}

void GameApp::openHighScores() {
    // Works only when the high score store is the file-backed kind; any other store is ignored.
    if (auto* file = dynamic_cast<CLIHighScoreFile*>(gHighScoreStore)) {
        file->openFile();
    }
}

TString GameApp::getText(const TString& key) {
    return dialogText(key);
}

void GameApp::onPause() {
    if (rootWidget) {
        rootWidget->pauseCurrentScreen();
    }
}

void GameApp::onResume() {
    if (rootWidget) {
        rootWidget->resumeCurrentScreen();
    }
}

bool GameApp::usesSoftwareCursor() {
    // In a window, the system cursor is used unless showCursorWhenFullscreen is set; the
    // constructor clears that setting.
    return !isWindowed() || config.showCursorWhenFullscreen;
}

// --- Card back and display mode ---------------------------------------------------------------

void GameApp::setCardBackTexture(const TString& fileName) {
    cardBackTexture = fileName;
    // Stored under the key the constructor reads, so the choice lasts to the next start.
    gConfig.setConfigValue(u"cbtexture", fileName);
}

void GameApp::toggleFullscreen() {
    CD3DApplication::toggleFullscreen();
}

UIRect GameApp::windowRect() const {
    // An empty rect is returned when there is no window.
    if (!hWnd) {
        return UIRect{};
    }
    const plat::WindowRect b = hWnd->bounds();
    return UIRect{b.left, b.top, b.right, b.bottom};
}

// --- What the client game reads -------------------------------------------------------------

void GameApp::goBack() {
    if (rootWidget) {
        rootWidget->goBack();
    }
}

void GameApp::getPickRay(ScenePointer& out) {
    getPickRay(out.origin, out.direction, out.cursor);
}

int32_t GameApp::getBackBufferWidth() {
    return static_cast<int32_t>(getBackBufferDesc().width);
}

int32_t GameApp::getBackBufferHeight() {
    return static_cast<int32_t>(getBackBufferDesc().height);
}
