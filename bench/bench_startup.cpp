// How long the game takes from start to its first frame and to a main menu
// that takes input, and how much memory it holds at its peak, offscreen. One
// run per process: the figures are the first start's, as a player meets them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/OVConfig.h"
#include "engine/ResourceManager.h"
#include "screens/OVScreen.h"
#include "screens/OVScreenManager.h"

namespace {

// Peak resident memory in KiB ("VmHWM" of /proc/self/status); 0 when unknown.
double peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 16, '\n');
    }
    return 0;
}

void BM_StartToMainMenu(benchmark::State& state) {
    const auto home = std::filesystem::temp_directory_path() / "tt-bench-startup";
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        gResourceManager = std::make_unique<ResourceManager>();
        gResourceManager->setDirectories();
        gResourceManager->openResourceFile();
        gConfig.loadConfig();
        auto app = std::make_unique<GameApp>();
        if (app->create() < 0) {
            state.SkipWithError("the window or device could not be made");
            break;
        }
        double firstFrame = 0;
        double mainMenu = 0;
        for (int pass = 0; pass < 1000000 && app->runOnce(); ++pass) {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (firstFrame == 0 && app->getFramesDrawn() > 0) {
                firstFrame = elapsed;
            }
            OVScreenManager* root = app->getRootWidget();
            if (root && app->isInterfaceStarted() && root->getSwitchState() == eSwitchIdle &&
                root->getCurrentScreen() == root->getMainMenuScreen()) {
                mainMenu = elapsed;
                break;
            }
        }
        state.counters["first_frame_s"] = firstFrame;
        state.counters["main_menu_s"] = mainMenu;
        state.counters["peak_rss_MiB"] = peakResidentKiB() / 1024.0;
        app->requestQuit();
        while (app->runOnce()) {
        }
        app.reset();
        gResourceManager.reset();
    }
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_StartToMainMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
