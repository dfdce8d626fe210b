#pragma once

#include "platform/KeyboardService.h"
#include "platform/linux/LayoutKeyNames.h"

namespace textmantle {

// Synthesized key events for the application that has the keyboard.
class KeystrokeSender {
 public:
  virtual ~KeystrokeSender() = default;
  // Presses or releases the key of the virtual key; unknown keys are ignored.
  virtual void Send(std::uint8_t virtualKey, bool release) = 0;
};

// The keyboard service of the Linux desktops: keystrokes through the desktop's mechanism,
// layouts and key names from the program's tables.
class LayoutKeyboard final : public KeyboardService {
 public:
  LayoutKeyboard(KeystrokeSender& keystrokes, LayoutKeyNames& names);

  void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, unsigned flags) override;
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
  KeystrokeSender& keystrokes_;
  LayoutKeyNames& names_;
};

}  // namespace textmantle
