#include "cli/KeySource.h"

#include <chrono>
#include <memory>
#include <string_view>
#include <system_error>

#include "cli/Terminal.h"
#include "text/PathText.h"

namespace textmantle::cli {
namespace {

// Room for any key typed or stored; reserved up front so the buffer never moves.
constexpr std::size_t kKeyCapacity = 4096;
// A FIFO that nobody writes to would otherwise keep the tool waiting forever.
constexpr std::chrono::seconds kKeyFileWait{30};

void DropOneNewline(SecretString::Text& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

void ReadKeyFile(const std::string& path, SecretString::Text& key) {
  // One byte more than a key may have tells a longer file from one of exactly that size.
  key.resize(kKeyCapacity + 1);
  try {
    key.resize(ReadStream(PathFromUtf8(path), key.data(), key.size(), kKeyFileWait));
  } catch (const std::system_error& error) {
    key.clear();
    if (error.code() == std::errc::timed_out) {
      throw KeyError("nothing was written to key file '" + path + "' within 30 seconds");
    }
    throw KeyError("cannot read key file '" + path + "': " + error.code().message());
  }
  if (key.size() > kKeyCapacity) {
    throw KeyError("key file '" + path + "' is not a key: larger than 4096 bytes");
  }
  DropOneNewline(key);
}

void AskHidden(Terminal& terminal, std::string_view prompt, SecretString::Text& key) {
  switch (terminal.ReadHidden(prompt, key, kKeyCapacity)) {
    case Terminal::Answer::kLine:
      return;
    case Terminal::Answer::kNoLine:
      throw KeyError("no key entered");
    case Terminal::Answer::kTooLong:
      throw KeyError("key longer than 4096 bytes");
  }
}

void AskTerminal(bool confirm, SecretString::Text& key) {
  const std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) {
    throw KeyError(
        "no key: give --key-file PATH, set TEXTMANTLE_KEY, or run from a terminal to be "
        "asked for it");
  }
  AskHidden(*terminal, "Key: ", key);
  if (confirm) {
    SecretString repeated;
    repeated.value().reserve(kKeyCapacity + 2);
    AskHidden(*terminal, "Repeat the key: ", repeated.value());
    if (repeated.value() != key) throw KeyError("the two keys differ");
  }
}

}  // namespace

void ReadKey(const std::optional<std::string>& keyFile, bool confirm, SecretString& key) {
  key.value().reserve(kKeyCapacity + 2);
  if (keyFile) {
    ReadKeyFile(*keyFile, key.value());
  } else if (!ReadEnvironment(kKeyVariable, key.value())) {
    AskTerminal(confirm, key.value());
  }
  // A key would end at its first NUL wherever it passes as a C string.
  if (key.value().find('\0') != std::string::npos) throw KeyError("the key holds a NUL byte");
}

}  // namespace textmantle::cli
