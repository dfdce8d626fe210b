#pragma once

#include <memory>

#include "platform/Platform.h"
#include "platform/SessionMechanisms.h"

namespace textmantle {

// The real Linux desktop under X11. A QGuiApplication (or QApplication) must exist first and
// outlive the platform; throws std::runtime_error when there is no X11 display.
std::unique_ptr<Platform> CreateX11Platform();

// Whether an X11 display answers; asked before Qt starts, since without one Qt aborts with a
// message about its plugins.
bool X11DisplayReachable();

// True when the session is a Wayland one, where global hotkeys reach the program only while
// an X11 application (through XWayland) has the focus.
bool IsWaylandSession();

// What the X11 display offers the program; needs no QGuiApplication.
SessionMechanisms DescribeX11Session();

}  // namespace textmantle
