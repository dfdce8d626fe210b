#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <system_error>

#include "cli/Terminal.h"
#include "crypto/SecureWipe.h"
#include "text/Utf.h"

namespace textmantle::cli {
namespace {

// The console's input mode from before echo was turned off, for Ctrl+C to restore it.
HANDLE g_input = INVALID_HANDLE_VALUE;
DWORD g_savedMode = 0;

BOOL WINAPI RestoreConsoleMode(DWORD) {
  SetConsoleMode(g_input, g_savedMode);
  return FALSE;  // the default handler ends the process
}

// Turns echo off for its lifetime.
class EchoOff {
 public:
  explicit EchoOff(HANDLE input) {
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) return;
    g_input = input;
    g_savedMode = mode;
    SetConsoleCtrlHandler(RestoreConsoleMode, TRUE);
    SetConsoleMode(input, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                              ENABLE_PROCESSED_INPUT);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (g_input == INVALID_HANDLE_VALUE) return;
    SetConsoleMode(g_input, g_savedMode);
    SetConsoleCtrlHandler(RestoreConsoleMode, FALSE);
    g_input = INVALID_HANDLE_VALUE;
  }
};

void Write(HANDLE output, std::u16string_view text) {
  DWORD written = 0;
  WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

HANDLE OpenConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

struct Terminal::Device {
  HANDLE input;
  HANDLE output;
};

std::unique_ptr<Terminal> Terminal::Open() {
  const HANDLE input = OpenConsole(L"CONIN$");
  const HANDLE output = OpenConsole(L"CONOUT$");
  DWORD mode = 0;
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(input, &mode)) {
    if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    return nullptr;
  }
  return std::unique_ptr<Terminal>(new Terminal(std::make_unique<Device>(Device{input, output})));
}

Terminal::Terminal(std::unique_ptr<Device> device) : device_(std::move(device)) {}

Terminal::~Terminal() {
  CloseHandle(device_->input);
  CloseHandle(device_->output);
}

Terminal::Answer Terminal::ReadHidden(std::string_view prompt, SecretString::Text& line,
                                      std::size_t maxBytes) {
  const EchoOff echoOff(device_->input);  // before the prompt, as on a terminal
  Write(device_->output, Utf8ToUtf16(prompt));
  std::u16string typed;
  typed.reserve(maxBytes + 2);
  char16_t buffer[256];
  DWORD count = 0;
  Answer answer = Answer::kNoLine;
  bool tooLong = false;
  while (ReadConsoleW(device_->input, buffer, static_cast<DWORD>(std::size(buffer)), &count,
                      nullptr) &&
         count > 0) {
    const std::u16string_view piece(buffer, count);
    // More UTF-16 units than bytes allowed is too long in UTF-8 too; the rest of the line is
    // read but not kept, so the reserved buffer never moves.
    tooLong = tooLong || typed.size() + piece.size() > typed.capacity();
    if (!tooLong) typed.append(piece);
    if (piece.ends_with(u'\n')) {
      answer = Answer::kLine;
      break;
    }
  }
  if (typed.ends_with(u'\n')) typed.pop_back();
  if (typed.ends_with(u'\r')) typed.pop_back();
  SecureZero(buffer, sizeof buffer);
  Write(device_->output, u"\r\n");  // the Enter the user typed, which echo did not show
  if (answer == Answer::kLine && tooLong) answer = Answer::kTooLong;
  if (answer == Answer::kLine) {
    std::string utf8 = Utf16ToUtf8(typed);
    if (utf8.size() > maxBytes) {
      answer = Answer::kTooLong;
    } else {
      line.assign(utf8);
    }
    SecureZero(utf8.data(), utf8.capacity());
  }
  SecureZero(typed.data(), typed.size() * sizeof(char16_t));
  return answer;
}

// Key files on Windows are files: shells there make no FIFOs or descriptor paths, so there is
// no writer to wait for.
std::size_t ReadStream(const std::filesystem::path& path, char* buffer, std::size_t size,
                       std::chrono::milliseconds) {
  if (std::filesystem::is_directory(path)) {
    throw std::system_error(std::make_error_code(std::errc::is_a_directory));
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::system_error(errno != 0 ? errno : ENOENT, std::generic_category());
  file.read(buffer, static_cast<std::streamsize>(size));
  if (file.bad()) throw std::system_error(std::make_error_code(std::errc::io_error));
  return static_cast<std::size_t>(file.gcount());
}

bool ReadEnvironment(const char* name, SecretString::Text& value) {
  const std::u16string wideName = Utf8ToUtf16(name);
  const wchar_t* variable = _wgetenv(reinterpret_cast<const wchar_t*>(wideName.c_str()));
  if (!variable || !*variable) return false;
  std::string utf8 = Utf16ToUtf8(reinterpret_cast<const char16_t*>(variable));
  value.assign(utf8);
  SecureZero(utf8.data(), utf8.capacity());
  return true;
}

bool StandardInputIsFile() {
  return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
}

std::string_view PlatformLineBreak() {
  return "\r\n";
}

}  // namespace textmantle::cli
