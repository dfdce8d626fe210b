#include "app/qt/PortalHotKeys.h"

#include <QString>

#include "app/MainWindowLayout.h"
#include "hotkeys/HotKeyText.h"
#include "platform/portal/ShortcutTrigger.h"

namespace textmantle {
namespace {

// The labels beside the four hotkey fields, in slot order.
constexpr std::array<std::string_view, kSlots.size()> kSlotLabels = {"Label1", "Label2", "Label3",
                                                                    "Label6"};
constexpr char kSlotIdPrefix[] = "slot";

std::string_view SlotCaption(Slot slot) {
  for (const ControlLayout& control : kMainWindowControls) {
    if (control.name == kSlotLabels[SlotNumber(slot) - 1]) return control.caption;
  }
  return {};
}

std::string CaptionOfId(const QString& id) {
  for (const Slot slot : kSlots) {
    if (id == QString::fromLatin1(kSlotIdPrefix) + QString::number(SlotNumber(slot))) {
      return std::string(SlotCaption(slot));
    }
  }
  return id.toStdString();
}

}  // namespace

std::string AssignedShortcutsText(const std::vector<PortalShortcut>& assigned) {
  std::string text = "Desktop shortcuts:";
  const char* separator = " ";
  for (const PortalShortcut& shortcut : assigned) {
    text += separator + CaptionOfId(shortcut.id) + " = " +
            (shortcut.trigger.isEmpty() ? std::string("refused") : shortcut.trigger.toStdString());
    separator = "; ";
  }
  return text;
}

PortalHotKeys::PortalHotKeys(unsigned portalVersion, const MainWindowView& view,
                             std::function<bool(Slot)> press,
                             std::function<void(const std::string&)> status)
    : shortcuts_(portalVersion), status_(std::move(status)) {
  std::vector<PortalShortcut> wanted;
  for (const Slot slot : kSlots) {
    const HotKeyParts parts = SplitHotKey(view.HotKey(slot));
    wanted.push_back({QString::fromLatin1(kSlotIdPrefix) + QString::number(SlotNumber(slot)),
                      QString::fromLatin1(SlotCaption(slot).data(),
                                          static_cast<qsizetype>(SlotCaption(slot).size())),
                      QString::fromStdString(ShortcutTrigger(parts.modifiers, parts.key))});
  }
  shortcuts_.onActivated = [press = std::move(press)](const QString& id) {
    for (const Slot slot : kSlots) {
      if (id == QString::fromLatin1(kSlotIdPrefix) + QString::number(SlotNumber(slot))) {
        press(slot);
      }
    }
  };
  shortcuts_.onChanged = [this](const std::vector<PortalShortcut>& assigned) { Show(assigned); };
  QString problem;
  const std::vector<PortalShortcut> assigned = shortcuts_.Bind(wanted, problem);
  if (!problem.isEmpty()) {
    problem_ = problem.toStdString() + ": use `textmantle --hotkey N` in the desktop's settings";
    return;
  }
  Show(assigned);
}

void PortalHotKeys::Show(const std::vector<PortalShortcut>& assigned) {
  if (status_) status_(AssignedShortcutsText(assigned));
}

}  // namespace textmantle
