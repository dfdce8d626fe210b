// The system clipboard, its registered formats and the viewer chain.

#include <algorithm>

#include "platform/ClipboardBlocks.h"
#include "platform/sim/SimDesktopState.h"
#include "text/EightBitText.h"

namespace textmantle::sim {

namespace {

// How long the system itself waits for an owner to render a format.
constexpr std::uint32_t kSystemRenderWait = 30000;

// Formats whose data is a handle of the system rather than a memory block.
bool IsMemoryFormat(ClipboardFormat format) {
  return format != kFormatBitmap && format != kFormatPalette && format != kFormatEnhMetafile;
}

}  // namespace

bool SimDesktopState::OpenClipboard(ProcessId caller, WindowHandle owner) {
  if (!ProcessAlive(caller)) return false;
  if (owner != kNoWindow && !IsWindow(owner)) return false;
  // The holder may open the clipboard again; another process is refused until it is closed.
  if (clipboardHolder_ != 0 && clipboardHolder_ != caller) return false;
  // Only a fresh opening resets these. Opening again keeps the pending change, the read timeout
  // and the timed-out mark, and replaces just the open window.
  if (clipboardHolder_ == 0) {
    clipboardChanged_ = false;
    clipboardReadTimeout_ = kSystemRenderWait;
    clipboardOwnerTimedOut_ = false;
  }
  clipboardHolder_ = caller;
  clipboardOpenWindow_ = owner;
  return true;
}

bool SimDesktopState::CloseClipboard(ProcessId caller) {
  if (clipboardHolder_ == 0 || clipboardHolder_ != caller) return false;
  FinishClipboardAccess();
  return true;
}

void SimDesktopState::FinishClipboardAccess() {
  // Copied because the flag is cleared before it is used. One access counts as one change however
  // much it did: emptying and then setting two formats raises the sequence by 1, and an access
  // that only read raises nothing and tells no viewer.
  const bool changed = clipboardChanged_;
  clipboardHolder_ = 0;
  clipboardOpenWindow_ = kNoWindow;
  clipboardChanged_ = false;
  if (!changed) return;
  ++clipboardSequence_;
  // Sent after the clipboard is closed, so that the viewers can open it to read.
  if (viewerHead_ != kNoWindow) SendMessage(viewerHead_, Message{MessageId::kDrawClipboard});
}

bool SimDesktopState::EmptyClipboard(ProcessId caller) {
  if (clipboardHolder_ == 0 || clipboardHolder_ != caller) return false;
  clipboard_.clear();
  // Ownership passes to the window given to OpenClipboard, which may be kNoWindow, so the process
  // is recorded beside it. SetClipboardData leaves both as they are.
  clipboardOwner_ = clipboardOpenWindow_;
  clipboardOwnerProcess_ = caller;
  clipboardSecret_ = false;
  clipboardChanged_ = true;
  return true;
}

bool SimDesktopState::SetClipboardData(ProcessId caller, ClipboardFormat format,
                                       std::vector<std::uint8_t> block) {
  // Format 0 is refused because EnumClipboardFormats uses it for both the start and the end of the
  // list.
  if (clipboardHolder_ == 0 || clipboardHolder_ != caller || format == 0) return false;
  SimClipboardEntry entry;
  entry.format = format;
  entry.memory = IsMemoryFormat(format);
  // A format that is a system handle is stored without a block: it is listed as available, but
  // ClipboardBlock returns nothing for it.
  if (entry.memory) {
    // The stored block can be longer than what the caller gave: 6 bytes with a slack of 10 are
    // read back as 16, the last 10 zero. A reader cannot take the block's size for the length of
    // its data.
    block.resize(block.size() + blockSlack_, 0);
    entry.block = std::move(block);
  }
  // Setting a format again replaces it in place, so it appears once and keeps its position in the
  // enumeration.
  auto stored = std::find_if(clipboard_.begin(), clipboard_.end(),
                             [format](const auto& existing) { return existing.format == format; });
  if (stored != clipboard_.end()) {
    *stored = std::move(entry);
  } else {
    clipboard_.push_back(std::move(entry));
  }
  clipboardChanged_ = true;
  return true;
}

std::optional<std::vector<std::uint8_t>> SimDesktopState::GetClipboardData(ProcessId caller,
                                                                           ClipboardFormat format) {
  if (clipboardHolder_ == 0 || clipboardHolder_ != caller) return std::nullopt;
  const bool silent = std::find(silentProcesses_.begin(), silentProcesses_.end(),
                                clipboardOwnerProcess_) != silentProcesses_.end();
  // A silent owner never delivers the data. The first read in an access is recorded, waits out the
  // timeout and fails; later ones fail at once and are not recorded, so reading three formats
  // costs one wait, not three. A format that is not available skips the wait.
  if (silent && IsClipboardFormatAvailable(format)) {
    if (clipboardOwnerTimedOut_) return std::nullopt;
    clipboardReads_.push_back({caller, format});
    WaitForSilentOwner();
    clipboardOwnerTimedOut_ = true;
    return std::nullopt;
  }
  clipboardReads_.push_back({caller, format});
  return ClipboardBlock(format);
}

void SimDesktopState::WaitForSilentOwner() {
  // With now_ at 1000 and a timeout of 500 the deadline is 1500. A wait that ends at 1200 is
  // followed by one of at most 300. Messages are delivered before the time is checked, so even a
  // timeout of 0 delivers what is pending.
  const std::uint64_t deadline = now_ + clipboardReadTimeout_;
  for (;;) {
    DeliverPending();
    if (now_ >= deadline) return;
    WaitForMessages(static_cast<std::uint32_t>(deadline - now_));
  }
}

void SimDesktopState::SetClipboardReadTimeout(ProcessId caller, std::uint32_t milliseconds) {
  // Holds for the current access only, since the next fresh opening restores the system's wait.
  if (clipboardHolder_ != 0 && clipboardHolder_ == caller) clipboardReadTimeout_ = milliseconds;
}

bool SimDesktopState::ClipboardOwnerDidNotAnswer(ProcessId caller) const {
  return clipboardHolder_ != 0 && clipboardHolder_ == caller && clipboardOwnerTimedOut_;
}

void SimDesktopState::MarkContentSecret(ProcessId caller) {
  if (clipboardHolder_ != 0 && clipboardHolder_ == caller) clipboardSecret_ = true;
}

// The pointer leads into clipboard_, so it is good only until the list next changes.
const SimClipboardEntry* SimDesktopState::StoredEntry(ClipboardFormat format) const {
  auto stored = std::find_if(clipboard_.begin(), clipboard_.end(),
                             [format](const auto& entry) { return entry.format == format; });
  return stored == clipboard_.end() ? nullptr : &*stored;
}

std::vector<ClipboardFormat> SimDesktopState::AvailableFormats() const {
  std::vector<ClipboardFormat> formats;
  for (const auto& entry : clipboard_) formats.push_back(entry.format);
  // Windows synthesizes each text format from the other, after the stored ones.
  const bool text = StoredEntry(kFormatText) != nullptr;
  // Both tests look at stored entries only, so a synthesized format never calls for another and
  // none is listed twice. With Unicode text and a bitmap stored, the list is Unicode text, bitmap,
  // text.
  const bool unicode = StoredEntry(kFormatUnicodeText) != nullptr;
  if (unicode && !text) formats.push_back(kFormatText);
  if (text && !unicode) formats.push_back(kFormatUnicodeText);
  return formats;
}

std::vector<ClipboardFormat> SimDesktopState::ClipboardFormats() const {
  return AvailableFormats();
}

std::optional<std::vector<std::uint8_t>> SimDesktopState::ClipboardBlock(
    ClipboardFormat format) const {
  // A stored entry comes before conversion, so text set in both formats is returned as it was set
  // in each.
  if (const SimClipboardEntry* entry = StoredEntry(format)) {
    if (!entry->memory) return std::nullopt;
    return entry->block;
  }
  if (format == kFormatText) {
    if (const SimClipboardEntry* unicode = StoredEntry(kFormatUnicodeText)) {
      const std::string bytes = ToEightBit(Utf16BlockText(unicode->block), codePage_);
      std::vector<std::uint8_t> block(bytes.begin(), bytes.end());
      // The eight-bit text format ends with a zero byte: "ab" becomes a block of three bytes.
      // Converted blocks get no slack.
      block.push_back(0);
      return block;
    }
  }
  if (format == kFormatUnicodeText) {
    if (const SimClipboardEntry* text = StoredEntry(kFormatText)) {
      return Utf16TextBlock(FromEightBit(EightBitBlockText(text->block), codePage_));
    }
  }
  return std::nullopt;
}

bool SimDesktopState::IsClipboardFormatAvailable(ClipboardFormat format) const {
  if (format == 0) return false;
  const auto formats = AvailableFormats();
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int SimDesktopState::CountClipboardFormats() const {
  return static_cast<int>(AvailableFormats().size());
}

ClipboardFormat SimDesktopState::EnumClipboardFormats(ProcessId caller, ClipboardFormat previous) {
  if (clipboardHolder_ == 0 || clipboardHolder_ != caller) return 0;
  // Counts each call by the holder, including the one that finds the end.
  ++clipboardEnumerations_;
  const auto formats = AvailableFormats();
  if (previous == 0) return formats.empty() ? 0 : formats.front();
  // No position is kept between calls; it is found again from previous. With two formats, 0 gives
  // the first, the first gives the second, and the second gives 0. A format not in the list also
  // gives 0.
  auto at = std::find(formats.begin(), formats.end(), previous);
  if (at == formats.end() || std::next(at) == formats.end()) return 0;
  return *std::next(at);
}

std::string SimDesktopState::GetClipboardFormatName(ClipboardFormat format) const {
  return formats_.NameOf(format);
}

ClipboardFormat SimDesktopState::RegisterClipboardFormat(std::string_view name) {
  return formats_.Register(name);
}

WindowHandle SimDesktopState::SetClipboardViewer(ProcessId caller, WindowHandle viewer) {
  if (!WindowOf(caller, viewer)) return kNoWindow;
  // Only the head of the chain is stored here. The previous head is returned so that the new
  // viewer can pass messages on to it; kNoWindow means either that there was none or that the
  // viewer was refused.
  const WindowHandle previous = viewerHead_;
  viewerHead_ = viewer;
  // A new viewer is told at once, without waiting for a change, so that it can show the present
  // content.
  SendMessage(viewer, Message{MessageId::kDrawClipboard});
  return previous;
}

bool SimDesktopState::ChangeClipboardChain(WindowHandle remove, WindowHandle next) {
  if (remove == viewerHead_) {
    viewerHead_ = next;
  } else if (viewerHead_ != kNoWindow) {
    // Links behind the head are kept by the viewers themselves, so the head is sent both handles
    // to mend its own link or pass the message on.
    SendMessage(viewerHead_,
                Message{MessageId::kChangeCbChain, remove, static_cast<std::intptr_t>(next)});
  }
  return true;
}

}  // namespace textmantle::sim
