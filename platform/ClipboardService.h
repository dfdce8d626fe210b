#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemTypes.h"

namespace textmantle {

// The system clipboard as one application sees it: opened by one application at a time,
// emptied and filled while open, read by format. Failures are answered, not thrown.
class ClipboardService {
 public:
  virtual ~ClipboardService() = default;

  // False when another application has the clipboard open.
  virtual bool OpenClipboard(WindowHandle owner) = 0;
  // Ends the access; when the content changed during it, the viewers are told.
  virtual bool CloseClipboard() = 0;
  // Needs the clipboard open; makes the opener its owner.
  virtual bool EmptyClipboard() = 0;
  // Needs the clipboard open. The whole memory block of the format, which may be longer than
  // what its application placed; nullopt when the format is absent or not a memory block.
  virtual std::optional<std::vector<std::uint8_t>> GetClipboardData(ClipboardFormat format) = 0;
  // Needs the clipboard open; adds or replaces the format's block.
  virtual bool SetClipboardData(ClipboardFormat format, std::vector<std::uint8_t> block) = 0;
  // Needs the clipboard open: tells clipboard-history tools that the content, which the
  // program put itself, is secret and must not be kept.
  virtual void MarkContentSecret() = 0;
  // The text the user has selected, where the system keeps it apart from the clipboard (X11's
  // PRIMARY selection), with CR LF line breaks; nullopt where it does not or none is selected.
  virtual std::optional<std::u16string> ReadSelectedText() = 0;

  // Needs the clipboard open. How long a read may wait for an owner that renders its data on
  // request (and, where the system asks the owner for it, its list of formats); messages are
  // handled meanwhile. Once a read has waited in vain, the reads and listings that follow until
  // the clipboard is closed answer nullopt or nothing at once without asking that owner again,
  // and OwnerDidNotAnswer is true (outside an access period: after a listing that waited in
  // vain). A system that bounds these waits itself keeps
  // these defaults.
  virtual void SetReadTimeout(std::uint32_t /*milliseconds*/) {}
  virtual bool OwnerDidNotAnswer() const { return false; }
  // Needs the clipboard open. The most a read of one format may take from an owner that hands
  // its data over in parts of its own choosing; a read that would take more answers nullopt,
  // and OwnerHandedTooMuch is true until the clipboard is closed. A system whose reads take
  // the data in one piece keeps these defaults.
  virtual void SetReadLimit(std::uint64_t /*bytes*/) {}
  virtual bool OwnerHandedTooMuch() const { return false; }

  // Whether applications here exchange HTML as the MIME type text/html, the HTML alone (Linux),
  // rather than as Windows' "HTML Format", the HTML behind a header of offsets.
  virtual bool HtmlIsMimeType() const { return false; }

  // Works without opening the clipboard.
  virtual bool IsClipboardFormatAvailable(ClipboardFormat format) = 0;
  virtual int CountClipboardFormats() = 0;
  // Whether the clipboard is known to hold nothing at all, without asking any owner; false
  // where that cannot be known so cheaply.
  virtual bool IsKnownEmpty() { return false; }
  // Needs the clipboard open. The format after previous (0 for the first) in the system's
  // order; 0 at the end.
  virtual ClipboardFormat EnumClipboardFormats(ClipboardFormat previous) = 0;

  // The registered name of a format as 8-bit text; empty for predefined formats.
  virtual std::string GetClipboardFormatName(ClipboardFormat format) = 0;
  // The id of the named format, registering it when new (names match without regard to
  // case); 0 on failure.
  virtual ClipboardFormat RegisterClipboardFormat(std::string_view name) = 0;

  // The viewer chain. Joining puts the window at its head and answers the previous head;
  // each change is sent as kDrawClipboard to the head, and every viewer passes it on.
  virtual WindowHandle SetClipboardViewer(WindowHandle viewer) = 0;
  // Takes remove out of the chain; the viewers learn it as kChangeCbChain(remove, next).
  virtual bool ChangeClipboardChain(WindowHandle remove, WindowHandle next) = 0;
};

}  // namespace textmantle
