#include "app/EditorWindow.h"

#include <algorithm>
#include <optional>

#include "text/AsciiCase.h"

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

// The program's name as window classes give it: no folder, no ".exe".
std::string_view ProgramName(std::string_view program) {
  program.remove_prefix(std::min(program.size(), program.find_last_of("/\\") + 1));
  constexpr std::string_view kExe = ".exe";
  if (program.size() > kExe.size() &&
      EqualsIgnoringAsciiCase(program.substr(program.size() - kExe.size()), kExe)) {
    program.remove_suffix(kExe.size());
  }
  return program;
}

}  // namespace

EditorWindowWatch::EditorWindowWatch(WindowService& windows, std::string_view program)
    : windows_(windows),
      program_(ProgramName(program)),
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

bool EditorWindowWatch::ActiveWindowIsTheEditors() {
  const std::string className = windows_.WindowClassName(windows_.GetForegroundWindow());
  // An X11 class ("Gedit"), or a Wayland app id that ends in the name ("org.gnome.gedit").
  const std::string_view lastPart =
      std::string_view(className).substr(className.find_last_of('.') + 1);
  return !program_.empty() && (EqualsIgnoringAsciiCase(className, program_) ||
                               EqualsIgnoringAsciiCase(lastPart, program_));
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
    // A launcher that ended before another program's window came (a cold start through a
    // helper process, say) is waited for as any editor.
    if (endedAt && elapsed >= least && elapsed - *endedAt >= kHandOverGrace &&
        ActiveWindowIsTheEditors()) {
      return windows_.GetForegroundWindow();
    }
    const std::uint32_t until =
        found != kNoWindow ? least : std::min(maximum, elapsed + kLookInterval);
    loop.WaitForMessages(until - elapsed);
  }
}

}  // namespace textmantle
