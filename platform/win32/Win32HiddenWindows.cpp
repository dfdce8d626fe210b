#include "platform/win32/Win32HiddenWindows.h"

#include <utility>

namespace textmantle {
namespace {

constexpr wchar_t kClassName[] = L"TextmantleHiddenWindow";

// One class for the process; every table of windows shares it.
void RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
  }();
  static_cast<void>(registered);
}

// Counts a call of the system that may enter procedures, for as long as it lasts.
class RelayScope {
 public:
  explicit RelayScope(int& depth) : depth_(depth) { ++depth_; }
  ~RelayScope() { --depth_; }
  RelayScope(const RelayScope&) = delete;
  RelayScope& operator=(const RelayScope&) = delete;

 private:
  int& depth_;
};

void ThrowEscaped(std::exception_ptr& escaped) {
  if (escaped) std::rethrow_exception(std::exchange(escaped, nullptr));
}

}  // namespace

Win32HiddenWindows::Win32HiddenWindows() {
  RegisterWindowClass(&SystemProcedure);
}

Win32HiddenWindows::~Win32HiddenWindows() {
  // Whatever the procedures served is gone by now: the windows go without them.
  auto windows = std::exchange(procedures_, {});
  for (const auto& [window, procedure] : windows) ::DestroyWindow(HwndOf(window));
}

WindowHandle Win32HiddenWindows::Create(WindowProcedure procedure) {
  const HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleW(nullptr), this);
  if (window == nullptr) return kNoWindow;
  const auto handle = reinterpret_cast<WindowHandle>(window);
  procedures_[handle] = std::make_shared<WindowProcedure>(std::move(procedure));
  return handle;
}

void Win32HiddenWindows::Destroy(WindowHandle window) {
  if (!Contains(window)) return;
  const RelayScope scope(relaying_);
  ::DestroyWindow(HwndOf(window));
  ThrowEscaped(escaped_);
}

bool Win32HiddenWindows::Contains(WindowHandle window) const {
  return procedures_.find(window) != procedures_.end();
}

WindowProcedure Win32HiddenWindows::Replace(WindowHandle window, WindowProcedure procedure) {
  auto found = procedures_.find(window);
  if (found == procedures_.end()) return {};
  std::shared_ptr<WindowProcedure> previous =
      std::exchange(found->second, std::make_shared<WindowProcedure>(std::move(procedure)));
  if (!previous || !*previous) return {};
  // The very handler that was installed, not a copy of it: its state stays one.
  return [previous](WindowHandle handle, const Message& message) {
    return (*previous)(handle, message);
  };
}

std::intptr_t Win32HiddenWindows::Send(WindowHandle window, const Message& message) {
  const RelayScope scope(relaying_);
  const LRESULT result =
      SendMessageW(HwndOf(window), static_cast<UINT>(message.id), message.wParam, message.lParam);
  ThrowEscaped(escaped_);
  return result;
}

void Win32HiddenWindows::ProcessPending() {
  const RelayScope scope(relaying_);
  MSG message;
  // Messages sent by other threads are handled inside PeekMessage itself.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    ThrowEscaped(escaped_);
    if (message.message == WM_QUIT) {
      // It ends the program's own loop, which is not this one.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    ThrowEscaped(escaped_);
  }
  ThrowEscaped(escaped_);
}

void Win32HiddenWindows::HandleSentMessages(std::uint32_t milliseconds) {
  const RelayScope scope(relaying_);
  const DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < milliseconds; elapsed = GetTickCount() - start) {
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds - elapsed, QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    ThrowEscaped(escaped_);
  }
}

LRESULT CALLBACK Win32HiddenWindows::SystemProcedure(HWND window, UINT id, WPARAM wParam,
                                                     LPARAM lParam) {
  if (id == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* windows = reinterpret_cast<Win32HiddenWindows*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (windows == nullptr) return DefWindowProcW(window, id, wParam, lParam);
  return windows->Call(window, id, wParam, lParam);
}

LRESULT Win32HiddenWindows::Call(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  const auto handle = reinterpret_cast<WindowHandle>(window);
  if (id == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    procedures_.erase(handle);
    return DefWindowProcW(window, id, wParam, lParam);
  }
  const auto found = procedures_.find(handle);
  // Messages of the window's creation come before its procedure is known.
  if (found == procedures_.end()) return DefWindowProcW(window, id, wParam, lParam);
  // Held for the call: the procedure may replace itself or destroy its window.
  const std::shared_ptr<WindowProcedure> procedure = found->second;
  if (!procedure || !*procedure) return DefWindowProcW(window, id, wParam, lParam);
  try {
    return (*procedure)(handle, Message{static_cast<MessageId>(id), wParam, lParam});
  } catch (...) {
    // Dispatched by a message loop outside this layer: no call of ours to throw it from.
    if (relaying_ == 0) std::terminate();
    if (!escaped_) escaped_ = std::current_exception();
    return 0;
  }
}

}  // namespace textmantle
