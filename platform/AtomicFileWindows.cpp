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

// A temporary name ends in this many hexadecimal digits.
constexpr std::size_t kTemporaryRandomLength = 8;

std::wstring RandomSuffix(std::random_device& random) {
  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring suffix;
  unsigned value = random();
  for (std::size_t digit = 0; digit < kTemporaryRandomLength; ++digit, value >>= 4) {
    suffix += kDigits[value & 0xF];
  }
  return suffix;
}

bool IsRandomCharacter(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f');
}

std::wstring WideInfix() {
  return std::wstring(kTemporaryInfix.begin(), kTemporaryInfix.end());
}

// Deletes a temporary file that a save killed before its rename left behind. A running save
// holds its file open without sharing, so opening it fails and it keeps its file; links and
// other reparse points are left alone.
void DeleteTemporaryIfAbandoned(const std::wstring& path) {
  const FileHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file.Get() == INVALID_HANDLE_VALUE) return;
  FILE_ATTRIBUTE_TAG_INFO attributes{};
  if (!GetFileInformationByHandleEx(file.Get(), FileAttributeTagInfo, &attributes,
                                    sizeof(attributes)) ||
      (attributes.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return;
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof(disposition));
}

void DeleteAbandonedTemporaries(const std::filesystem::path& target) {
  // The system narrows the listing to names that start with the target's; the check below
  // takes those of the exact pattern.
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW((target.native() + WideInfix() + L"*").c_str(), FindExInfoBasic, &found,
                       FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  const std::wstring targetName = target.filename().native();
  do {
    if (IsTemporaryNameOf<wchar_t>(found.cFileName, targetName, kTemporaryRandomLength,
                                   IsRandomCharacter)) {
      DeleteTemporaryIfAbandoned((target.parent_path() / found.cFileName).native());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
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
  DeleteAbandonedTemporaries(target);
  std::random_device random;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::wstring name = target.native() + WideInfix() + RandomSuffix(random);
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
