#pragma once

#include <Qt>
#include <cstdint>

namespace textmantle {

// The Windows virtual-key code of a Qt key, as hotkey values store it; 0 for a key that has
// none (modifier keys among them). Keys that carry Qt::KeypadModifier map to the numeric pad's
// codes. Punctuation maps by its place on the US layout, shifted symbols to their unshifted key.
std::uint8_t QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace textmantle
