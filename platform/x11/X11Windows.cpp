#include "platform/x11/X11Windows.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

namespace textmantle {

WindowHandle X11WindowService::CreateHiddenWindow(WindowProcedure procedure) {
  return hidden_.Create(std::move(procedure));
}

void X11WindowService::DestroyWindow(WindowHandle window) {
  hidden_.Destroy(window);
}

bool X11WindowService::IsWindow(WindowHandle window) {
  if (HiddenWindows::IsHiddenHandle(window)) return hidden_.Contains(window);
  return desktop_.WindowExists(static_cast<xcb_window_t>(window));
}

WindowProcedure X11WindowService::SetWindowProcedure(WindowHandle window,
                                                     WindowProcedure procedure) {
  return hidden_.Replace(window, std::move(procedure));
}

std::intptr_t X11WindowService::SendMessage(WindowHandle window, const Message& message) {
  return hidden_.Send(window, message);
}

bool X11WindowService::PostMessage(WindowHandle window, const Message& message) {
  return hidden_.Post(window, message);
}

std::intptr_t X11WindowService::DefWindowProc(WindowHandle, const Message&) {
  return 0;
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

Rect X11WindowService::WorkArea() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  return Rect{available.x(), available.y(), available.x() + available.width(),
              available.y() + available.height()};
}

}  // namespace textmantle
