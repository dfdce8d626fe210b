#pragma once

#include <QPointer>
#include <chrono>
#include <optional>

class QEventLoop;

namespace textmantle {

// The keys of the desktop's shortcut that asked for an action. The desktop runs a shortcut
// while its keys are down, and the program's keystrokes must not mix with the user's; a
// background program cannot see the keyboard. Where something tells that the keys are up (a
// binding that runs at the release, the GlobalShortcuts portal's Deactivated), the first
// keystrokes of the action wait no longer than that; where nothing does, they wait the cap.
class ShortcutKeys {
 public:
  // The longest wait for a user to let go of a shortcut's keys, from the press.
  static constexpr std::chrono::milliseconds kReleaseCap{300};

  // A press whose keys may still be down.
  void Pressed();
  // The keys of the press are up.
  void Released();
  // Before the first key of a sequence: waits, with the event loop running, until the keys
  // of the press are up or the cap has passed since it. Later sequences of the same action go
  // at once: the keys then down were the program's own, and it let go of them.
  void WaitForRelease();

 private:
  // While the keys may be down: when the wait for them ends at the latest.
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  QPointer<QEventLoop> waiting_;
};

}  // namespace textmantle
