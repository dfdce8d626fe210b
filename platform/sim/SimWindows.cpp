// Windows, their procedures and messages, and the foreground window.

#include <algorithm>

#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

// A caller that is not alive gets kNoWindow and nothing is stored. Otherwise the new window
// belongs to the caller, and DestroyWindow and SetWindowProcedure later accept only that process.
WindowHandle SimDesktopState::CreateWindow(ProcessId caller, bool topLevel, std::string title,
                                           WindowProcedure procedure) {
  if (!ProcessAlive(caller)) return kNoWindow;
  // Handles are handed out two apart and not given again here, so a handle kept after its window
  // is gone does not come to mean a newer window.
  const WindowHandle handle = nextWindow_;
  nextWindow_ += 2;
  SimWindow window;
  window.process = caller;
  window.topLevel = topLevel;
  window.title = std::move(title);
  // Shared, so that SendMessage can keep a procedure alive while it runs, even if it is replaced
  // meanwhile.
  window.procedure = std::make_shared<WindowProcedure>(std::move(procedure));
  windows_.emplace(handle, std::move(window));
  // A new top-level window goes to the front and is at once what ForegroundWindow reports. Other
  // windows never enter zOrder_.
  if (topLevel) zOrder_.insert(zOrder_.begin(), handle);
  return handle;
}

void SimDesktopState::DestroyWindow(ProcessId caller, WindowHandle window) {
  SimWindow* found = FindWindow(window);
  // The destroying flag stops recursion: a procedure that calls DestroyWindow again while it
  // handles kDestroy returns here.
  if (found == nullptr || found->process != caller || found->destroying) return;
  found->destroying = true;
  // Sent while the window is still in windows_, so the procedure can still look it up. Afterwards
  // only the handle is used, not found, since the procedure may have changed the table.
  SendMessage(window, Message{MessageId::kDestroy});
  RemoveWindow(window);
}

// Takes away everything that refers to the window, so no hotkey or timer outlives it. It sends no
// kDestroy; that is the part of DestroyWindow.
void SimDesktopState::RemoveWindow(WindowHandle window) {
  windows_.erase(window);
  std::erase(zOrder_, window);
  std::erase_if(hotKeys_, [window](const auto& hotKey) { return hotKey.window == window; });
  std::erase_if(timers_, [window](const auto& timer) { return timer.window == window; });
  // Messages already queued for it are dropped when their turn comes.
}

bool SimDesktopState::IsWindow(WindowHandle window) const {
  return FindWindow(window) != nullptr;
}

bool SimDesktopState::WindowOf(ProcessId caller, WindowHandle window) const {
  const SimWindow* found = FindWindow(window);
  return found != nullptr && found->process == caller;
}

// Returns the earlier procedure so that the new one can pass messages on to it. The result is an
// empty function when the window is unknown, belongs to another process or had no procedure, so
// test it before calling.
WindowProcedure SimDesktopState::SetWindowProcedure(ProcessId caller, WindowHandle window,
                                                    WindowProcedure procedure) {
  SimWindow* found = FindWindow(window);
  if (found == nullptr || found->process != caller) return {};
  std::shared_ptr<WindowProcedure> previous = std::move(found->procedure);
  found->procedure = std::make_shared<WindowProcedure>(std::move(procedure));
  if (!previous || !*previous) return {};
  // The very handler that was installed, not a copy of it: its state stays one.
  return [previous](WindowHandle handle, const Message& message) {
    return (*previous)(handle, message);
  };
}

std::intptr_t SimDesktopState::SendMessage(WindowHandle window, const Message& message) {
  const SimWindow* found = FindWindow(window);
  if (found == nullptr) return 0;
  // Held for the call: the procedure may replace itself or destroy its window.
  std::shared_ptr<WindowProcedure> procedure = found->procedure;
  if (!procedure || !*procedure) return 0;
  return (*procedure)(window, message);
}

// True means only that the message was queued, not that it was handled. The procedure does not run
// inside this call, unlike with SendMessage.
bool SimDesktopState::PostMessage(WindowHandle window, const Message& message) {
  if (!IsWindow(window)) return false;
  SimQueued item;
  item.window = window;
  item.message = message;
  queue_.push_back(item);
  return true;
}

WindowHandle SimDesktopState::ForegroundWindow() const {
  return zOrder_.empty() ? kNoWindow : zOrder_.front();
}

bool SimDesktopState::SetForegroundWindow(WindowHandle window) {
  const SimWindow* found = FindWindow(window);
  if (found == nullptr || !found->topLevel) return false;
  Activate(window);
  // Only this path records the window, and it does so on each success, even when the window was
  // already in front. Activate alone leaves no record.
  raisedWindows_.push_back(window);
  return true;
}

void SimDesktopState::Activate(WindowHandle window) {
  const SimWindow* found = FindWindow(window);
  if (found == nullptr || !found->topLevel) return;
  // Erased before it is inserted, so that a handle stands in the order once: with A, B, C,
  // activating C gives C, A, B.
  std::erase(zOrder_, window);
  zOrder_.insert(zOrder_.begin(), window);
}

ProcessId SimDesktopState::WindowProcess(WindowHandle window) const {
  const SimWindow* found = FindWindow(window);
  return found == nullptr ? 0 : found->process;
}

std::string SimDesktopState::WindowTitle(WindowHandle window) const {
  const SimWindow* found = FindWindow(window);
  return found == nullptr ? std::string() : found->title;
}

std::string SimDesktopState::WindowClassName(WindowHandle window) const {
  const SimWindow* found = FindWindow(window);
  return found == nullptr ? std::string() : found->className;
}

void SimDesktopState::SetWindowClassName(WindowHandle window, std::string className) {
  if (SimWindow* found = FindWindow(window)) found->className = std::move(className);
}

}  // namespace textmantle::sim
