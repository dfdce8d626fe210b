#pragma once

// The four slots as shortcuts that the desktop keeps, through the GlobalShortcuts portal
// (KDE Plasma, GNOME 48+, Hyprland): ids slot1..slot4, described by the slots' captions, with
// the hotkeys of the settings as preferred triggers. The desktop decides the triggers; the
// status bar says which it assigned.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/MainWindowView.h"
#include "platform/portal/PortalShortcuts.h"

namespace textmantle {

class PortalHotKeys {
 public:
  // Binds the slots' shortcuts with the hotkeys the view shows now; press acts as the slot's
  // hotkey, released tells that a shortcut's keys went up; show shows the shortcuts as the
  // desktop assigned them, after the binding and after each change. Needs a QCoreApplication.
  PortalHotKeys(unsigned portalVersion, const MainWindowView& view, std::function<bool(Slot)> press,
                std::function<void()> released,
                std::function<void(const std::vector<PortalShortcut>&)> show);

  // Empty when the shortcuts are bound; otherwise why not.
  const std::string& Problem() const { return problem_; }
  // The desktop's own settings of the shortcuts, where the portal can show them.
  bool CanConfigure() const { return shortcuts_.CanConfigure(); }
  void Configure() { shortcuts_.Configure(); }

 private:
  PortalShortcuts shortcuts_;
  std::function<void(const std::vector<PortalShortcut>&)> show_;
  std::string problem_;
};

// The trigger the desktop gave the slot: "refused" when it gave none, "not assigned" when it
// did not list the slot.
std::string AssignedTrigger(const std::vector<PortalShortcut>& assigned, Slot slot);

// The line that tells which trigger the desktop gave each slot: "refused" for a slot it gave
// no trigger, "not assigned" for one it did not list.
std::string AssignedShortcutsText(const std::vector<PortalShortcut>& assigned);

}  // namespace textmantle
