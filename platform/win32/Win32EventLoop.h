#pragma once

#include "platform/EventLoop.h"
#include "platform/win32/Win32HiddenWindows.h"

namespace textmantle {

// The thread's message queue: timers are the system's, and their messages reach the
// window's procedure through DispatchMessage.
class Win32EventLoop final : public EventLoop {
 public:
  explicit Win32EventLoop(Win32HiddenWindows& windows) : windows_(windows) {}

  std::uint32_t GetTickCount() override;
  bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) override;
  bool KillTimer(WindowHandle window, std::uintptr_t id) override;
  void ProcessPendingMessages() override;
  void WaitForMessages(std::uint32_t timeout) override;

 private:
  Win32HiddenWindows& windows_;
};

}  // namespace textmantle
