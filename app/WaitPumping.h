#pragma once

#include <cstdint>

#include "platform/EventLoop.h"

namespace textmantle {

// Handles the program's messages until milliseconds have passed (at least one pass, also for
// 0 or less). Between passes it sleeps until the next message comes, so the processor stays
// free while the order in which things happen is that of a busy wait.
void WaitPumping(EventLoop& loop, std::int32_t milliseconds);

}  // namespace textmantle
