#pragma once

// What finding the program's files asks of each system.

#include <filesystem>

namespace textmantle {

// Whether a program in folder keeps its settings there though no settings file exists yet.
// On Windows, when the folder is writable: a program unpacked into a folder of its own. Never
// on Linux, where a writable ~/.local/bin is shared by every program the user installed.
bool WritableFolderMeansPortableUse(const std::filesystem::path& folder);

// The help document's extension: a page for the web browser on Linux, where no word processor
// may be installed; the rich-text document on Windows, where WordPad or Word shows it.
extern const char kHelpExtension[];

// The user's settings file when the program does not keep its settings beside itself.
std::filesystem::path UserSettingsFile();

}  // namespace textmantle
