#pragma once

#include <string>

#include "tests/support/SavedEnvironment.h"

// Points HOME and the XDG directories at a fresh temporary directory for the
// life of the object, and removes it afterwards, so tests never touch the
// user's real settings, logs or scores.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& path() const { return root; }

private:
    // Put back after the directory is gone.
    SavedEnvironmentVariable savedHome{"HOME"}, savedConfig{"XDG_CONFIG_HOME"},
        savedState{"XDG_STATE_HOME"}, savedData{"XDG_DATA_HOME"};
    std::string root;
};

// Reads a whole file as bytes in a string; empty when it cannot be read.
std::string readFileText(const std::string& path);
