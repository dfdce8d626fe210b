#include "cli/BackgroundServer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace textmantle::cli {
namespace {

// The child's report on the pipe: one of these bytes, after kFailed the message.
constexpr char kReady = 'R';
constexpr char kFailed = 'F';

void WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string ReadAll(int fd) {
  std::string data;
  char buffer[1024];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return data;
    data.append(buffer, static_cast<std::size_t>(count));
    if (data.front() == kReady) return data;
  }
}

// A caller that reads the tool's output (a pipe, a command substitution) would otherwise wait
// for the server to end.
void LeaveCallersStreams() {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
  close(null);
}

[[noreturn]] void RunChild(int report, const std::function<void(const ReadySignal&)>& serve) {
  setsid();
  std::signal(SIGPIPE, SIG_IGN);
  LeaveCallersStreams();
  bool signalled = false;
  const ReadySignal ready = [&] {
    WriteAll(report, std::string_view(&kReady, 1));
    close(report);
    signalled = true;
    // Keeps no folder of the caller's in use; staying there would do no harm either.
    [[maybe_unused]] const bool moved = chdir("/") == 0;
  };
  try {
    serve(ready);
  } catch (const std::exception& error) {
    if (!signalled) WriteAll(report, std::string(1, kFailed) + error.what());
    _exit(1);
  }
  _exit(0);
}

}  // namespace

void RunInBackground(const std::function<void(const ReadySignal& ready)>& serve) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    const int reason = errno;
    close(report[0]);
    close(report[1]);
    throw std::system_error(reason, std::generic_category(), "cannot start the background");
  }
  if (child == 0) {
    close(report[0]);
    RunChild(report[1], serve);
  }
  close(report[1]);
  const std::string answer = ReadAll(report[0]);
  close(report[0]);
  if (!answer.empty() && answer.front() == kReady) return;
  waitpid(child, nullptr, 0);
  if (!answer.empty()) throw std::runtime_error(answer.substr(1));
  throw std::runtime_error("the background process ended before it was ready");
}

}  // namespace textmantle::cli
