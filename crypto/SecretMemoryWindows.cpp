#include <windows.h>

#include "crypto/SecretMemorySystem.h"

namespace textmantle {

std::size_t PageSize() noexcept {
  static const std::size_t page = [] {
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return static_cast<std::size_t>(info.dwPageSize);
  }();
  return page;
}

void* MapPages(std::size_t bytes) noexcept {
  return VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void UnmapPages(void* pages, std::size_t) noexcept {
  VirtualFree(pages, 0, MEM_RELEASE);
}

// Windows Error Reporting keeps only a handful of excluded blocks per process: too few for
// every secret, so dumps are not shaped here.
void ExcludeFromDumps(void*, std::size_t) noexcept {}

// The system keeps locked pages within the process's minimum working set and refuses beyond.
bool LockPages(void* pages, std::size_t bytes) noexcept {
  return VirtualLock(pages, bytes) != 0;
}

void UnlockPages(void* pages, std::size_t bytes) noexcept {
  VirtualUnlock(pages, bytes);
}

}  // namespace textmantle
