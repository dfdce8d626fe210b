#include "platform/linux/ShortcutKeys.h"

#include <QEventLoop>
#include <QTimer>

namespace textmantle {

void ShortcutKeys::Pressed() {
  deadline_ = std::chrono::steady_clock::now() + kReleaseCap;
}

void ShortcutKeys::Released() {
  deadline_.reset();
  if (waiting_) waiting_->quit();
}

void ShortcutKeys::WaitForRelease() {
  if (!deadline_) return;
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
  if (left > std::chrono::milliseconds::zero()) {
    // Events go on being handled meanwhile; Released ends the wait.
    QEventLoop loop;
    waiting_ = &loop;
    QTimer::singleShot(left, &loop, &QEventLoop::quit);
    loop.exec();
  }
  deadline_.reset();
}

}  // namespace textmantle
