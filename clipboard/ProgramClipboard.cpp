/*
 * Reads the clipboard as UTF-16 text, 8-bit text, rich text and HTML, and carries its memory-block
 * formats to and from a clipboard file. The readers fetch one block by format id and convert it.
 * Saving runs from CopyAllFormats to WriteClipboardFile; loading runs from ReadClipboardFile
 * through FormatOf to PutFormatHandle. The rich text and HTML methods depend on the ids the
 * constructor registers. Where a method takes several steps on the clipboard, an AccessPeriod
 * keeps them on the same content.
 */
#include "clipboard/ProgramClipboard.h"

#include <string>
#include <utility>

#include "clipboard/FileBytes.h"
#include "clipboard/HtmlClipboardFormat.h"
#include "crypto/SecureWipe.h"
#include "platform/AtomicFile.h"
#include "platform/ClipboardBlocks.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle {

// systemHtmlFormatId_ may copy htmlFormatId_, so it has to stay declared after it in the class:
// members are initialized in declaration order.
ProgramClipboard::ProgramClipboard(Platform& platform, WindowHandle owner)
    : ClipboardAccess(platform, owner),
      richTextFormatId_(platform.Clipboard().RegisterClipboardFormat("Rich Text Format")),
      htmlFormatId_(platform.Clipboard().RegisterClipboardFormat("HTML Format")),
      zevivoRozFormatId_(platform.Clipboard().RegisterClipboardFormat("Zevivo Roz")),
      myFormatId_(platform.Clipboard().RegisterClipboardFormat("My Format")),
      systemHtmlFormatId_(platform.Clipboard().HtmlIsMimeType()
                              ? platform.Clipboard().RegisterClipboardFormat("text/html")
                              : htmlFormatId_) {}

std::u16string ProgramClipboard::ReadUnicodeText() {
  std::u16string text;
  if (const auto block = GetFormatHandle(kFormatUnicodeText)) text = Utf16BlockText(*block);
  // Covers both an absent block and one whose text is empty.
  if (text.empty()) text = FromEightBit(ReadAnsiText(), Services().LegacyCodePage());
  return text;
}

std::string ProgramClipboard::ReadEightBitText() {
  const CodePage& legacy = Services().LegacyCodePage();
  std::string text;
  if (auto block = GetFormatHandle(kFormatUnicodeText)) {
    text = EightBitFormOfUtf16Block(*block, legacy);
    // The conversion has made its own string by now, so the UTF-16 bytes can be zeroed before
    // their memory is released.
    SecureZero(block->data(), block->size());
  }
  if (text.empty()) {
    // The fallback goes from 8-bit to UTF-16 and back, so that both paths return text in the form
    // ToEightBit gives.
    const SecretString eightBit(ReadAnsiText());
    const SecretU16String wide(FromEightBit(eightBit.value(), legacy));
    text = ToEightBit(wide.value(), legacy);
  }
  return text;
}

std::string ProgramClipboard::ReadRichText() {
  // Spans the check and the fetch, so both see the same content.
  AccessPeriod access(*this);
  if (!HasClipboardFormat(richTextFormatId_)) return {};
  const auto block = GetFormatHandle(richTextFormatId_);
  return block ? EightBitBlockText(*block) : std::string();
}

bool ProgramClipboard::HasHtml() {
  // Id 0 marks a failed registration; the system is not asked about it.
  return systemHtmlFormatId_ != 0 && HasClipboardFormat(systemHtmlFormatId_);
}

std::string ProgramClipboard::ReadHtml() {
  AccessPeriod access(*this);
  if (!HasHtml()) return {};
  auto block = GetFormatHandle(systemHtmlFormatId_);
  if (!block) return {};
  // Zeroes the block on each return below, after the returned string has been built. It is
  // declared after block, so it is destroyed first, while the bytes still exist.
  struct Wipe {
    std::vector<std::uint8_t>& bytes;
    ~Wipe() { SecureZero(bytes.data(), bytes.size()); }
  } wipe{*block};
  if (Services().Clipboard().HtmlIsMimeType()) {
    // UTF-8, or where an older browser wrote it so, UTF-16 behind its byte order mark.
    if (block->size() >= 2 && (*block)[0] == 0xFF && (*block)[1] == 0xFE) {
      // The two mark bytes are skipped before conversion: FF FE 41 00 becomes the single UTF-8
      // byte 41.
      const SecretU16String wide(Utf16BlockText(std::span(*block).subspan(2)));
      return Utf16ToUtf8(wide.value());
    }
    return EightBitBlockText(*block);
  }
  const SecretString text(EightBitBlockText(*block));
  std::optional<std::string> html = HtmlOfHtmlFormat(text.value());
  // A header that gives no part of the block ends as an empty string, the same result as no HTML
  // at all.
  return html ? std::move(*html) : std::string();
}

// Opens no access period and clears nothing: the caller's period decides what else the clipboard
// holds beside the HTML.
void ProgramClipboard::PutHtml(std::string_view html) {
  if (Services().Clipboard().HtmlIsMimeType()) {
    // As Linux applications write it: no terminating zero.
    PutFormatHandle(systemHtmlFormatId_, std::vector<std::uint8_t>(html.begin(), html.end()));
    return;
  }
  const SecretString block(HtmlFormatOf(html));
  PutFormatHandle(systemHtmlFormatId_, EightBitTextBlock(block.value()));
}

std::vector<std::uint8_t> ProgramClipboard::SaveAllFormats() {
  return WriteClipboardFile(CopyAllFormats(), Services().LegacyCodePage());
}

std::vector<ClipboardFileEntry> ProgramClipboard::CopyAllFormats() {
  std::vector<ClipboardFileEntry> entries;
  // One period, so the content cannot change between the formats.
  AccessPeriod access(*this);
  // Entries keep the order of ListFormats; a format without an entry is passed over.
  for (const ClipboardFormat format : ListFormats()) {
    if (auto entry = CopyFormatEntry(format)) entries.push_back(std::move(*entry));
  }
  return entries;
}

void ProgramClipboard::LoadAllFormats(std::span<const std::uint8_t> file) {
  std::vector<ClipboardFileEntry> entries = ReadClipboardFile(file, Services().LegacyCodePage());
  // Every name is registered before the clipboard changes: a file whose formats the system
  // cannot all hold is refused whole, never loaded in part.
  std::vector<ClipboardFormat> formats;
  formats.reserve(entries.size());
  std::size_t unregistered = 0;
  for (const ClipboardFileEntry& entry : entries) {
    formats.push_back(FormatOf(entry));
    // Only a named entry with id 0 is a failed registration. An unnamed one with id 0 had an
    // unusable number and is skipped later without an error.
    if (formats.back() == 0 && !entry.name.empty()) ++unregistered;
  }
  if (unregistered > 0) throw ETooManyFormats(unregistered, entries.size());
  AccessPeriod access(*this);
  ClearClipboard();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // formats and entries run in parallel, which is why zeros were pushed too: index i means the
    // same entry in both.
    if (formats[i] != 0) PutFormatHandle(formats[i], std::move(entries[i].data));
  }
  // Clip files hold what earlier actions put there, envelopes and plaintext alike.
  Services().Clipboard().MarkContentSecret();
}

void ProgramClipboard::SaveClipboardFile(const std::filesystem::path& path) {
  // Takes the entries rather than the bytes of SaveAllFormats, because the empty case must be seen
  // before the file is written.
  const std::vector<ClipboardFileEntry> entries = CopyAllFormats();
  if (entries.empty()) throw ENothingToSave();
  const std::vector<std::uint8_t> file = WriteClipboardFile(entries, Services().LegacyCodePage());
  WriteFileAtomically(path, {reinterpret_cast<const char*>(file.data()), file.size()});
}

void ProgramClipboard::LoadClipboardFile(const std::filesystem::path& path) {
  // The file is read in full, up to the size limit, before the clipboard is touched.
  LoadAllFormats(ReadFileBytes(path, kMaxClipboardFileSize));
}

// Formats whose data is no memory block (bitmaps, palettes, metafiles), and empty blocks,
// are left out.
std::optional<ClipboardFileEntry> ProgramClipboard::CopyFormatEntry(ClipboardFormat format) {
  if (format == 0) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> block = GetFormatHandle(format);
  if (!block || block->empty()) return std::nullopt;
  return ClipboardFileEntry{format, Services().Clipboard().GetClipboardFormatName(format),
                            std::move(*block)};
}

ClipboardFormat ProgramClipboard::FormatOf(const ClipboardFileEntry& entry) {
  // The name wins over the stored number, since a registered format's id can differ from one
  // session to the next.
  if (!entry.name.empty()) return Services().Clipboard().RegisterClipboardFormat(entry.name);
  // An unnamed 13 is used as it stands; 0 or 65536 gives 0, which LoadAllFormats skips.
  if (entry.formatId >= 1 && entry.formatId <= 0xFFFF) {
    return static_cast<ClipboardFormat>(entry.formatId);
  }
  return 0;
}

}  // namespace textmantle
