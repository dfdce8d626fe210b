/*
 * Looks up layouts by name and keys by code with linear scans; the returned pointers refer to the
 * tables' own rows, so callers own nothing.
 */
#include "platform/layouts/KeyTables.h"

#include <algorithm>

namespace textmantle {

const KeyboardLayoutTable* FindLayoutTable(std::string_view layoutName) {
  for (const KeyboardLayoutTable* table : {&UsEnglishLayout(), &GermanLayout()}) {
    if (table->layoutName == layoutName) return table;
  }
  return nullptr;
}

const KeyRow* FindKeyByVirtualKey(const KeyboardLayoutTable& layout, std::uint8_t virtualKey) {
  const auto row = std::ranges::find(layout.keys, virtualKey, &KeyRow::virtualKey);
  return row == layout.keys.end() ? nullptr : &*row;
}

const KeyRow* FindKeyByScanCode(const KeyboardLayoutTable& layout, std::uint8_t scanCode,
                                bool extended) {
  // The first match wins: plain 0x2A stands under both 0x10 and 0xA0, so it yields the 0x10 row.
  const auto row = std::ranges::find_if(layout.keys, [&](const KeyRow& key) {
    return key.scanCode == scanCode && key.extended == extended;
  });
  return row == layout.keys.end() ? nullptr : &*row;
}

}  // namespace textmantle
