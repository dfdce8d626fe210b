#pragma once

// The command's side of `textmantle --hotkey N`: one call over the session bus, through
// libdbus, so that the command starts nothing of the desktop program and ends as soon as the
// running program has answered.

#include <string>

namespace textmantle {

struct HotKeyCommandResult {
  int exitStatus = 0;   // 0 when the program acted, 1 otherwise
  std::string message;  // for stderr when it did not
};

// Asks the running program to press the slot, and waits until the press has ended. released:
// the shortcut's keys are up already.
HotKeyCommandResult SendHotKeyCommand(int slot, bool released);

}  // namespace textmantle
