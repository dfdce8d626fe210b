/*
 * Keeps an INI file as a plain list of lines and answers each read or write by scanning that list,
 * so comments, blank lines and unknown entries survive a round trip. Reading and writing a key
 * share one search, which yields the line of the section header and, if present, the line of the
 * key. Those positions hold until a line is inserted, so they are looked up afresh for each call.
 * Writes change the lines in memory; the disk keeps its old content until the lines are joined and
 * saved.
 */
#include "app/IniFile.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include "platform/AtomicFile.h"
#include "text/AsciiCase.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

constexpr std::string_view kBlanks = " \t";

// The result is a view into the argument, so the line it came from must outlive it.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  // Text after the first closing bracket is ignored: "[ Main ] x" names the section "Main".
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// The key of a "key=value" line, or nullopt for any other line.
std::optional<std::string_view> KeyName(std::string_view line) {
  // A semicolon has no special meaning here: "; a=b" yields the key "; a", which a search for "a"
  // passes over.
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(0, equals));
}

// Expects a line that KeyName accepted. The split is at the first equals sign, so a value may
// contain more of them.
std::string_view ValueOf(std::string_view line) {
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  // The size check keeps a lone quotation mark from counting as both ends. Blanks inside the
  // quotes survive, since trimming came first.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value.substr(0, IniFile::kMaxValueLength);
}

std::optional<int> ParseInteger(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (text.starts_with('-')) {
    negative = true;
    text.remove_prefix(1);
  }
  // The sign is taken before the prefix, so "-0x10" gives -16.
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  long long magnitude = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The number must reach the end of the text, so "12px" is refused. from_chars takes a minus sign
  // itself; the last test refuses the second one in "--5".
  if (error != std::errc() || end != text.data() + text.size() || magnitude < 0)
    return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path_, error);
  // The path is kept, so a later Save can create the file.
  if (status.type() == std::filesystem::file_type::not_found) return;
  const std::string name = PathToUtf8(path_);
  // Looked at before it is opened: opening a FIFO waits for a writer.
  if (status.type() != std::filesystem::file_type::regular) {
    throw EIniRead("The settings file " + name + " is not a regular file");
  }
  // If the size cannot be had, the bounded read below still enforces the limit.
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  if (!error && size > kMaxFileSize) {
    throw EIniRead("The settings file " + name + " is larger than 1 MB");
  }
  std::ifstream file(path_, std::ios::binary);
  if (!file) throw EIniRead("Unable to read " + name);
  // A file that grows meanwhile is still read no further than the limit.
  std::string text(static_cast<std::size_t>(kMaxFileSize) + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kMaxFileSize) {
    throw EIniRead("The settings file " + name + " is larger than 1 MB");
  }
  // A single CR LF anywhere makes Save end every line that way.
  if (text.find("\r\n") != std::string::npos) lineBreak_ = "\r\n";
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines_.emplace_back(line);
    // A final line break adds no empty line: "a\nb\n" gives two lines.
    start = end + 1;
  }
}

bool IniFile::IsReadOnly(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return !error && std::filesystem::is_regular_file(status) &&
         (status.permissions() & std::filesystem::perms::owner_write) ==
             std::filesystem::perms::none;
}

// Without the section the result is nullopt; with the section but not the key, keyLine is empty,
// which tells WriteString where to insert. The first matching section and key win over later
// duplicates.
std::optional<IniFile::Location> IniFile::Find(std::string_view section,
                                               std::string_view key) const {
  std::optional<Location> found;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (const auto name = SectionName(lines_[i])) {
      if (found) break;  // the section ended without the key
      if (EqualsIgnoringAsciiCase(*name, section)) found = Location{i, std::nullopt};
      continue;
    }
    if (!found) continue;
    if (const auto name = KeyName(lines_[i]); name && EqualsIgnoringAsciiCase(*name, key)) {
      found->keyLine = i;
      break;
    }
  }
  return found;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
  const auto location = Find(section, key);
  if (!location || !location->keyLine) return std::nullopt;
  return std::string(ValueOf(lines_[*location->keyLine]));
}

// A key with an empty value counts as present and gives an empty string, not the default.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  return ReadString(section, key).value_or(std::string(defaultValue));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  const auto text = ReadString(section, key);
  if (!text) return defaultValue;
  return ParseInteger(*text).value_or(defaultValue);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string line = std::string(key) + "=" + std::string(value);
  const auto location = Find(section, key);
  if (location && location->keyLine) {
    lines_[*location->keyLine] = std::move(line);
    return;
  }
  if (location) {
    // After the section's last key, before any blank lines that separate it from the next.
    std::size_t insertAt = location->sectionLine + 1;
    // With "[A]", "x=1", "" and "[B]" at 0 to 3, insertAt goes from 1 to 2, and the new key lands
    // before the blank line.
    for (std::size_t i = insertAt; i < lines_.size() && !SectionName(lines_[i]); ++i) {
      if (!Trim(lines_[i]).empty()) insertAt = i + 1;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    return;
  }
  if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::Save() const {
  std::string content;
  for (const std::string& line : lines_) content += line + lineBreak_;
  // The user's configuration folder may not exist yet at the first save; when it cannot be
  // made, the write says why.
  std::error_code ignored;
  std::filesystem::create_directories(path_.parent_path(), ignored);
  try {
    WriteFileAtomically(path_, content);
  } catch (const EFileWrite& error) {
    throw EIniWrite(error.what());
  }
}

}  // namespace textmantle
