#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemTypes.h"
#include "platform/layouts/KeyTables.h"
#include "platform/x11/keyboard/X11Keymap.h"
#include "text/CodePage.h"

namespace textmantle {

// Keyboard layouts, scan codes and key names, which X11 does not have: they come from the
// program's layout tables, the German one for a German group and the US English one for any
// other. Layout handles are the tables' handles; activating one changes only which table the
// program names keys with, never the keyboard.
class X11KeyNames {
 public:
  X11KeyNames(const X11Keymap& keymap, std::function<const CodePage&()> codePage);

  unsigned MapVirtualKey(unsigned code, KeyMapping mapping) const;
  unsigned MapVirtualKeyEx(unsigned code, KeyMapping mapping, KeyboardLayout layout) const;
  std::string GetKeyNameText(std::uint32_t lParam) const;

  KeyboardLayout GetKeyboardLayout() const;
  KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout);
  std::vector<KeyboardLayout> GetKeyboardLayoutList() const;
  KeyboardLayout LoadKeyboardLayout(std::string_view name);
  bool UnloadKeyboardLayout(KeyboardLayout layout);

 private:
  const KeyboardLayoutTable& KeyboardTable() const;
  // Whether the layout is the keyboard's or loaded by the program.
  bool IsListed(KeyboardLayout layout) const;

  const X11Keymap& keymap_;
  std::function<const CodePage&()> codePage_;
  KeyboardLayout activated_ = 0;  // 0: the table of the keyboard's active group
  std::vector<const KeyboardLayoutTable*> loaded_;
};

}  // namespace textmantle
