/*
 * Answers each clipboard command by throwing a message for the user, without looking at the
 * arguments.
 */
#include <stdexcept>

#include "cli/ClipboardCommands.h"

namespace textmantle::cli {

int RunClipboardCommand(const Options&, int&, char**) {
  throw std::runtime_error(
      "the clipboard commands are not available: this textmantle-cli was built without the "
      "X11 desktop (TEXTMANTLE_GUI=OFF)");
}

}  // namespace textmantle::cli
