#include "platform/AtomicFile.h"

#include <system_error>

#include "platform/AtomicFileSystem.h"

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

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path temporaryPath = path;
  temporaryPath += kAtomicWriteSuffix;
  TemporaryFile temporary(temporaryPath);
  WriteFileDurably(temporary.Path(), content);
  MoveOver(temporary.Path(), path);
  temporary.Release();
}

}  // namespace textmantle
