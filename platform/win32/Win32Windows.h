/*
 * Creating, destroying, sending to a window and replacing its procedure go through the shared
 * Win32HiddenWindows, while everything else asks the system directly by handle.
 */
#pragma once

#include "platform/WindowService.h"
#include "platform/win32/Win32HiddenWindows.h"

namespace textmantle {

class Win32WindowService final : public WindowService {
 public:
  explicit Win32WindowService(Win32HiddenWindows& hidden) : hidden_(hidden) {}

  WindowHandle CreateHiddenWindow(WindowProcedure procedure) override;
  void DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) override;
  std::intptr_t SendMessage(WindowHandle window, const Message& message) override;
  bool PostMessage(WindowHandle window, const Message& message) override;
  std::intptr_t DefWindowProc(WindowHandle window, const Message& message) override;
  WindowHandle GetForegroundWindow() override;
  // False for a handle that names no window, true at once when it is already in front; otherwise
  // the result of the system's own call.
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;
  Rect WorkArea() override;

 private:
  // Not owned: it must outlive this service.
  Win32HiddenWindows& hidden_;
};

}  // namespace textmantle
