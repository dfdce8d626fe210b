/*
 * Prints what a clipboard file holds, one line per entry. RunInspect reads and parses the whole
 * file, then builds the listing in memory from id, name, size and, for text formats, a short
 * preview. Names and previews both pass through Escaped, and one CodePage object decodes the 8-bit
 * text of the entire run.
 */
#include "cli/ClipboardFileListing.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "clipboard/ClipboardFile.h"
#include "clipboard/FileBytes.h"
#include "platform/ClipboardBlocks.h"
#include "platform/SystemTypes.h"
#include "text/CodePage.h"
#include "text/EightBitText.h"
#include "text/PathText.h"
#include "text/Utf.h"

namespace textmantle::cli {
namespace {

// Counted in characters of the decoded text, so escapes can make the printed preview longer.
constexpr std::size_t kPreviewLength = 60;

// At least four digits: 13 gives 0x000D. A negative id prints as its 32-bit pattern, so -1 gives
// 0xFFFFFFFF, which still fits the buffer.
std::string Hex4(std::int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(id));
  return text;
}

// The id alone does not decide: an entry that carries a name is judged by that name, even when its
// id equals a predefined format's.
bool IsUnnamed(const ClipboardFileEntry& entry, ClipboardFormat format) {
  return entry.name.empty() && entry.formatId == format;
}

// Text on one line with quotes, backslashes and control characters escaped, so that a clip
// file cannot send the terminal escape sequences; at most maxCharacters, then "...".
std::string Escaped(std::u16string_view text, std::size_t maxCharacters) {
  std::string escaped;
  std::size_t i = 0;
  for (std::size_t characters = 0; i < text.size() && characters < maxCharacters; ++characters) {
    // A surrogate pair counts as one character and is converted whole, since half of it has no
    // UTF-8 form.
    const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
    const std::u16string_view character = text.substr(i, pair ? 2 : 1);
    i += character.size();
    switch (character[0]) {
      case u'\n':
        escaped += "\\n";
        break;
      case u'\r':
        escaped += "\\r";
        break;
      case u'\t':
        escaped += "\\t";
        break;
      case u'"':
      case u'\\':
        escaped += '\\';
        escaped += static_cast<char>(character[0]);
        break;
      default:
        // C0, DEL and C1: terminals act on all of them.
        if (character[0] < 0x20 || (character[0] >= 0x7F && character[0] <= 0x9F)) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(character[0]));
          escaped += escape;
        } else {
          escaped += Utf16ToUtf8(character);
        }
    }
  }
  // Text of exactly maxCharacters gets no dots, because i has then reached the end.
  if (i < text.size()) escaped += "...";
  return escaped;
}

std::string Describe(const ClipboardFileEntry& entry, const CodePage& legacy) {
  if (!entry.name.empty()) {
    return "\"" +
           Escaped(FromEightBit(entry.name, legacy), std::numeric_limits<std::size_t>::max()) +
           "\"";
  }
  // The two predefined formats come before the range check, which would otherwise let them fall
  // through to "no name".
  if (IsUnnamed(entry, kFormatText)) return "CF_TEXT";
  if (IsUnnamed(entry, kFormatUnicodeText)) return "CF_UNICODETEXT";
  if (entry.formatId < 1 || entry.formatId > 0xFFFF) {
    return "no name, skipped when loaded (no format has this id)";
  }
  return "no name";
}

// The text of text formats; nullopt for the others.
std::optional<std::u16string> TextOf(const ClipboardFileEntry& entry, const CodePage& legacy) {
  // CF_UNICODETEXT is the one format read as UTF-16; the others accepted below are decoded as
  // 8-bit text in the legacy code page.
  if (IsUnnamed(entry, kFormatUnicodeText)) return Utf16BlockText(entry.data);
  const std::string_view name = entry.name;
  if (IsUnnamed(entry, kFormatText) || name == "Rich Text Format" || name == "HTML Format" ||
      name.starts_with("text/")) {
    return FromEightBit(EightBitBlockText(entry.data), legacy);
  }
  return std::nullopt;
}

}  // namespace

int RunInspect(const Options& options) {
  const CodePage legacy;
  const std::vector<std::uint8_t> file =
      ReadFileBytes(PathFromUtf8(options.file), kMaxClipboardFileSize);
  const std::vector<ClipboardFileEntry> entries = ReadClipboardFile(file, legacy);

  // Nothing is printed until every entry is described, so a file that fails to parse leaves
  // standard output empty.
  std::string listing = options.file + ": " + std::to_string(entries.size()) +
                        (entries.size() == 1 ? " entry\n" : " entries\n");
  for (const ClipboardFileEntry& entry : entries) {
    listing += "  id " + std::to_string(entry.formatId) + " (" + Hex4(entry.formatId) + "), " +
               Describe(entry, legacy) + ", " + std::to_string(entry.data.size()) +
               (entry.data.size() == 1 ? " byte" : " bytes");
    if (const auto text = TextOf(entry, legacy))
      listing += ": \"" + Escaped(*text, kPreviewLength) + "\"";
    listing += '\n';
  }
  // The flush is part of the check: buffered output may fail, on a full disk for example, only
  // when it is really written.
  if (std::fwrite(listing.data(), 1, listing.size(), stdout) != listing.size() ||
      std::fflush(stdout) != 0) {
    throw std::runtime_error("cannot write standard output");
  }
  return 0;
}

}  // namespace textmantle::cli
