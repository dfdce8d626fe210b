#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace textmantle {

// A file could not be written. The message names the file the caller chose, as a full path,
// and gives the system's reason; never the temporary file.
class EFileWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes content to path through a new temporary file in the same folder, flushed to the disk
// and then renamed over path, so that path holds either its old content or the whole new
// one, never a part. The new file gets the old file's permissions, or the owner's alone when
// path did not exist. Throws EFileWrite "Unable to write to <full path>: <reason>"; the
// temporary file is gone then.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

}  // namespace textmantle
