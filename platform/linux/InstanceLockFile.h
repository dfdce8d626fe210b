#pragma once

// The single-instance lock as a file locked with flock: the system releases it when the
// process ends, however it ends.

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/ProcessService.h"

namespace textmantle {

// In $XDG_RUNTIME_DIR, or else a file of the user's own in /tmp.
std::filesystem::path InstanceLockPath(std::string_view name);

// The lock on the file, or nullptr when another process holds it.
std::unique_ptr<InstanceLock> LockInstanceFile(const std::filesystem::path& path);

}  // namespace textmantle
