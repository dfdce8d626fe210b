#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemTypes.h"

namespace textmantle {

// Keyboard layouts, key names and synthesized keystrokes.
class KeyboardService {
 public:
  virtual ~KeyboardService() = default;

  // Queues one key event for the foreground application (keybd_event): flags 0 for a key
  // going down, kKeyEventKeyUp for one going up.
  virtual void SendKeyEvent(std::uint8_t virtualKey, std::uint8_t scanCode, unsigned flags) = 0;
  // The virtual key (low byte) and shift state (high byte) that type the character in the
  // program's layout; -1 when no key does.
  virtual std::int16_t VkKeyScan(char character) = 0;

  // Maps a key under the calling thread's active layout; 0 when it has no mapping.
  virtual unsigned MapVirtualKey(unsigned code, KeyMapping mapping) = 0;
  virtual unsigned MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) = 0;
  // The active layout's name of a key as 8-bit text: lParam holds the scan code in bits 16-23
  // and the extended-key flag in bit 24. Empty when the key has no name.
  virtual std::string GetKeyNameText(std::uint32_t lParam) = 0;

  virtual KeyboardLayout GetKeyboardLayout() = 0;
  // Makes layout the calling thread's active one; answers the previous one (0 on failure).
  virtual KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout) = 0;
  virtual std::vector<KeyboardLayout> GetKeyboardLayoutList() = 0;
  // Loads a layout by its name, such as "00000409", or gives the handle of the loaded one.
  virtual KeyboardLayout LoadKeyboardLayout(std::string_view name) = 0;
  virtual bool UnloadKeyboardLayout(KeyboardLayout layout) = 0;
};

}  // namespace textmantle
