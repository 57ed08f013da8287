/*
 * Creates a unique temporary directory, points HOME and the XDG config, state and data variables
 * inside it, and deletes the tree afterwards.
 */
#include "tests/support/TempHome.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempHome::TempHome() {
    std::string base = std::filesystem::temp_directory_path().string() + "/tt-test-XXXXXX";
    // mkdtemp fills in the XXXXXX of the buffer in place and returns null on failure.
    char* made = mkdtemp(base.data());
    root = made ? std::string(made) : std::string("/tmp");
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
}

TempHome::~TempHome() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
