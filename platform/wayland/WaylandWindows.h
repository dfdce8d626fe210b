#pragma once

#include "platform/linux/HiddenWindowService.h"
#include "platform/wayland/ForeignToplevels.h"

namespace textmantle {

// The program's hidden windows, and the other clients' windows where the compositor tells of
// them (foreign-toplevel management): the activated one is the foreground window. Elsewhere a
// Wayland client sees no other client's windows, and the keys go to whichever window the
// compositor gives the focus.
class WaylandWindowService final : public HiddenWindowService {
 public:
  // toplevels may be nullptr: the compositor tells of no other windows.
  WaylandWindowService(HiddenWindows& hidden, ForeignToplevels* toplevels)
      : HiddenWindowService(hidden), toplevels_(toplevels) {}

  bool IsWindow(WindowHandle window) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  bool SeesOtherWindows() override { return toplevels_ != nullptr; }
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;

 private:
  ForeignToplevels* toplevels_;
};

}  // namespace textmantle
