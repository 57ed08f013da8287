#include "tests/support/TempHome.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string getEnv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string("\x01");
}
void restoreEnv(const char* name, const std::string& value) {
    if (value == "\x01") {
        unsetenv(name);
    } else {
        setenv(name, value.c_str(), 1);
    }
}
}  // namespace

TempHome::TempHome() {
    savedHome = getEnv("HOME");
    savedConfig = getEnv("XDG_CONFIG_HOME");
    savedState = getEnv("XDG_STATE_HOME");
    savedData = getEnv("XDG_DATA_HOME");
    std::string base = std::filesystem::temp_directory_path().string() + "/tt-test-XXXXXX";
    char* made = mkdtemp(base.data());
    root = made ? std::string(made) : std::string("/tmp");
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
}

TempHome::~TempHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    restoreEnv("HOME", savedHome);
    restoreEnv("XDG_CONFIG_HOME", savedConfig);
    restoreEnv("XDG_STATE_HOME", savedState);
    restoreEnv("XDG_DATA_HOME", savedData);
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
