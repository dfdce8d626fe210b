#include "platform/wayland/WaylandWindows.h"

#include <unistd.h>

namespace textmantle {

bool WaylandWindowService::IsWindow(WindowHandle window) {
  return hidden_.Contains(window) || (toplevels_ != nullptr && toplevels_->Contains(window));
}

WindowHandle WaylandWindowService::GetForegroundWindow() {
  return toplevels_ != nullptr ? toplevels_->Activated() : kNoWindow;
}

bool WaylandWindowService::SetForegroundWindow(WindowHandle window) {
  // Without foreign-toplevel management the focus stays where the compositor has it: with
  // the window the user selected in.
  return toplevels_ != nullptr && toplevels_->Activate(window);
}

std::vector<WindowHandle> WaylandWindowService::TopLevelWindows() {
  return toplevels_ != nullptr ? toplevels_->Windows() : std::vector<WindowHandle>();
}

ProcessId WaylandWindowService::WindowProcess(WindowHandle window) {
  // The compositor does not say which process shows a window.
  return hidden_.Contains(window) ? static_cast<ProcessId>(getpid()) : 0;
}

std::string WaylandWindowService::WindowClassName(WindowHandle window) {
  // The app id names the application as the class does on X11. Where the compositor tells of
  // no other windows there is none, and every window gets the ordinary keys.
  return toplevels_ != nullptr ? toplevels_->AppId(window) : std::string();
}

}  // namespace textmantle
