#pragma once

// The user's terminal (the console on Windows), environment and key files, as the key sources
// need them, and what the text commands need to know of standard input and of text files.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "crypto/SecureWipe.h"

namespace textmantle::cli {

class Terminal {
 public:
  // Null when the process has no terminal to ask on.
  static std::unique_ptr<Terminal> Open();

  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal();

  enum class Answer { kLine, kNoLine, kTooLong };

  // Shows the prompt and reads one line without echo, as UTF-8 and without its line break.
  Answer ReadHidden(std::string_view prompt, SecretString::Text& line, std::size_t maxBytes);

 private:
  struct Device;
  explicit Terminal(std::unique_ptr<Device> device);

  std::unique_ptr<Device> device_;
};

// The variable's value as UTF-8; false when it is not set or empty.
bool ReadEnvironment(const char* name, SecretString::Text& value);

// Reads what the file at path gives until its end, at most size bytes, into buffer: a regular
// file, a pipe, a FIFO or a device alike. Returns the count of bytes read. A pipe that nobody
// writes to for wait ends with std::errc::timed_out. Throws std::system_error.
std::size_t ReadStream(const std::filesystem::path& path, char* buffer, std::size_t size,
                       std::chrono::milliseconds wait);

// Standard input is a regular file, which can be read again from where it started.
bool StandardInputIsFile();

// The line break of the platform's text files: LF, or CR LF on Windows.
std::string_view PlatformLineBreak();

}  // namespace textmantle::cli
