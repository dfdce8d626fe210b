#include "cli/KeySource.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

#include "cli/Terminal.h"
#include "text/PathText.h"

namespace textmantle::cli {
namespace {

// Room for any key typed or stored; reserved up front so the buffer never moves.
constexpr std::size_t kKeyCapacity = 4096;

void DropOneNewline(std::string& text) {
  if (text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  } else if (text.ends_with('\n')) {
    text.pop_back();
  }
}

void ReadKeyFile(const std::string& path, std::string& key) {
  std::ifstream file(PathFromUtf8(path), std::ios::binary);
  if (!file) throw KeyError("cannot read key file '" + path + "': " + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  file.seekg(0);
  if (size < 0 || size > static_cast<std::streamoff>(kKeyCapacity)) {
    throw KeyError("key file '" + path + "' is not a key: larger than 4096 bytes");
  }
  key.resize(static_cast<std::size_t>(size));
  if (!file.read(key.data(), size)) throw KeyError("cannot read key file '" + path + "'");
  DropOneNewline(key);
}

void AskHidden(Terminal& terminal, std::string_view prompt, std::string& key) {
  switch (terminal.ReadHidden(prompt, key, kKeyCapacity)) {
    case Terminal::Answer::kLine:
      return;
    case Terminal::Answer::kNoLine:
      throw KeyError("no key entered");
    case Terminal::Answer::kTooLong:
      throw KeyError("key longer than 4096 bytes");
  }
}

}  // namespace

void ReadKey(const std::optional<std::string>& keyFile, bool confirm, SecretString& key) {
  key.value().reserve(kKeyCapacity + 2);
  if (keyFile) {
    ReadKeyFile(*keyFile, key.value());
    return;
  }
  if (ReadEnvironment(kKeyVariable, key.value())) return;
  const std::unique_ptr<Terminal> terminal = Terminal::Open();
  if (!terminal) {
    throw KeyError(
        "no key: give --key-file PATH, set TEXTMANTLE_KEY, or run from a terminal to be "
        "asked for it");
  }
  AskHidden(*terminal, "Key: ", key.value());
  if (confirm) {
    SecretString repeated;
    repeated.value().reserve(kKeyCapacity + 2);
    AskHidden(*terminal, "Repeat the key: ", repeated.value());
    if (repeated.value() != key.value()) throw KeyError("the two keys differ");
  }
}

}  // namespace textmantle::cli
