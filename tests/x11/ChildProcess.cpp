/*
 * Runs a helper program beside a test while the test's own Qt event loop keeps turning, so the two
 * can exchange clipboard data. The constructor spawns it with pipes or /dev/null in place of its
 * standard streams and hands over the input; after that the pumping calls alternate between
 * handling events, collecting output in printed_ and checking for the end. Reap is the one place
 * that records the end, and Wait, Kill and the pumping calls go through it, so the process is
 * collected once.
 */
#include "tests/x11/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <stdexcept>

extern char** environ;

namespace textmantle::test {
namespace {
constexpr int kPumpPause = 5;  // milliseconds
}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, std::string_view input,
                           Output output) {
  int inputPipe[2];
  int outputPipe[2] = {-1, -1};
  if (pipe2(inputPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (output == Output::kCapture && pipe2(outputPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // O_CLOEXEC closes the pipes' own descriptors in the child, while the dup2 copies stay open.
  // Without it the child would hold a write end of its own input and never see that input end.
  posix_spawn_file_actions_adddup2(&actions, inputPipe[0], STDIN_FILENO);
  if (output == Output::kCapture) {
    posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  const int spawned =
      posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(inputPipe[0]);
  if (output == Output::kCapture) {
    close(outputPipe[1]);
    output_ = outputPipe[0];
  }
  if (spawned != 0) {
    close(inputPipe[1]);
    throw std::runtime_error("cannot start " + command.front());
  }
  // Small inputs only: they fit the pipe, so this never waits on the child.
  if (!input.empty() && write(inputPipe[1], input.data(), input.size()) < 0) {
    close(inputPipe[1]);
    throw std::runtime_error("cannot write to " + command.front());
  }
  close(inputPipe[1]);
}

ChildProcess::~ChildProcess() {
  Kill();
  if (output_ >= 0) close(output_);
}

// Options 0 waits for the end, WNOHANG only looks. Once ended_ is set the pid is not used again,
// as the system may have given it to another process. An exit with 3 gives 3, a death by signal
// -1.
bool ChildProcess::Reap(int options) {
  if (ended_) return true;
  int status = 0;
  if (waitpid(pid_, &status, options) != pid_) return false;
  ended_ = true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

int ChildProcess::Wait() {
  Reap(0);
  return status_;
}

void ChildProcess::Kill() {
  if (ended_) return;
  kill(pid_, SIGKILL);
  Reap(0);
}

// Polling with no wait before each read keeps read from blocking. Once the last writer has closed
// the pipe, POLLHUP stays set and a read of 0 bytes leaves the loop.
bool ChildProcess::ReadAvailable() {
  if (output_ < 0) return false;
  pollfd ready{output_, POLLIN, 0};
  bool any = false;
  while (poll(&ready, 1, 0) > 0 && (ready.revents & (POLLIN | POLLHUP)) != 0) {
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0) break;
    printed_.append(buffer, static_cast<std::size_t>(count));
    any = true;
  }
  return any;
}

void ChildProcess::PumpBriefly() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (output_ >= 0) {
    pollfd ready{output_, POLLIN, 0};
    poll(&ready, 1, kPumpPause);
    ReadAvailable();
  } else {
    usleep(kPumpPause * 1000);
  }
}

std::string ChildProcess::FinishPumping(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Reap(WNOHANG) && std::chrono::steady_clock::now() < deadline) PumpBriefly();
  // Takes what was printed between the last pump and the end. After a timeout the child still
  // runs, and this is its output so far.
  ReadAvailable();
  return printed_;
}

std::string ChildProcess::ReadLinePumping(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (printed_.find('\n') == std::string::npos && !Reap(WNOHANG) &&
         std::chrono::steady_clock::now() < deadline) {
    PumpBriefly();
  }
  return printed_.substr(0, printed_.find('\n'));
}

}  // namespace textmantle::test
