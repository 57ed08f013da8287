#include "platform/ProgramLauncher.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace plat {

int startProgram(const std::vector<std::string>& arguments, int& error) {
    error = 0;
    if (arguments.empty() || arguments.front().empty()) {
        error = EINVAL;
        return -1;
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int result = ::posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        error = result;
        return -1;
    }
    return static_cast<int>(child);
}

int waitForProgram(int processId) {
    if (processId <= 0) {
        return -1;
    }
    int status = 0;
    pid_t done = -1;
    do {
        done = ::waitpid(static_cast<pid_t>(processId), &status, 0);
    } while (done < 0 && errno == EINTR);
    if (done < 0 || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

bool SpawnLauncher::launch(const std::vector<std::string>& arguments, int& error) {
    const int child = startProgram(arguments, error);
    if (child < 0) {
        return false;
    }
    // The program may outlive the game (a browser); the waiter only collects
    // its exit status, and ends with the program or with the game.
    try {
        std::thread([child] { waitForProgram(child); }).detach();
    } catch (const std::system_error&) {
        // Without a waiter the finished program stays a zombie until the game
        // ends; it was started all the same.
    }
    return true;
}

}  // namespace plat
