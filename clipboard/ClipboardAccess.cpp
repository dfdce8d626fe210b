/*
 * Counts nested access periods over a single opening of the system clipboard. Operations that
 * read, list or write data hold a period of their own, so they work both alone and inside a
 * caller's longer one, which then shares the timeout and read limit set when it began. Reads ask
 * the service afterwards whether the owner kept silent or sent too much, and turn that into
 * exceptions.
 */
#include "clipboard/ClipboardAccess.h"

#include <utility>

#include "platform/ClipboardBlocks.h"

namespace textmantle {

ClipboardAccess::ClipboardAccess(Platform& platform, WindowHandle owner)
    : platform_(platform), owner_(owner) {}

ClipboardAccess::~ClipboardAccess() {
  if (depth_ > 0) {
    // Collapses whatever nesting is left, so that one EndAccess closes the clipboard: a depth of 3
    // becomes 1, then 0.
    depth_ = 1;
    EndAccess();
  }
}

void ClipboardAccess::BeginAccess() {
  if (depth_ == 0) {
    WindowService& windows = platform_.Windows();
    WindowHandle window = owner_;
    const bool madeWindow = window == kNoWindow;
    if (madeWindow) {
      window = windows.CreateHiddenWindow([&windows](WindowHandle handle, const Message& message) {
        return windows.DefWindowProc(handle, message);
      });
    }
    if (!platform_.Clipboard().OpenClipboard(window)) {
      if (madeWindow) windows.DestroyWindow(window);
      throw ECannotOpenClipboard();
    }
    platform_.Clipboard().SetReadTimeout(kOwnerAnswerTimeout);
    // Megabytes to bytes, 64 giving 67108864. Widened first, as 4096 MB would already overflow 32
    // bits.
    platform_.Clipboard().SetReadLimit(std::uint64_t{readLimitMB_} << 20);
    window_ = window;
    madeWindow_ = madeWindow;
    emptied_ = false;
  }
  ++depth_;
}

void ClipboardAccess::EndAccess() {
  // An unmatched call is ignored, and an inner one only lowers the count.
  if (depth_ == 0 || --depth_ > 0) return;
  platform_.Clipboard().CloseClipboard();
  if (madeWindow_) platform_.Windows().DestroyWindow(window_);
  window_ = kNoWindow;
  madeWindow_ = false;
}

void ClipboardAccess::ClearClipboard() {
  AccessPeriod access(*this);
  platform_.Clipboard().EmptyClipboard();
}

bool ClipboardAccess::HasClipboardFormat(ClipboardFormat format) {
  ClipboardService& clipboard = platform_.Clipboard();
  // Where the owner is asked for its format list, it may not answer that either.
  const bool available = clipboard.IsClipboardFormatAvailable(format);
  if (clipboard.OwnerDidNotAnswer()) throw EClipboardOwnerSilent();
  return available;
}

std::optional<std::vector<std::uint8_t>> ClipboardAccess::GetFormatHandle(ClipboardFormat format) {
  AccessPeriod access(*this);
  ClipboardService& clipboard = platform_.Clipboard();
  std::optional<std::vector<std::uint8_t>> block = clipboard.GetClipboardData(format);
  if (clipboard.OwnerDidNotAnswer()) throw EClipboardOwnerSilent();
  if (clipboard.OwnerHandedTooMuch()) throw EClipboardDataTooLarge(readLimitMB_);
  return block;
}

void ClipboardAccess::PutFormatHandle(ClipboardFormat format, std::vector<std::uint8_t> block) {
  AccessPeriod access(*this);
  // Nested periods share emptied_, so a second put in an outer period adds its format. Without an
  // outer period, the one opened above has just reset it to false, and each put starts over.
  if (!emptied_) {
    ClearClipboard();
    emptied_ = true;
  }
  platform_.Clipboard().SetClipboardData(format, std::move(block));
}

std::string ClipboardAccess::ReadAnsiText() {
  const std::optional<std::vector<std::uint8_t>> block = GetFormatHandle(kFormatText);
  return block ? EightBitBlockText(*block) : std::string();
}

std::vector<ClipboardFormat> ClipboardAccess::ListFormats() {
  AccessPeriod access(*this);
  ClipboardService& clipboard = platform_.Clipboard();
  std::vector<ClipboardFormat> formats;
  // Zero both starts the enumeration and ends it; each format found is the key to the next.
  for (ClipboardFormat format = clipboard.EnumClipboardFormats(0); format != 0;
       format = clipboard.EnumClipboardFormats(format)) {
    formats.push_back(format);
  }
  if (clipboard.OwnerDidNotAnswer()) throw EClipboardOwnerSilent();
  return formats;
}

}  // namespace textmantle
