#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "clipboard/ClipboardAccess.h"
#include "clipboard/ClipboardFile.h"
#include "platform/Platform.h"

namespace textmantle {

// A clipboard file names more formats than the system can register.
class ETooManyFormats : public std::runtime_error {
 public:
  ETooManyFormats(std::size_t unregistered, std::size_t formats)
      : std::runtime_error(std::to_string(unregistered) + " of the file's " +
                           std::to_string(formats) +
                           " formats cannot be registered on this system, which holds no more "
                           "named formats: nothing was loaded.") {}
};

// The clipboard holds no format a clipboard file keeps: a save would only replace a file with
// an empty list.
class ENothingToSave : public std::runtime_error {
 public:
  ENothingToSave()
      : std::runtime_error("Nothing was saved: the clipboard holds nothing a clip file keeps.") {}
};

// The program's one clipboard object: clipboard text as UTF-16, rich text as 8-bit text, and
// every format to and from a clipboard file. One object, so that an operation inside another's
// access period joins it instead of opening the clipboard anew.
class ProgramClipboard final : public ClipboardAccess {
 public:
  // Registers "Rich Text Format", "HTML Format", "Zevivo Roz" and "My Format", in this
  // order. The clipboard is opened with owner, or with a hidden window of each access period.
  explicit ProgramClipboard(Platform& platform, WindowHandle owner = kNoWindow);

  // 0 when the registration failed. Only rich text is read; the other three are registered
  // as the Windows build registers them, for programs that may look them up by name.
  ClipboardFormat RichTextFormatId() const { return richTextFormatId_; }
  ClipboardFormat HtmlFormatId() const { return htmlFormatId_; }
  ClipboardFormat ZevivoRozFormatId() const { return zevivoRozFormatId_; }
  ClipboardFormat MyFormatId() const { return myFormatId_; }

  // CF_UNICODETEXT; when it is absent or empty, CF_TEXT converted from its 8-bit form.
  std::u16string ReadUnicodeText();
  // ReadUnicodeText in the program's 8-bit form (ToEightBit), made straight from the block,
  // which is wiped: a text of any size, and plaintext, held once.
  std::string ReadEightBitText();
  // The "Rich Text Format" bytes up to the first zero, unconverted; empty when absent.
  std::string ReadRichText();
  // Whether the copy offers HTML as this system's applications exchange it: "HTML Format" on
  // Windows, text/html on Linux.
  bool HasHtml();
  // Its HTML source, UTF-8 as offered (of "HTML Format", the HTML part without the header);
  // empty when absent or when the header gives no part of the block.
  std::string ReadHtml();
  // Adds HTML source, in this system's format, to the content of the access period.
  void PutHtml(std::string_view html);

  // Every format whose data is a memory block, as a clipboard file, in the system's order.
  std::vector<std::uint8_t> SaveAllFormats();
  // Checks the whole file first (EClipboardFile when it is damaged, the clipboard then
  // untouched), then replaces the clipboard's content with its entries in one access period.
  // Named entries go under the id their name has here; unnamed ones outside 1..65535 are
  // skipped. A file with names the system cannot all register is refused (ETooManyFormats).
  void LoadAllFormats(std::span<const std::uint8_t> file);

  // A failed save leaves the previous file whole; so does one with nothing to save
  // (ENothingToSave).
  void SaveClipboardFile(const std::filesystem::path& path);
  void LoadClipboardFile(const std::filesystem::path& path);

 private:
  std::vector<ClipboardFileEntry> CopyAllFormats();
  std::optional<ClipboardFileEntry> CopyFormatEntry(ClipboardFormat format);
  // The entry's id here, its name registered; 0 when it has none.
  ClipboardFormat FormatOf(const ClipboardFileEntry& entry);

  ClipboardFormat richTextFormatId_;
  ClipboardFormat htmlFormatId_;
  ClipboardFormat zevivoRozFormatId_;
  ClipboardFormat myFormatId_;
  // The format HTML is exchanged in here: "HTML Format", or text/html.
  ClipboardFormat systemHtmlFormatId_;
};

}  // namespace textmantle
