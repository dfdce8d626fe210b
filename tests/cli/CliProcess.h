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
  // Replaces the whole environment of the tool, so no TEXTMANTLE_KEY leaks in from outside.
  std::map<std::string, std::string> environment;
};

// Runs textmantle-cli without a controlling terminal, feeding input on standard input.
CliResult RunCli(const CliRun& run);

// Runs textmantle-cli with a pseudo-terminal as its terminal and input on standard input;
// answers each prompt that appears on the terminal with the next of answers. terminal receives
// everything the tool showed there.
CliResult RunCliWithTerminal(const CliRun& run, const std::vector<std::string>& answers,
                             std::string& terminal);

}  // namespace textmantle::testing
