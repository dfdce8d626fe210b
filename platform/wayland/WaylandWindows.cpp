#include "platform/wayland/WaylandWindows.h"

#include <unistd.h>

namespace textmantle {

bool WaylandWindowService::IsWindow(WindowHandle window) {
  return hidden_.Contains(window);
}

WindowHandle WaylandWindowService::GetForegroundWindow() {
  return kNoWindow;
}

bool WaylandWindowService::SetForegroundWindow(WindowHandle) {
  // The focus stays where the compositor has it: with the window the user selected in.
  return false;
}

std::vector<WindowHandle> WaylandWindowService::TopLevelWindows() {
  return {};
}

ProcessId WaylandWindowService::WindowProcess(WindowHandle window) {
  return hidden_.Contains(window) ? static_cast<ProcessId>(getpid()) : 0;
}

std::string WaylandWindowService::WindowClassName(WindowHandle /*window*/) {
  // Other clients' windows are not known here: the keys are the ordinary ones.
  return {};
}

}  // namespace textmantle
