#pragma once

#include <cstdint>

#include "platform/SystemTypes.h"

namespace textmantle {

// Time, timers and the processing of waiting messages on the GUI thread.
class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Milliseconds since an arbitrary start; wraps at 2^32.
  virtual std::uint32_t GetTickCount() = 0;

  // Sends kTimer with wParam = id to window every interval milliseconds until killed;
  // setting a running timer again starts its interval anew.
  virtual bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) = 0;
  virtual bool KillTimer(WindowHandle window, std::uintptr_t id) = 0;

  // Handles every message that is waiting, then returns.
  virtual void ProcessPendingMessages() = 0;
  // Blocks until a message is waiting or timeout milliseconds have passed. It may handle
  // what arrives meanwhile; callers handle the rest with ProcessPendingMessages.
  virtual void WaitForMessages(std::uint32_t timeout) = 0;
};

}  // namespace textmantle
