// The tests run on the Wine desktop of the environment (DISPLAY, WINEPREFIX). The program also
// plays the helpers that the tests start: another application that sets the clipboard, and
// another instance that holds the instance lock.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/ClipboardBlocks.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32TestSupport.h"
#include "text/Utf.h"

namespace {

using textmantle::Platform;

// Puts the text on the clipboard as another application does.
int SetClipboard(const std::wstring& text) {
  const std::unique_ptr<Platform> platform = textmantle::CreateWin32Platform();
  textmantle::test::RecordingWindow owner(platform->Windows());
  textmantle::ClipboardService& clipboard = platform->Clipboard();
  if (!clipboard.OpenClipboard(owner.Handle())) return 1;
  const bool set =
      clipboard.EmptyClipboard() &&
      clipboard.SetClipboardData(textmantle::kFormatUnicodeText,
                                 textmantle::Utf16TextBlock(textmantle::Utf16Of(text)));
  clipboard.CloseClipboard();
  return set ? 0 : 1;
}

// Tells the test whether it got the lock, then keeps it until its input closes.
int HoldInstanceLock(const std::wstring& name) {
  const std::unique_ptr<Platform> platform = textmantle::CreateWin32Platform();
  const auto lock =
      platform->Processes().AcquireInstanceLock(textmantle::Utf16ToUtf8(textmantle::Utf16Of(name)));
  std::puts(lock ? "held" : "refused");
  std::fflush(stdout);
  char byte = 0;
  DWORD read = 0;
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &read, nullptr) && read > 0) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int wideCount = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wideCount);
  if (wide != nullptr && wideCount == 3) {
    const std::wstring role = wide[1];
    const std::wstring argument = wide[2];
    if (role == textmantle::test::kSetClipboardRole) return SetClipboard(argument);
    if (role == textmantle::test::kHoldInstanceLockRole) return HoldInstanceLock(argument);
  }
  LocalFree(wide);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
