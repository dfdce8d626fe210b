/*
 * Holds back an action's keystrokes in a nested event loop: Pressed sets a deadline,
 * WaitForRelease waits towards it, and Released, called from an event that loop handles, cuts the
 * wait short.
 */
#include "platform/linux/ShortcutKeys.h"

#include <QEventLoop>
#include <QTimer>
#include <utility>

namespace textmantle {
namespace {

// Events go on being handled meanwhile; a loop that waiting points to may be ended early.
void Wait(std::chrono::milliseconds duration, QPointer<QEventLoop>& waiting) {
  QEventLoop loop;
  // The QPointer turns null when loop is destroyed at the return, so a later Released finds
  // nothing to quit.
  waiting = &loop;
  QTimer::singleShot(duration, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

void ShortcutKeys::Pressed(bool keysUp) {
  firstSequence_ = true;
  if (keysUp) {
    deadline_.reset();
  } else {
    deadline_ = std::chrono::steady_clock::now() + kReleaseCap;
  }
}

void ShortcutKeys::Released() {
  deadline_.reset();
  if (waiting_) waiting_->quit();
}

void ShortcutKeys::WaitForRelease() {
  if (!std::exchange(firstSequence_, false)) {
    QPointer<QEventLoop> notEndedByRelease;
    Wait(kLaterSequenceWait, notEndedByRelease);
    return;
  }
  if (!deadline_) return;
  // Rounded up: 0.4 ms left waits 1 ms instead of ending before the deadline.
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
  if (left > std::chrono::milliseconds::zero()) Wait(left, waiting_);
  deadline_.reset();
}

}  // namespace textmantle
