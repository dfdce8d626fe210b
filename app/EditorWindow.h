#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace textmantle {

// Finds the window of a text editor that the program starts, so that the paste goes there
// and nowhere else. Many editors hand a new document to an instance already running and
// exit at once; then the editor's window is the one that becomes active.
class EditorWindowWatch {
 public:
  // Takes note of the desktop just before the editor starts.
  explicit EditorWindowWatch(WindowService& windows);

  // Handles messages for at least minimum and at most maximum milliseconds, until the
  // editor's window has shown up: a new window of the started process, else any new
  // top-level window, else a change of the active window. When the started process has ended
  // without any of these, it handed the document to an instance already running, which may
  // have opened it in the active window: after a short grace, that window is the editor's.
  // kNoWindow when none came; at once after minimum where no other application's window can
  // be seen.
  WindowHandle Wait(EventLoop& loop, ProcessService& processes, ProcessId process,
                    std::int32_t minimum, std::uint32_t maximum);

 private:
  WindowHandle Find(ProcessId process);

  WindowService& windows_;
  std::vector<WindowHandle> windowsBefore_;
  WindowHandle foregroundBefore_;
};

}  // namespace textmantle
