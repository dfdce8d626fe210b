#include "app/EditorWindow.h"

#include <algorithm>

namespace textmantle {
namespace {

// How often the desktop is looked at while waiting.
constexpr std::uint32_t kLookInterval = 50;

}  // namespace

EditorWindowWatch::EditorWindowWatch(WindowService& windows)
    : windows_(windows),
      windowsBefore_(windows.TopLevelWindows()),
      foregroundBefore_(windows.GetForegroundWindow()) {}

WindowHandle EditorWindowWatch::Find(ProcessId process) {
  const auto isNew = [this](WindowHandle window) {
    return std::find(windowsBefore_.begin(), windowsBefore_.end(), window) == windowsBefore_.end();
  };
  WindowHandle anyNew = kNoWindow;
  for (const WindowHandle window : windows_.TopLevelWindows()) {
    if (!isNew(window)) continue;
    if (process != 0 && windows_.WindowProcess(window) == process) return window;
    if (anyNew == kNoWindow) anyNew = window;
  }
  if (anyNew != kNoWindow) return anyNew;
  const WindowHandle foreground = windows_.GetForegroundWindow();
  return foreground != foregroundBefore_ ? foreground : kNoWindow;
}

WindowHandle EditorWindowWatch::Wait(EventLoop& loop, ProcessId process, std::int32_t minimum,
                                     std::uint32_t maximum) {
  const std::uint32_t start = loop.GetTickCount();
  const std::uint32_t least = minimum > 0 ? static_cast<std::uint32_t>(minimum) : 0;
  // Where no window can be seen, the user's delay is all there is to wait.
  if (!windows_.SeesOtherWindows()) maximum = least;
  WindowHandle found = kNoWindow;
  for (;;) {
    loop.ProcessPendingMessages();
    if (found == kNoWindow) found = Find(process);
    const std::uint32_t elapsed = loop.GetTickCount() - start;
    if (elapsed >= maximum || (found != kNoWindow && elapsed >= least)) return found;
    const std::uint32_t until =
        found != kNoWindow ? least : std::min(maximum, elapsed + kLookInterval);
    loop.WaitForMessages(until - elapsed);
  }
}

}  // namespace textmantle
