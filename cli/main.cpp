// textmantle-cli: the envelope of encrypted text, clipboard files and the clipboard from a
// terminal.

#include <sys/prctl.h>

#include "cli/Tool.h"

int main(int argc, char** argv) {
  // The key and the texts pass through many buffers: no core dump and no debugger of the same
  // user may read them. Unlike the tray program, the tool needs no desktop service to look at
  // it: its Wayland clipboard is data-control's, and it reads no more of the portals than
  // their versions, which the portal service gives without looking at the caller.
  prctl(PR_SET_DUMPABLE, 0);
  return textmantle::cli::RunTool(argc, argv);
}
