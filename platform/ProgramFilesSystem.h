#pragma once

// What finding the program's files asks of each system.

#include <filesystem>

namespace textmantle {

// Whether the program may create files in folder; asked of the file system itself, since
// permissions and access control lists decide it.
bool FolderIsWritable(const std::filesystem::path& folder);

// The user's settings file when the program's folder cannot take it.
std::filesystem::path UserSettingsFile();

}  // namespace textmantle
