#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle::test {

// A program the tests start: its standard input is the given text, its output is kept when
// asked for and otherwise discarded, and it is killed when the object goes.
class ChildProcess {
 public:
  enum class Output { kDiscard, kCapture };

  explicit ChildProcess(const std::vector<std::string>& command, std::string_view input = {},
                        Output output = Output::kDiscard);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit status once it has ended; -1 while it runs or when it was killed.
  int Wait();
  void Kill();
  // Keeps the Qt event loop going (the program may be talking to this one) until the child
  // ends, and answers what it printed.
  std::string FinishPumping(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // The first line it prints, pumping meanwhile; empty when it ends first.
  std::string ReadLinePumping(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  bool ReadAvailable();
  void PumpBriefly();
  bool Reap(int options);

  pid_t pid_ = -1;
  int output_ = -1;
  std::string printed_;
  bool ended_ = false;
  int status_ = -1;
};

}  // namespace textmantle::test
