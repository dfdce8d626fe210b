#pragma once

#include <memory>

#include "platform/Platform.h"

namespace textmantle {

// The real Windows desktop. Made and used on the GUI thread: its windows, timers and
// clipboard listener belong to that thread, whose message loop (GetMessage/DispatchMessage)
// delivers their messages.
std::unique_ptr<Platform> CreateWin32Platform();

}  // namespace textmantle
