#pragma once

#include "platform/EventLoop.h"
#include "platform/linux/HiddenWindows.h"

namespace textmantle {

// Qt's event loop is the message loop: posted messages, timers and the desktop's events all
// arrive through it.
class QtEventLoop final : public EventLoop {
 public:
  explicit QtEventLoop(HiddenWindows& windows) : windows_(windows) {}

  std::uint32_t GetTickCount() override;
  bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) override;
  bool KillTimer(WindowHandle window, std::uintptr_t id) override;
  void ProcessPendingMessages() override;
  void WaitForMessages(std::uint32_t timeout) override;

 private:
  HiddenWindows& windows_;
};

}  // namespace textmantle
