#pragma once

#include "platform/WindowService.h"
#include "platform/linux/HiddenWindows.h"

namespace textmantle {

// The program's hidden windows from its own table. A Wayland client sees no other client's
// windows: there is no foreground window to remember, and the keys go to whichever window
// the compositor gives the focus.
class WaylandWindowService final : public WindowService {
 public:
  explicit WaylandWindowService(HiddenWindows& hidden) : hidden_(hidden) {}

  WindowHandle CreateHiddenWindow(WindowProcedure procedure) override;
  void DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) override;
  std::intptr_t SendMessage(WindowHandle window, const Message& message) override;
  bool PostMessage(WindowHandle window, const Message& message) override;
  std::intptr_t DefWindowProc(WindowHandle window, const Message& message) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  Rect WorkArea() override;

 private:
  HiddenWindows& hidden_;
};

}  // namespace textmantle
