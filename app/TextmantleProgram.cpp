/*
 * Takes the instance lock before building anything, so a start that fails to get it returns
 * without constructing the hotkey text module or the window logic.
 */
#include "app/TextmantleProgram.h"

namespace textmantle {

std::unique_ptr<TextmantleProgram> TextmantleProgram::Start(Platform& platform,
                                                            MainWindowView& view,
                                                            ProgramFiles paths) {
  std::unique_ptr<InstanceLock> lock = platform.Processes().AcquireInstanceLock(kInstanceLockName);
  if (!lock) return nullptr;
  // std::make_unique cannot reach the private constructor, hence the plain new.
  return std::unique_ptr<TextmantleProgram>(
      new TextmantleProgram(std::move(lock), platform, view, std::move(paths)));
}

// windowLogic_ is handed hotKeyText_, so that member must stay declared before it; lock_, declared
// first, is released last.
TextmantleProgram::TextmantleProgram(std::unique_ptr<InstanceLock> lock, Platform& platform,
                                     MainWindowView& view, ProgramFiles paths)
    : lock_(std::move(lock)),
      hotKeyText_(platform),
      windowLogic_(platform, hotKeyText_, view, std::move(paths)) {}

}  // namespace textmantle
