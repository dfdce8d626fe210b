#pragma once

#include <functional>

#include "platform/ClipboardService.h"
#include "platform/win32/Win32HiddenWindows.h"
#include "text/CodePage.h"

namespace textmantle {

// The system clipboard as it is. Its changes are learnt with a clipboard format listener
// rather than the fragile viewer chain: the one viewer is told of each change once, as the
// chain's change message, and learns of no other viewer.
class Win32ClipboardService final : public ClipboardService {
 public:
  Win32ClipboardService(Win32HiddenWindows& windows, std::function<const CodePage&()> codePage);
  ~Win32ClipboardService() override;
  Win32ClipboardService(const Win32ClipboardService&) = delete;
  Win32ClipboardService& operator=(const Win32ClipboardService&) = delete;

  bool OpenClipboard(WindowHandle owner) override;
  bool CloseClipboard() override;
  bool EmptyClipboard() override;
  std::optional<std::vector<std::uint8_t>> GetClipboardData(ClipboardFormat format) override;
  bool SetClipboardData(ClipboardFormat format, std::vector<std::uint8_t> block) override;
  void MarkContentSecret() override;
  std::optional<std::u16string> ReadSelectedText() override;
  bool IsClipboardFormatAvailable(ClipboardFormat format) override;
  int CountClipboardFormats() override;
  ClipboardFormat EnumClipboardFormats(ClipboardFormat previous) override;
  std::string GetClipboardFormatName(ClipboardFormat format) override;
  ClipboardFormat RegisterClipboardFormat(std::string_view name) override;
  WindowHandle SetClipboardViewer(WindowHandle viewer) override;
  bool ChangeClipboardChain(WindowHandle remove, WindowHandle next) override;

 private:
  void Listen();
  void StopListening();
  // Tells the viewer of the clipboard's present content unless it has been told already.
  void TellViewer();

  Win32HiddenWindows& windows_;
  std::function<const CodePage&()> codePage_;
  // Whether the program changed the content during the present access.
  bool changed_ = false;
  WindowHandle viewer_ = kNoWindow;
  // The window that receives the system's change messages while there is a viewer.
  WindowHandle listener_ = kNoWindow;
  DWORD toldSequence_ = 0;
};

}  // namespace textmantle
