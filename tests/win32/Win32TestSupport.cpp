/*
 * Helpers that let a test wait for asynchronous effects while its thread keeps handling messages.
 * PumpUntil alternates between emptying the queue, testing the condition and a short wait; PumpFor
 * is the same loop with a condition that never holds. RecordingWindow collects what such pumping
 * delivers.
 */
#include "tests/win32/Win32TestSupport.h"

#include <algorithm>
#include <filesystem>

#include "platform/win32/Win32Api.h"

namespace textmantle::test {
namespace {

constexpr std::uint32_t kLookInterval = 20;

}  // namespace

bool PumpUntil(EventLoop& loop, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout) {
  const std::uint32_t start = loop.GetTickCount();
  for (;;) {
    loop.ProcessPendingMessages();
    if (condition()) return true;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const std::uint32_t elapsed = loop.GetTickCount() - start;
    // Tested after the condition, so even a zero timeout gets one look; it also keeps the
    // remaining time below from going negative.
    if (elapsed >= timeout.count()) return false;
    // Woken at least now and then: what other processes do reaches no queue of this one.
    loop.WaitForMessages(std::min<std::uint32_t>(kLookInterval, timeout.count() - elapsed));
  }
}

void PumpFor(EventLoop& loop, std::chrono::milliseconds duration) {
  PumpUntil(
      loop, [] { return false; }, duration);
}

RecordingWindow::RecordingWindow(WindowService& windows)
    : windows_(windows),
      handle_(windows.CreateHiddenWindow([this](WindowHandle window, const Message& message) {
        received_.push_back(message);
        return windows_.DefWindowProc(window, message);
      })) {}

RecordingWindow::~RecordingWindow() {
  windows_.DestroyWindow(handle_);
}

int RecordingWindow::Count(MessageId id) const {
  int count = 0;
  for (const Message& message : received_) count += message.id == id ? 1 : 0;
  return count;
}

std::wstring TestProgram() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
}

std::wstring HotKeyHolderProgram() {
  return (std::filesystem::path(TestProgram()).parent_path() / L"hotkey-holder.exe").wstring();
}

}  // namespace textmantle::test
