#include "platform/wayland/WaylandWindows.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>

namespace textmantle {

WindowHandle WaylandWindowService::CreateHiddenWindow(WindowProcedure procedure) {
  return hidden_.Create(std::move(procedure));
}

void WaylandWindowService::DestroyWindow(WindowHandle window) {
  hidden_.Destroy(window);
}

bool WaylandWindowService::IsWindow(WindowHandle window) {
  return hidden_.Contains(window);
}

WindowProcedure WaylandWindowService::SetWindowProcedure(WindowHandle window,
                                                         WindowProcedure procedure) {
  return hidden_.Replace(window, std::move(procedure));
}

std::intptr_t WaylandWindowService::SendMessage(WindowHandle window, const Message& message) {
  return hidden_.Send(window, message);
}

bool WaylandWindowService::PostMessage(WindowHandle window, const Message& message) {
  return hidden_.Post(window, message);
}

std::intptr_t WaylandWindowService::DefWindowProc(WindowHandle, const Message&) {
  return 0;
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

Rect WaylandWindowService::WorkArea() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  return Rect{available.x(), available.y(), available.x() + available.width(),
              available.y() + available.height()};
}

}  // namespace textmantle
