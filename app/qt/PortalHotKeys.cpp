/*
 * Asks the desktop for one shortcut per slot and words its answer as text. The constructor
 * collects the wanted shortcuts from the view's current hotkeys, installs the callbacks and only
 * then binds. IdOf ties the steps together: the id sent with a request is the one matched when a
 * shortcut is activated and when AssignedTrigger looks up a slot.
 */
#include "app/qt/PortalHotKeys.h"

#include <QString>
#include <algorithm>

#include "app/MainWindowLayout.h"
#include "hotkeys/HotKeyText.h"
#include "platform/portal/ShortcutTrigger.h"

namespace textmantle {
namespace {

// The labels beside the four hotkey fields, in slot order.
constexpr std::array<std::string_view, kSlots.size()> kSlotLabels = {"Label1", "Label2", "Label3",
                                                                    "Label6"};
constexpr char kSlotIdPrefix[] = "slot";

// Slot numbers start at 1 and the label array at 0, so slot 4 reads index 3, "Label6". Gives an
// empty caption when the layout has no control of that name.
std::string_view SlotCaption(Slot slot) {
  for (const ControlLayout& control : kMainWindowControls) {
    if (control.name == kSlotLabels[SlotNumber(slot) - 1]) return control.caption;
  }
  return {};
}

QString IdOf(Slot slot) {
  return QString::fromLatin1(kSlotIdPrefix) + QString::number(SlotNumber(slot));
}

}  // namespace

std::string AssignedTrigger(const std::vector<PortalShortcut>& assigned, Slot slot) {
  // Compares by id alone, so the order of the desktop's list does not matter.
  const auto found = std::ranges::find(assigned, IdOf(slot), &PortalShortcut::id);
  if (found == assigned.end()) return "not assigned";
  return found->trigger.isEmpty() ? "refused" : found->trigger.toStdString();
}

std::string AssignedShortcutsText(const std::vector<PortalShortcut>& assigned) {
  std::string text = "Desktop shortcuts:";
  // Changes after the first slot, which gives "Desktop shortcuts: A = x; B = y" without a trailing
  // separator.
  const char* separator = " ";
  for (const Slot slot : kSlots) {
    text += separator + std::string(SlotCaption(slot)) + " = " + AssignedTrigger(assigned, slot);
    separator = "; ";
  }
  return text;
}

PortalHotKeys::PortalHotKeys(unsigned portalVersion, const MainWindowView& view,
                             std::function<bool(Slot)> press, std::function<void()> released,
                             std::function<void(const std::vector<PortalShortcut>&)> show)
    : shortcuts_(portalVersion), show_(std::move(show)) {
  std::vector<PortalShortcut> wanted;
  for (const Slot slot : kSlots) {
    const HotKeyParts parts = SplitHotKey(view.HotKey(slot));
    wanted.push_back({IdOf(slot),
                      QString::fromLatin1(SlotCaption(slot).data(),
                                          static_cast<qsizetype>(SlotCaption(slot).size())),
                      QString::fromStdString(ShortcutTrigger(parts.modifiers, parts.key))});
  }
  // An id that belongs to no slot is ignored.
  shortcuts_.onActivated = [press = std::move(press)](const QString& id) {
    for (const Slot slot : kSlots) {
      if (id == IdOf(slot)) press(slot);
    }
  };
  shortcuts_.onDeactivated = [released = std::move(released)](const QString& /*id*/) {
    released();
  };
  // Copied, not moved, because show_ is called once more below for the first binding.
  shortcuts_.onChanged = show_;
  QString problem;
  const std::vector<PortalShortcut> assigned = shortcuts_.Bind(wanted, problem);
  // After a failed binding show is not called here; the caller learns of it from Problem().
  if (!problem.isEmpty()) {
    problem_ = problem.toStdString() + ": use `textmantle --hotkey N` in the desktop's settings";
    return;
  }
  show_(assigned);
}

}  // namespace textmantle
