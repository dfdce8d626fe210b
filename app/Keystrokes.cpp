#include "app/Keystrokes.h"

#include <cstdint>

namespace textmantle {
namespace {

// Synthesized events carry scan code 1 and no extra information.
constexpr std::uint8_t kScanCode = 1;

// The key that types the letter in the program's own layout.
std::uint8_t KeyOf(KeyboardService& keyboard, char letter) {
  return static_cast<std::uint8_t>(keyboard.VkKeyScan(letter) & 0xFF);
}

void Down(KeyboardService& keyboard, std::uint8_t key) {
  keyboard.SendKeyEvent(key, kScanCode, 0);
}
void Up(KeyboardService& keyboard, std::uint8_t key) {
  keyboard.SendKeyEvent(key, kScanCode, kKeyEventKeyUp);
}

}  // namespace

void SendCopyKeys(KeyboardService& keyboard) {
  const std::uint8_t c = KeyOf(keyboard, 'C');
  Down(keyboard, kVkControl);
  Down(keyboard, c);
  Up(keyboard, c);
  Up(keyboard, kVkControl);
}

void SendPasteKeys(KeyboardService& keyboard) {
  const std::uint8_t v = KeyOf(keyboard, 'V');
  Down(keyboard, kVkControl);
  Down(keyboard, v);
  Up(keyboard, v);
  Down(keyboard, kVkHome);
  Up(keyboard, kVkHome);
  Up(keyboard, kVkControl);
}

}  // namespace textmantle
