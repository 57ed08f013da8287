/*
 * Builds the game's per-user paths from the environment and the executable's own location. xdgDir
 * joins an XDG variable, or its fallback under HOME, with the application folder, and the public
 * functions add the file or subfolder on top.
 */
#include "platform/Places.h"

#include <unistd.h>

#include <cstdlib>

namespace plat {

namespace {
constexpr const char* kAppFolder = "trellane-tables";

std::string envOr(const char* name) {
    const char* value = std::getenv(name);
    // Only an absolute value counts; a relative or empty variable falls back to the default under
    // HOME.
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

std::string home() {
    const char* value = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    return (value != nullptr && value[0] != '\0') ? std::string(value) : std::string("/tmp");
}

std::string xdgDir(const char* variable, const char* fallbackUnderHome) {
    std::string base = envOr(variable);
    if (base.empty()) {
        base = home() + "/" + fallbackUnderHome;
    }
    return base + "/" + kAppFolder;
}
}  // namespace

std::string configDirectory() {
    return xdgDir("XDG_CONFIG_HOME", ".config");
}

std::string settingsFilePath() {
    return configDirectory() + "/settings";
}

std::string stateDirectory() {
    return xdgDir("XDG_STATE_HOME", ".local/state");
}

std::string dataWriteDirectory() {
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::string executableDirectory() {
    char buffer[4096];
    // readlink writes no terminator, so the string is built from n; when the link cannot be read,
    // the current directory stands in.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) {
        return ".";
    }
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string dataDirectory() {
    return executableDirectory() + "/data";
}

std::string mapLegacyPath(const std::string& path) {
    std::string p = path;
    for (char& c : p) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Example: "C:\Logs\a.txt" first becomes "C:/Logs/a.txt", then stateDirectory() +
    // "/Logs/a.txt"; paths on other drives keep only the slash conversion.
    if (p.size() >= 3 && (p[0] == 'c' || p[0] == 'C') && p[1] == ':' && p[2] == '/') {
        return stateDirectory() + "/" + p.substr(3);
    }
    return p;
}

}  // namespace plat
