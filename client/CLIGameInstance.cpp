#include "client/CLIGameInstance.h"

#include <chrono>
#include <utility>

#include "client/CLIApplication.h"
#include "client/CLIPlayer.h"
#include "core/OVLog.h"
#include "engine/ResourceManager.h"
#include "engine/scene/CLICard.h"
#include "engine/scene/CLIStack.h"
#include "engine/scene/GameCamera.h"
#include "engine/scene/SceneLight.h"
#include "net/CLIServerSession.h"

namespace {

// The six bitmap fonts: glyph description and texture.
struct BitmapFontFiles {
    const char16_t* glyphFile;
    const char16_t* textureFile;
};

constexpr BitmapFontFiles kFontF2F{u"fontF2F.txt", u"fontF2FTagliatelleSugo.png"};
constexpr BitmapFontFiles kFontArial{u"fontArial.txt", u"fontArial.png"};
constexpr BitmapFontFiles kFontArialWhite{u"fontArial.txt", u"fontArialWhite.png"};
constexpr BitmapFontFiles kFontMetroblackWhite{u"fontMetroblack.txt", u"fontMetroblackWhite.png"};
constexpr BitmapFontFiles kFontMetroblack{u"fontMetroblack.txt", u"fontMetroblack.png"};
constexpr BitmapFontFiles kFontBauhaus{u"fontBauhaus.txt", u"fontBauhaus.png"};

std::unique_ptr<CD3DFont> makeBitmapFont(const BitmapFontFiles& files) {
    TString glyphPath;
    if (gResourceManager) {
        glyphPath = gResourceManager->getTextureDirectory();
        if (!glyphPath.empty() && glyphPath.back() != u'/') {
            glyphPath += u'/';
        }
    }
    glyphPath += files.glyphFile;
    return std::make_unique<CD3DFont>(TString(files.textureFile), glyphPath);
}

}  // namespace

CLIGameInstance::CLIGameInstance() {
    // The loader waits for its events from the start; everything it builds
    // is made below before any load can be asked for.
    loaderThreadStarted = loaderThread.start([this] { loadGameThreadProc(); });
    if (!loaderThreadStarted) {
        gLog.logMessage(eLogLevelNetwork,
                        u"CLIGameInstance::CLIGameInstance could not start load thread");
    }

    cardPlane = std::make_unique<CardPlaneObject>();

    fontF2F = makeBitmapFont(kFontF2F);
    fontArial = makeBitmapFont(kFontArial);
    fontArialWhite = makeBitmapFont(kFontArialWhite);
    fontMetroblackWhite = makeBitmapFont(kFontMetroblackWhite);
    fontMetroblack = makeBitmapFont(kFontMetroblack);
    fontBauhaus = makeBitmapFont(kFontBauhaus);

    fillCardPool();
    setMusicLevel(1);
}

CLIGameInstance::~CLIGameInstance() {
    // No terminating a thread here: a build that has not ended within the
    // usual wait is waited for, having been told to give up between its steps.
    quitEvent.set();
    abandonBuild.store(true);
    if (loaderThreadStarted && !loaderThread.join(plat::kThreadStopWaitMs)) {
        gLog.logMessage(
            eLogLevelInfo,
            u"CLIGameInstance::~CLIGameInstance--> load thread still building, waiting");
        loaderThread.join(plat::kWaitForever);
    }
    // The application and a lesson may be on their way out with us: the
    // clean-up below tells them nothing. Only now: a build still running
    // asks both (the card backs, whether the lesson holds the game).
    app = nullptr;
    tutorial = nullptr;

    resetGame();
    lobbyGame.clearPlayers();
    freeUndoRing();
    destroyLights();
    discardAnimatedMoves();
    frogPath.clear();
    // Piles handed back by the reset go with the scene list, their cards
    // back to the deck, which the rules free last.
    clearSceneObjects();
}

void CLIGameInstance::loadGameThreadProc() {
    for (;;) {
        const int signalled = plat::waitAny({&quitEvent, &loadEvent}, plat::kWaitForever);
        if (signalled == 0) {
            break;
        }
        if (signalled != 1) {
            continue;
        }
        std::lock_guard<std::mutex> build(buildLock);
        {
            std::lock_guard<std::mutex> requests(loadStateLock);
            if (pendingLoads == 0) {
                continue;  // cancelled by a reset before it started
            }
            pendingLoads = 0;
        }
        loadGame();
        setComputerThinkDelay(1.0);
        bool finished = false;
        {
            // A request made during the build keeps the table "loading" until
            // the build it asked for has run too.
            std::lock_guard<std::mutex> requests(loadStateLock);
            finished = pendingLoads == 0;
            if (finished) {
                // Told before `loaded`, so whoever sees the table loaded also
                // finds the end of the build to hand to the game screen.
                if (!shouldAbandonBuild()) {
                    buildFinishedPending.store(true, std::memory_order_release);
                }
                setLoaded(true);
            }
        }
        if (finished) {
            loadedChanged.notify_all();
        }
    }
    gLog.logMessage(eLogLevelInfo, u"CLIGameInstance::loadGameThreadProc() quit event notified");
}

void CLIGameInstance::finishBuildOnWindowThread() {
    if (!buildFinishedPending.exchange(false, std::memory_order_acq_rel)) {
        return;
    }
    // What the window thread draws every frame is changed here rather than
    // on the loader: the camera, the head-up display and the table model.
    if (camera != nullptr) {
        camera->currentSlot = 0;
        camera->update();
    }
    layoutHudAndTerrain();
    // A pause or resume during the build left the frogs to it: in a paused
    // game they start paused; a resume gives them the paused time, as it
    // gives every frog.
    const FrogStep frogStep = std::exchange(frogStepAfterBuild, FrogStep::None);
    if (isLocalGame() && settings.gameType == GameType::SpeedFrog) {
        if (pausedMark) {
            pauseFrogs();
        } else if (frogStep == FrogStep::Resume) {
            resumeFrogs(frogResumeSeconds);
        }
    }
    if (app) {
        app->enableGameMenuButton();
    }
    updateActionButtons();
}

bool CLIGameInstance::shouldAbandonBuild() {
    return abandonBuild.load() || quitEvent.wait(0);
}

void CLIGameInstance::cancelPendingLoads() {
    abandonBuild.store(true);
    {
        std::lock_guard<std::mutex> build(buildLock);
        std::lock_guard<std::mutex> requests(loadStateLock);
        pendingLoads = 0;
        // Without a loader nothing was ever going to be built.
        if (loaderThreadStarted) {
            setLoaded(true);
        }
    }
    loadedChanged.notify_all();
    abandonBuild.store(false);
    buildFinishedPending.store(false);
    frogStepAfterBuild = FrogStep::None;
}

bool CLIGameInstance::waitUntilLoaded(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> requests(loadStateLock);
    return loadedChanged.wait_for(requests, std::chrono::milliseconds(timeoutMs),
                                  [this] { return isLoaded(); });
}

void CLIGameInstance::requestGameLoad() {
    {
        std::lock_guard<std::mutex> requests(loadStateLock);
        ++pendingLoads;
        setLoaded(false);
    }
    if (app) {
        app->disableGameMenuButton();
    }
    updateActionButtons();
    loadEvent.set();
}

void CLIGameInstance::showHoldButtonCountdown(double seconds) {
    if (app) {
        app->showHoldButtonCountdown(seconds);
    }
}

void CLIGameInstance::hideHoldButtonCountdown() {
    if (app) {
        app->hideHoldButtonCountdown();
    }
}

void CLIGameInstance::setLessonDialogLeft(bool left) {
    if (app) {
        app->setLessonDialogLeft(left);
    }
}

bool CLIGameInstance::isLocalGame() const {
    return session != nullptr && session->getSessionState() != eSessionLoggedIn;
}

CMNPlayer* CLIGameInstance::getLocalPlayer() {
    return localPlayer;
}

TString CLIGameInstance::getCardBackTexture() {
    return app ? app->getCardBackTexture() : TString();
}
