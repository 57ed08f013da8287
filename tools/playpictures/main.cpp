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
#include <memory>
#include <string>

#include "ai/AISolverManager.h"
#include "client/CLIGameInstance.h"
#include "core/AppClock.h"
#include "engine/ResourceManager.h"
#include "platform/Random.h"
#include "tools/offscreen/OffscreenPictures.h"
#include "tools/offscreen/OffscreenTable.h"

namespace {

constexpr const char* kProgram = "play_pictures";
constexpr double kFrame = 1.0 / 60.0;
constexpr int kMaxFrames = 60 * 60 * 20;

bool playAndDraw(gfx::RenderDevice& device, const std::string& outDir) {
    gAppTime = 100.0;
    OffscreenTable table(device);
    CLIGameInstance& game = table.game;
    if (!table.build(kProgram, 4, GameType::Klondike)) {
        return false;
    }
    game.setState(GameState::Countdown);

    bool ok = true;
    bool dealDrawn = false, midDrawn = false;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (gAISolverManager != nullptr) {
            gAISolverManager->waitForIdle();
        }
        table.step(kFrame);
        if (!dealDrawn && game.getState() == GameState::Playing) {
            ok = table.draw(kProgram, outDir + "/play-deal.png") && ok;
            dealDrawn = true;
        }
        if (dealDrawn && !midDrawn && gAppTime.load() > 140.0 && !game.animatedMoves.empty()) {
            ok = table.draw(kProgram, outDir + "/play-midgame.png") && ok;
            midDrawn = true;
        }
        if (game.getState() == GameState::Over && game.endStage == 5) {
            // A moment on the results, then the picture.
            for (int more = 0; more < 60; ++more) {
                table.step(kFrame);
            }
            ok = table.draw(kProgram, outDir + "/play-over.png") && ok;
            std::printf("%s: game over after %d frames\n", kProgram, frame);
            return ok && dealDrawn;
        }
    }
    std::fprintf(stderr, "%s: no end within %d frames\n", kProgram, kMaxFrames);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    uint32_t seed = 5;
    if (!parsePictureOptions(kProgram, argc, argv, outDir, {numberOption("--seed", seed)},
                             "[--out DIR] [--seed N]")) {
        return 2;
    }
    auto device = openOffscreenDevice(kProgram, outDir);
    if (!device) {
        return 1;
    }
    plat::randomSeed(seed);
    loadTableResources(*device);
    createAISolverManager();
    if (gAISolverManager != nullptr) {
        gAISolverManager->setSleepFunction([](uint32_t) {});
    }

    const bool ok = playAndDraw(*device, outDir);
    destroyAISolverManager();
    gResourceManager.reset();
    return ok ? 0 : 1;
}
