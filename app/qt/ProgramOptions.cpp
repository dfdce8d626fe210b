/*
 * Turns the arguments into one ProgramOptions and picks the desktop backend from it and the
 * environment. ParseProgramOptions reads from left to right and throws ProgramUsageError at the
 * first argument it cannot accept. ChooseBackend gets the environment as a parameter, filled by
 * ReadBackendEnvironment, so the choice itself depends on its arguments alone. The option and the
 * variable both go through BackendNamed and therefore accept the same names.
 */
#include "app/qt/ProgramOptions.h"

#include <cstdlib>

#include "text/OptionArguments.h"

namespace textmantle {

const char* const kProgramUsage =
    "Usage: textmantle [--platform x11|wayland] [--minimized]\n"
    "       textmantle --hotkey N [--released]\n"
    "       textmantle --diagnose\n"
    "\n"
    "Without a command, starts the tray program: select text anywhere and press one of its\n"
    "four hotkeys to encrypt or decrypt it in place.\n"
    "\n"
    "  --hotkey N          ask the running program to act as if hotkey N (1 to 4) was pressed;\n"
    "                      bind this command to a key in the desktop's settings where the\n"
    "                      program cannot grab keys itself (Wayland)\n"
    "  --released          with --hotkey: the binding runs the command when its keys go up\n"
    "                      (sway's bindsym --release, Hyprland's bindr), so the program\n"
    "                      need not wait for the user to let go of them\n"
    "  --diagnose          tell how hotkeys, keystrokes and the clipboard work in this session\n"
    "  --platform NAME     x11 or wayland; default: wayland in a Wayland session, else x11\n"
    "                      (also TEXTMANTLE_PLATFORM)\n"
    "  --minimized         start in the tray with the window hidden, as at login\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

namespace {

// The check of --hotkey uses this number, but its error message and the usage text spell out the
// 4: change them together.
constexpr int kSlots = 4;

// Accepts "xcb", Qt's own name for its X11 platform, beside "x11". The comparison is exact, so
// "X11" gives nullopt.
std::optional<DesktopBackend> BackendNamed(std::string_view name) {
  if (name == "x11" || name == "xcb") return DesktopBackend::kX11;
  if (name == "wayland") return DesktopBackend::kWayland;
  return std::nullopt;
}

// getenv returns null for an unset variable, which a string_view must not be built from. The view
// points into the environment itself, so it holds only until that variable is changed.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

ProgramOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  // Repeating the same command is allowed, and a second --hotkey replaces the slot of the first;
  // two different commands throw.
  const auto setCommand = [&options](ProgramCommand command, std::string_view name) {
    if (options.command != ProgramCommand::kRun && options.command != command) {
      throw ProgramUsageError(std::string(name) + " cannot be combined with another command");
    }
    options.command = command;
  };
  OptionArguments<ProgramUsageError> reader(arguments, 0);
  while (reader.Next()) {
    const std::string_view argument = reader.Argument();
    const std::string_view name = reader.Name();
    const bool hasValue = reader.HasInlineValue();

    // Help bypasses setCommand and ends the parsing, so `--diagnose --help` shows the help and
    // arguments after it are not checked. An error before it still throws.
    if (name == "--help" || name == "-h") {
      options.command = ProgramCommand::kHelp;
      return options;
    }
    // A flag given an inline value matches none of the flag branches and ends as an unknown
    // option.
    if (name == "--version" && !hasValue) {
      setCommand(ProgramCommand::kVersion, name);
    } else if (name == "--diagnose" && !hasValue) {
      setCommand(ProgramCommand::kDiagnose, name);
    } else if (name == "--hotkey") {
      setCommand(ProgramCommand::kHotKey, name);
      const std::string_view text = reader.TakeValue();
      // The length is tested first, so text[0] is read only when it exists. "3" gives slot 3,
      // while "", "0", "5" and "12" are refused.
      if (text.size() != 1 || text[0] < '1' || text[0] > '0' + kSlots) {
        throw ProgramUsageError("--hotkey: '" + std::string(text) + "' is not a slot from 1 to 4");
      }
      options.slot = text[0] - '0';
    } else if (name == "--minimized" && !hasValue) {
      options.minimized = true;
    } else if (name == "--released" && !hasValue) {
      options.released = true;
    } else if (name == "--platform") {
      const std::string_view text = reader.TakeValue();
      options.backend = BackendNamed(text);
      if (!options.backend) {
        throw ProgramUsageError("--platform: '" + std::string(text) +
                                "' is neither x11 nor wayland");
      }
    } else {
      throw ProgramUsageError("unknown option '" + std::string(argument) + "'");
    }
  }
  // Checked after the loop so that --released may stand before or after --hotkey.
  if (options.released && options.command != ProgramCommand::kHotKey) {
    throw ProgramUsageError("--released goes with --hotkey only");
  }
  return options;
}

DesktopBackend ChooseBackend(const ProgramOptions& options, const BackendEnvironment& environment) {
  if (options.backend) return *options.backend;
  // A variable set to an empty text counts as unset and leaves the choice to the session.
  if (!environment.textmantlePlatform.empty()) {
    const std::optional<DesktopBackend> named = BackendNamed(environment.textmantlePlatform);
    if (!named) {
      throw ProgramUsageError("TEXTMANTLE_PLATFORM: '" +
                              std::string(environment.textmantlePlatform) +
                              "' is neither x11 nor wayland");
    }
    return *named;
  }
  return environment.waylandDisplay.empty() ? DesktopBackend::kX11 : DesktopBackend::kWayland;
}

BackendEnvironment ReadBackendEnvironment() {
  return BackendEnvironment{Environment("TEXTMANTLE_PLATFORM"), Environment("WAYLAND_DISPLAY")};
}

std::string_view BackendName(DesktopBackend backend) {
  return backend == DesktopBackend::kWayland ? "wayland" : "x11";
}

}  // namespace textmantle
