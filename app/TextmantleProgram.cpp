#include "app/TextmantleProgram.h"

namespace textmantle {

std::unique_ptr<TextmantleProgram> TextmantleProgram::Start(Platform& platform, TForm1View& view,
                                                            TForm1Paths paths) {
  std::unique_ptr<InstanceLock> lock = platform.Processes().AcquireInstanceLock(kInstanceLockName);
  if (!lock) return nullptr;
  return std::unique_ptr<TextmantleProgram>(
      new TextmantleProgram(std::move(lock), platform, view, std::move(paths)));
}

TextmantleProgram::TextmantleProgram(std::unique_ptr<InstanceLock> lock, Platform& platform,
                                     TForm1View& view, TForm1Paths paths)
    : lock_(std::move(lock)), hotKeys_(platform), form_(platform, hotKeys_, view, std::move(paths)) {}

}  // namespace textmantle
