#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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

// The old file's permissions; a link is not the old file, whatever it points to.
mode_t ModeFor(const std::filesystem::path& target) {
  struct stat old {};
  return lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 0777)
                                                                  : kNewFileMode;
}

// mkostemp puts six letters or digits in the place of the X's.
constexpr std::size_t kTemporaryRandomLength = 6;

bool IsRandomCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Removes a temporary file that a save killed before its rename left behind. A save holds a
// lock on its temporary file while it writes, so one still running keeps its own; only the
// user's own regular files are touched.
void RemoveTemporaryIfAbandoned(int folder, const char* name) {
  const int file = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat status {};
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
      flock(file, LOCK_EX | LOCK_NB) == 0) {
    unlinkat(folder, name, 0);
  }
  close(file);
}

void RemoveAbandonedTemporaries(const std::filesystem::path& target) {
  const std::filesystem::path folderPath =
      target.parent_path().empty() ? "." : target.parent_path();
  DIR* folder = opendir(folderPath.c_str());
  if (folder == nullptr) return;
  const std::string targetName = target.filename().native();
  while (const dirent* entry = readdir(folder)) {
    if (IsTemporaryNameOf<char>(entry->d_name, targetName, kTemporaryRandomLength,
                                IsRandomCharacter)) {
      RemoveTemporaryIfAbandoned(dirfd(folder), entry->d_name);
    }
  }
  closedir(folder);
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
  RemoveAbandonedTemporaries(target);
  // mkostemp creates with O_CREAT|O_EXCL: a link planted under the name is never followed.
  std::string name =
      target.native() + std::string(kTemporaryInfix) + std::string(kTemporaryRandomLength, 'X');
  const int file = mkostemp(name.data(), O_CLOEXEC);
  if (file < 0) ThrowErrno(errno);
  // Held while the file is written, the slow part: it tells another save of the same file
  // that this one is not abandoned.
  const bool durable = flock(file, LOCK_EX) == 0 && fchmod(file, mode) == 0 &&
                       WriteAll(file, content) && fsync(file) == 0;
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

}  // namespace textmantle
