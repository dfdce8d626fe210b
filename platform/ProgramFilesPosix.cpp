#include <cstdlib>

#include "platform/ProgramFilesSystem.h"

namespace textmantle {

bool WritableFolderMeansPortableUse(const std::filesystem::path&) {
  return false;
}

std::filesystem::path UserSettingsFile() {
  std::filesystem::path configuration;
  // A relative path there is not valid, and is ignored as an unset one is.
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/') {
    configuration = configHome;
  } else {
    const char* home = std::getenv("HOME");
    configuration = std::filesystem::path(home ? home : ".") / ".config";
  }
  return configuration / "textmantle" / "textmantle.ini";
}

}  // namespace textmantle
