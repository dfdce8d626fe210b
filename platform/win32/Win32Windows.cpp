#include "platform/win32/Win32Windows.h"

#include <array>
#include <utility>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Api.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

BOOL CALLBACK AddVisibleWindow(HWND window, LPARAM windows) {
  if (IsWindowVisible(window)) {
    reinterpret_cast<std::vector<WindowHandle>*>(windows)->push_back(
        reinterpret_cast<WindowHandle>(window));
  }
  return TRUE;
}

}  // namespace

WindowHandle Win32WindowService::CreateHiddenWindow(WindowProcedure procedure) {
  return hidden_.Create(std::move(procedure));
}

void Win32WindowService::DestroyWindow(WindowHandle window) {
  hidden_.Destroy(window);
}

bool Win32WindowService::IsWindow(WindowHandle window) {
  return window != kNoWindow && ::IsWindow(HwndOf(window));
}

WindowProcedure Win32WindowService::SetWindowProcedure(WindowHandle window,
                                                       WindowProcedure procedure) {
  return hidden_.Replace(window, std::move(procedure));
}

std::intptr_t Win32WindowService::SendMessage(WindowHandle window, const Message& message) {
  return hidden_.Send(window, message);
}

bool Win32WindowService::PostMessage(WindowHandle window, const Message& message) {
  return PostMessageW(HwndOf(window), static_cast<UINT>(message.id), message.wParam,
                      message.lParam) != FALSE;
}

std::intptr_t Win32WindowService::DefWindowProc(WindowHandle window, const Message& message) {
  return DefWindowProcW(HwndOf(window), static_cast<UINT>(message.id), message.wParam,
                        message.lParam);
}

WindowHandle Win32WindowService::GetForegroundWindow() {
  return reinterpret_cast<WindowHandle>(::GetForegroundWindow());
}

bool Win32WindowService::SetForegroundWindow(WindowHandle window) {
  if (!IsWindow(window)) return false;
  // Raising the window that is already in front would only stir the focus: under Wine a focus
  // change resets the keys held down to what the X server knows, dropping a synthesized Ctrl
  // in the middle of a paste.
  if (HwndOf(window) == ::GetForegroundWindow()) return true;
  // The system gives the foreground only to a thread that shares the input state of the
  // present foreground window's thread; a program in the background must join it first.
  const DWORD foregroundThread = GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  const DWORD thisThread = GetCurrentThreadId();
  const bool attached = foregroundThread != 0 && foregroundThread != thisThread &&
                        AttachThreadInput(thisThread, foregroundThread, TRUE) != FALSE;
  const bool brought = ::SetForegroundWindow(HwndOf(window)) != FALSE;
  BringWindowToTop(HwndOf(window));
  if (attached) AttachThreadInput(thisThread, foregroundThread, FALSE);
  return brought;
}

std::vector<WindowHandle> Win32WindowService::TopLevelWindows() {
  // EnumWindows goes through them in their order on the screen, topmost first.
  std::vector<WindowHandle> windows;
  EnumWindows(&AddVisibleWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

ProcessId Win32WindowService::WindowProcess(WindowHandle window) {
  DWORD process = 0;
  if (window == kNoWindow || GetWindowThreadProcessId(HwndOf(window), &process) == 0) return 0;
  return process;
}

std::string Win32WindowService::WindowClassName(WindowHandle window) {
  // Window class names are at most 256 characters.
  std::array<wchar_t, 257> name{};
  if (window == kNoWindow) return {};
  const int length = GetClassNameW(HwndOf(window), name.data(), static_cast<int>(name.size()));
  return Utf16ToUtf8(Utf16Of(std::wstring_view(name.data(), static_cast<std::size_t>(length))));
}

Rect Win32WindowService::WorkArea() {
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return Rect{area.left, area.top, area.right, area.bottom};
}

}  // namespace textmantle
