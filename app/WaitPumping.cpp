#include "app/WaitPumping.h"

namespace textmantle {

void WaitPumping(EventLoop& loop, std::int32_t milliseconds) {
  const std::uint32_t start = loop.GetTickCount();
  for (;;) {
    loop.ProcessPendingMessages();
    // Unsigned, so the difference is right across the tick count's wrap.
    const std::uint32_t elapsed = loop.GetTickCount() - start;
    if (milliseconds <= 0 || elapsed >= static_cast<std::uint32_t>(milliseconds)) return;
    loop.WaitForMessages(static_cast<std::uint32_t>(milliseconds) - elapsed);
  }
}

}  // namespace textmantle
