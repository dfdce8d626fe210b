#include "app/EditorWindow.h"

#include <algorithm>
#include <optional>

namespace textmantle {
namespace {

// How often the desktop is looked at while waiting.
constexpr std::uint32_t kLookInterval = 50;

// How long a running instance that was handed the document has, once the started process
// has ended, to show or raise a window before the active one is taken as the editor's. An
// instance raises or maps a window within some tens of milliseconds after the hand-over, or
// a few hundred on a loaded desktop; a longer grace only delays the paste into a new tab of
// the window in front.
constexpr std::uint32_t kHandOverGrace = 500;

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

WindowHandle EditorWindowWatch::Wait(EventLoop& loop, ProcessService& processes, ProcessId process,
                                     std::int32_t minimum, std::uint32_t maximum) {
  const std::uint32_t start = loop.GetTickCount();
  const std::uint32_t least = minimum > 0 ? static_cast<std::uint32_t>(minimum) : 0;
  // Where no window can be seen, the user's delay is all there is to wait.
  if (!windows_.SeesOtherWindows()) maximum = least;
  WindowHandle found = kNoWindow;
  // When the started process was first seen ended; a process the system did not name is
  // never seen to end.
  std::optional<std::uint32_t> endedAt;
  for (;;) {
    loop.ProcessPendingMessages();
    if (found == kNoWindow) found = Find(process);
    const std::uint32_t elapsed = loop.GetTickCount() - start;
    if (found == kNoWindow && process != 0 && !endedAt && !processes.ProcessRunning(process)) {
      endedAt = elapsed;
    }
    if (elapsed >= maximum || (found != kNoWindow && elapsed >= least)) return found;
    if (endedAt && elapsed >= least && elapsed - *endedAt >= kHandOverGrace) {
      return windows_.GetForegroundWindow();
    }
    const std::uint32_t until =
        found != kNoWindow ? least : std::min(maximum, elapsed + kLookInterval);
    loop.WaitForMessages(until - elapsed);
  }
}

}  // namespace textmantle
