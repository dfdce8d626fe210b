#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/win32/Win32Api.h"

namespace textmantle::test {

// A Windows program the tests start, with its standard input and output as pipes; killed when
// the object goes. While the test waits on it, the messages that other processes send to the
// test's windows are handled, so that neither side waits on the other.
class ChildProcess {
 public:
  // The program and its arguments, each quoted as the command line needs.
  explicit ChildProcess(const std::vector<std::wstring>& command);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  DWORD Id() const { return id_; }
  // The next line it prints, without the line end; empty when it ends or the time runs out.
  std::string ReadLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Its exit code once it has ended; -1 when the time runs out first.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void CloseInput();

 private:
  bool ReadAvailable();

  HANDLE process_ = nullptr;
  DWORD id_ = 0;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  std::string printed_;
};

// Handles the messages that other threads and processes send to this thread for a while.
void HandleSentMessages(std::chrono::milliseconds duration);

}  // namespace textmantle::test
