#include "tests/x11input/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace textmantle::test {

namespace {

constexpr int kFirstDisplay = 121;
constexpr int kLastDisplay = 150;
constexpr auto kStartLimit = std::chrono::seconds(10);

bool DisplayInUse(int number) {
  const std::string suffix = std::to_string(number);
  return std::filesystem::exists("/tmp/.X11-unix/X" + suffix) ||
         std::filesystem::exists("/tmp/.X" + suffix + "-lock");
}

// The line that the server writes to the pipe; it must be read whole, as the server ends
// when its writing fails. Empty when the server ended or took too long.
std::string ReadLine(int pipe) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd answer{pipe, POLLIN, 0};
    char next = 0;
    if (left.count() <= 0 || poll(&answer, 1, static_cast<int>(left.count())) <= 0 ||
        read(pipe, &next, 1) != 1) {
      return {};
    }
    if (next == '\n') return line;
    line += next;
  }
}

}  // namespace

XvfbServer::XvfbServer() {
  for (int number = kFirstDisplay; number <= kLastDisplay; ++number) {
    if (!DisplayInUse(number) && TryStart(number)) {
      setenv("DISPLAY", display_.c_str(), 1);
      return;
    }
  }
  throw std::runtime_error("No Xvfb server could be started on displays :121 to :150.");
}

XvfbServer::~XvfbServer() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

bool XvfbServer::TryStart(int number) {
  // The server writes its display number to this pipe once it takes connections; it ends
  // without a word when another one took the number a moment before.
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string display = ":" + std::to_string(number);
  std::vector<std::string> arguments{"Xvfb",      display, "-screen",    "0", "1024x768x24",
                                     "-nolisten", "tcp",   "-displayfd", "3"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  if (spawned != 0) {
    close(ready[0]);
    throw std::runtime_error("Xvfb cannot be run; is it installed?");
  }

  const bool started = ReadLine(ready[0]) == std::to_string(number);
  close(ready[0]);
  if (!started) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  pid_ = pid;
  display_ = display;
  return true;
}

}  // namespace textmantle::test
