#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/AtomicFileSystem.h"

namespace textmantle {
namespace {

[[noreturn]] void ThrowErrno(int error) {
  throw std::system_error(error, std::generic_category());
}

// Clipboard files and settings are for their owner only, whatever the umask allows.
constexpr mode_t kNewFileMode = 0600;

mode_t ModeFor(const std::filesystem::path& target) {
  struct stat old {};
  return stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 0777)
                                                                 : kNewFileMode;
}

bool WriteAll(int file, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = write(file, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::filesystem::path WriteFileBeside(const std::filesystem::path& target,
                                      std::string_view content) {
  const mode_t mode = ModeFor(target);
  // mkostemp creates with O_CREAT|O_EXCL: a link planted under the name is never followed.
  std::string name = target.native() + ".textmantle-XXXXXX";
  const int file = mkostemp(name.data(), O_CLOEXEC);
  if (file < 0) ThrowErrno(errno);
  const bool durable = fchmod(file, mode) == 0 && WriteAll(file, content) && fsync(file) == 0;
  const int error = errno;
  if (close(file) != 0 || !durable) {
    const int reported = durable ? errno : error;
    unlink(name.c_str());
    ThrowErrno(reported);
  }
  return name;
}

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (rename(from.c_str(), to.c_str()) != 0) ThrowErrno(errno);
  // The new name lasts a crash only once its folder is on the disk too. The file is in place
  // by now, so a folder that refuses (not readable, or a file system without folder sync)
  // does not make the write a failure.
  const std::filesystem::path folder = to.parent_path().empty() ? "." : to.parent_path();
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
}

std::string SystemErrorText(const std::error_code& error) {
  return error.message();
}

}  // namespace textmantle
