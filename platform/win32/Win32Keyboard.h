/*
 * Declares the keyboard service over the system's own layouts and key events. It keeps no keyboard
 * state: its one field is a function that yields the code page, asked anew by each method that
 * converts text.
 */
#pragma once

#include <functional>
#include <utility>

#include "platform/KeyboardService.h"
#include "text/CodePage.h"

namespace textmantle {

class Win32KeyboardService final : public KeyboardService {
 public:
  explicit Win32KeyboardService(std::function<const CodePage&()> codePage)
      : codePage_(std::move(codePage)) {}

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
  // The reference it returns is used only within the call, so the page may be replaced between
  // calls.
  std::function<const CodePage&()> codePage_;
};

}  // namespace textmantle
