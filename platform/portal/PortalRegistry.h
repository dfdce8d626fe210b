#pragma once

#include <QString>

namespace textmantle {

// Tells the portal service which application this process's session-bus connection is, before
// any portal call on it (xdg-desktop-portal 1.19.3 and later): a program outside any sandbox or
// app-named scope has no application id otherwise, and GNOME binds no shortcuts without one.
// The service knows the id only where <id>.desktop is installed in the XDG data folders.
// Empty when registered; otherwise why not, for `textmantle --diagnose` only: the portals serve
// the program without an id too, so the program goes on quietly.
QString RegisterWithPortals(const QString& applicationId);

}  // namespace textmantle
