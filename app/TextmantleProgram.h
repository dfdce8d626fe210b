#pragma once

#include <memory>

#include "app/MainWindowLogic.h"
#include "hotkeys/HotKeyText.h"
#include "platform/Platform.h"

namespace textmantle {

// The program around its window: one instance at a time, the hotkey text module started
// before the window is made and ended after it is gone.
class TextmantleProgram {
 public:
  // The name of the lock that keeps a second instance from starting.
  static constexpr std::string_view kInstanceLockName = "Mantle_unique";

  // Makes the window's logic over view; nullptr when another instance runs, in which case
  // the program ends at once without a word.
  static std::unique_ptr<TextmantleProgram> Start(Platform& platform, MainWindowView& view,
                                                  ProgramFiles paths);

  MainWindowLogic& WindowLogic() { return windowLogic_; }

 private:
  TextmantleProgram(std::unique_ptr<InstanceLock> lock, Platform& platform, MainWindowView& view,
                    ProgramFiles paths);

  // Declared in the order of their making; they go in the reverse order.
  std::unique_ptr<InstanceLock> lock_;
  HotKeyModule hotKeyText_;
  MainWindowLogic windowLogic_;
};

}  // namespace textmantle
