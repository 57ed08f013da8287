#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/TempHome.h"

namespace {

// Waits until the file holds `text`, reading it again every 50 ms up to the
// deadline; false when the time ran out or the program ended first.
bool waitForText(const std::string& path, const std::string& text, pid_t program,
                 std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        if (readFileText(path).find(text) != std::string::npos) {
            return true;
        }
        int status = 0;
        if (::waitpid(program, &status, WNOHANG) == program) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The program itself, offscreen: it reaches the main menu and ends with
// status 0 when the desktop asks it to close.
TEST(ProgramGl, StartsToTheMainMenuAndClosesCleanly) {
    TempHome home;
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execl(TT_GAME_PROGRAM, TT_GAME_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string state = home.path() + "/state/trellane-tables/";
    const std::string log = state + "TrellaneLog1.txt";
    const bool reachedMenu = waitForText(log, "OVScreenManager::completeSwitch--> screen [1]",
                                         program, std::chrono::seconds(120));
    // A close request from the desktop (SDL turns it into the window's close).
    ::kill(program, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_TRUE(reachedMenu);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string eventLog = readFileText(state + "trellog.txt");
    EXPECT_NE(eventLog.find("Random seed: "), std::string::npos);
    EXPECT_NE(eventLog.find("GameApp::OneTimeSceneInit enter"), std::string::npos);
    EXPECT_NE(eventLog.find("GameApp::OneTimeSceneInit exit"), std::string::npos);
    EXPECT_NE(readFileText(log).find("Dumping Config Vals"), std::string::npos);
}

}  // namespace
