#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle {

// The settings file is there but is no file of settings to read: not a regular file (a FIFO
// would block the start for good), too large, or unreadable. The message names it.
class EIniRead : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file could not be written; the message names it and the old file is whole.
class EIniWrite : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An INI file read and written as the Windows private-profile services do: sections in
// square brackets, key=value lines, section and key names matched without regard to case, a
// value enclosed in quotation marks read without them, at most 2047 characters of a value.
// Writing a key replaces its line or adds it to its section and leaves every other line,
// comments included, as it was. Texts are 8-bit.
class IniFile {
 public:
  static constexpr std::size_t kMaxValueLength = 2047;
  // No settings file of this program comes near: a larger one is not read at all.
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 20;

  // Reads the file; a missing file reads as empty. Throws EIniRead when something is there
  // but is no regular file of at most kMaxFileSize, or cannot be read.
  explicit IniFile(std::filesystem::path path);
  // No file: every read gives its default.
  IniFile() = default;

  // Whether the file is there and its owner has taken away its own right to write it.
  static bool IsReadOnly(const std::filesystem::path& path);

  const std::filesystem::path& Path() const { return path_; }

  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const;
  // Decimal, or hexadecimal after "0x" or "0X"; anything else, or a value beyond 32 bits,
  // gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);

  // Writes the whole file through a temporary file in the same folder that replaces it only
  // when complete, so a failed write leaves the old file whole. Throws EIniWrite
  // "Unable to write to <full path>: <reason>".
  void Save() const;

 private:
  struct Location {
    std::size_t sectionLine;  // the line of the section header
    std::optional<std::size_t> keyLine;
  };
  std::optional<Location> Find(std::string_view section, std::string_view key) const;

  std::filesystem::path path_;
  std::vector<std::string> lines_;  // without their line breaks
  std::string lineBreak_ = "\n";
};

}  // namespace textmantle
