#pragma once

#include <map>
#include <string>
#include <vector>

namespace textmantle::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

struct CliRun {
  std::vector<std::string> arguments;
  std::string input;
  // The tool's environment, so that no TEXTMANTLE_KEY leaks in from outside: the whole of it on
  // POSIX; on Windows added to the test's own without its TEXTMANTLE_ variables, since a
  // Windows program needs the system's (SystemRoot and the like).
  std::map<std::string, std::string> environment;
};

// Runs textmantle-cli without a terminal or console, feeding input on standard input.
CliResult RunCli(const CliRun& run);
// The same with the regular file at path as standard input (run.input is not used).
CliResult RunCliOnFile(const CliRun& run, const std::string& path);

// Windows offers tests no pseudo-terminal to stand in for the console.
#ifdef _WIN32
inline constexpr bool kTerminalAvailable = false;
#else
inline constexpr bool kTerminalAvailable = true;
#endif

// Runs textmantle-cli with a pseudo-terminal as its terminal and input on standard input;
// answers each prompt that appears on the terminal with the next of answers. terminal receives
// everything the tool showed there. Only where kTerminalAvailable.
CliResult RunCliWithTerminal(const CliRun& run, const std::vector<std::string>& answers,
                             std::string& terminal);

}  // namespace textmantle::testing
