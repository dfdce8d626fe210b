#pragma once

#include <filesystem>

namespace textmantle {

struct ProgramFiles {
  std::filesystem::path settings;
  std::filesystem::path helpDocument;
};

// Where the program keeps its settings and finds its help document. Beside the executable,
// as its name with ".ini" and ".html" (".rtf" on Windows), for a program used from its own
// folder: the settings when that file exists (on Windows also when the folder is writable), the
// help document when it is there. Otherwise the settings go to the user's configuration folder
// (on Linux $XDG_CONFIG_HOME, by default ~/.config, then textmantle/textmantle.ini; on Windows
// the roaming application data) and the help document is the installed one in installedData.
ProgramFiles FindProgramFiles(const std::filesystem::path& executable,
                              const std::filesystem::path& installedData);

#ifndef _WIN32
// The user's configuration folder: $XDG_CONFIG_HOME, by default ~/.config.
std::filesystem::path UserConfigurationFolder();
#endif

}  // namespace textmantle
