#pragma once

#include "platform/WindowService.h"
#include "platform/x11/HiddenWindows.h"
#include "platform/x11/X11Desktop.h"

namespace textmantle {

// The program's hidden windows from its own table; every other handle is an X window, whose
// top-level ones the desktop tells of.
class X11WindowService final : public WindowService {
 public:
  X11WindowService(HiddenWindows& hidden, X11Desktop& desktop)
      : hidden_(hidden), desktop_(desktop) {}

  WindowHandle CreateHiddenWindow(WindowProcedure procedure) override;
  void DestroyWindow(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) override;
  std::intptr_t SendMessage(WindowHandle window, const Message& message) override;
  bool PostMessage(WindowHandle window, const Message& message) override;
  std::intptr_t DefWindowProc(WindowHandle window, const Message& message) override;
  WindowHandle GetForegroundWindow() override;
  bool SetForegroundWindow(WindowHandle window) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  ProcessId WindowProcess(WindowHandle window) override;
  std::string WindowClassName(WindowHandle window) override;
  Rect WorkArea() override;

 private:
  HiddenWindows& hidden_;
  X11Desktop& desktop_;
};

}  // namespace textmantle
