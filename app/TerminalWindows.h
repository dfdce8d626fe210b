#pragma once

// Terminals by the class of their window (on Wayland, its app id). In a terminal Ctrl+C
// interrupts the program that runs in it and copies nothing, so the clipboard keys differ
// there.

#include <string>
#include <string_view>
#include <vector>

namespace textmantle {

enum class ClipboardKeys {
  kControl,       // Ctrl+C, Ctrl+V: every other application
  kControlShift,  // Ctrl+Shift+C, Ctrl+Shift+V
  // None: the selection is read where the system keeps it, and the result stays on the
  // clipboard for the user to paste.
  kNone,
};

class TerminalWindows {
 public:
  // The terminals known to the program.
  TerminalWindows();

  // Adds class names, separated by commas (the settings' lists); blanks around them are
  // ignored.
  void Add(std::string_view classNames, ClipboardKeys keys);
  // Names match without regard to case.
  ClipboardKeys KeysOf(std::string_view className) const;

 private:
  struct Terminal {
    std::string className;
    ClipboardKeys keys;
  };
  std::vector<Terminal> terminals_;
};

}  // namespace textmantle
