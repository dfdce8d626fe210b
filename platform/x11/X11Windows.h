#pragma once

#include "platform/linux/HiddenWindowService.h"
#include "platform/x11/X11Desktop.h"

namespace textmantle {

// The program's hidden windows from its own table; every other handle is an X window, whose
// top-level ones the desktop tells of.
class X11WindowService final : public HiddenWindowService {
 public:
  X11WindowService(HiddenWindows& hidden, X11Desktop& desktop)
      : HiddenWindowService(hidden), desktop_(desktop) {}

  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;

 private:
  X11Desktop& desktop_;
};

}  // namespace textmantle
