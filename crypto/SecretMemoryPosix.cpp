#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "crypto/SecretMemorySystem.h"

namespace textmantle {
namespace {

// What this process has locked, kept within RLIMIT_MEMLOCK even where a privileged process
// could lock more: a text of hundreds of megabytes must not pin that much memory.
std::atomic<std::size_t> lockedBytes{0};

std::size_t LockLimit() noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_MEMLOCK, &limit) != 0) return 0;
  return limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1)
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

std::size_t PageSize() noexcept {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

void* MapPages(std::size_t bytes) noexcept {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : pages;
}

void UnmapPages(void* pages, std::size_t bytes) noexcept {
  munmap(pages, bytes);
}

void ExcludeFromDumps(void* pages, std::size_t bytes) noexcept {
#ifdef MADV_DONTDUMP
  madvise(pages, bytes, MADV_DONTDUMP);
#else
  static_cast<void>(pages);
  static_cast<void>(bytes);
#endif
}

// The exclusion is a property of the pages, gone with them.
void ForgetDumpExclusion(void*) noexcept {}

bool LockPages(void* pages, std::size_t bytes) noexcept {
  const std::size_t limit = LockLimit();
  std::size_t locked = lockedBytes.load();
  do {
    if (bytes > limit || locked > limit - bytes) return false;
  } while (!lockedBytes.compare_exchange_weak(locked, locked + bytes));
  if (mlock(pages, bytes) == 0) return true;
  lockedBytes -= bytes;
  return false;
}

void UnlockPages(void* pages, std::size_t bytes) noexcept {
  munlock(pages, bytes);
  lockedBytes -= bytes;
}

}  // namespace textmantle
