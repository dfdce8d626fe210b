#pragma once

#include <filesystem>
#include <string_view>

namespace textmantle {

// Added to the target's name to name the temporary file beside it.
inline constexpr std::string_view kAtomicWriteSuffix = ".textmantle-saving";

// Writes content to path through a temporary file in the same folder, flushed to the disk
// and then renamed over path, so that path holds either its old content or the whole new
// one, never a part. Throws std::system_error; the temporary file is gone then.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace textmantle
