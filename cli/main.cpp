// textmantle-cli: the envelope of encrypted text, clipboard files and the clipboard from a
// terminal.

#include <sys/prctl.h>

#include "cli/Tool.h"

int main(int argc, char** argv) {
  // The key and the texts pass through many buffers: no core dump and no debugger of the same
  // user may read them.
  prctl(PR_SET_DUMPABLE, 0);
  return textmantle::cli::RunTool(argc, argv);
}
