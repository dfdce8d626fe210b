#include "platform/ProgramFiles.h"

#include <unistd.h>

#include <cstdlib>

namespace textmantle {
namespace {

std::filesystem::path ConfigurationFolder() {
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome) {
    return configHome;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".config";
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

ProgramFiles FindProgramFiles(const std::filesystem::path& executable,
                              const std::filesystem::path& installedData) {
  ProgramFiles files;
  std::filesystem::path besideSettings = executable;
  besideSettings.replace_extension(".ini");
  const std::filesystem::path folder = executable.parent_path();
  if (Exists(besideSettings) || access(folder.c_str(), W_OK) == 0) {
    files.settings = besideSettings;
  } else {
    files.settings = ConfigurationFolder() / "textmantle" / "textmantle.ini";
  }
  std::filesystem::path besideHelp = executable;
  besideHelp.replace_extension(".rtf");
  files.helpDocument = Exists(besideHelp) ? besideHelp : installedData / "textmantle.rtf";
  return files;
}

}  // namespace textmantle
