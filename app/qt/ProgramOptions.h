#pragma once

// The command line of the textmantle program and the choice of the desktop it runs on.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle {

enum class ProgramCommand {
  kRun,  // the tray program itself
  kHelp,
  kVersion,
  kDiagnose,  // tell which mechanisms the session offers, then end
  kHotKey,    // ask the running program to act as if a hotkey was pressed
};

// The desktops the program has a backend for.
enum class DesktopBackend { kX11, kWayland };

struct ProgramOptions {
  ProgramCommand command = ProgramCommand::kRun;
  // --platform: the backend the user asked for; none lets the session decide.
  std::optional<DesktopBackend> backend;
  // --hotkey: the slot, 1 to 4.
  int slot = 0;
  // --minimized: the tray program starts in the tray, its window hidden (minimized where the
  // desktop has no tray), as the autostart entry starts it at login.
  bool minimized = false;
  // --released: the desktop ran the command when the shortcut's keys went up.
  bool released = false;
};

// A command line the program cannot act on; it prints the message and the usage to stderr
// and ends with status 2.
class ProgramUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// arguments without the program's name. Throws ProgramUsageError.
ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments);

// The environment that decides the backend, as its variables read (empty when unset).
struct BackendEnvironment {
  std::string_view textmantlePlatform;  // TEXTMANTLE_PLATFORM
  std::string_view waylandDisplay;      // WAYLAND_DISPLAY
};

// --platform first, then TEXTMANTLE_PLATFORM, then a Wayland session (WAYLAND_DISPLAY) for the
// wayland backend; X11 otherwise. Throws ProgramUsageError for a TEXTMANTLE_PLATFORM it does
// not know.
DesktopBackend ChooseBackend(const ProgramOptions& options, const BackendEnvironment& environment);
BackendEnvironment ReadBackendEnvironment();

std::string_view BackendName(DesktopBackend backend);

extern const char* const kProgramUsage;

}  // namespace textmantle
