/*
 * Turns a finished window's hotkey fields into a display of shortcuts that the desktop keeps. Both
 * functions find widgets by object name, so they must run once the controls exist, and they skip
 * what they don't find. They share no state.
 */
#include "app/qt/DesktopShortcutFields.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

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

void OfferShortcutSettings(QWidget& window, std::function<void()> openSettings) {
  QWidget* editor = window.findChild<QWidget*>(QStringLiteral("EditName"));
  QWidget* lastHotKey = window.findChild<QWidget*>(QStringLiteral("HotKey4"));
  // A second call finds the button and stops, so the editor is narrowed once and the first
  // openSettings stays connected.
  if (editor == nullptr || lastHotKey == nullptr ||
      window.findChild<QPushButton*>(QStringLiteral("ShortcutSettings")) != nullptr) {
    return;
  }
  auto* button = new QPushButton(QStringLiteral("Change in system settings"), editor->parentWidget());
  button->setObjectName(QStringLiteral("ShortcutSettings"));
  button->setToolTip(QStringLiteral("Open the desktop's settings of these shortcuts"));
  // Under the hotkey fields, as wide as its caption needs, and right-aligned with them.
  const QRect field = editor->geometry();
  const int width = std::max(button->sizeHint().width(), lastHotKey->width());
  const int gap = 6;
  // QRect::right() is x + width - 1, hence the + 1. With an editor at x 10, 300 wide, a button of
  // 180 covers 130 to 309 and the editor shrinks to 114, ending 6 pixels before it.
  button->setGeometry(field.right() - width + 1, field.y(), width, field.height());
  editor->resize(field.width() - width - gap, field.height());
  QObject::connect(button, &QPushButton::clicked, button, std::move(openSettings));
  button->show();
}

}  // namespace textmantle
