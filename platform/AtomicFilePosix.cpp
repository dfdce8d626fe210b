#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/AtomicFileSystem.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

[[noreturn]] void ThrowErrno(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

void WriteFileDurably(const std::filesystem::path& path, std::string_view content) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) ThrowErrno(errno, "cannot create " + PathToUtf8(path));
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() &&
                       std::fflush(file) == 0;
  const bool durable = written && fsync(fileno(file)) == 0;
  const int writeError = errno;
  if (std::fclose(file) != 0 || !durable) {
    ThrowErrno(durable ? errno : writeError, "cannot write " + PathToUtf8(path));
  }
}

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (error) throw std::system_error(error, "cannot replace " + PathToUtf8(to));
}

}  // namespace textmantle
