#include <memory>
#include <stdexcept>

#include "cli/ClipboardCommands.h"
#include "clipboard/ProgramClipboard.h"
#include "platform/win32/Win32Platform.h"
#include "text/PathText.h"

namespace textmantle::cli {

// The Windows clipboard keeps what was put on it after the process ends: no command needs to
// stay in the background, so load-clipboard's --foreground changes nothing here.
int RunClipboardCommand(const Options& options, int&, char**) {
  const std::unique_ptr<Platform> platform = CreateWin32Platform();
  SharedClipboard shared(*platform);
  ProgramClipboard clipboard(*platform, shared);
  switch (options.command) {
    case Command::kSaveClipboard:
      clipboard.SaveClipboardFile(PathFromUtf8(options.file));
      return 0;
    case Command::kLoadClipboard:
      clipboard.LoadClipboardFile(PathFromUtf8(options.file));
      return 0;
    case Command::kClearClipboard:
      clipboard.ClearClipboard();
      return 0;
    default:
      throw std::logic_error("not a clipboard command");
  }
}

}  // namespace textmantle::cli
