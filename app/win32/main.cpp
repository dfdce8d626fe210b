// textmantle.exe: the tray program on Windows, its native window over the real desktop.
#include <windows.h>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainWindowLayout.h"
#include "app/TextmantleProgram.h"
#include "app/win32/MainWindow.h"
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

int Run(int showCommand) {
  const std::unique_ptr<Platform> platform = CreateWin32Platform();
  const std::filesystem::path executable = ExecutablePath();
  // Installed, the help document sits beside the program too.
  const ProgramFiles files = FindProgramFiles(executable, executable.parent_path());
  MainWindow window;
  const std::unique_ptr<TextmantleProgram> program =
      TextmantleProgram::Start(*platform, window, {files.settings, files.helpDocument});
  if (!program) return 0;  // another instance runs
  window.Attach(program->WindowLogic());
  window.Show(showCommand);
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
