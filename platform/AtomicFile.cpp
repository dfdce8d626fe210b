#include "platform/AtomicFile.h"

#include <system_error>

#include "platform/AtomicFileSystem.h"
#include "platform/SystemErrorText.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

// Removes the temporary file unless the rename has taken it.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  const std::filesystem::path& Path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::filesystem::path path_;
};

// The user may have typed a relative name; the message says which file was meant.
std::filesystem::path FullPath(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  try {
    TemporaryFile temporary(WriteFileBeside(path, content));
    MoveOver(temporary.Path(), path);
    temporary.Release();
  } catch (const std::system_error& error) {
    throw EFileWrite("Unable to write to " + PathToUtf8(FullPath(path)) + ": " +
                     SystemErrorText(error.code()));
  }
}

}  // namespace textmantle
