#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>

namespace textmantle {

// The keysym of the key that a virtual-key code stands for, as the US layout places it
// (letters as lower case); XKB_KEY_NoSymbol when the program knows no key for the code.
xkb_keysym_t VirtualKeySymbol(unsigned virtualKey);

}  // namespace textmantle
