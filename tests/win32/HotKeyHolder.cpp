// Another Windows program that holds a hotkey: registers the hotkey its argument names ("Ctrl+1"),
// prints "holding" and the text once it holds it, and keeps it until it is killed or, when its
// standard input is a pipe, until that pipe closes. Prints "refused" and ends with 1 when the
// system refuses the hotkey, and ends with 2 when the text names none.
#include <cstdio>
#include <memory>
#include <thread>

#include "hotkeys/HotKeyText.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "text/Utf.h"

namespace {

constexpr int kHotKeyId = 1;

// Ends the message loop when the pipe on the standard input closes. Any other input (a file,
// the null device) is no signal, and the program then waits to be killed.
void QuitWhenInputCloses() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (input == nullptr || input == INVALID_HANDLE_VALUE || GetFileType(input) != FILE_TYPE_PIPE) {
    return;
  }
  const DWORD loop = GetCurrentThreadId();
  std::thread([input, loop] {
    char byte = 0;
    DWORD read = 0;
    while (ReadFile(input, &byte, 1, &read, nullptr) && read > 0) {
    }
    PostThreadMessageW(loop, WM_QUIT, 0, 0);
  }).detach();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: hotkey-holder HOTKEY (such as Ctrl+1)\n", stderr);
    return 2;
  }
  const std::unique_ptr<textmantle::Platform> platform = textmantle::CreateWin32Platform();
  const std::string text = textmantle::Utf16ToUtf8(textmantle::Utf16Of(argv[1]));
  const textmantle::HotKeyModule names(*platform);
  const std::uint32_t value = names.ParseHotKeyText(text, /*localized=*/false);
  if (value == 0) {
    std::fprintf(stderr, "hotkey-holder: %s names no hotkey\n", text.c_str());
    return 2;
  }
  const textmantle::HotKeyParts parts = textmantle::SplitHotKey(value);
  textmantle::WindowService& windows = platform->Windows();
  const textmantle::WindowHandle window = windows.CreateHiddenWindow(
      [&windows](textmantle::WindowHandle handle, const textmantle::Message& message) {
        return windows.DefWindowProc(handle, message);
      });
  if (!platform->HotKeys().RegisterHotKey(window, kHotKeyId, parts.modifiers, parts.key)) {
    std::printf("refused %s\n", text.c_str());
    return 1;
  }
  std::printf("holding %s\n", text.c_str());
  std::fflush(stdout);

  QuitWhenInputCloses();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  platform->HotKeys().UnregisterHotKey(window, kHotKeyId);
  windows.DestroyWindow(window);
  return 0;
}
