#include "platform/win32/Win32EventLoop.h"

#include "platform/win32/Win32Api.h"

namespace textmantle {

std::uint32_t Win32EventLoop::GetTickCount() {
  return ::GetTickCount();
}

bool Win32EventLoop::SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval) {
  return ::SetTimer(HwndOf(window), id, interval, nullptr) != 0;
}

bool Win32EventLoop::KillTimer(WindowHandle window, std::uintptr_t id) {
  return ::KillTimer(HwndOf(window), id) != FALSE;
}

void Win32EventLoop::ProcessPendingMessages() {
  windows_.ProcessPending();
}

void Win32EventLoop::WaitForMessages(std::uint32_t timeout) {
  // Input that is waiting already ends the wait too, not only input that arrives.
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace textmantle
