#pragma once

// The desktop program lives in a module that the textmantle command loads only to run it or
// to diagnose the session: `textmantle --hotkey N`, bound to keys, loads nothing of Qt's GUI.

#include "app/qt/ProgramOptions.h"

namespace textmantle {

inline constexpr char kDesktopModule[] = "textmantle-desktop.so";
inline constexpr char kDesktopEntry[] = "TextmantleDesktopMain";

// options.command is kRun or kDiagnose; programName is the command's argv[0]. The exit status.
using DesktopMainFunction = int(const ProgramOptions& options, DesktopBackend backend,
                                char* programName);

}  // namespace textmantle

extern "C" textmantle::DesktopMainFunction TextmantleDesktopMain;
