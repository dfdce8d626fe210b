/*
 * Runs one invocation from arguments to exit status: the parsed command picks a handler, whose
 * result is returned as it is, and standard exceptions end here as a message on standard error.
 */
#include "cli/Tool.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/ClipboardCommands.h"
#include "cli/ClipboardFileListing.h"
#include "cli/CommandLine.h"
#include "cli/TextCommands.h"

namespace textmantle::cli {
namespace {

constexpr int kUsageStatus = 2;

}  // namespace

int RunTool(int& argc, char** argv) {
  try {
    const Options options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (options.command) {
      case Command::kHelp:
        std::fputs(kUsage, stdout);
        return 0;
      case Command::kVersion:
        std::puts("textmantle-cli " TEXTMANTLE_VERSION);
        return 0;
      case Command::kSelfTest:
        return RunSelfTest();
      case Command::kEncrypt:
        return RunEncrypt(options);
      case Command::kDecrypt:
        return RunDecrypt(options);
      case Command::kInspect:
        return RunInspect(options);
      case Command::kSaveClipboard:
      case Command::kLoadClipboard:
      case Command::kClearClipboard:
        return RunClipboardCommand(options, argc, argv);
    }
  } catch (const UsageError& error) {
    // Caught ahead of std::exception, its base, which would otherwise take it and lose the usage
    // text and status 2.
    std::fprintf(stderr, "textmantle-cli: %s\n\n%s", error.what(), kUsage);
    return kUsageStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "textmantle-cli: %s\n", error.what());
    return 1;
  }
  // Each command above returns, so only a value outside the enumeration gets here.
  return 1;
}

}  // namespace textmantle::cli
