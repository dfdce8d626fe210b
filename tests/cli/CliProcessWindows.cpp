/*
 * Runs the tool through CreateProcessW with its three standard streams redirected, and returns
 * their content with the exit code. The arguments and variables are first turned into the single
 * command line and the environment block that Windows expects. The child's pipe ends are closed
 * here once it runs, then three threads serve the pipes while the caller waits for the process.
 * The results are used only after all three threads have been joined.
 */
#include <windows.h>

#include <stdexcept>
#include <string_view>
#include <thread>

#include "CliProcess.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

// Limits the whole run, from the start of the wait to the end of the process.
constexpr DWORD kHangMilliseconds = 20000;

// wchar_t is 16 bits wide on Windows, so UTF-16 units can be copied one for one.
std::wstring Wide(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return {text.begin(), text.end()};
}

std::string Utf8(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + " failed with error " +
                           std::to_string(GetLastError()));
}

// Owns a Windows handle and closes it once. Null means that it holds nothing, so Close may be
// called early and again by the destructor.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE Get() const { return handle_; }
  // Lets an API store a handle here. A handle already held would be overwritten without being
  // closed, so call this on an empty object only.
  HANDLE* Out() { return &handle_; }
  void Close() {
    if (handle_) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A pipe whose one end, the child's, is inherited.
struct Pipe {
  Handle read;
  Handle write;
  explicit Pipe(bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(read.Out(), write.Out(), &inherit, 0)) Fail("CreatePipe");
    // Both ends were created inheritable; the parent's must not be. If the child inherited the
    // write end of its own input, it would wait for an end that never comes.
    SetHandleInformation((childReads ? write : read).Get(), HANDLE_FLAG_INHERIT, 0);
  }
};

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes double only before a quotation mark, which is itself escaped.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

std::wstring EnvironmentBlock(const std::map<std::string, std::string>& added) {
  std::wstring block;
  const LPWCH current = GetEnvironmentStringsW();
  for (const wchar_t* entry = current; *entry; entry += wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    if (text.starts_with(L"TEXTMANTLE_")) continue;
    const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." names begin with '='
    // An inherited entry gives way to the added one of the same name, so that the block does not
    // hold both.
    if (equals != std::wstring_view::npos && added.contains(Utf8(text.substr(0, equals)))) {
      continue;
    }
    block.append(text);
    block += L'\0';
  }
  FreeEnvironmentStringsW(current);
  for (const auto& [name, value] : added) block += Wide(name + "=" + value) + L'\0';
  // Each entry ends in a NUL, and one more NUL ends the block.
  return block + L'\0';
}

std::string ReadAll(HANDLE pipe) {
  std::string data;
  char buffer[4096];
  DWORD count = 0;
  // ReadFile fails once the last write end is closed, and that failure is the normal end of the
  // data.
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
    data.append(buffer, count);
  }
  return data;
}

}  // namespace

CliResult RunCliOnFile(const CliRun& run, const std::string& path) {
  Pipe input(/*childReads=*/true), out(false), err(false);
  // Not const, because CreateProcessW may write into the command line it is given.
  std::wstring commandLine = Quoted(Wide(TEXTMANTLE_CLI_PATH));
  for (const std::string& argument : run.arguments) commandLine += L" " + Quoted(Wide(argument));
  std::wstring environment = EnvironmentBlock(run.environment);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.read.Get();
  startup.hStdOutput = out.write.Get();
  startup.hStdError = err.write.Get();
  Handle file;
  if (!path.empty()) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE opened = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A failed CreateFileW returns INVALID_HANDLE_VALUE, which is not null, so it is checked
    // before a Handle takes it over.
    if (opened == INVALID_HANDLE_VALUE) Fail("CreateFileW");
    *file.Out() = opened;
    startup.hStdInput = opened;
  }
  PROCESS_INFORMATION process{};
  // No console: the tool cannot prompt.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                      DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr,
                      &startup, &process)) {
    Fail("CreateProcessW");
  }
  const Handle processHandle(process.hProcess);
  const Handle threadHandle(process.hThread);
  input.read.Close();
  out.write.Close();
  err.write.Close();

  CliResult result;
  // Each pipe has a thread of its own, so a full pipe in one direction cannot block the others.
  std::thread writer([&] {
    DWORD written = 0;
    if (path.empty()) {
      WriteFile(input.write.Get(), run.input.data(), static_cast<DWORD>(run.input.size()), &written,
                nullptr);
    }
    input.write.Close();
  });
  std::thread outReader([&] { result.out = ReadAll(out.read.Get()); });
  std::thread errReader([&] { result.err = ReadAll(err.read.Get()); });
  const bool ended = WaitForSingleObject(process.hProcess, kHangMilliseconds) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(process.hProcess, 1);  // which ends the pipes too
  writer.join();
  outReader.join();
  errReader.join();
  // Thrown only after the joins, since destroying a thread that is still joinable ends the
  // program.
  if (!ended) throw std::runtime_error("the tool hangs");
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  result.status = static_cast<int>(status);
  return result;
}

CliResult RunCliWithTerminal(const CliRun&, const std::vector<std::string>&, std::string&) {
  throw std::logic_error("no pseudo-terminal on Windows");
}

CliResult RunCli(const CliRun& run) {
  return RunCliOnFile(run, "");
}

}  // namespace textmantle::testing
