/*
 * Starts a child program with pipes as its standard input and output, and waits on it by polling,
 * handling messages sent to this thread between looks. Output gathers in one buffer from which
 * lines are cut, so text read past one line serves the next call. A child that watches its input
 * can be ended by closing it; the destructor kills one that is still running.
 */
#include "tests/win32/Win32ChildProcess.h"

#include <stdexcept>

namespace textmantle::test {
namespace {

std::wstring CommandLine(const std::vector<std::wstring>& command) {
  std::wstring line;
  for (const std::wstring& argument : command) {
    if (!line.empty()) line += L' ';
    line += L'"' + argument + L'"';
  }
  return line;
}

}  // namespace

void HandleSentMessages(std::chrono::milliseconds duration) {
  const DWORD start = GetTickCount();
  const auto total = static_cast<DWORD>(duration.count());
  // The tick difference is unsigned, so it stays right when the counter wraps. A message that
  // wakes the wait at 4 of 10 ms leaves a wait of 6.
  for (DWORD elapsed = 0; elapsed < total; elapsed = GetTickCount() - start) {
    MsgWaitForMultipleObjectsEx(0, nullptr, total - elapsed, QS_SENDMESSAGE, 0);
    MSG message;
    // Peeking is what delivers sent messages to their window procedures; posted ones stay queued
    // for the test's own loop.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

ChildProcess::ChildProcess(const std::vector<std::wstring>& command) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  if (!CreatePipe(&childInput, &input_, &inherited, 0) ||
      !CreatePipe(&output_, &childOutput, &inherited, 0)) {
    throw std::runtime_error("cannot make the pipes of a child process");
  }
  // The test's own ends stay here.
  SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  std::wstring line = CommandLine(command);
  const bool created = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &started) != FALSE;
  // If this process kept the child's output end, the pipe would not break when the child ends, and
  // ReadAvailable could not report the end.
  CloseHandle(childInput);
  CloseHandle(childOutput);
  if (!created) throw std::runtime_error("cannot start a child process");
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  id_ = started.dwProcessId;
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, INFINITE);
  }
  CloseHandle(output_);
  CloseHandle(process_);
}

void ChildProcess::CloseInput() {
  if (input_ != nullptr) CloseHandle(input_);
  input_ = nullptr;
}

bool ChildProcess::ReadAvailable() {
  DWORD available = 0;
  // Fails once the child's end is closed and the pipe is drained; an open but idle pipe gives true
  // with nothing added.
  if (!PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) return false;
  if (available == 0) return true;
  std::string bytes(available, '\0');
  DWORD read = 0;
  if (!ReadFile(output_, bytes.data(), available, &read, nullptr)) return false;
  printed_.append(bytes, 0, read);
  return true;
}

std::string ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const DWORD start = GetTickCount();
  for (;;) {
    // The pipe cannot be waited on: it is looked at between short waits.
    const bool open = ReadAvailable();
    // Looked for before the pipe's state counts, so lines buffered before the child ended are
    // still returned. An unfinished last line is not.
    if (const std::size_t end = printed_.find('\n'); end != std::string::npos) {
      std::string line = printed_.substr(0, end);
      printed_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (!open || GetTickCount() - start > static_cast<DWORD>(timeout.count())) return {};
    HandleSentMessages(std::chrono::milliseconds(10));
  }
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const DWORD start = GetTickCount();
  // The input stays open here: a child that runs until its input closes needs CloseInput first.
  while (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    if (GetTickCount() - start > static_cast<DWORD>(timeout.count())) return -1;
    HandleSentMessages(std::chrono::milliseconds(10));
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return static_cast<int>(code);
}

}  // namespace textmantle::test
