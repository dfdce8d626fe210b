#pragma once

#include <string>

namespace textmantle {

// Which portals the desktop's portal service offers this program; zero versions where it
// has none, or no service answers. Needs a QCoreApplication.
struct PortalOffer {
  unsigned globalShortcutsVersion = 0;
  unsigned remoteDesktopVersion = 0;
  bool remoteDesktopKeyboard = false;  // among its AvailableDeviceTypes
  unsigned clipboardVersion = 0;

  bool HasGlobalShortcuts() const { return globalShortcutsVersion > 0; }
  bool HasKeyboard() const { return remoteDesktopVersion > 0 && remoteDesktopKeyboard; }
  bool HasClipboard() const { return clipboardVersion > 0 && HasKeyboard(); }
};

// Asks the portal service on the session bus (starting it if the bus can), once per process:
// what the desktop offers does not change while the program runs.
PortalOffer FindPortals();

// The names the session report gives the portal mechanisms.
inline constexpr char kPortalHotKeysName[] =
    "the GlobalShortcuts portal (org.freedesktop.portal.GlobalShortcuts)";
inline constexpr char kPortalKeystrokesName[] =
    "the RemoteDesktop portal's keyboard (org.freedesktop.portal.RemoteDesktop)";
inline constexpr char kPortalClipboardName[] =
    "the Clipboard portal (org.freedesktop.portal.Clipboard) in the RemoteDesktop session";

}  // namespace textmantle
