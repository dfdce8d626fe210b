// textmantle.exe: the tray program on Windows, its native window over the real desktop.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/MainWindowLayout.h"
#include "app/TextmantleProgram.h"
#include "app/win32/MainWindow.h"
#include "app/win32/ProgramMenu.h"
#include "app/win32/RunAtLogin.h"
#include "app/win32/WindowText.h"
#include "platform/ProgramFiles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Platform.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

std::filesystem::path ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

constexpr wchar_t kUsage[] =
    L"Usage: textmantle [--minimized]\n\n"
    L"  --minimized   start in the tray with the window hidden, as at login";

// Whether the command line asks to start in the tray (--minimized); nothing, once the user was
// told, when it holds an argument the program does not know.
std::optional<bool> ReadStartInTray() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return false;
  std::optional<bool> inTray = false;
  for (int i = 1; i < count && inTray.has_value(); ++i) {
    const std::wstring_view argument = arguments[i];
    if (argument == L"--minimized") {
      inTray = true;
    } else {
      inTray.reset();
      const std::wstring text = L"Unknown option '" + std::wstring(argument) + L"'.\n\n" + kUsage;
      MessageBoxW(nullptr, text.c_str(), WideOfAscii(kProgramTitle).c_str(), MB_OK | MB_ICONERROR);
    }
  }
  LocalFree(arguments);
  return inTray;
}

int Run(int showCommand) {
  const std::optional<bool> inTray = ReadStartInTray();
  if (!inTray) return 2;
  const std::unique_ptr<Platform> platform = CreateWin32Platform();
  const std::filesystem::path executable = ExecutablePath();
  // Installed, the help document sits beside the program too.
  const ProgramFiles files = FindProgramFiles(executable, executable.parent_path());
  const RunAtLogin runAtLogin(executable);
  const ProgramMenu menu(runAtLogin);
  MainWindow window;
  const std::unique_ptr<TextmantleProgram> program =
      TextmantleProgram::Start(*platform, window, {files.settings, files.helpDocument});
  if (!program) return 0;  // another instance runs
  window.Attach(program->WindowLogic());
  window.AttachMenu(menu);
  if (*inTray) {
    window.ShowInTray();
  } else {
    window.Show(showCommand);
  }
  return window.RunMessageLoop();
}

}  // namespace
}  // namespace textmantle

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int showCommand) {
  try {
    return textmantle::Run(showCommand);
  } catch (const std::exception& error) {
    MessageBoxW(nullptr, textmantle::WideOf(textmantle::Utf8ToUtf16(error.what())).c_str(),
                textmantle::WideOfAscii(textmantle::kProgramTitle).c_str(), MB_OK | MB_ICONERROR);
    return 1;
  }
}
