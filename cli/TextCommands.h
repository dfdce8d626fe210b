#pragma once

#include "cli/CommandLine.h"

namespace textmantle::cli {

// Each reads standard input and writes standard output, and returns the exit status; what
// they cannot recover from is thrown with a message for the user. They look at the text twice:
// a regular file on standard input is read twice, in pieces, so memory stays bounded whatever
// its size; a pipe is held whole once.
int RunEncrypt(const Options& options);
int RunDecrypt(const Options& options);
int RunSelfTest();

}  // namespace textmantle::cli
