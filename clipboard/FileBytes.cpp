/*
 * Loads a file in one read of the size found beforehand. Type and size are settled through the
 * file system first, so a directory, a pipe or an oversized file is refused without being opened.
 */
#include "clipboard/FileBytes.h"

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "text/PathText.h"

namespace textmantle {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void FailToRead(const fs::path& path, const std::string& reason) {
  throw std::runtime_error("Cannot read '" + PathToUtf8(path) + "': " + reason);
}

// The stream classes leave the reason of a failure in errno.
std::string ErrnoReason(int error, const char* otherwise) {
  return error != 0 ? std::generic_category().message(error) : otherwise;
}

}  // namespace

std::vector<std::uint8_t> ReadFileBytes(const fs::path& path, std::uintmax_t maxSize) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) FailToRead(path, error.message());
  if (!fs::is_regular_file(status)) FailToRead(path, "it is not a regular file");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) FailToRead(path, error.message());
  if (size > maxSize) {
    FailToRead(path, "it is " + std::to_string(size) + " bytes long, more than " +
                         std::to_string(maxSize));
  }

  // Cleared so that an error left by an earlier call is not given as the reason this open failed.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) FailToRead(path, ErrnoReason(errno, "it cannot be opened"));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The file may change after its size was taken: 80 bytes read where 100 were expected is a
  // failure, while bytes added since are not read.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) {
    FailToRead(path, "it became shorter while it was read");
  }
  return bytes;
}

}  // namespace textmantle
