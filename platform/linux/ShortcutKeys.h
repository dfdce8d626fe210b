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
  // Before a later sequence of the same action: a window that came to the front meanwhile (the
  // editor of slots 2 and 3) loses keys sent as soon as it shows, and nothing tells when it
  // takes them.
  static constexpr std::chrono::milliseconds kLaterSequenceWait{300};

  // A press: its keys may still be down, or (keysUp) they are known to be up.
  void Pressed(bool keysUp);
  // The keys of the press are up.
  void Released();
  // Before the first key of a sequence, with the event loop running: for the first sequence of
  // a press, until its keys are up or the cap has passed since it; for a later one,
  // kLaterSequenceWait.
  void WaitForRelease();

 private:
  // While the keys may be down: when the wait for them ends at the latest.
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  bool firstSequence_ = true;
  QPointer<QEventLoop> waiting_;
};

}  // namespace textmantle
