#pragma once

#include <string>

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
    std::string root;
    std::string savedHome, savedConfig, savedState, savedData;
};

// Reads a whole file as bytes in a string; empty when it cannot be read.
std::string readFileText(const std::string& path);
