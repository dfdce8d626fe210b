#pragma once

// The steps of an atomic write that each system does its own way.

#include <filesystem>
#include <string_view>

namespace textmantle {

// Creates a file that did not exist before, under a name nobody can foresee in the folder of
// target, never through a link; gives it target's permissions (the owner's alone when target
// is no regular file), writes content and flushes it to the disk. Returns its path. Throws
// std::system_error, and then leaves nothing behind. Where the system allows, removes first the
// temporary files of earlier saves of target that were killed before their rename.
std::filesystem::path WriteFileBeside(const std::filesystem::path& target,
                                      std::string_view content);

// Puts the file from in the place of to in one step, replacing it, durably. Throws
// std::system_error.
void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace textmantle
