#pragma once

#include <windows.h>

#include <cstdint>

namespace textmantle {

// Windows' own hotkey control (msctls_hotkey32) as a hotkey field. The control keeps its value
// as HOTKEYF_* flags over a virtual key; the view's value is the low 16 bits of a hotkey value.

// Makes the control, with the rule that a key pressed without Shift, Ctrl or Alt gets Ctrl.
HWND CreateHotKeyField(HWND parent, int id, const RECT& place);

// The view's value of the control's value (HKM_GETHOTKEY).
std::uint32_t HotKeyFieldValue(WORD controlValue);
// The control's value (HKM_SETHOTKEY) of the view's value, with the extended-key flag that
// makes the control name the navigation keys as such, not as their numeric-pad twins.
WORD HotKeyControlValue(std::uint32_t value);

}  // namespace textmantle
