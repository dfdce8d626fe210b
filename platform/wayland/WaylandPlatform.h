#pragma once

#include <functional>
#include <memory>

#include "platform/Platform.h"
#include "platform/SessionMechanisms.h"

namespace textmantle {

// The Linux desktop on Wayland, natively. A QGuiApplication (or QApplication) on Qt's wayland
// platform must exist first and outlive the platform; throws std::runtime_error when no
// compositor can be reached. What the compositor lacks works as nothing (no clipboard, no
// keystrokes); DescribeWaylandSession says what that is. ownContentGone, when given, is called
// when the content the program put on the clipboard stops being the clipboard's (another
// client took it, or the program emptied it): a tool that serves a loaded clip file ends then.
std::unique_ptr<Platform> CreateWaylandPlatform(std::function<void()> ownContentGone = {});

// Whether a compositor answers at WAYLAND_DISPLAY.
bool WaylandCompositorReachable();

// What the compositor of WAYLAND_DISPLAY offers the program; needs no QGuiApplication.
SessionMechanisms DescribeWaylandSession();

}  // namespace textmantle
