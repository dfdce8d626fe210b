/*
 * Joins two borrowed objects into one KeyboardService: key events go to the keystrokes, while
 * questions about layouts and key names are forwarded to the names. VkKeyScan uses neither and
 * computes its answer from the character.
 */
#pragma once

#include "platform/KeyboardService.h"
#include "platform/x11/keyboard/X11KeyNames.h"
#include "platform/x11/keyboard/X11Keystrokes.h"

namespace textmantle {

// The keyboard service of the X11 desktop: keystrokes through XTest, layouts and key names
// from the program's tables.
class X11Keyboard final : public KeyboardService {
 public:
  // Stores references; both objects must outlive this one.
  X11Keyboard(X11Keystrokes& keystrokes, X11KeyNames& names);

  // Only the key-up bit of flags counts; scanCode is ignored.
  void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, unsigned flags) override;
  // 'a' gives 0x41, 'A' gives 0x0141, and a character other than a letter, digit or space gives
  // -1.
  std::int16_t VkKeyScan(char character) override;
  unsigned MapVirtualKey(unsigned code, KeyMapping mapping) override;
  unsigned MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) override;
  std::string GetKeyNameText(std::uint32_t lParam) override;
  KeyboardLayout GetKeyboardLayout() override;
  KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout) override;
  std::vector<KeyboardLayout> GetKeyboardLayoutList() override;
  KeyboardLayout LoadKeyboardLayout(std::string_view name) override;
  bool UnloadKeyboardLayout(KeyboardLayout layout) override;

 private:
  X11Keystrokes& keystrokes_;
  X11KeyNames& names_;
};

}  // namespace textmantle
