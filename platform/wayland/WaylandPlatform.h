#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/SessionMechanisms.h"

namespace textmantle {

class ShortcutKeys;

// The Linux desktop on Wayland, natively. A QGuiApplication (or QApplication) on Qt's wayland
// platform must exist first and outlive the platform; throws std::runtime_error when no
// compositor can be reached. What the compositor lacks works as nothing (no clipboard, no
// keystrokes) unless a desktop portal stands in; DescribeWaylandSession says what that is.
// notice tells the user, in a line for the status bar, why a hotkey's keystrokes went nowhere
// (the desktop's consent refused or the portal's session ended). ownContentGone, when given, is
// called when the content the program put on the clipboard stops being the clipboard's
// (another client took it, or the program emptied it): a tool that serves a loaded clip file
// ends then. shortcutKeys, when given, tells the keystrokes of an action when the keys of the
// shortcut that asked for it are up; without it they are taken as up.
std::unique_ptr<Platform> CreateWaylandPlatform(std::function<void(const std::string&)> notice = {},
                                                std::function<void()> ownContentGone = {},
                                                ShortcutKeys* shortcutKeys = nullptr);

// Whether a compositor answers at WAYLAND_DISPLAY.
bool WaylandCompositorReachable();

// Whether the compositor of WAYLAND_DISPLAY gives background programs the clipboard
// (data-control); asks no portal, so it starts no D-Bus thread (the command-line tool forks
// after it).
bool WaylandOffersDataControl();

// What the compositor of WAYLAND_DISPLAY and the desktop's portals offer the program; needs a
// QCoreApplication (for the session bus), no QGuiApplication. With tryPortals, each portal in
// use is tried with a session of its own, and one that refuses the program is named among the
// refusals instead.
SessionMechanisms DescribeWaylandSession(bool tryPortals);

}  // namespace textmantle
