/*
 * Checks the keymap the program gives its virtual keyboard: which evdev code each key has, whether
 * xkbcommon can read the keymap's text, and how held keys become modifier masks. Windows virtual
 * keys go through VirtualKeySymbol to a keysym, and EvdevCodeOf finds the key for it.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/linux/VirtualKeySymbols.h"
#include "platform/wayland/VirtualKeymap.h"

namespace textmantle {
namespace {

struct KeyRow {
  const char* name;
  unsigned virtualKey;
  std::uint32_t evdevCode;
};

class VirtualKeymapKeysTest : public testing::TestWithParam<KeyRow> {};

// The keys the program sends are the evdev keys a US keyboard has them on, whatever layout the
// user types with: the compositor reads them with the program's own keymap.
TEST_P(VirtualKeymapKeysTest, SendsEachVirtualKeyOnItsUsKey) {
  const VirtualKeymap keymap;
  EXPECT_EQ(keymap.EvdevCodeOf(VirtualKeySymbol(GetParam().virtualKey)), GetParam().evdevCode);
}

INSTANTIATE_TEST_SUITE_P(Rows, VirtualKeymapKeysTest,
                         testing::Values(KeyRow{"Control", 0x11, KEY_LEFTCTRL},
                                         KeyRow{"Shift", 0x10, KEY_LEFTSHIFT},
                                         KeyRow{"C", 'C', KEY_C}, KeyRow{"V", 'V', KEY_V},
                                         KeyRow{"Home", 0x24, KEY_HOME}, KeyRow{"Y", 'Y', KEY_Y},
                                         KeyRow{"Z", 'Z', KEY_Z}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(VirtualKeymap, IsATextKeymapTheCompositorCanRead) {
  const VirtualKeymap keymap;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* read = xkb_keymap_new_from_string(
      context, keymap.Text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  // Parsing the text with a fresh context shows that it stands on its own; null would mean
  // xkbcommon rejected it.
  EXPECT_NE(read, nullptr);
  xkb_keymap_unref(read);
  xkb_context_unref(context);
}

TEST(VirtualKeymap, ControlHeldIsTheControlModifierUntilReleased) {
  VirtualKeymap keymap;
  const std::uint32_t control = keymap.ModifierMask(XKB_MOD_NAME_CTRL);
  // Stops here on a zero mask, as the comparisons below would then also hold for a keymap that
  // ignores Control.
  ASSERT_NE(control, 0u);
  EXPECT_EQ(keymap.Update(KEY_LEFTCTRL, true).depressed, control);
  // Pressing and releasing C must leave Control down, or a shortcut would lose its modifier
  // midway.
  EXPECT_EQ(keymap.Update(KEY_C, true).depressed, control);
  EXPECT_EQ(keymap.Update(KEY_C, false).depressed, control);
  EXPECT_EQ(keymap.Update(KEY_LEFTCTRL, false), VirtualKeymap::Modifiers{});
}

TEST(VirtualKeymap, KeysNoKeyTypesHaveNoCode) {
  // A keysym outside the keymap gives no code rather than some other key's.
  EXPECT_EQ(VirtualKeymap().EvdevCodeOf(XKB_KEY_Cyrillic_ya), std::nullopt);
}

}  // namespace
}  // namespace textmantle
