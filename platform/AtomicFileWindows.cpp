#include <windows.h>

#include <algorithm>
#include <random>
#include <string>
#include <system_error>

#include "platform/AtomicFileSystem.h"

namespace textmantle {
namespace {

// Names already taken are tried again with new random digits; this many are plenty.
constexpr int kNameAttempts = 100;

[[noreturn]] void ThrowError(DWORD error) {
  throw std::system_error(static_cast<int>(error), std::system_category());
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

std::wstring RandomSuffix(std::random_device& random) {
  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring suffix;
  unsigned value = random();
  for (int digit = 0; digit < 8; ++digit, value >>= 4) suffix += kDigits[value & 0xF];
  return suffix;
}

// Writes all of content and flushes it; the system's error code otherwise.
DWORD WriteDurably(HANDLE file, std::string_view content) {
  while (!content.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, content.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    content.remove_prefix(written);
  }
  return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

std::filesystem::path WriteFileBeside(const std::filesystem::path& target,
                                      std::string_view content) {
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::wstring name = target.native() + L".textmantle-" + RandomSuffix(random);
    // CREATE_NEW fails on any existing name, links included: nothing is written through one.
    DWORD error = ERROR_SUCCESS;
    {
      const FileHandle file(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
      if (file.Get() == INVALID_HANDLE_VALUE) {
        error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        ThrowError(error);
      }
      error = WriteDurably(file.Get(), content);
    }
    if (error != ERROR_SUCCESS) {
      DeleteFileW(name.c_str());
      ThrowError(error);
    }
    return name;
  }
  ThrowError(ERROR_FILE_EXISTS);
}

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowError(GetLastError());
  }
}

}  // namespace textmantle
