// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/ProgramFilesSystem.h"

namespace textmantle {

const char kHelpExtension[] = ".rtf";

// Access control lists decide whether the folder is writable, and no API answers for them
// simply: try it.
bool WritableFolderMeansPortableUse(const std::filesystem::path& folder) {
  const std::filesystem::path probe =
      folder / (L".textmantle-write-test-" + std::to_wstring(GetCurrentProcessId()));
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::filesystem::path UserSettingsFile() {
  PWSTR folder = nullptr;
  std::filesystem::path roaming;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder))) {
    roaming = folder;
  }
  CoTaskMemFree(folder);
  return roaming / L"Textmantle" / L"textmantle.ini";
}

}  // namespace textmantle
