#include "app/qt/HotKeyEdit.h"

#include <QKeyEvent>
#include <utility>

#include "app/HotKeyFieldValue.h"
#include "app/qt/QtKeyToVirtualKey.h"

namespace textmantle {
namespace {

std::uint32_t ModifierBits(Qt::KeyboardModifiers modifiers) {
  std::uint32_t bits = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) bits |= kHotKeyShift;
  if (modifiers.testFlag(Qt::ControlModifier)) bits |= kHotKeyCtrl;
  if (modifiers.testFlag(Qt::AltModifier)) bits |= kHotKeyAlt;
  return bits;
}

// The bit a modifier key stands for. Whether a key event's modifiers already include the key
// itself differs between platforms, so it is added or removed explicitly.
std::uint32_t ModifierBitOfKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
      return kHotKeyShift;
    case Qt::Key_Control:
      return kHotKeyCtrl;
    case Qt::Key_Alt:
      return kHotKeyAlt;
    default:
      return 0;
  }
}

bool IsModifierKey(int key) {
  return ModifierBitOfKey(key) != 0 || key == Qt::Key_Meta || key == Qt::Key_AltGr ||
         key == Qt::Key_Super_L || key == Qt::Key_Super_R || key == Qt::Key_Hyper_L ||
         key == Qt::Key_Hyper_R;
}

}  // namespace

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  // Read-only keeps pasting, dropping and input methods out; the keys are taken below.
  setReadOnly(true);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void HotKeyEdit::SetFormatter(Formatter formatter) {
  formatter_ = std::move(formatter);
  Display(value_);
}

void HotKeyEdit::SetValue(std::uint32_t value) {
  value_ = value & kHotKeyFieldBits;
  Display(value_);
}

bool HotKeyEdit::event(QEvent* event) {
  // Claim every combination before it can trigger a shortcut elsewhere in the window.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QLineEdit::event(event);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->isAutoRepeat()) return;
  const std::uint32_t modifiers = ModifierBits(event->modifiers());
  if (IsModifierKey(event->key())) {
    Display(modifiers | ModifierBitOfKey(event->key()));
    return;
  }
  const std::uint8_t virtualKey = QtKeyToVirtualKey(event->key(), event->modifiers());
  if (virtualKey == 0) return;
  value_ = TakenCombination(modifiers, virtualKey);
  Display(value_);
  emit Changed();
}

void HotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
  if (!IsModifierKey(event->key())) return;
  const std::uint32_t held = ModifierBits(event->modifiers()) & ~ModifierBitOfKey(event->key());
  Display(held != 0 ? held : value_);
}

void HotKeyEdit::focusOutEvent(QFocusEvent* event) {
  Display(value_);
  QLineEdit::focusOutEvent(event);
}

void HotKeyEdit::Display(std::uint32_t value) {
  setText(formatter_ ? QString::fromStdU16String(formatter_(value)) : QString());
}

}  // namespace textmantle
