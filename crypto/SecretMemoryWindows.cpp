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

namespace {

using AnyFunction = void (*)();

// Windows 10 1703 and later have the dump exclusions; looked up, so that the program still
// starts on older systems.
AnyFunction KernelFunction(const char* name) noexcept {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel == nullptr ? nullptr
                           : reinterpret_cast<AnyFunction>(GetProcAddress(kernel, name));
}

}  // namespace

// Windows Error Reporting takes a limited number of excluded blocks per process: the secrets
// beyond it, and all of them on older systems, stay in its reports.
void ExcludeFromDumps(void* pages, std::size_t bytes) noexcept {
  using Exclude = HRESULT(WINAPI*)(const void*, DWORD);
  static const auto exclude =
      reinterpret_cast<Exclude>(KernelFunction("WerRegisterExcludedMemoryBlock"));
  if (exclude != nullptr && bytes <= MAXDWORD) exclude(pages, static_cast<DWORD>(bytes));
}

void ForgetDumpExclusion(void* pages) noexcept {
  using Forget = HRESULT(WINAPI*)(const void*);
  static const auto forget =
      reinterpret_cast<Forget>(KernelFunction("WerUnregisterExcludedMemoryBlock"));
  // A block that did not fit in the list is simply not found.
  if (forget != nullptr) forget(pages);
}

// The system keeps locked pages within the process's minimum working set and refuses beyond.
bool LockPages(void* pages, std::size_t bytes) noexcept {
  return VirtualLock(pages, bytes) != 0;
}

void UnlockPages(void* pages, std::size_t bytes) noexcept {
  VirtualUnlock(pages, bytes);
}

}  // namespace textmantle
