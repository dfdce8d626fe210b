// The settings file: any file reads; a value written and saved reads back, and the values of
// other keys stay as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/IniFile.h"
#include "fuzz/FuzzInput.h"
#include "text/AsciiCase.h"

namespace {

namespace fs = std::filesystem;

// Names and values the settings write: printable, without the characters of the syntax and
// without blanks at the ends or enclosing quotation marks, single or double.
std::string Plain(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    if (c > ' ' && c < 0x7F && c != '[' && c != ']' && c != '=' && c != ';' && c != '"' &&
        c != '\'') {
      plain += c;
    }
  }
  return plain.empty() ? "x" : plain;
}

// The file of this process, in memory where the system offers it, since every save flushes
// the file and its folder. Removed after each input: libFuzzer ends without destructors.
fs::path SettingsPath() {
  const fs::path folder = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
  return folder / ("textmantle-fuzz-" + std::to_string(getpid()) + ".ini");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  fuzz::FuzzInput input(data, size);
  const std::string section = Plain(input.Part());
  const std::string key = Plain(input.Part());
  const std::string value = Plain(input.Part()).substr(0, IniFile::kMaxValueLength);
  const std::string otherKey = Plain(input.Part());
  const std::string_view content = input.Rest();

  static const fs::path path = SettingsPath();
  std::ofstream(path, std::ios::binary)
      .write(content.data(), static_cast<std::streamsize>(content.size()));
  IniFile ini(path);
  const auto otherBefore = ini.ReadString(section, otherKey);
  ini.WriteString(section, key, value);
  FUZZ_CHECK(ini.ReadString(section, key) == value);
  ini.Save();

  const IniFile reread(path);
  FUZZ_CHECK(reread.ReadString(section, key) == value);
  if (!EqualsIgnoringAsciiCase(otherKey, key)) {
    FUZZ_CHECK(reread.ReadString(section, otherKey) == otherBefore);
  }
  fs::remove(path);
  return 0;
}
