// How the hotkey text asks the keyboard service: which calls, in which order, with which
// arguments, and what it makes of the answers. A recording keyboard stands in for the system.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hotkeys/HotKeyText.h"
#include "platform/layouts/KeyTables.h"
#include "text/CodePage.h"

namespace textmantle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the hotkey naming against a fake keyboard that logs the calls it gets as text, so that a
// test can compare the whole sequence as well as the resulting name. Building a HotKeyModule reads
// the modifier names and finds or loads the reference layout; HotKeyText then asks for single
// keys, and destruction unloads what was loaded. Tests therefore set the fake's maps and layouts
// before they build the module, and clear the log to see only the calls of a later step.
constexpr KeyboardLayout kUs = 0x04090409;
constexpr KeyboardLayout kGerman = 0x04070407;

// Lower case and without leading zeros, which the expected call texts must follow: 0x04090409 is
// logged as 0x4090409.
std::string Hex(unsigned long long value) {
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// Answers scan codes and names from fixed maps and records every call.
class RecordingKeyboard final : public KeyboardService {
 public:
  void SendKeyEvent(std::uint8_t, std::uint8_t, unsigned) override { calls.push_back("Send"); }
  std::int16_t VkKeyScan(char) override { return -1; }

  unsigned MapVirtualKey(unsigned code, KeyMapping) override {
    calls.push_back("MapVirtualKey " + Hex(code));
    return ScanCode(code);
  }
  unsigned MapVirtualKeyEx(unsigned code, KeyMapping, KeyboardLayout layout) override {
    calls.push_back("MapVirtualKeyEx " + Hex(code) + " " + Hex(layout));
    return ScanCode(code);
  }
  std::string GetKeyNameText(std::uint32_t lParam) override {
    calls.push_back("GetKeyNameText " + Hex(lParam));
    const auto name = names.find(lParam);
    return name == names.end() ? std::string() : name->second;
  }
  KeyboardLayout GetKeyboardLayout() override {
    calls.push_back("GetKeyboardLayout");
    return active;
  }
  KeyboardLayout ActivateKeyboardLayout(KeyboardLayout layout) override {
    calls.push_back("ActivateKeyboardLayout " + Hex(layout));
    // Returns the layout that was active before, and really switches, so a test can check which
    // layout is active at the end.
    return std::exchange(active, layout);
  }
  std::vector<KeyboardLayout> GetKeyboardLayoutList() override {
    calls.push_back("GetKeyboardLayoutList");
    return loaded;
  }
  KeyboardLayout LoadKeyboardLayout(std::string_view name) override {
    calls.push_back("LoadKeyboardLayout " + std::string(name));
    // Knows this one name and answers 0 for others. The list of loaded layouts is not changed by
    // loading or unloading.
    return name == "00000409" ? kUs : 0;
  }
  bool UnloadKeyboardLayout(KeyboardLayout layout) override {
    calls.push_back("UnloadKeyboardLayout " + Hex(layout));
    return true;
  }

  // Virtual key to scan code. A key that is not listed gets 0, which means that it has no scan
  // code.
  std::map<unsigned, unsigned> scanCodes = {{0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38},
                                            {0x24, 0x47}, {'A', 0x1E},  {0xAD, 0x20},
                                            {0xAE, 0x2E}, {0xAF, 0x30}, {0xB0, 0x19}};
  // The key is the scan code shifted left by 16, plus 0x1000000 for an extended key. Scan code
  // 0x47 thus has two names: 0x1470000 is Home and 0x470000 is Num 7.
  std::map<std::uint32_t, std::string> names = {{0x2A0000, "Shift"}, {0x1D0000, "Ctrl"},
                                                {0x380000, "Alt"},   {0x1E0000, "A"},
                                                {0x1470000, "Home"}, {0x470000, "Num 7"}};
  KeyboardLayout active = kUs;
  std::vector<KeyboardLayout> loaded = {kUs};
  std::vector<std::string> calls;

 private:
  unsigned ScanCode(unsigned code) const {
    const auto scanCode = scanCodes.find(code);
    return scanCode == scanCodes.end() ? 0 : scanCode->second;
  }
};

// The module calls the keyboard in its destructor too, so it must end before this fixture does;
// the tests keep it as a local.
class HotKeyTextCallsTest : public ::testing::Test {
 protected:
  RecordingKeyboard keyboard;
  CodePage codePage{1252};
};

TEST_F(HotKeyTextCallsTest, ModuleStartNamesTheModifiersThenLoadsTheReferenceLayout) {
  keyboard.active = kGerman;
  // The reference layout is missing from the user's list, so the module has to load it and also
  // has to unload it at its end.
  keyboard.loaded = {kGerman};
  keyboard.names = {{0x2A0000, "UMSCHALT"}, {0x1D0000, "STRG"}, {0x380000, "ALT"}};
  {
    HotKeyModule module(keyboard, codePage);
    EXPECT_THAT(
        keyboard.calls,
        ElementsAre("MapVirtualKey 0x10", "GetKeyNameText 0x2a0000", "MapVirtualKey 0x11",
                    "GetKeyNameText 0x1d0000", "MapVirtualKey 0x12", "GetKeyNameText 0x380000",
                    "GetKeyboardLayoutList", "LoadKeyboardLayout 00000409"));
    EXPECT_EQ(module.LocalizedModifierNames().shift, "UMSCHALT");
    EXPECT_EQ(module.LocalizedModifierNames().ctrl, "STRG");
    EXPECT_EQ(module.LocalizedModifierNames().alt, "ALT");
    EXPECT_EQ(module.LocalizedModifierNames().win, "WIN");
    EXPECT_EQ(module.ReferenceLayout(), kUs);
    EXPECT_TRUE(module.LoadedReferenceLayout());
    // Leaves only the calls of the destructor for the check after the scope.
    keyboard.calls.clear();
  }
  EXPECT_THAT(keyboard.calls, ElementsAre("UnloadKeyboardLayout 0x4090409"));
}

TEST_F(HotKeyTextCallsTest, ModuleEndLeavesALayoutTheUserHadLoaded) {
  // With the reference layout already in the list the module does not load it, and must not unload
  // a layout that it did not load.
  keyboard.loaded = {kGerman, kUs};
  {
    HotKeyModule module(keyboard, codePage);
    EXPECT_FALSE(module.LoadedReferenceLayout());
    keyboard.calls.clear();
  }
  EXPECT_THAT(keyboard.calls, IsEmpty());
}

// Only the first 100 of the user's layouts are looked at.
TEST_F(HotKeyTextCallsTest, ModuleStartLooksAtTheFirstHundredLayouts) {
  // The reference layout ends up at index 100, one past the last that is looked at, so the module
  // loads it although the user has it.
  keyboard.loaded.assign(100, kGerman);
  keyboard.loaded.push_back(kUs);
  const HotKeyModule module(keyboard, codePage);
  EXPECT_TRUE(module.LoadedReferenceLayout());
}

TEST_F(HotKeyTextCallsTest, WinIsCapitalizedOnlyWhenAltIsAllAsciiCapitals) {
  struct Case {
    std::string alt;
    std::string win;
  };
  // An empty name has no character that breaks the rule, so it gives WIN. A space, a byte outside
  // ASCII or a digit is enough for Win.
  const Case cases[] = {{"ALT", "WIN"},    {"Alt", "Win"},    {"", "WIN"},
                        {"ALT GR", "Win"}, {"\xC4LT", "Win"}, {"ALT1", "Win"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alt);
    keyboard.names[0x380000] = c.alt;
    const HotKeyModule module(keyboard, codePage);
    EXPECT_EQ(module.LocalizedModifierNames().alt, c.alt);
    EXPECT_EQ(module.LocalizedModifierNames().win, c.win);
  }
}

TEST_F(HotKeyTextCallsTest, LocalizedNameAsksTheActiveLayout) {
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText('A', true), "A");
  // No layout is asked for or switched. 'A' is 0x41, its scan code 0x1E, and shifted by 16 that is
  // 0x1e0000.
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKey 0x41", "GetKeyNameText 0x1e0000"));
}

TEST_F(HotKeyTextCallsTest, EnglishNameSwitchesToTheReferenceLayoutAndBack) {
  keyboard.active = kGerman;
  keyboard.loaded = {kGerman};
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText('A', false), "A");
  // GetKeyNameText takes no layout and so names keys by the active one. The switch must surround
  // that call, and the previous layout must be active again afterwards.
  EXPECT_THAT(keyboard.calls,
              ElementsAre("MapVirtualKeyEx 0x41 0x4090409", "GetKeyboardLayout",
                          "ActivateKeyboardLayout 0x4090409", "GetKeyNameText 0x1e0000",
                          "ActivateKeyboardLayout 0x4070407"));
  EXPECT_EQ(keyboard.active, kGerman);
}

TEST_F(HotKeyTextCallsTest, EnglishNameUnderTheReferenceLayoutSwitchesNothing) {
  // The active layout is the reference layout by default here, so after the comparison both
  // activations are left out.
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText('A', false), "A");
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKeyEx 0x41 0x4090409", "GetKeyboardLayout",
                                          "GetKeyNameText 0x1e0000"));
}

// Only Page Up to Down, Insert and Delete are named with the extended-key flag.
TEST_F(HotKeyTextCallsTest, NavigationKeysAreNamedAsExtendedKeys) {
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText(0x24, true), "Home");
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKey 0x24", "GetKeyNameText 0x1470000"));
  // Gives numeric pad 7 the scan code that Home has. Without the extended flag the same scan code
  // leads to the other name.
  keyboard.scanCodes[0x67] = 0x47;
  EXPECT_EQ(module.HotKeyText(0x67, true), "Num 7");
}

TEST_F(HotKeyTextCallsTest, KeyWithoutScanCodeIsNotNamedBySystem) {
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  // Without scan code and flag the parameter would be 0, so the name is not asked for. In English,
  // too, this ends before any layout is read or switched.
  EXPECT_EQ(module.HotKeyText(0x07, true), "");
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKey 0x7"));
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText(0, false), "");
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKeyEx 0x0 0x4090409"));
}

// A nameless extended key is still asked for: the flag alone makes the parameter non-zero.
TEST_F(HotKeyTextCallsTest, NavigationKeyWithoutScanCodeIsAskedWithTheFlagAlone) {
  const HotKeyModule module(keyboard, codePage);
  keyboard.calls.clear();
  EXPECT_EQ(module.HotKeyText(0x2D, true), "");
  EXPECT_THAT(keyboard.calls, ElementsAre("MapVirtualKey 0x2d", "GetKeyNameText 0x1000000"));
}

TEST_F(HotKeyTextCallsTest, NameEndsAtItsFirstNul) {
  // The length is given because a string built from the literal alone would already end at the
  // NUL, and the test would not reach the module's own cut.
  keyboard.names[0x1E0000] = std::string("Ab\0cd", 5);
  const HotKeyModule module(keyboard, codePage);
  EXPECT_EQ(module.HotKeyText('A', true), "Ab");
}

TEST_F(HotKeyTextCallsTest, NameIsCutToTheRoomOfTheBuffer) {
  keyboard.names[0x1E0000] = std::string(300, 'x');
  const HotKeyModule module(keyboard, codePage);
  // 255 characters are kept; the other 45 are dropped without an error.
  EXPECT_EQ(module.HotKeyText('A', true), std::string(255, 'x'));
}

// A media key's name of at most one character gives way to the media table; a longer one
// stays.
TEST_F(HotKeyTextCallsTest, MediaKeysWithShortNamesAreNamedFromTheTable) {
  keyboard.names[0x200000] = "D";
  keyboard.names[0x2E0000] = "";
  keyboard.names[0x300000] = "Lauter";
  // Without a scan code the system is not asked at all; the empty name still leads to the table,
  // in English as in the local language.
  keyboard.scanCodes.erase(0xB0);
  const HotKeyModule module(keyboard, codePage);
  EXPECT_EQ(module.HotKeyText(0xAD, true), "Volume Mute");
  EXPECT_EQ(module.HotKeyText(0xAE, true), "Volume Down");
  EXPECT_EQ(module.HotKeyText(0xAF, true), "Lauter");
  EXPECT_EQ(module.HotKeyText(0xB0, false), "Next Track");
  EXPECT_EQ(module.HotKeyText(0xB0 | kHotKeyCtrl, false), "Ctrl+Next Track");
}

TEST_F(HotKeyTextCallsTest, NamelessKeyLeavesThePrefixAlone) {
  const HotKeyModule module(keyboard, codePage);
  // 0x6007 is 0x4000 (Ctrl) + 0x2000 (Shift) + key 0x07, which has no scan code. The text keeps
  // its trailing plus sign, so callers cannot take a non-empty text as proof of a named key.
  EXPECT_EQ(module.HotKeyText(0x6007, false), "Ctrl+Shift+");
  EXPECT_EQ(module.HotKeyText(0x6007, true), "Ctrl+Shift+");
}

}  // namespace
}  // namespace textmantle
