#include "platform/x11/X11Windows.h"

#include <unistd.h>

namespace textmantle {

bool X11WindowService::IsWindow(WindowHandle window) {
  if (HiddenWindows::IsHiddenHandle(window)) return hidden_.Contains(window);
  return desktop_.WindowExists(static_cast<xcb_window_t>(window));
}

WindowHandle X11WindowService::GetForegroundWindow() {
  return desktop_.ActiveWindow();
}

bool X11WindowService::SetForegroundWindow(WindowHandle window) {
  if (window == kNoWindow || HiddenWindows::IsHiddenHandle(window)) return false;
  return desktop_.Activate(static_cast<xcb_window_t>(window));
}

std::vector<WindowHandle> X11WindowService::TopLevelWindows() {
  const std::vector<xcb_window_t> windows = desktop_.ClientWindows();
  return std::vector<WindowHandle>(windows.begin(), windows.end());
}

ProcessId X11WindowService::WindowProcess(WindowHandle window) {
  if (HiddenWindows::IsHiddenHandle(window)) {
    return hidden_.Contains(window) ? static_cast<ProcessId>(getpid()) : 0;
  }
  return desktop_.WindowProcess(static_cast<xcb_window_t>(window));
}

std::string X11WindowService::WindowClassName(WindowHandle window) {
  if (window == kNoWindow || HiddenWindows::IsHiddenHandle(window)) return {};
  return desktop_.WindowClass(static_cast<xcb_window_t>(window));
}

}  // namespace textmantle
