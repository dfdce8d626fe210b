#include "platform/linux/InstanceLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace textmantle {
namespace {

class LockedFile final : public InstanceLock {
 public:
  // descriptor is -1 when there is nothing to hold.
  explicit LockedFile(int descriptor) : descriptor_(descriptor) {}
  ~LockedFile() override {
    if (descriptor_ >= 0) close(descriptor_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

 private:
  int descriptor_;
};

}  // namespace

std::filesystem::path InstanceLockPath(std::string_view name) {
  std::string fileName(name);
  std::replace(fileName.begin(), fileName.end(), '/', '_');
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  if (runtime != nullptr && *runtime != '\0' && std::filesystem::is_directory(runtime, error)) {
    return std::filesystem::path(runtime) / ("textmantle-" + fileName + ".lock");
  }
  return std::filesystem::path("/tmp") /
         ("textmantle-" + std::to_string(getuid()) + "-" + fileName + ".lock");
}

std::unique_ptr<InstanceLock> LockInstanceFile(const std::filesystem::path& path) {
  // Not inherited: a program started from here must not keep the lock after Textmantle ends.
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  // A file that cannot be made (a folder without write permission, a file of another user)
  // must not keep the program from starting: it runs without the guard.
  if (descriptor < 0) return std::make_unique<LockedFile>(-1);
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int reason = errno;
    close(descriptor);
    if (reason == EWOULDBLOCK) return nullptr;
    return std::make_unique<LockedFile>(-1);
  }
  return std::make_unique<LockedFile>(descriptor);
}

}  // namespace textmantle
