#pragma once

#include <string>

namespace textmantle {

// A hotkey (the MOD_* flags and a virtual key) as a trigger of the XDG shortcuts
// specification, which the GlobalShortcuts portal takes as a preferred trigger: modifiers
// CTRL, ALT, SHIFT, LOGO, then the key's keysym name ("CTRL+1", "CTRL+ALT+e"). Empty when the
// program knows no key for the virtual key.
std::string ShortcutTrigger(unsigned modifiers, unsigned virtualKey);

}  // namespace textmantle
