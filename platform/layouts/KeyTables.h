#pragma once

// The keys of the keyboard layouts the program knows by name, as data: for each virtual
// key, its scan code, whether it is an extended key, and the name that the Windows layout
// gives it. The simulated desktop answers from these tables, and the X11 desktop, which has
// no key names of its own, names keys with them.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/SystemTypes.h"

namespace textmantle {

struct KeyRow {
  std::uint8_t virtualKey;
  bool extended;
  std::uint8_t scanCode;
  std::string_view name;  // UTF-8; empty when the layout gives the key no name
};

struct KeyboardLayoutTable {
  std::string_view layoutName;  // as LoadKeyboardLayout takes it, such as "00000409"
  KeyboardLayout handle;        // the handle Windows gives the layout
  // One row per virtual key the layout maps. Keys of the numeric pad and of the navigation
  // block share scan codes; the extended flag tells them apart.
  std::span<const KeyRow> keys;
};

const KeyboardLayoutTable& UsEnglishLayout();  // "00000409"
const KeyboardLayoutTable& GermanLayout();     // "00000407"
// nullptr when the program has no table of that name.
const KeyboardLayoutTable* FindLayoutTable(std::string_view layoutName);

// The row of a virtual key; nullptr if the layout has none.
const KeyRow* FindKeyByVirtualKey(const KeyboardLayoutTable& layout, std::uint8_t virtualKey);
// The row of a scan code with the extended flag; nullptr if absent.
const KeyRow* FindKeyByScanCode(const KeyboardLayoutTable& layout, std::uint8_t scanCode,
                                bool extended);

}  // namespace textmantle
