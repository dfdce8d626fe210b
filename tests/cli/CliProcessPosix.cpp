/*
 * Starts the tool as a child process with its standard streams on pipes, or with a pseudo-terminal
 * for its prompts, and collects what it writes and how it ends. Both ways fork, put the child's
 * ends on the standard descriptors and exec, while the parent closes its copies of those ends and
 * lets Exchange feed the input and read until the outputs close. The closing must come before the
 * reading, or the end of the output would never be seen.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

#include "CliProcess.h"

namespace textmantle::testing {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // O_CLOEXEC drops these descriptors at exec, while the copies made by dup2 stay open.
    // Otherwise the tool would hold a write end of its own input and never see that input end.
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    read = fds[0];
    write = fds[1];
  }
};

[[noreturn]] void ExecCli(const CliRun& run) {
  std::vector<std::string> argumentStorage{TEXTMANTLE_CLI_PATH};
  argumentStorage.insert(argumentStorage.end(), run.arguments.begin(), run.arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings' own buffers, so the vector must not grow from here on.
  for (std::string& argument : argumentStorage) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environmentStorage;
  for (const auto& [name, value] : run.environment)
    environmentStorage.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : environmentStorage) envp.push_back(entry.data());
  envp.push_back(nullptr);
  execve(argv[0], argv.data(), envp.data());
  // Reached only when execve failed. _exit skips the exit handlers and buffered output copied from
  // the test process; 127 is the shell's status for a command not found.
  _exit(127);
}

// Moves data between the parent and the child until the child has closed its outputs.
// Each pollfd's handler returns false once its descriptor is done.
CliResult Exchange(pid_t child, int input, std::string_view data, int out, int err, int terminal,
                   const std::vector<std::string>& answers, std::string* shown) {
  CliResult result;
  std::size_t nextAnswer = 0;
  std::size_t answeredUpTo = 0;
  bool outOpen = true, errOpen = err >= 0, terminalOpen = terminal >= 0;
  if (!data.empty()) {
    // Inputs are small; the pipe buffer holds them. A tool that ends without reading (a wrong
    // command line) may have closed the pipe first: that is no error of the test's.
    std::signal(SIGPIPE, SIG_IGN);
    const ssize_t written = ::write(input, data.data(), data.size());
    if (written != static_cast<ssize_t>(data.size()) && !(written < 0 && errno == EPIPE)) {
      throw std::runtime_error("short write to the tool's input");
    }
  }
  // Closing the write end is what tells the tool that its input is complete, also when there was
  // nothing to write.
  close(input);
  char buffer[4096];
  while (outOpen || errOpen || terminalOpen) {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {terminal, POLLIN, 0}};
    // poll skips negative descriptors, so a closed stream no longer wakes the loop.
    if (!outOpen) fds[0].fd = -1;
    if (!errOpen) fds[1].fd = -1;
    if (!terminalOpen) fds[2].fd = -1;
    // The 10 seconds limit the silence between two events, not the whole run.
    if (poll(fds, 3, 10000) <= 0) throw std::runtime_error("the tool hangs");
    const auto drain = [&](pollfd& fd, bool& open, std::string& into) {
      if (fd.fd < 0 || fd.revents == 0) return;
      const ssize_t n = ::read(fd.fd, buffer, sizeof buffer);
      // An error counts as the end too: on Linux, reading the master fails with EIO once the
      // terminal's other side is closed.
      if (n <= 0) {
        open = false;
      } else {
        into.append(buffer, static_cast<std::size_t>(n));
      }
    };
    drain(fds[0], outOpen, result.out);
    drain(fds[1], errOpen, result.err);
    if (terminalOpen) {
      drain(fds[2], terminalOpen, *shown);
      // A prompt ends with ": "; answer each one once.
      if (nextAnswer < answers.size() && shown->size() > answeredUpTo && shown->ends_with(": ")) {
        const std::string line = answers[nextAnswer++] + "\n";
        if (::write(terminal, line.data(), line.size()) < 0) terminalOpen = false;
        // Remembering the length stops a later wake-up, caused by another stream, from answering
        // the same prompt again.
        answeredUpTo = shown->size();
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal is reported as a shell does: SIGKILL, number 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

CliResult RunCliOnFile(const CliRun& run, const std::string& path) {
  Pipe input, out, err;
  const pid_t child = fork();
  if (child < 0) throw std::system_error(errno, std::generic_category());
  if (child == 0) {
    setsid();  // no controlling terminal: the tool cannot prompt
    const int file = path.empty() ? -1 : open(path.c_str(), O_RDONLY);
    dup2(file >= 0 ? file : input.read, STDIN_FILENO);
    dup2(out.write, STDOUT_FILENO);
    dup2(err.write, STDERR_FILENO);
    ExecCli(run);
  }
  close(input.read);
  close(out.write);
  close(err.write);
  CliResult result = Exchange(child, input.write, path.empty() ? std::string_view(run.input) : "",
                              out.read, err.read, -1, {}, nullptr);
  close(out.read);
  close(err.read);
  return result;
}

CliResult RunCliWithTerminal(const CliRun& run, const std::vector<std::string>& answers,
                             std::string& terminal) {
  Pipe input, out;
  int master = -1;
  // The child starts in a new session with the pseudo-terminal as its controlling terminal and
  // standard streams; input and output are then moved to the pipes.
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) throw std::system_error(errno, std::generic_category());
  if (child == 0) {
    // Standard error stays on the terminal, as in an interactive shell.
    dup2(input.read, STDIN_FILENO);
    dup2(out.write, STDOUT_FILENO);
    ExecCli(run);
  }
  close(input.read);
  close(out.write);
  CliResult result =
      Exchange(child, input.write, run.input, out.read, -1, master, answers, &terminal);
  close(out.read);
  close(master);
  return result;
}

CliResult RunCli(const CliRun& run) {
  return RunCliOnFile(run, "");
}

}  // namespace textmantle::testing
