// The fake clock, timers and the one queue of posted messages and input events.

#include <algorithm>

#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

namespace {
// As on Windows, shorter intervals are raised to USER_TIMER_MINIMUM.
constexpr std::uint32_t kMinimumTimerInterval = 10;
}  // namespace

// Arms a timer for a window of the caller. A second call with the same window and id restarts the
// timer from the present time instead of adding another, and it keeps its place in the order.
bool SimDesktopState::SetTimer(ProcessId caller, WindowHandle window, std::uintptr_t id,
                               std::uint32_t interval) {
  if (!WindowOf(caller, window)) return false;
  interval = std::max(interval, kMinimumTimerInterval);
  // A tick of the old setting may still be queued; left there, it would arrive before the new
  // interval has passed.
  RemoveQueuedTimer(window, id);
  for (auto& timer : timers_) {
    if (timer.window == window && timer.id == id) {
      timer.interval = interval;
      timer.due = now_ + interval;
      return true;
    }
  }
  timers_.push_back(SimTimer{window, id, interval, now_ + interval, nextTimerOrder_++});
  return true;
}

bool SimDesktopState::KillTimer(ProcessId caller, WindowHandle window, std::uintptr_t id) {
  if (!WindowOf(caller, window)) return false;
  const auto removed = std::erase_if(
      timers_, [&](const SimTimer& timer) { return timer.window == window && timer.id == id; });
  if (removed == 0) return false;
  // Once this returns, no tick queued earlier can reach the window.
  RemoveQueuedTimer(window, id);
  return true;
}

// Input items are skipped because their window and message fields are not filled in.
void SimDesktopState::RemoveQueuedTimer(WindowHandle window, std::uintptr_t id) {
  std::erase_if(queue_, [&](const SimQueued& item) {
    return !item.isInput && item.window == window && item.message.id == MessageId::kTimer &&
           item.message.wParam == id;
  });
}

std::optional<std::uint64_t> SimDesktopState::NextTimerDue() const {
  std::optional<std::uint64_t> next;
  for (const auto& timer : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  return next;
}

// Queues the ticks of all due timers, earliest first, and rearms them. The pointers lead into
// timers_, so no timer may be added or removed until the second loop has ended.
void SimDesktopState::PostDueTimers() {
  std::vector<SimTimer*> due;
  for (auto& timer : timers_) {
    if (timer.due <= now_) due.push_back(&timer);
  }
  std::sort(due.begin(), due.end(), [](const SimTimer* a, const SimTimer* b) {
    // Timers due at the same moment fire in the order they were created.
    return a->due != b->due ? a->due < b->due : a->order < b->order;
  });
  for (SimTimer* timer : due) {
    // A timer waits in the queue at most once, as Windows coalesces WM_TIMER.
    const bool waiting = std::any_of(queue_.begin(), queue_.end(), [&](const SimQueued& item) {
      return !item.isInput && item.window == timer->window &&
             item.message.id == MessageId::kTimer && item.message.wParam == timer->id;
    });
    if (!waiting) PostMessage(timer->window, Message{MessageId::kTimer, timer->id, 0});
    // Counted from now, not from the missed due time, so lost ticks are not made up: with interval
    // 10, due 20 and the clock at 55, one tick is queued and the next is due at 65.
    timer->due = now_ + timer->interval;
  }
}

void SimDesktopState::QueueInput(const SimKeyEvent& event) {
  SimQueued item;
  item.isInput = true;
  item.input = event;
  queue_.push_back(item);
}

// Runs until the queue is empty, including what handlers add meanwhile, so a handler that posts a
// new message each time would keep it going forever.
void SimDesktopState::DeliverPending() {
  while (!queue_.empty()) {
    // Taken off before it is handled: the handler may pump the queue itself.
    const SimQueued item = queue_.front();
    queue_.pop_front();
    if (item.isInput) {
      DeliverInput(item.input);
    } else {
      SendMessage(item.window, item.message);
    }
  }
}

// Moves the clock but delivers nothing. At time 100 with timeout 50, a timer due at 130 stops the
// clock at 130 with its tick queued; one due at 200 lets it reach 150.
void SimDesktopState::WaitForMessages(std::uint32_t timeout) {
  if (!queue_.empty()) return;
  const std::uint64_t deadline = now_ + timeout;
  const auto next = NextTimerDue();
  if (next && *next <= deadline) {
    now_ = std::max(now_, *next);
    PostDueTimers();
  } else {
    now_ = deadline;
  }
}

// Steps from one due time to the next, so handlers see the time at which their timer fired. With
// one timer of interval 100 set at 0, Advance(250) delivers at 100 and 200 and ends at 250.
void SimDesktopState::Advance(std::uint32_t milliseconds) {
  const std::uint64_t target = now_ + milliseconds;
  // Messages already waiting are handled at the old time, before any timer fires.
  DeliverPending();
  for (;;) {
    // Asked anew in each round, because handlers may set or kill timers.
    const auto next = NextTimerDue();
    if (!next || *next > target) break;
    now_ = std::max(now_, *next);
    PostDueTimers();
    DeliverPending();
  }
  // A handler that waited itself may have moved the clock further already.
  now_ = std::max(now_, target);
}

}  // namespace textmantle::sim
