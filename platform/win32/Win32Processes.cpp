#include "platform/win32/Win32Processes.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/EnclosingQuotes.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// The shell's answers: above 32 for success, else an error number.
constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;  // SE_ERR_FNF

// The extensions a program's name may leave out, where PATHEXT does not say.
constexpr wchar_t kDefaultProgramExtensions[] = L".COM;.EXE;.BAT;.CMD";

std::wstring EnvironmentVariable(const wchar_t* name) {
  std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
  if (value.empty()) return value;
  value.resize(GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
  return value;
}

std::vector<std::wstring> SplitList(std::wstring_view list) {
  std::vector<std::wstring> items;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(L';', start), list.size());
    std::wstring_view item = list.substr(start, end - start);
    if (item.size() >= 2 && item.front() == L'"' && item.back() == L'"') {
      item = item.substr(1, item.size() - 2);
    }
    if (!item.empty()) items.emplace_back(item);
    start = end + 1;
  }
  return items;
}

bool IsAbsoluteFolder(std::wstring_view folder) {
  const bool drive =
      folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/');
  return drive || folder.starts_with(L"\\\\");
}

// The file of that name in one of PATH's folders, as a program also without its extension;
// empty when there is none. Only absolute folders count: an empty or relative entry of PATH
// would be the current folder, where anyone may have left a file of any name.
std::wstring FindOnPath(const std::wstring& name) {
  std::wstring folders;
  for (const std::wstring& folder : SplitList(EnvironmentVariable(L"PATH"))) {
    if (!IsAbsoluteFolder(folder)) continue;
    if (!folders.empty()) folders += L';';
    folders += folder;
  }
  if (folders.empty()) return {};
  std::wstring extensionList = EnvironmentVariable(L"PATHEXT");
  if (extensionList.empty()) extensionList = kDefaultProgramExtensions;
  std::vector<std::wstring> extensions = SplitList(extensionList);
  // The name as it stands first: a document, or a program named with its extension.
  extensions.insert(extensions.begin(), std::wstring());
  for (const std::wstring& extension : extensions) {
    const wchar_t* added = extension.empty() ? nullptr : extension.c_str();
    std::wstring found(SearchPathW(folders.c_str(), name.c_str(), added, 0, nullptr, nullptr),
                       L'\0');
    if (found.empty()) continue;
    found.resize(SearchPathW(folders.c_str(), name.c_str(), added, static_cast<DWORD>(found.size()),
                             found.data(), nullptr));
    if (!found.empty()) return found;
  }
  return {};
}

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
  std::wstring file = WideOf(Utf8ToUtf16(WithoutEnclosingQuotes(target)));
  // A name without a folder only through PATH: the shell would look in the current folder
  // first.
  if (file.find_first_of(L"\\/:") == std::wstring::npos) file = FindOnPath(file);
  if (file.empty()) return {kFileNotFound, 0};
  // Neither the program nor the document's application may see a key the user set for the
  // command-line tool; this program never reads it.
  SetEnvironmentVariableW(WideOf(Utf8ToUtf16(kKeyVariable)).c_str(), nullptr);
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

bool Win32ProcessService::ProcessRunning(ProcessId process) {
  const HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  // Denied: it runs, elevated or as another user. Any other failure: there is no such process.
  if (handle == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  CloseHandle(handle);
  return running;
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
