#pragma once

namespace textmantle::cli {

// The whole tool behind the system's entry point: arguments in UTF-8, the exit status back.
// argc and argv go on to the clipboard commands, which may hand them to Qt.
int RunTool(int& argc, char** argv);

}  // namespace textmantle::cli
