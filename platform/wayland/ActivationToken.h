#pragma once

#include <string>

#include "platform/wayland/WaylandConnection.h"

namespace textmantle {

// A token of xdg-activation for a program about to start, which it passes to the compositor
// with its first window to receive the focus (the programs read it from XDG_ACTIVATION_TOKEN
// or DESKTOP_STARTUP_ID); empty when the compositor gives none.
std::string RequestActivationToken(WaylandConnection& connection);

}  // namespace textmantle
