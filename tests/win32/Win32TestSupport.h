#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace textmantle::test {

// Runs the thread's message loop until the condition holds; false when the time runs out.
bool PumpUntil(EventLoop& loop, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Runs it for the time given: for checks that nothing more arrives.
void PumpFor(EventLoop& loop, std::chrono::milliseconds duration);

// A hidden window that records the messages it receives.
class RecordingWindow {
 public:
  explicit RecordingWindow(WindowService& windows);
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  WindowHandle Handle() const { return handle_; }
  const std::vector<Message>& Received() const { return received_; }
  int Count(MessageId id) const;

 private:
  WindowService& windows_;
  std::vector<Message> received_;
  WindowHandle handle_;
};

// This test program, which the tests also start in one of its helper roles:
inline constexpr wchar_t kSetClipboardRole[] = L"--set-clipboard";           // TEXT
inline constexpr wchar_t kHoldInstanceLockRole[] = L"--hold-instance-lock";  // NAME
std::wstring TestProgram();
// The program that holds a hotkey, built beside this one.
std::wstring HotKeyHolderProgram();

}  // namespace textmantle::test
