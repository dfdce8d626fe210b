#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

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

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::path temporaryPath = path;
  temporaryPath += kAtomicWriteSuffix;
  TemporaryFile temporary(temporaryPath);

#ifdef _WIN32
  std::FILE* file = _wfopen(temporary.Path().c_str(), L"wb");
#else
  std::FILE* file = std::fopen(temporary.Path().c_str(), "wb");
#endif
  if (!file) ThrowErrno("cannot create " + temporary.Path().string());
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0;
#ifdef _WIN32
  const bool durable = written && _commit(_fileno(file)) == 0;
#else
  const bool durable = written && fsync(fileno(file)) == 0;
#endif
  const int writeError = errno;
  if (std::fclose(file) != 0 || !durable) {
    errno = durable ? errno : writeError;
    ThrowErrno("cannot write " + temporary.Path().string());
  }

  std::error_code error;
  std::filesystem::rename(temporary.Path(), path, error);
  if (error) throw std::system_error(error, "cannot replace " + path.string());
  temporary.Release();
}

}  // namespace textmantle
