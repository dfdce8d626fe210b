/*
 * Builds the platform as one object that owns the services and the two things they share: the
 * table of hidden windows and the legacy code page. Services that convert text get a function
 * returning the page rather than a copy, so a page set later reaches them at their next
 * conversion.
 */
#include "platform/win32/Win32Platform.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Clipboard.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32HiddenWindows.h"
#include "platform/win32/Win32HotKeys.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Processes.h"
#include "platform/win32/Win32Windows.h"

namespace textmantle {
namespace {

// The system's ANSI code page when it is a single-byte page; the default otherwise (a
// double-byte page or UTF-8), whose 8-bit forms then fall back to UTF-8 beyond ASCII.
CodePage SystemCodePage() {
  const unsigned number = GetACP();
  return CodePage::IsSupported(number) ? CodePage(number) : CodePage();
}

class Win32Platform final : public Platform {
 public:
  Win32Platform()
      : codePage_(SystemCodePage()),
        windows_(hidden_),
        clipboard_(hidden_, [this]() -> const CodePage& { return codePage_; }),
        keyboard_([this]() -> const CodePage& { return codePage_; }),
        hotKeys_([this]() -> const CodePage& { return codePage_; }),
        loop_(hidden_) {}

  WindowService& Windows() override { return windows_; }
  ClipboardService& Clipboard() override { return clipboard_; }
  KeyboardService& Keyboard() override { return keyboard_; }
  HotKeyService& HotKeys() override { return hotKeys_; }
  ProcessService& Processes() override { return processes_; }
  EventLoop& Loop() override { return loop_; }
  const CodePage& LegacyCodePage() override { return codePage_; }
  // Assigned in place: references handed out earlier stay valid and show the new page.
  void SetLegacyCodePage(unsigned number) override { codePage_ = CodePage(number); }

 private:
  // The order of these members matters. The hidden windows are built before the services that take
  // a reference to them, and are destroyed after those services, whose destructors can therefore
  // still use them.
  CodePage codePage_;
  Win32HiddenWindows hidden_;
  Win32WindowService windows_;
  Win32ClipboardService clipboard_;
  Win32KeyboardService keyboard_;
  Win32HotKeyService hotKeys_;
  Win32ProcessService processes_;
  Win32EventLoop loop_;
};

}  // namespace

std::unique_ptr<Platform> CreateWin32Platform() {
  return std::make_unique<Win32Platform>();
}

}  // namespace textmantle
