// textmantle-cli: the envelope of encrypted text, clipboard files and the clipboard from a
// terminal.

#include "cli/Tool.h"

int main(int argc, char** argv) {
  return textmantle::cli::RunTool(argc, argv);
}
