#include "platform/x11/X11EventLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

namespace textmantle {

std::uint32_t X11EventLoop::GetTickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  // Wraps at 2^32 as the Windows tick count does.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

bool X11EventLoop::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) {
  return windows_.SetTimer(window, id, interval);
}

bool X11EventLoop::KillTimer(WindowHandle window, std::uintptr_t id) {
  return windows_.KillTimer(window, id);
}

void X11EventLoop::ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void X11EventLoop::WaitForMessages(std::uint32_t timeout) {
  // The timer only wakes the loop; whatever else arrives first ends the wait sooner.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(static_cast<int>(std::min<std::uint32_t>(timeout, std::numeric_limits<int>::max())));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace textmantle
