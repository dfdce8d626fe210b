/*
 * Chooses the settings path and the help path independently, each time preferring a file named
 * after the executable in its own folder.
 */
#include "platform/ProgramFiles.h"

#include <string>

#include "platform/ProgramFilesSystem.h"

namespace textmantle {
namespace {

bool Exists(const std::filesystem::path& path) {
  // With an error code passed in, a failed check counts as absent instead of throwing.
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace

ProgramFiles FindProgramFiles(const std::filesystem::path& executable,
                              const std::filesystem::path& installedData) {
  ProgramFiles files;
  std::filesystem::path besideSettings = executable;
  besideSettings.replace_extension(".ini");
  // The existence test comes first because the folder test may create a probe file.
  if (Exists(besideSettings) || WritableFolderMeansPortableUse(executable.parent_path())) {
    files.settings = besideSettings;
  } else {
    files.settings = UserSettingsFile();
  }
  std::filesystem::path besideHelp = executable;
  besideHelp.replace_extension(kHelpExtension);
  // The installed path is returned without checking that it exists.
  files.helpDocument = Exists(besideHelp)
                           ? besideHelp
                           : installedData / ("textmantle" + std::string(kHelpExtension));
  return files;
}

}  // namespace textmantle
