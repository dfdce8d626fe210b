// textmantle: the command that runs the tray program on Linux (on the X11 desktop or natively
// on Wayland) and its commands --hotkey, --diagnose, --help and --version. It loads the
// desktop module only for the program and --diagnose: --hotkey, bound to the desktop's keys,
// starts in the time of a plain D-Bus call.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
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

// The desktop module from the first folder of the command's library search path that holds it:
// beside the command in the build, in its library folder once installed (its run path). The
// folders are looked up here rather than left to dlopen, which searches the run path of its
// caller: under AddressSanitizer that is the sanitizer's library. Only absolute folders count.
// Null, with error set, when it cannot be loaded.
void* OpenDesktopModule(std::string& error) {
  void* self = dlopen(nullptr, RTLD_NOW);
  Dl_serinfo size;
  if (self != nullptr && dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> paths(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (paths && dlinfo(self, RTLD_DI_SERINFOSIZE, paths.get()) == 0 &&
        dlinfo(self, RTLD_DI_SERINFO, paths.get()) == 0) {
      for (unsigned i = 0; i < paths->dls_cnt; ++i) {
        const std::string folder = paths->dls_serpath[i].dls_name;
        const std::string path = folder + "/" + kDesktopModule;
        if (folder.starts_with('/') && access(path.c_str(), F_OK) == 0) {
          void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
          if (module == nullptr) error = dlerror();
          return module;
        }
      }
    }
  }
  error = std::string(kDesktopModule) + " is in none of the command's library folders";
  return nullptr;
}

int RunDesktop(const ProgramOptions& options, DesktopBackend backend, char* programName) {
  std::string error;
  void* module = OpenDesktopModule(error);
  if (module == nullptr) {
    std::fprintf(stderr, "textmantle: the desktop module cannot be loaded: %s\n", error.c_str());
    return 1;
  }
  auto* desktopMain = reinterpret_cast<DesktopMainFunction*>(dlsym(module, kDesktopEntry));
  if (desktopMain == nullptr) {
    std::fprintf(stderr, "textmantle: %s is not the program's desktop module\n", kDesktopModule);
    return 1;
  }
  return desktopMain(options, backend, programName);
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
      return RunDesktop(options, backend, argv[0]);
  }
  return 1;
}

}  // namespace
}  // namespace textmantle

int main(int argc, char** argv) {
  return textmantle::Run(argc, argv);
}
