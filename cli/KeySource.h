#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "crypto/SecureWipe.h"
#include "platform/ProcessService.h"

namespace textmantle::cli {

// The key could not be had; the message says why and never contains the key.
class KeyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the key string from the key file when one is given, else from the environment
// variable TEXTMANTLE_KEY when it is set and not empty, else from a prompt on the terminal
// without echo (asked twice when confirm is set, since a mistyped key would make the text
// unreadable). Never from the command line.
void ReadKey(const std::optional<std::string>& keyFile, bool confirm, SecretString& key);

}  // namespace textmantle::cli
