#pragma once

#include "cli/CommandLine.h"

namespace textmantle::cli {

// The text commands read standard input whole and write standard output; they return the
// exit status and report failures on standard error.
// Each reads standard input whole and writes standard output, and returns the exit status;
// what they cannot recover from is thrown with a message for the user.
int RunEncrypt(const Options& options);
int RunDecrypt(const Options& options);
int RunSelfTest();

}  // namespace textmantle::cli
