#include "cli/KeySource.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace textmantle::cli {
namespace {

// Room for any key typed or stored; reserved up front so the buffer never moves.
constexpr std::size_t kKeyCapacity = 4096;

void DropOneNewline(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

void ReadKeyFile(const std::string& path, std::string& key) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw KeyError("cannot read key file '" + path + "': " + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0);
  if (size < 0 || size > static_cast<std::streamoff>(kKeyCapacity)) {
    throw KeyError("key file '" + path + "' is not a key: larger than 4096 bytes");
  }
  key.resize(static_cast<std::size_t>(size));
  if (!file.read(key.data(), size)) throw KeyError("cannot read key file '" + path + "'");
  DropOneNewline(key);
}

// The terminal's settings from before echo was turned off, for a signal to restore them.
int g_terminal = -1;
termios g_savedTerminal;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
    g_terminal = fd;
    g_savedTerminal = settings;
    for (const int signal : kSignals) std::signal(signal, RestoreTerminalAndRaise);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    settings.c_lflag |= ECHONL;
    tcsetattr(fd, TCSAFLUSH, &settings);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (g_terminal < 0) return;
    tcsetattr(g_terminal, TCSAFLUSH, &g_savedTerminal);
    for (const int signal : kSignals) std::signal(signal, SIG_DFL);
    g_terminal = -1;
  }
};

class Terminal {
 public:
  Terminal() : fd_(open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY)) {
    if (fd_ < 0) {
      throw KeyError(
          "no key: give --key-file PATH, set TEXTMANTLE_KEY, or run from a terminal to be "
          "asked for it");
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() { close(fd_); }

  // Shows the prompt and reads one line without echo.
  void ReadHidden(std::string_view prompt, std::string& line) {
    const EchoOff echoOff(fd_);  // before the prompt, so no answer can come while echo is on
    Write(prompt);
    line.clear();
    char c = 0;
    while (read(fd_, &c, 1) == 1) {
      if (c == '\n') {
        if (line.ends_with('\r')) line.pop_back();
        return;
      }
      if (line.size() == kKeyCapacity) throw KeyError("key longer than 4096 bytes");
      line.push_back(c);
    }
    throw KeyError("no key entered");
  }

 private:
  void Write(std::string_view text) {
    while (!text.empty()) {
      const ssize_t written = write(fd_, text.data(), text.size());
      if (written <= 0) return;
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  int fd_;
};

}  // namespace

void ReadKey(const std::optional<std::string>& keyFile, bool confirm, SecretString& key) {
  key.value().reserve(kKeyCapacity + 2);
  if (keyFile) {
    ReadKeyFile(*keyFile, key.value());
    return;
  }
  if (const char* variable = std::getenv(kKeyVariable); variable && *variable) {
    key.value().assign(variable);
    return;
  }
  Terminal terminal;
  terminal.ReadHidden("Key: ", key.value());
  if (confirm) {
    SecretString repeated;
    repeated.value().reserve(kKeyCapacity + 2);
    terminal.ReadHidden("Repeat the key: ", repeated.value());
    if (repeated.value() != key.value()) throw KeyError("the two keys differ");
  }
}

}  // namespace textmantle::cli
