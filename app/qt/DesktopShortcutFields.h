#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/portal/PortalShortcuts.h"

namespace textmantle {

// Where the desktop keeps the hotkeys (the GlobalShortcuts portal), the window's hotkey fields
// show the triggers it assigned, and cannot be edited: the user changes them in the desktop's
// settings. Finds the fields by their names (HotKey1 … HotKey4) among window's children.
void ShowDesktopShortcuts(QWidget& window, const std::vector<PortalShortcut>& assigned);

// Where the desktop can open its settings of the program's shortcuts (the portal's version 2),
// a button "Change in system settings" right under the hotkey fields does that; the editor
// field beside it gives it the room.
void OfferShortcutSettings(QWidget& window, std::function<void()> openSettings);

}  // namespace textmantle
