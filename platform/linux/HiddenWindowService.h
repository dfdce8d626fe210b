#pragma once

#include "platform/WindowService.h"
#include "platform/linux/HiddenWindows.h"

namespace textmantle {

// What the Linux desktops' window services share: the program's hidden windows from its own
// table, and the work area as Qt sees it. The windows of other applications are each
// desktop's own.
class HiddenWindowService : public WindowService {
 public:
  explicit HiddenWindowService(HiddenWindows& hidden) : hidden_(hidden) {}

  WindowHandle CreateHiddenWindow(WindowProcedure procedure) override;
  void DestroyWindow(WindowHandle window) override;
  WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) override;
  std::intptr_t SendMessage(WindowHandle window, const Message& message) override;
  bool PostMessage(WindowHandle window, const Message& message) override;
  std::intptr_t DefWindowProc(WindowHandle window, const Message& message) override;
  Rect WorkArea() override;

 protected:
  HiddenWindows& hidden_;
};

}  // namespace textmantle
