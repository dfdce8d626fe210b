#pragma once

#include "cli/CommandLine.h"

namespace textmantle::cli {

// save-clipboard, load-clipboard and clear-clipboard: the code of the window's "Save", "Load"
// and "Clear" buttons over the system's desktop (X11 or Wayland on Linux, win32 on Windows). On
// Linux only these commands start a Qt application, with argc and argv. Returns the exit status;
// failures are thrown with the message for the user.
int RunClipboardCommand(const Options& options, int& argc, char** argv);

}  // namespace textmantle::cli
