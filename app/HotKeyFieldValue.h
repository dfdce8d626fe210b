#pragma once

#include <cstdint>

#include "hotkeys/HotKeyText.h"

namespace textmantle {

// A hotkey field holds the low 16 bits of a hotkey value: the virtual key and the Shift, Ctrl
// and Alt bits.
inline constexpr std::uint32_t kHotKeyFieldBits = 0xFFFF;

// The combination a hotkey field takes when the user presses virtualKey with the modifiers
// (kHotKeyShift, kHotKeyCtrl, kHotKeyAlt): a key pressed without any of them gets Ctrl.
constexpr std::uint32_t TakenCombination(std::uint32_t modifiers, std::uint8_t virtualKey) {
  return (modifiers == 0 ? kHotKeyCtrl : modifiers) | virtualKey;
}

}  // namespace textmantle
