#include "platform/linux/HiddenWindows.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace textmantle {
namespace {

// X resource ids keep their top three bits zero, so no X window ever has one of these.
constexpr WindowHandle kFirstHiddenHandle = 0xE0000000;
// As on Windows, shorter intervals are raised to USER_TIMER_MINIMUM.
constexpr std::uint32_t kMinimumTimerInterval = 10;

}  // namespace

HiddenWindows::HiddenWindows() : next_(kFirstHiddenHandle) {}

HiddenWindows::~HiddenWindows() = default;

bool HiddenWindows::IsHiddenHandle(WindowHandle window) {
  return window >= kFirstHiddenHandle;
}

WindowHandle HiddenWindows::Create(WindowProcedure procedure) {
  const WindowHandle handle = next_++;
  windows_[handle].procedure = std::make_shared<WindowProcedure>(std::move(procedure));
  return handle;
}

void HiddenWindows::Destroy(WindowHandle window) {
  auto found = windows_.find(window);
  if (found == windows_.end() || found->second.destroying) return;
  found->second.destroying = true;
  Send(window, Message{MessageId::kDestroy});
  // Looked up again: the procedure may have changed the table.
  windows_.erase(window);
}

bool HiddenWindows::Contains(WindowHandle window) const {
  return windows_.find(window) != windows_.end();
}

WindowProcedure HiddenWindows::Replace(WindowHandle window, WindowProcedure procedure) {
  auto found = windows_.find(window);
  if (found == windows_.end()) return {};
  std::shared_ptr<WindowProcedure> previous = std::exchange(
      found->second.procedure, std::make_shared<WindowProcedure>(std::move(procedure)));
  if (!previous || !*previous) return {};
  // The very handler that was installed, not a copy of it: its state stays one.
  return [previous](WindowHandle handle, const Message& message) {
    return (*previous)(handle, message);
  };
}

std::intptr_t HiddenWindows::Send(WindowHandle window, const Message& message) {
  auto found = windows_.find(window);
  if (found == windows_.end()) return 0;
  // Held for the call: the procedure may replace itself or destroy its window.
  const std::shared_ptr<WindowProcedure> procedure = found->second.procedure;
  if (!procedure || !*procedure) return 0;
  return (*procedure)(window, message);
}

bool HiddenWindows::Post(WindowHandle window, const Message& message) {
  if (!Contains(window)) return false;
  // Handles are never given out twice, so a message for a window destroyed meanwhile finds
  // no window and is dropped.
  QMetaObject::invokeMethod(
      &postTarget_, [this, window, message] { Send(window, message); }, Qt::QueuedConnection);
  return true;
}

bool HiddenWindows::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) {
  auto found = windows_.find(window);
  if (found == windows_.end()) return false;
  std::unique_ptr<QTimer>& timer = found->second.timers[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [this, window, id] {
      Send(window, Message{MessageId::kTimer, id, 0});
    });
  }
  const std::uint32_t bounded =
      std::clamp<std::uint32_t>(interval, kMinimumTimerInterval, std::numeric_limits<int>::max());
  // Starting a running timer starts its interval anew.
  timer->start(static_cast<int>(bounded));
  return true;
}

bool HiddenWindows::KillTimer(WindowHandle window, std::uintptr_t id) {
  auto found = windows_.find(window);
  return found != windows_.end() && found->second.timers.erase(id) > 0;
}

}  // namespace textmantle
