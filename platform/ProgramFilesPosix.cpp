#include <unistd.h>

#include <cstdlib>

#include "platform/ProgramFilesSystem.h"

namespace textmantle {

bool FolderIsWritable(const std::filesystem::path& folder) {
  return access(folder.c_str(), W_OK) == 0;
}

std::filesystem::path UserSettingsFile() {
  std::filesystem::path configuration;
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome) {
    configuration = configHome;
  } else {
    const char* home = std::getenv("HOME");
    configuration = std::filesystem::path(home ? home : ".") / ".config";
  }
  return configuration / "textmantle" / "textmantle.ini";
}

}  // namespace textmantle
