#include "platform/linux/QtEventLoop.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>

namespace textmantle {

std::uint32_t QtEventLoop::GetTickCount() {
  const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  // Wraps at 2^32 as the Windows tick count does.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

bool QtEventLoop::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) {
  return windows_.SetTimer(window, id, interval);
}

bool QtEventLoop::KillTimer(WindowHandle window, std::uintptr_t id) {
  return windows_.KillTimer(window, id);
}

void QtEventLoop::ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventLoop::WaitForMessages(std::uint32_t timeout) {
  // The timer only wakes the loop; whatever else arrives first ends the wait sooner.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(static_cast<int>(std::min<std::uint32_t>(timeout, std::numeric_limits<int>::max())));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace textmantle
