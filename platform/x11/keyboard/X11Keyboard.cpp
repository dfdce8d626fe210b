#include "platform/x11/keyboard/X11Keyboard.h"

namespace textmantle {

X11Keyboard::X11Keyboard(X11Keystrokes& keystrokes, X11KeyNames& names)
    : keystrokes_(keystrokes), names_(names) {}

void X11Keyboard::SendKeyEvent(std::uint8_t virtualKey, std::uint8_t, unsigned flags) {
  // XTest sends keycodes of the current keymap; the scan code has no say.
  keystrokes_.Send(virtualKey, (flags & kKeyEventKeyUp) != 0);
}

std::int16_t X11Keyboard::VkKeyScan(char character) {
  // The keys of letters, digits and the space bar are the same in every layout the program
  // knows; capitals need Shift (shift state 1).
  if (character >= 'a' && character <= 'z') return static_cast<std::int16_t>(character - 'a' + 'A');
  if (character >= 'A' && character <= 'Z') return static_cast<std::int16_t>(0x0100 | character);
  if ((character >= '0' && character <= '9') || character == ' ') return character;
  return -1;
}

unsigned X11Keyboard::MapVirtualKey(unsigned code, KeyMapping mapping) {
  return names_.MapVirtualKey(code, mapping);
}

unsigned X11Keyboard::MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) {
  return names_.MapVirtualKeyEx(code, mapping, layout);
}

std::string X11Keyboard::GetKeyNameText(std::uint32_t lParam) {
  return names_.GetKeyNameText(lParam);
}

KeyboardLayout X11Keyboard::GetKeyboardLayout() {
  return names_.GetKeyboardLayout();
}

KeyboardLayout X11Keyboard::ActivateKeyboardLayout(KeyboardLayout layout) {
  return names_.ActivateKeyboardLayout(layout);
}

std::vector<KeyboardLayout> X11Keyboard::GetKeyboardLayoutList() {
  return names_.GetKeyboardLayoutList();
}

KeyboardLayout X11Keyboard::LoadKeyboardLayout(std::string_view name) {
  return names_.LoadKeyboardLayout(name);
}

bool X11Keyboard::UnloadKeyboardLayout(KeyboardLayout layout) {
  return names_.UnloadKeyboardLayout(layout);
}

}  // namespace textmantle
