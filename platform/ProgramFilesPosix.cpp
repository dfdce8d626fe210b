#include <cstdlib>

#include "platform/ProgramFiles.h"
#include "platform/ProgramFilesSystem.h"

namespace textmantle {

const char kHelpExtension[] = ".html";

bool WritableFolderMeansPortableUse(const std::filesystem::path&) {
  return false;
}

std::filesystem::path UserConfigurationFolder() {
  // A relative path there is not valid, and is ignored as an unset one is.
  if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome == '/') {
    return configHome;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".config";
}

std::filesystem::path UserSettingsFile() {
  return UserConfigurationFolder() / "textmantle" / "textmantle.ini";
}

}  // namespace textmantle
