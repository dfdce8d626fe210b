/*
 * Asks for a line on the controlling terminal with echo off, and reads key files and the
 * environment through POSIX calls. Terminal::Open gets the descriptor that ReadHidden prompts and
 * reads on, while an EchoOff held for that call turns echo off and back on. The saved settings are
 * globals because a signal handler has no other way to reach them, so only one EchoOff may live at
 * a time. ReadStream stands apart and polls a non-blocking descriptor against a deadline.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "cli/Terminal.h"

namespace textmantle::cli {
namespace {

// The terminal's settings from before echo was turned off, for a signal to restore them.
int g_terminal = -1;
termios g_savedTerminal;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Echo comes back before the process ends; raising the same signal under its default action lets
// the parent see which signal ended it.
extern "C" void RestoreTerminalAndRaise(int signal) {
  tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Turns echo off for its lifetime; the typed line feed is still shown.
class EchoOff {
 public:
  explicit EchoOff(int fd) {
    termios settings;
    if (tcgetattr(fd, &settings) != 0) return;  // not a terminal: nothing to hide
    // The globals are filled before the handlers that read them are installed, and the handlers
    // before echo goes off, so a signal in between finds settings to restore.
    g_terminal = fd;
    g_savedTerminal = settings;
    for (const int signal : kSignals) std::signal(signal, RestoreTerminalAndRaise);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    settings.c_lflag |= ECHONL;
    tcsetattr(fd, TCSAFLUSH, &settings);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  // A negative g_terminal means the constructor changed nothing. TCSAFLUSH also drops typed input
  // not yet read, such as the rest of a line that was too long.
  ~EchoOff() {
    if (g_terminal < 0) return;
    tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
    for (const int signal : kSignals) std::signal(signal, SIG_DFL);
    g_terminal = -1;
  }
};

void Write(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The generic category lets callers compare the code with std::errc values, as ReadKeyFile does
// for timed_out.
[[noreturn]] void ThrowErrno(int error) {
  throw std::system_error(error, std::generic_category());
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(fd_); }
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

struct Terminal::Device {
  int fd;
};

std::unique_ptr<Terminal> Terminal::Open() {
  // This reaches the terminal even when standard input is redirected, so a key can be asked for
  // while the text comes through a pipe.
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  return std::unique_ptr<Terminal>(new Terminal(std::make_unique<Device>(Device{fd})));
}

Terminal::Terminal(std::unique_ptr<Device> device) : device_(std::move(device)) {}

Terminal::~Terminal() {
  close(device_->fd);
}

Terminal::Answer Terminal::ReadHidden(std::string_view prompt, SecretString::Text& line,
                                      std::size_t maxBytes) {
  const int fd = device_->fd;
  const EchoOff echoOff(fd);  // before the prompt, so no answer can come while echo is on
  Write(fd, prompt);
  line.clear();
  char c = 0;
  while (read(fd, &c, 1) == 1) {
    if (c == '\n') {
      if (line.ends_with('\r')) line.pop_back();
      return Answer::kLine;
    }
    // Tested before the byte is kept, so line never outgrows maxBytes: with 4096, a line feed
    // after 4096 bytes is accepted, any other byte gives kTooLong.
    if (line.size() == maxBytes) return Answer::kTooLong;
    line.push_back(c);
  }
  return Answer::kNoLine;
}

std::size_t ReadStream(const std::filesystem::path& path, char* buffer, std::size_t size,
                       std::chrono::milliseconds wait) {
  // Not blocking: the open of a FIFO would wait for a writer, and its reads for data, forever.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno);
  const FileDescriptor file(fd);
  struct stat status {};
  if (fstat(fd, &status) != 0) ThrowErrno(errno);
  if (S_ISDIR(status.st_mode)) ThrowErrno(EISDIR);

  using Clock = std::chrono::steady_clock;
  // One deadline covers the whole read: with a wait of 30 s, data that comes after 20 s leaves 10
  // s for the rest.
  const Clock::time_point deadline = Clock::now() + wait;
  std::size_t count = 0;
  while (count < size) {
    // A FIFO reads as ended before its writer came; poll waits for data or the writer's end.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{fd, POLLIN, 0};
    // A negative timeout would make poll wait without end; 0 still takes data that is ready.
    const int polled = poll(&ready, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) ThrowErrno(errno);
    if (polled == 0) ThrowErrno(ETIMEDOUT);
    const ssize_t got = read(fd, buffer + count, size - count);
    if (got == 0) break;
    if (got > 0) {
      count += static_cast<std::size_t>(got);
    } else if (errno != EAGAIN && errno != EINTR) {
      ThrowErrno(errno);
    }
  }
  return count;
}

bool ReadEnvironment(const char* name, SecretString::Text& value) {
  const char* variable = std::getenv(name);
  if (!variable || !*variable) return false;
  value.assign(variable);
  return true;
}

bool StandardInputIsFile() {
  struct stat status {};
  return fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode);
}

std::string_view PlatformLineBreak() {
  return "\n";
}

}  // namespace textmantle::cli
