#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace textmantle::cli {

enum class Command {
  kHelp,
  kVersion,
  kSelfTest,
  kEncrypt,
  kDecrypt,
  kInspect,
  kSaveClipboard,
  kLoadClipboard,
  kClearClipboard,
};

struct Options {
  Command command = Command::kHelp;
  int lineLength = 60;
  unsigned codePage = 1252;
  std::optional<std::string> keyFile;
  bool protectedEnvelope = false;  // encrypt: the protected envelope "[v2]"
  std::string file;                // inspect, save-clipboard, load-clipboard: the clipboard file
  bool foreground = false;  // load-clipboard: serve the content without going to the background
};

// A command line the tool cannot act on; main reports it with the usage and exit status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError with a message that says what is wrong.
Options ParseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace textmantle::cli
