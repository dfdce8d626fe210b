#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace textmantle {

// Finds the window of a text editor that the program starts, so that the paste goes there
// and nowhere else. Many editors hand a new document to an instance already running and
// exit at once; then the editor's window is the one that becomes active.
class EditorWindowWatch {
 public:
  // Takes note of the desktop just before the editor that program names starts.
  EditorWindowWatch(WindowService& windows, std::string_view program);

  // Handles messages for at least minimum and at most maximum milliseconds, until the
  // editor's window has shown up: a new window of the started process, else any new
  // top-level window, else a change of the active window. When the started process has ended
  // without any of these and the active window is of the editor's program, the document went
  // to that instance, which opened it there: after a short grace, that window is the editor's.
  // kNoWindow when none came; at once after minimum where no other application's window can
  // be seen.
  WindowHandle Wait(EventLoop& loop, ProcessService& processes, ProcessId process,
                    std::int32_t minimum, std::uint32_t maximum);

 private:
  WindowHandle Find(ProcessId process);

  // Whether the active window's class names the editor's program.
  bool ActiveWindowIsTheEditors();

  WindowService& windows_;
  std::string program_;
  std::vector<WindowHandle> windowsBefore_;
  WindowHandle foregroundBefore_;
};

}  // namespace textmantle
