#include "clipboard/ClipboardAccess.h"

#include <utility>

#include "platform/ClipboardBlocks.h"

namespace textmantle {

TClipboard::TClipboard(Platform& platform, WindowHandle owner)
    : platform_(platform), owner_(owner) {}

TClipboard::~TClipboard() {
  if (depth_ > 0) {
    depth_ = 1;
    EndAccess();
  }
}

void TClipboard::BeginAccess() {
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
    window_ = window;
    madeWindow_ = madeWindow;
    emptied_ = false;
  }
  ++depth_;
}

void TClipboard::EndAccess() {
  if (depth_ == 0 || --depth_ > 0) return;
  platform_.Clipboard().CloseClipboard();
  if (madeWindow_) platform_.Windows().DestroyWindow(window_);
  window_ = kNoWindow;
  madeWindow_ = false;
}

void TClipboard::ClearClipboard() {
  AccessPeriod access(*this);
  platform_.Clipboard().EmptyClipboard();
}

bool TClipboard::HasClipboardFormat(ClipboardFormat format) {
  return platform_.Clipboard().IsClipboardFormatAvailable(format);
}

std::optional<std::vector<std::uint8_t>> TClipboard::GetFormatHandle(ClipboardFormat format) {
  AccessPeriod access(*this);
  return platform_.Clipboard().GetClipboardData(format);
}

void TClipboard::PutFormatHandle(ClipboardFormat format, std::vector<std::uint8_t> block) {
  AccessPeriod access(*this);
  if (!emptied_) {
    ClearClipboard();
    emptied_ = true;
  }
  platform_.Clipboard().SetClipboardData(format, std::move(block));
}

std::string TClipboard::ReadAnsiText() {
  const std::optional<std::vector<std::uint8_t>> block = GetFormatHandle(kFormatText);
  return block ? EightBitBlockText(*block) : std::string();
}

int TClipboard::CountFormats() {
  return platform_.Clipboard().CountClipboardFormats();
}

ClipboardFormat TClipboard::FormatAt(int index) {
  if (index < 0) return 0;
  AccessPeriod access(*this);
  ClipboardService& clipboard = platform_.Clipboard();
  ClipboardFormat format = clipboard.EnumClipboardFormats(0);
  for (int i = 0; i < index && format != 0; ++i) format = clipboard.EnumClipboardFormats(format);
  return format;
}

}  // namespace textmantle
