/*
 * Writes a hotkey as trigger text: the virtual key becomes a keysym, xkbcommon names it, and the
 * modifiers go in front. When either lookup fails the result is empty, not the modifiers alone.
 */
#include "platform/portal/ShortcutTrigger.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

#include "platform/SystemTypes.h"
#include "platform/linux/VirtualKeySymbols.h"

namespace textmantle {

std::string ShortcutTrigger(unsigned modifiers, unsigned virtualKey) {
  const xkb_keysym_t keysym = VirtualKeySymbol(virtualKey);
  if (keysym == XKB_KEY_NoSymbol) return {};
  std::array<char, 64> name{};
  if (xkb_keysym_get_name(keysym, name.data(), name.size()) <= 0) return {};
  static constexpr std::array<std::pair<unsigned, const char*>, 4> kModifiers = {{
      {kModControl, "CTRL+"},
      {kModAlt, "ALT+"},
      {kModShift, "SHIFT+"},
      {kModWin, "LOGO+"},
  }};
  std::string trigger;
  // The table's order fixes the text's order: Shift and Control with the key named e give
  // "CTRL+SHIFT+e".
  for (const auto& [flag, text] : kModifiers) {
    if ((modifiers & flag) != 0) trigger += text;
  }
  return trigger + name.data();
}

}  // namespace textmantle
