#pragma once

// The program's own hidden windows: message-only windows of one window class whose system
// procedure hands every message to the C++ procedure kept for the handle.

#include <cstdint>
#include <exception>
#include <map>
#include <memory>

#include "platform/SystemTypes.h"
#include "platform/win32/Win32Api.h"

namespace textmantle {

class Win32HiddenWindows {
 public:
  Win32HiddenWindows();
  ~Win32HiddenWindows();
  Win32HiddenWindows(const Win32HiddenWindows&) = delete;
  Win32HiddenWindows& operator=(const Win32HiddenWindows&) = delete;

  WindowHandle Create(WindowProcedure procedure);
  // Only windows made here: the system refuses to destroy those of other threads anyway.
  void Destroy(WindowHandle window);
  bool Contains(WindowHandle window) const;
  WindowProcedure Replace(WindowHandle window, WindowProcedure procedure);

  // The calls of the system that may enter a procedure on this thread. A C++ exception
  // cannot pass through the system's frames between the call and the procedure, so the
  // procedure's call catches it and it is thrown again here, once the system has returned.
  std::intptr_t Send(WindowHandle window, const Message& message);
  // Handles every waiting message, then returns; leaves a WM_QUIT for the program's own
  // message loop.
  void ProcessPending();
  // Waits for the time given, handling only the messages that other threads send meanwhile,
  // so that none of them waits on this thread; posted messages stay queued.
  void HandleSentMessages(std::uint32_t milliseconds);

 private:
  static LRESULT CALLBACK SystemProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
  LRESULT Call(HWND window, UINT id, WPARAM wParam, LPARAM lParam);

  template <typename SystemCall>
  auto Relaying(SystemCall call);

  // Shared so that a procedure that replaces itself or destroys its window while it runs
  // stays alive until it returns.
  std::map<WindowHandle, std::shared_ptr<WindowProcedure>> procedures_;
  // Calls of Relaying under way, and the exception that a procedure raised inside them.
  int relaying_ = 0;
  std::exception_ptr escaped_;
};

}  // namespace textmantle
