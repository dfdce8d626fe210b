/*
 * Passes hidden-window calls to a HiddenWindows table held by reference, which must therefore
 * outlive this service. Only the default procedure and the work area are answered here.
 */
#include "platform/linux/HiddenWindowService.h"

#include <QGuiApplication>
#include <QScreen>

namespace textmantle {

WindowHandle HiddenWindowService::CreateHiddenWindow(WindowProcedure procedure) {
  return hidden_.Create(std::move(procedure));
}

void HiddenWindowService::DestroyWindow(WindowHandle window) {
  hidden_.Destroy(window);
}

WindowProcedure HiddenWindowService::SetWindowProcedure(WindowHandle window,
                                                        WindowProcedure procedure) {
  return hidden_.Replace(window, std::move(procedure));
}

std::intptr_t HiddenWindowService::SendMessage(WindowHandle window, const Message& message) {
  return hidden_.Send(window, message);
}

bool HiddenWindowService::PostMessage(WindowHandle window, const Message& message) {
  return hidden_.Post(window, message);
}

// No default handling exists: each message is ignored and answered with 0.
std::intptr_t HiddenWindowService::DefWindowProc(WindowHandle, const Message&) {
  return 0;
}

Rect HiddenWindowService::WorkArea() {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  // Right and bottom are exclusive, hence the sums: x 0 and width 1920 give 1920, where
  // QRect::right() would give 1919.
  return Rect{available.x(), available.y(), available.x() + available.width(),
              available.y() + available.height()};
}

}  // namespace textmantle
