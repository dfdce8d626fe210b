#include <windows.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/AtomicFileSystem.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

[[noreturn]] void ThrowLastError(const std::string& what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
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

}  // namespace

void WriteFileDurably(const std::filesystem::path& path, std::string_view content) {
  const FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) ThrowLastError("cannot create " + PathToUtf8(path));
  while (!content.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file.Get(), content.data(), chunk, &written, nullptr) || written == 0) {
      ThrowLastError("cannot write " + PathToUtf8(path));
    }
    content.remove_prefix(written);
  }
  if (!FlushFileBuffers(file.Get())) ThrowLastError("cannot write " + PathToUtf8(path));
}

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ThrowLastError("cannot replace " + PathToUtf8(to));
  }
}

}  // namespace textmantle
