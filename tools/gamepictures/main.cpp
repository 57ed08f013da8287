// game_pictures: draws what the client game shows over the table at the
// start and the end of a game, offscreen through the GL render device with
// the generated data and the English texts, and writes PNG files:
//   game-countdown.png   the "3" banner of the countdown and the HUD
//   game-over.png        the game-over title, the end reason, the winner and
//                        the key prompt
//   game-results.png     the same with the high-score and series panels
//
//   game_pictures [--out DIR]
//
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless told otherwise.

#include <filesystem>
#include <memory>
#include <string>

#include "client/CLIGameInstance.h"
#include "client/CLIPlayer.h"
#include "core/AppClock.h"
#include "core/TextUtils.h"
#include "engine/CD3DFont.h"
#include "engine/ResourceManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/SkinnedMeshModel.h"
#include "net/CLIServerSession.h"
#include "net/CMNGameOverMessage.h"
#include "platform/Places.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "tools/offscreen/PictureClientApplication.h"

namespace {

using namespace gfx;

constexpr const char* kProgram = "game_pictures";

// A client game whose finished game the program hands in.
class PictureGame : public CLIGameInstance {
public:
    void finish(std::unique_ptr<CMNGameOverMessage> message, int32_t winner) {
        gameOverMessage = std::move(message);
        winnerId = winner;
        hasWinner = true;
        seriesResults = gameOverMessage->seriesResults;
    }
    void startCountdownAt(double seconds) { countdownStart = seconds; }
};

// The application's two system fonts the client game borrows.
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

// The client game's own device set-up, as the game screen runs it.
void prepareDevicePieces(PictureGame& game, RenderDevice& device, PictureFonts& fonts) {
    game.largeFont = &fonts.large;
    game.smallBoldFont = &fonts.smallBold;
    game.device = &device;
    game.oneTimeSceneInit();
    game.initDeviceObjects();
    game.restoreDeviceObjects();
}

// A two-player local Klondike game (the local player against a computer).
void setUpGame(PictureGame& game, PictureClientApplication& app, CLIServerSession& session) {
    game.app = &app;
    game.session = &session;
    CMNGameSettings settings;
    setupGameSettings(GameType::Klondike, settings);
    settings.numPlayers = 2;
    settings.numOpponents = 1;
    settings.difficulty = eDifficultyNormal;
    settings.duration = eDurationFirstToTwo;
    game.setSettings(settings);
    game.applyDifficulty();
    game.addPlayer(100, TString(u"Rosalind"), 0, false, 0);
    game.addPlayer(101, TString(u"Bartholomew"), 1, true, 0);
    game.assignSeats();
    int32_t duration = eDurationFirstToTwo;
    game.startSeries(duration, 2);
    game.getPlayer(0)->setPoints(4875);
    game.getPlayer(1)->setPoints(3120);
}

std::unique_ptr<CMNGameOverMessage> finishedGame() {
    auto message = std::make_unique<CMNGameOverMessage>();
    message->endReason = static_cast<int32_t>(EndReason::WinnerWentOut);
    message->commonStackBonus = 1300;
    message->seriesResults.numPlayers = 2;
    message->seriesResults.gamesPlayed = 2;
    message->seriesResults.seatNames = {TString(u"Rosalind"), TString(u"Bartholomew")};
    message->seriesResults.seatWins = {1, 1};
    const char16_t* names[] = {u"Rosalind", u"Aldous",     u"Bartholomew",
                               u"Ines",     u"Wilhelmina", u"Teo"};
    const int32_t points[] = {9120, 7755, 6400, 5210, 4875, 3300};
    for (int i = 0; i < 6; ++i) {
        CMNHighScoreEntry& entry = message->highScoreTable.entries[i];
        entry.setName(names[i]);
        entry.points = points[i];
    }
    message->highScoreTable.numEntries = 6;
    message->entered = 1;
    message->rank = 0;
    return message;
}

bool draw(PictureGame& game, RenderDevice& device, const std::string& path) {
    device.clear(clear::kTarget | clear::kDepth | clear::kStencil, 0xFF1F4A2Cu, 1.0f, 0);
    device.beginScene();
    game.render();
    device.endScene();
    return saveFrame(kProgram, device, path);
}

bool drawPictures(RenderDevice& device, const std::string& outDir) {
    PictureFonts fonts(device);
    PictureClientApplication app;
    CLIServerSession session;
    PictureGame game;
    setUpGame(game, app, session);
    prepareDevicePieces(game, device, fonts);

    gAppTime = 50.0;
    game.setState(GameState::Countdown);
    game.startCountdownAt(48.5);  // 1.5 s in: the "3"
    bool ok = draw(game, device, outDir + "/game-countdown.png");

    game.setState(GameState::Playing);
    game.finish(finishedGame(), 100);
    game.setState(GameState::Over);
    game.endStage = 5;
    game.continuePromptShown = true;
    // The winner's name is settled: the panel shows instead of the entry.
    game.highScoreNameEntered = true;
    game.layoutResultPanels();
    ok = draw(game, device, outDir + "/game-results.png") && ok;

    game.endStage = 0;
    ok = draw(game, device, outDir + "/game-over.png") && ok;
    game.endStage = 7;
    ok = draw(game, device, outDir + "/game-series-over.png") && ok;
    game.resetGame();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path exeDir = plat::executableDirectory();
    std::string outDir;
    if (!parsePictureOptions(kProgram, argc, argv, outDir)) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    gResourceManager = std::make_unique<ResourceManager>();
    gResourceManager->setDirectoriesFrom(exeDir.string(), ".");
    gResourceManager->loadDefaultLanguage();
    gResourceManager->openResourceFile();
    gResourceManager->device = device.get();
    gResourceManager->deviceCaps = &device->caps();
    gResourceManager->setModelFactory([] { return std::make_unique<SkinnedMeshModel>(); });

    const bool ok = drawPictures(*device, outDir);
    gResourceManager.reset();
    return ok ? 0 : 1;
}
