#pragma once

#include "cli/CommandLine.h"

namespace textmantle::cli {

// Lists the entries of the clipboard file options.file on standard output without touching
// the clipboard; a damaged file is thrown as the error that says where and why.
int RunInspect(const Options& options);

}  // namespace textmantle::cli
