#include "platform/linux/LayoutKeyboard.h"

namespace textmantle {

LayoutKeyboard::LayoutKeyboard(KeystrokeSender& keystrokes, LayoutKeyNames& names)
    : keystrokes_(keystrokes), names_(names) {}

void LayoutKeyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t, unsigned flags) {
  // Keystrokes go by the keys' symbols; the scan code has no say.
  keystrokes_.Send(virtualKey, (flags & kKeyEventKeyUp) != 0);
}

std::int16_t LayoutKeyboard::VkKeyScan(char character) {
  // The keys of letters, digits and the space bar are the same in every layout the program
  // knows; capitals need Shift (shift state 1).
  if (character >= 'a' && character <= 'z') return static_cast<std::int16_t>(character - 'a' + 'A');
  if (character >= 'A' && character <= 'Z') return static_cast<std::int16_t>(0x0100 | character);
  if ((character >= '0' && character <= '9') || character == ' ') return character;
  return -1;
}

unsigned LayoutKeyboard::MapVirtualKey(unsigned code, KeyMapping mapping) {
  return names_.MapVirtualKey(code, mapping);
}

unsigned LayoutKeyboard::MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) {
  return names_.MapVirtualKeyEx(code, mapping, layout);
}

std::string LayoutKeyboard::GetKeyNameText(std::uint32_t lParam) {
  return names_.GetKeyNameText(lParam);
}

KeyboardLayout LayoutKeyboard::GetKeyboardLayout() {
  return names_.GetKeyboardLayout();
}

KeyboardLayout LayoutKeyboard::ActivateKeyboardLayout(KeyboardLayout layout) {
  return names_.ActivateKeyboardLayout(layout);
}

std::vector<KeyboardLayout> LayoutKeyboard::GetKeyboardLayoutList() {
  return names_.GetKeyboardLayoutList();
}

KeyboardLayout LayoutKeyboard::LoadKeyboardLayout(std::string_view name) {
  return names_.LoadKeyboardLayout(name);
}

bool LayoutKeyboard::UnloadKeyboardLayout(KeyboardLayout layout) {
  return names_.UnloadKeyboardLayout(layout);
}

}  // namespace textmantle
