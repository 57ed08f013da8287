#pragma once

#include <string>

namespace plat {

/*
================================================================================
Places

Where the game keeps its files on a Linux desktop (XDG base directories; the
environment is read on every call so tests can point HOME and XDG_* at a
temporary directory):

  settings file        $XDG_CONFIG_HOME/trellane-tables/settings
  state directory      $XDG_STATE_HOME/trellane-tables/   (logs, trace)
  data-writing dir     $XDG_DATA_HOME/trellane-tables/    (high scores, news, shots)
  data directory       data/ beside the executable       (read-only game data)

Paths are UTF-8. mapLegacyPath() turns the fixed Windows paths the game names
its files by ("c:\TrellaneLog1.txt") into files of the state directory and turns
every other backslash into '/'.
================================================================================
*/
std::string configDirectory();
std::string settingsFilePath();
std::string stateDirectory();
std::string dataWriteDirectory();
std::string executableDirectory();
std::string dataDirectory();

std::string mapLegacyPath(const std::string& path);

}  // namespace plat
