#include "app/qt/DesktopShortcutFields.h"

#include <QLineEdit>

#include "app/qt/PortalHotKeys.h"

namespace textmantle {

void ShowDesktopShortcuts(QWidget& window, const std::vector<PortalShortcut>& assigned) {
  for (const Slot slot : kSlots) {
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("HotKey%1").arg(SlotNumber(slot)));
    if (field == nullptr) continue;
    // Without the focus the field takes no keys, and keeps the text it is given.
    field->setFocusPolicy(Qt::NoFocus);
    field->setReadOnly(true);
    field->setText(QString::fromStdString(AssignedTrigger(assigned, slot)));
    field->setToolTip(QStringLiteral("Set by the desktop: change it in the system settings"));
  }
}

}  // namespace textmantle
