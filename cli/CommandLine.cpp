/*
 * Turns the command-line arguments into Options, or throws UsageError with a message for the user.
 * The first argument picks the command, and that choice decides which of the remaining arguments
 * are accepted. Those are read once from left to right, so the first wrong one is the one
 * reported. Only the form of the arguments is checked here; no file is opened.
 */
#include "cli/CommandLine.h"

#include <charconv>
#include <string_view>

#include "text/CodePage.h"
#include "text/OptionArguments.h"

namespace textmantle::cli {

// The range of --line-length appears here, in the two constants below and in the error message of
// ParseCommandLine; a change has to reach all three.
const char* const kUsage =
    "Usage: textmantle-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  encrypt    read text on standard input, write its \"[v]\" envelope; every line\n"
    "             break (LF, CR LF or CR) is encrypted as CR LF, as on Windows\n"
    "  decrypt    read a \"[v]\" or \"[v2]\" envelope on standard input, write the text\n"
    "             with this system's line breaks (LF; CR LF on Windows)\n"
    "  selftest   check the cipher and the hash against known answers\n"
    "  inspect FILE   list the entries of a clipboard file\n"
    "  save-clipboard FILE   write every format on the clipboard to a clipboard file\n"
    "  load-clipboard [--foreground] FILE\n"
    "             put a clipboard file on the clipboard; on X11 serve it from the\n"
    "             background until another program takes the clipboard (--foreground:\n"
    "             stay attached)\n"
    "  clear-clipboard   empty the clipboard\n"
    "\n"
    "Options of encrypt and decrypt:\n"
    "  --key-file PATH     read the key string from PATH (one trailing newline is dropped);\n"
    "                      without it the key comes from TEXTMANTLE_KEY or a prompt\n"
    "  --code-page N       Windows code page of 8-bit text (default 1252)\n"
    "  --line-length N     encrypt only: characters per envelope line, 20 to 1000 (default 60)\n"
    "  --protected         encrypt only: write the protected envelope \"[v2]\" (Argon2id key,\n"
    "                      authenticated, exact); only this version and later decrypt it\n"
    "\n"
    "Exit status of encrypt and decrypt:\n"
    "  0  done\n"
    "  1  nothing written: no key, an empty key to encrypt with, a \"[v2]\" envelope that\n"
    "     does not open (wrong key string, or changed), a \"[v]\" envelope cut short\n"
    "  2  the command line is wrong\n"
    "  3  decrypt: the \"[v]\" envelope's bytes are plainly not text, most likely a wrong\n"
    "     key string; they are written all the same\n"
    "\n"
    "  --help              show this text\n"
    "  --version           show the version\n";

namespace {

constexpr int kMinLineLength = 20;
constexpr int kMaxLineLength = 1000;

// Accepts a number only when it fills the whole text: "60" gives 60, while "60x" stops at the x
// and gives nullopt. Empty text, a leading space or plus sign, and a value too large for Integer
// give nullopt too, as does "-1" for an unsigned type.
template <class Integer>
std::optional<Integer> ParseInteger(std::string_view text) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Names match exactly, including case. The help and version switches count as commands when they
// come first.
std::optional<Command> CommandNamed(std::string_view name) {
  if (name == "encrypt") return Command::kEncrypt;
  if (name == "decrypt") return Command::kDecrypt;
  if (name == "selftest") return Command::kSelfTest;
  if (name == "inspect") return Command::kInspect;
  if (name == "save-clipboard") return Command::kSaveClipboard;
  if (name == "load-clipboard") return Command::kLoadClipboard;
  if (name == "clear-clipboard") return Command::kClearClipboard;
  if (name == "--help" || name == "-h" || name == "help") return Command::kHelp;
  if (name == "--version") return Command::kVersion;
  return std::nullopt;
}

// Decides both whether a bare argument is taken as FILE and whether a missing FILE is an error, so
// a new command that works on a file must be listed here.
bool TakesFile(Command command) {
  return command == Command::kInspect || command == Command::kSaveClipboard ||
         command == Command::kLoadClipboard;
}

}  // namespace

// Expects the arguments without the program's name: arguments[0] is already the command.
Options ParseCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("no command given");
  Options options;
  const std::optional<Command> command = CommandNamed(arguments[0]);
  if (!command) throw UsageError("unknown command '" + arguments[0] + "'");
  options.command = *command;
  const bool takesTextOptions =
      options.command == Command::kEncrypt || options.command == Command::kDecrypt;

  // Starts at 1, after the command.
  OptionArguments<UsageError> reader(arguments, 1);
  while (reader.Next()) {
    const std::string_view argument = reader.Argument();
    const std::string_view name = reader.Name();

    // Help after a command ends the reading at once, so later arguments go unchecked and a missing
    // FILE is no error. A wrong argument before it has already thrown.
    if (name == "--help" || name == "-h") {
      options.command = Command::kHelp;
      return options;
    }
    // Takes the first argument without a leading dash. With file filled, a second one falls
    // through to the "unexpected argument" error. A file whose name begins with a dash has to be
    // given with a folder, as in ./-clip.
    if (TakesFile(options.command) && options.file.empty() && !argument.starts_with("-")) {
      options.file = argument;
      continue;
    }
    if (options.command == Command::kLoadClipboard && argument == "--foreground") {
      options.foreground = true;
      continue;
    }
    // Past this point only encrypt and decrypt go on; for the other commands whatever is left over
    // is an error, so "selftest x" is refused.
    if (!takesTextOptions) throw UsageError("unexpected argument '" + std::string(argument) + "'");
    if (name == "--key-file") {
      options.keyFile = std::string(reader.TakeValue());
    } else if (name == "--code-page") {
      const std::string_view text = reader.TakeValue();
      const auto number = ParseInteger<unsigned>(text);
      // Checking support here reports an unsuitable code page as a usage error, before any text is
      // read. The test for a missing number must come first, as *number needs a value.
      if (!number || !CodePage::IsSupported(*number)) {
        throw UsageError("--code-page: '" + std::string(text) +
                         "' is not a supported Windows single-byte code page");
      }
      options.codePage = *number;
    } else if (name == "--line-length" && options.command == Command::kEncrypt) {
      const std::string_view text = reader.TakeValue();
      const auto length = ParseInteger<int>(text);
      if (!length || *length < kMinLineLength || *length > kMaxLineLength) {
        throw UsageError("--line-length: '" + std::string(text) +
                         "' is not a whole number from 20 to 1000");
      }
      options.lineLength = *length;
    } else if (argument == "--protected" && options.command == Command::kEncrypt) {
      options.protectedEnvelope = true;
    } else if (name == "--key" || argument == "-k") {
      throw UsageError(
          "a key is never taken from the command line, where other users can read it; "
          "use --key-file, TEXTMANTLE_KEY or the prompt");
    } else {
      throw UsageError("unknown option '" + std::string(argument) + "'");
    }
  }
  // Can be checked only after the loop, because FILE may follow --foreground. An empty FILE
  // argument ends here as well, since it leaves file empty.
  if (TakesFile(options.command) && options.file.empty()) {
    throw UsageError(arguments[0] + " needs a FILE");
  }
  return options;
}

}  // namespace textmantle::cli
