// demo_pictures: the game as a player meets it, offscreen. It runs the
// program's own start, main loop and teardown (runProgram) with an
// application that is the game's own plus a player at the window (DemoPlayer)
// who answers every frame with SDL input events: through the loading screen
// and the startup screen to the main menu, "Play Trellane" and its play
// button, the quick game against the computer players with the local seat
// played by mouse, F11, and the desktop's close request. It writes
//   demo-loading.png   the loading screen
//   demo-menu.png      the main menu
//   demo-game.png      the game screen with cards in flight, when F11 is pressed
//   demo-results.png   the results at the end of the game (not with --short)
// and checks the screenshot file against its frame, the exit status and the
// start-up lines of the logs. Exit status 0 when all of it held.
//
//   demo_pictures [--out DIR] [--short] [--seed N]
//
// --short closes after a few moves and the screenshot instead of playing the
// game to its end. --tutorial TYPE chooses that game type from the main menu
// and runs its whole tutorial from the game screen's Tutorial button instead
// of playing (with --short: its first lesson); it writes
//   tutorial-TYPE.png  the first lesson running, its goal and labels shown
// The program sits beside the data directory (bin/); the pictures go to
// ../pictures unless --out names another folder (a relative one is taken
// from the folder the command runs in), the game's settings, logs and
// screenshot to a fresh demo-home/ beside them.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "app/ProgramEntry.h"
#include "platform/Random.h"
#include "tools/demopictures/DemoPlayer.h"
#include "tools/offscreen/OffscreenPictures.h"

namespace {

constexpr const char* kProgram = "demo_pictures";

// The game's own application with the player looking on after each step.
class DemoApp : public GameApp {
public:
    DemoApp(DemoPlayer& demoPlayer, uint32_t seed) : player(demoPlayer) {
        // The program seeded from the clock; the demonstration deals the same
        // cards every run.
        plat::randomSeed(seed);
    }
    int32_t frameMove() override {
        const int32_t result = GameApp::frameMove();
        player.afterFrameMove(*this);
        return result;
    }
    int32_t render() override {
        const int32_t result = GameApp::render();
        player.afterRender(*this);
        return result;
    }

private:
    DemoPlayer& player;
};

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool holds(const std::filesystem::path& path, const char* line) {
    if (readText(path).find(line) != std::string::npos) {
        return true;
    }
    std::fprintf(stderr, "%s: %s does not hold \"%s\"\n", kProgram, path.c_str(), line);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    DemoOptions options;
    const std::vector<PictureOption> own{
        flagOption("--short", options.shortRun),
        {"--tutorial", true,
         [&options](const char* value) {
             if (!DemoPlayer::knowsTutorial(value)) {
                 return false;
             }
             options.tutorial = value;
             return true;
         }},
        numberOption("--seed", options.seed),
    };
    if (!parsePictureOptions(kProgram, argc, argv, options.pictureDir, own,
                             "[--out DIR] [--short] [--seed N]\n"
                             "       [--tutorial klondike|freecell|thirteen|golf|speedfrog]")) {
        return 2;
    }

    // A first start: no settings, logs or scores from an earlier run.
    const std::filesystem::path home =
        std::filesystem::path(options.pictureDir) /
        ((options.shortRun ? "demo-home-short" : "demo-home") +
         (options.tutorial.empty() ? std::string() : "-tutorial-" + options.tutorial));
    std::error_code error;
    std::filesystem::remove_all(home, error);
    std::filesystem::create_directories(home, error);
    std::filesystem::create_directories(options.pictureDir, error);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    // No display is needed, and a desktop's own pointer must not take part.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    DemoPlayer player(options);
    const int status =
        runProgram([&player, &options] { return std::make_unique<DemoApp>(player, options.seed); });

    bool ok = player.completed() && player.failures().empty();
    for (const std::string& line : player.failures()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, line.c_str());
    }
    if (!player.completed()) {
        std::fprintf(stderr, "%s: the run ended before its last step\n", kProgram);
    }
    if (status != 0) {
        std::fprintf(stderr, "%s: the program ended with status %d\n", kProgram, status);
        ok = false;
    }
    const std::filesystem::path state = home / "state" / "trellane-tables";
    ok = holds(state / "trellog.txt", "Random seed: ") && ok;
    ok = holds(state / "trellog.txt", "GameApp::OneTimeSceneInit exit") && ok;
    ok = holds(state / "TrellaneLog1.txt", "Dumping Config Vals") && ok;

    const DemoPlayer::Summary s = player.summary();
    std::printf(
        "%s: %d presses on cards, %d lifted, %d carried to a foundation, %d played by a double "
        "click (%d double clicks played nothing), %d stock clicks, %d lost presses; exit status "
        "%d; %s\n",
        kProgram, s.presses, s.lifts, s.drops, s.doubleClicks, s.idleDoubleClicks, s.stockClicks,
        s.lostPresses, status, ok && s.lostPresses == 0 ? "passed" : "FAILED");
    // Every press on a card lifts it, however slow the frames: a press that
    // lifted nothing is a click the game lost.
    if (s.lostPresses > 0) {
        ok = false;
    }
    return ok ? 0 : 1;
}
