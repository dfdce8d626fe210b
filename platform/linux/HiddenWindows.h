#pragma once

// The program's own hidden windows. Linux desktops have no window procedures, so the backend keeps
// them: each handle names a procedure, the messages posted to it wait in Qt's event queue, and its
// timers are Qt timers that end with it.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/SystemTypes.h"

namespace textmantle {

class HiddenWindows {
 public:
  HiddenWindows();
  ~HiddenWindows();
  HiddenWindows(const HiddenWindows&) = delete;
  HiddenWindows& operator=(const HiddenWindows&) = delete;

  // Whether the handle is of the kind this table gives out (alive or not).
  static bool IsHiddenHandle(WindowHandle window);

  WindowHandle Create(WindowProcedure procedure);
  void Destroy(WindowHandle window);
  bool Contains(WindowHandle window) const;
  WindowProcedure Replace(WindowHandle window, WindowProcedure procedure);
  std::intptr_t Send(WindowHandle window, const Message& message);
  bool Post(WindowHandle window, const Message& message);

  bool SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t interval);
  bool KillTimer(WindowHandle window, std::uintptr_t id);

 private:
  struct Window {
    // Shared so that a procedure that replaces itself or destroys its window while it runs
    // stays alive until it returns.
    std::shared_ptr<WindowProcedure> procedure;
    std::map<std::uintptr_t, std::unique_ptr<QTimer>> timers;
    bool destroying = false;
  };

  std::map<WindowHandle, Window> windows_;
  WindowHandle next_;
  // The receiver of posted messages: those still queued go with it.
  QObject postTarget_;
};

}  // namespace textmantle
