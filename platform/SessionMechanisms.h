#pragma once

#include <string>
#include <vector>

namespace textmantle {

// How a backend does the program's three jobs with other applications in this session, for
// `textmantle --diagnose` and the window's status bar. An empty mechanism is one the session
// lacks; problems say what is missing and what the user can do.
struct SessionMechanisms {
  std::string session;  // "X11 (display :0)", "Wayland (wayland-1)"
  std::string hotkeys;
  std::string keystrokes;
  std::string clipboard;
  std::vector<std::string> problems;
  // The mechanisms that the desktop lists but refused the program when tried, with its reason
  // (only `textmantle --diagnose` tries them).
  std::vector<std::string> refusals;
};

}  // namespace textmantle
