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

// Ctrl, and Shift inside it, down or up around the letter.
void Modifiers(KeyboardService& keyboard, bool withShift, bool release) {
  if (!release) Down(keyboard, kVkControl);
  if (withShift) (release ? Up : Down)(keyboard, kVkShift);
  if (release) Up(keyboard, kVkControl);
}

}  // namespace

void SendCopyKeys(KeyboardService& keyboard, bool withShift) {
  const std::uint8_t c = KeyOf(keyboard, 'C');
  Modifiers(keyboard, withShift, false);
  Down(keyboard, c);
  Up(keyboard, c);
  Modifiers(keyboard, withShift, true);
}

void SendPasteKeys(KeyboardService& keyboard, bool withShift) {
  const std::uint8_t v = KeyOf(keyboard, 'V');
  if (withShift) {
    Modifiers(keyboard, withShift, false);
    Down(keyboard, v);
    Up(keyboard, v);
    Modifiers(keyboard, withShift, true);
    return;
  }
  Down(keyboard, kVkControl);
  Down(keyboard, v);
  Up(keyboard, v);
  Down(keyboard, kVkHome);
  Up(keyboard, kVkHome);
  Up(keyboard, kVkControl);
}

}  // namespace textmantle
