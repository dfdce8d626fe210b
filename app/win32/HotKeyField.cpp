/*
 * Makes the system's hotkey control and converts its value to and from the program's hotkey value.
 * One table pairs the modifier flags of both forms and is read in either direction, so a modifier
 * added there works both ways.
 */
#include "app/win32/HotKeyField.h"

#include <commctrl.h>

#include "app/HotKeyFieldValue.h"
#include "app/win32/ChildWindow.h"
#include "hotkeys/HotKeyText.h"

namespace textmantle {
namespace {

struct ModifierFlag {
  BYTE controlFlag;
  std::uint32_t valueBit;
};
constexpr ModifierFlag kModifierFlags[] = {
    {HOTKEYF_SHIFT, kHotKeyShift},
    {HOTKEYF_CONTROL, kHotKeyCtrl},
    {HOTKEYF_ALT, kHotKeyAlt},
};

}  // namespace

HWND CreateHotKeyField(HWND parent, int id, const RECT& place) {
  HWND field = CreateChildWindow(parent, HOTKEY_CLASSW, L"", WS_TABSTOP, 0, place, id);
  if (field != nullptr) {
    SendMessageW(field, HKM_SETRULES, HKCOMB_NONE, MAKELPARAM(HOTKEYF_CONTROL, 0));
  }
  return field;
}

// The extended-key flag has no row in the table and is dropped here; HotKeyControlValue derives it
// anew from the key.
std::uint32_t HotKeyFieldValue(WORD controlValue) {
  const BYTE virtualKey = LOBYTE(controlValue);
  const BYTE flags = HIBYTE(controlValue);
  std::uint32_t modifiers = 0;
  for (const ModifierFlag& modifier : kModifierFlags) {
    if ((flags & modifier.controlFlag) != 0) modifiers |= modifier.valueBit;
  }
  // Modifiers still held with no key yet are passed on as they are.
  return virtualKey == 0 ? modifiers : TakenCombination(modifiers, virtualKey);
}

// Ctrl with key 0x41 becomes 0x0241: the flags in the high byte, the key in the low one.
WORD HotKeyControlValue(std::uint32_t value) {
  const BYTE virtualKey = static_cast<BYTE>(value & 0xFF);
  BYTE flags = IsNamedExtended(virtualKey) ? HOTKEYF_EXT : 0;
  for (const ModifierFlag& modifier : kModifierFlags) {
    if ((value & modifier.valueBit) != 0) flags |= modifier.controlFlag;
  }
  return MAKEWORD(virtualKey, flags);
}

}  // namespace textmantle
