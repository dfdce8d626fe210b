#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemTypes.h"
#include "platform/layouts/KeyTables.h"
#include "text/CodePage.h"

namespace textmantle {

// The short names ("us", "de") of the keyboard's layouts, as the desktop gives them.
class KeyboardLayoutSource {
 public:
  virtual ~KeyboardLayoutSource() = default;
  // The active one; empty when the desktop names none.
  virtual std::string ActiveLayoutName() const = 0;
  // Every layout of the keyboard, in group order.
  virtual std::vector<std::string> LayoutNames() const = 0;
};

// Keyboard layouts, scan codes and key names, which Linux desktops do not have: they come from
// the program's layout tables, the German one for a German layout and the US English one for
// any other. Layout handles are the tables' handles; activating one changes only which table the
// program names keys with, never the keyboard.
class LayoutKeyNames {
 public:
  LayoutKeyNames(const KeyboardLayoutSource& keymap, std::function<const CodePage&()> codePage);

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

  const KeyboardLayoutSource& keymap_;
  std::function<const CodePage&()> codePage_;
  KeyboardLayout activated_ = 0;  // 0: the table of the keyboard's active group
  std::vector<const KeyboardLayoutTable*> loaded_;
};

}  // namespace textmantle
