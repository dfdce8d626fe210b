/*
 * Checks how a packed hotkey value is split into system modifier flags and a key byte, how the two
 * are packed again, and which names the media key table holds. The tests work on plain values,
 * with no desktop and no shared state.
 */
#include <gtest/gtest.h>

#include "hotkeys/HotKeyText.h"

namespace textmantle {
namespace {

TEST(SplitHotKeyTest, GivesSystemFlagsAndTheKeyByte) {
  struct Case {
    const char* name;
    std::uint32_t value;
    HotKeyParts parts;
  };
  // Bits 13 to 16 become flags and the low byte the key; the rest is dropped. 0x1F41 sets just
  // bits 8 to 12 above its key byte, so it yields no modifier and key 0x41.
  const Case cases[] = {
      {"none", 0, {0, 0}},
      {"Ctrl+1", 0x4031, {kModControl, 0x31}},
      {"Shift", 0x2041, {kModShift, 0x41}},
      {"Alt", 0x8041, {kModAlt, 0x41}},
      {"Win", 0x10041, {kModWin, 0x41}},
      {"all four", 0x1E041, {kModAlt | kModControl | kModShift | kModWin, 0x41}},
      {"bits 8-12 ignored", 0x1F41, {0, 0x41}},
      {"bits 17-31 ignored", 0xFFFE0041, {0, 0x41}},
      {"every bit", 0xFFFFFFFF, {kModAlt | kModControl | kModShift | kModWin, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitHotKey(c.value), c.parts);
  }
}

TEST(SplitHotKeyTest, MakeHotKeyIsTheInverse) {
  struct Case {
    const char* name;
    std::uint16_t modifiers;
    std::uint16_t key;
    std::uint32_t value;
  };
  // The key is not cut to a byte here: 0x1234 is packed as it is, yet splitting that value would
  // give back just 0x34. The two functions are inverse for keys up to 0xFF.
  const Case cases[] = {
      {"none", 0, 0, 0},
      {"Ctrl+1", kModControl, 0x31, 0x4031},
      {"Shift+Alt", kModShift | kModAlt, 0x41, 0xA041},
      {"Win", kModWin, 0x41, 0x10041},
      {"all four", kModAlt | kModControl | kModShift | kModWin, 0x41, 0x1E041},
      {"other flags ignored", 0xFFF0, 0x41, 0x41},
      {"key kept whole", 0, 0x1234, 0x1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeHotKey(c.modifiers, c.key), c.value);
  }
  // These values leave bits 8 to 12 and 17 to 31 clear; with any of those set, the round trip
  // would lose them.
  for (std::uint32_t value : {0x4031u, 0x1E0FFu, 0x20DEu}) {
    const HotKeyParts parts = SplitHotKey(value);
    EXPECT_EQ(MakeHotKey(parts.modifiers, parts.key), value);
  }
}

TEST(SplitHotKeyTest, MediaKeyNames) {
  // 0xA6 to 0xB7 inclusive is 18 keys, so the last index used below is 17.
  EXPECT_EQ(kMediaKeyNames.size(), 18u);
  EXPECT_EQ(kMediaKeyNames[0xA6 - kFirstMediaKey], "Browser Back");
  EXPECT_EQ(kMediaKeyNames[0xAC - kFirstMediaKey], "Browser Start/Home");
  EXPECT_EQ(kMediaKeyNames[0xAD - kFirstMediaKey], "Volume Mute");
  EXPECT_EQ(kMediaKeyNames[0xB3 - kFirstMediaKey], "Play/Pause Media");
  EXPECT_EQ(kMediaKeyNames[0xB7 - kFirstMediaKey], "Start Application 2");
}

}  // namespace
}  // namespace textmantle
