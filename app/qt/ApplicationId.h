#pragma once

namespace textmantle {

// The program's application id: the name of its desktop entry, metainfo and icon, its
// Wayland app id and X11 window class, and the name it owns on the session bus. The desktops
// and their portals know the program by it.
inline constexpr char kApplicationId[] = "org.textmantle.Textmantle";

}  // namespace textmantle
