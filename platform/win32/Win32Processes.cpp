#include "platform/win32/Win32Processes.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/EnclosingQuotes.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// The shell's answers: above 32 for success, else an error number.
constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;  // SE_ERR_FNF

// The named mutex, held until the object goes; the system releases it if the process dies.
class NamedMutexLock final : public InstanceLock {
 public:
  explicit NamedMutexLock(HANDLE mutex) : mutex_(mutex) {}
  ~NamedMutexLock() override {
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;

 private:
  HANDLE mutex_;
};

}  // namespace

Win32ProcessService::Win32ProcessService()
    : comStarted_(
          SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

Win32ProcessService::~Win32ProcessService() {
  if (comStarted_) CoUninitialize();
}

StartResult Win32ProcessService::StartProgramOrDocument(std::string_view target) {
  // The editor's setting and paths reach here as UTF-8.
  const std::wstring file = WideOf(Utf8ToUtf16(WithoutEnclosingQuotes(target)));
  if (file.empty()) return {kFileNotFound, 0};
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof(execute);
  // No box of the shell's when it fails: the program says nothing either.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpFile = file.c_str();
  execute.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&execute) != FALSE;
  const auto code = static_cast<int>(reinterpret_cast<INT_PTR>(execute.hInstApp));
  if (!started) return {code > 0 && code <= 32 ? code : kFileNotFound, 0};
  ProcessId process = 0;
  // No process when the document went to a program that was running already.
  if (execute.hProcess != nullptr) {
    process = GetProcessId(execute.hProcess);
    CloseHandle(execute.hProcess);
  }
  return {code > 32 ? code : kStarted, process};
}

std::unique_ptr<InstanceLock> Win32ProcessService::AcquireInstanceLock(std::string_view name) {
  const std::wstring wideName = WideOf(Utf8ToUtf16(name));
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, wideName.c_str());
  const DWORD error = GetLastError();
  // Denied: another user's or an elevated instance holds it.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
    if (mutex != nullptr) CloseHandle(mutex);
    return nullptr;
  }
  // A mutex that cannot be made must not keep the program from starting: it runs unguarded.
  return std::make_unique<NamedMutexLock>(mutex);
}

}  // namespace textmantle
