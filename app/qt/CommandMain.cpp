// textmantle: the command that runs the tray program on Linux (on the X11 desktop or natively
// on Wayland) and its commands --hotkey, --diagnose, --help and --version. It loads the
// desktop module only for the program and --diagnose: --hotkey, bound to the desktop's keys,
// starts in the time of a plain D-Bus call.
#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/qt/DesktopMain.h"
#include "app/qt/HotKeyClient.h"
#include "app/qt/ProgramOptions.h"

namespace textmantle {
namespace {

constexpr int kUsageStatus = 2;

int SendHotKey(int slot, bool released) {
  const HotKeyCommandResult result = SendHotKeyCommand(slot, released);
  if (result.exitStatus != 0) std::fprintf(stderr, "textmantle: %s\n", result.message.c_str());
  return result.exitStatus;
}

int RunDesktop(ProgramCommand command, DesktopBackend backend, char* programName) {
  // Found through the command's run path: beside it in the build, in its library folder once
  // installed.
  void* module = dlopen(kDesktopModule, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "textmantle: the desktop module cannot be loaded: %s\n", dlerror());
    return 1;
  }
  auto* desktopMain = reinterpret_cast<DesktopMainFunction*>(dlsym(module, kDesktopEntry));
  if (desktopMain == nullptr) {
    std::fprintf(stderr, "textmantle: %s is not the program's desktop module\n", kDesktopModule);
    return 1;
  }
  return desktopMain(command, backend, programName);
}

int Run(int argc, char** argv) {
  ProgramOptions options;
  DesktopBackend backend = DesktopBackend::kX11;
  try {
    options = ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
    backend = ChooseBackend(options, ReadBackendEnvironment());
  } catch (const ProgramUsageError& error) {
    std::fprintf(stderr, "textmantle: %s\n\n%s", error.what(), kProgramUsage);
    return kUsageStatus;
  }
  switch (options.command) {
    case ProgramCommand::kHelp:
      std::fputs(kProgramUsage, stdout);
      return 0;
    case ProgramCommand::kVersion:
      std::puts("textmantle " TEXTMANTLE_VERSION);
      return 0;
    case ProgramCommand::kHotKey:
      return SendHotKey(options.slot, options.released);
    case ProgramCommand::kDiagnose:
    case ProgramCommand::kRun:
      return RunDesktop(options.command, backend, argv[0]);
  }
  return 1;
}

}  // namespace
}  // namespace textmantle

int main(int argc, char** argv) {
  return textmantle::Run(argc, argv);
}
