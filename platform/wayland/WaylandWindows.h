#pragma once

#include "platform/linux/HiddenWindowService.h"

namespace textmantle {

// The program's hidden windows. A Wayland client sees no other client's windows: there is no
// foreground window to remember, and the keys go to whichever window the compositor gives
// the focus.
class WaylandWindowService final : public HiddenWindowService {
 public:
  using HiddenWindowService::HiddenWindowService;

  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;
};

}  // namespace textmantle
