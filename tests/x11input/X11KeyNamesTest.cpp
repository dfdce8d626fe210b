// Layouts, scan codes and key names from the program's tables, following the keyboard's
// active group.

#include <string>

#include "hotkeys/HotKeyText.h"
#include "platform/layouts/KeyTables.h"
#include "tests/x11input/X11InputFixture.h"

namespace textmantle::test {
namespace {

// Goes into the argument of GetKeyNameText beside the scan code, which starts at bit 16. Home,
// with scan code 0x47, becomes 0x47 << 16 | 1 << 24 = 0x1470000.
constexpr std::uint32_t kExtendedKey = 1u << 24;

// The extended flag is used only to ask for the name. MapVirtualKey is expected to return the scan
// code without it, so Home has plain 0x47 here.
struct NameCase {
  const char* name;
  QStringList setxkbmap;
  std::uint8_t group;
  unsigned virtualKey;
  bool extended;
  unsigned scanCode;
  std::string keyName;  // in Windows-1252
};

using X11KeyNamesTest = X11InputTest;

// Z shows that scan codes follow the layout: 0x2C under US, 0x15 under German. The two us,de rows
// load the same keymap and differ only in the group, so a name taken from the first layout
// regardless of the group would fail. Russian has to give the US names.
TEST_F(X11KeyNamesTest, ScanCodesAndNamesAreThoseOfTheActiveGroupsLayout) {
  const NameCase cases[] = {
      {"US Ctrl", {"us"}, 0, kVkControl, false, 0x1D, "Ctrl"},
      {"US Z", {"us"}, 0, 'Z', false, 0x2C, "Z"},
      {"US Home", {"us"}, 0, kVkHome, true, 0x47, "Home"},
      {"German Ctrl", {"de"}, 0, kVkControl, false, 0x1D, "STRG"},
      {"German Z", {"de"}, 0, 'Z', false, 0x15, "Z"},
      {"German umlaut", {"de"}, 0, 0xBA, false, 0x1A, "\xDC"},
      {"German Home", {"de"}, 0, kVkHome, true, 0x47, "POS1"},
      {"German group of us,de", {"-layout", "us,de"}, 1, kVkControl, false, 0x1D, "STRG"},
      {"US group of us,de", {"-layout", "us,de"}, 0, kVkControl, false, 0x1D, "Ctrl"},
      {"Russian as US", {"ru"}, 0, kVkControl, false, 0x1D, "Ctrl"},
  };
  for (const NameCase& row : cases) {
    SCOPED_TRACE(row.name);
    UseLayout(row.setxkbmap, row.group);
    const unsigned scanCode =
        Keyboard().MapVirtualKey(row.virtualKey, KeyMapping::kVirtualKeyToScanCode);
    EXPECT_EQ(scanCode, row.scanCode);
    // The name is looked up by the scan code just returned, not by the expected one, so a wrong
    // mapping can fail both checks.
    EXPECT_EQ(Keyboard().GetKeyNameText(scanCode << 16 | (row.extended ? kExtendedKey : 0)),
              row.keyName);
  }
}

TEST_F(X11KeyNamesTest, ActivatingALayoutChangesTheProgramsNamesButNotTheKeyboard) {
  const KeyboardLayout us = UsEnglishLayout().handle;
  const KeyboardLayout german = GermanLayout().handle;
  const std::uint32_t ctrl = 0x1D << 16;
  UseLayout({"-layout", "us,de"});
  // The list follows the order of the keymap's groups.
  EXPECT_EQ(Keyboard().GetKeyboardLayoutList(), (std::vector{us, german}));
  EXPECT_EQ(Keyboard().GetKeyboardLayout(), us);

  // The return value is the layout that was active before the call, so the second activation
  // further down returns the German one.
  EXPECT_EQ(Keyboard().ActivateKeyboardLayout(german), us);
  EXPECT_EQ(Keyboard().GetKeyboardLayout(), german);
  EXPECT_EQ(Keyboard().GetKeyNameText(ctrl), "STRG");
  // The activation holds for the program alone; the server's group, seen from another client, is
  // still the first.
  EXPECT_EQ(other.LockedGroup(), 0);

  // Back on the keyboard's own layout, the program follows the keyboard's switches again.
  EXPECT_EQ(Keyboard().ActivateKeyboardLayout(us), german);
  // No activation this time: switching the keyboard's group is enough to change the program's
  // layout and names.
  other.LockGroup(1);
  Settle();
  EXPECT_EQ(Keyboard().GetKeyboardLayout(), german);
  EXPECT_EQ(Keyboard().GetKeyNameText(ctrl), "STRG");
}

TEST_F(X11KeyNamesTest, LoadedLayoutsJoinTheListUntilUnloaded) {
  const KeyboardLayout us = UsEnglishLayout().handle;
  const KeyboardLayout german = GermanLayout().handle;
  UseLayout({"-layout", "us,ru"});
  // The Russian group adds no entry to the list.
  EXPECT_EQ(Keyboard().GetKeyboardLayoutList(), std::vector{us});
  // German is neither in the keymap nor loaded yet, so activating it fails with 0.
  EXPECT_EQ(Keyboard().ActivateKeyboardLayout(german), 0u);

  // The name is the layout identifier in hexadecimal digits. The German one loads and joins the
  // list; the Russian one returns 0 and leaves the list as it was.
  EXPECT_EQ(Keyboard().LoadKeyboardLayout("00000407"), german);
  EXPECT_EQ(Keyboard().LoadKeyboardLayout("00000419"), 0u);
  EXPECT_EQ(Keyboard().GetKeyboardLayoutList(), (std::vector{us, german}));
  EXPECT_EQ(Keyboard().ActivateKeyboardLayout(german), us);
  // The layout given, not the active one.
  EXPECT_EQ(Keyboard().MapVirtualKeyEx('Z', KeyMapping::kVirtualKeyToScanCode, us), 0x2Cu);
  // Scan code 0x2C is the key of Z under US but of Y under German.
  EXPECT_EQ(Keyboard().MapVirtualKeyEx(0x2C, KeyMapping::kScanCodeToVirtualKey, german),
            unsigned{'Y'});

  // Only a layout that was loaded can be unloaded, and only once; the US layout belongs to the
  // keymap and is refused. German was the active layout, so unloading it also takes the program
  // back to the keyboard's own.
  EXPECT_TRUE(Keyboard().UnloadKeyboardLayout(german));
  EXPECT_FALSE(Keyboard().UnloadKeyboardLayout(german));
  EXPECT_FALSE(Keyboard().UnloadKeyboardLayout(us));
  EXPECT_EQ(Keyboard().GetKeyboardLayoutList(), std::vector{us});
  EXPECT_EQ(Keyboard().GetKeyboardLayout(), us);
}

TEST_F(X11KeyNamesTest, HotKeyTextWrittenUnderALayoutReadsBackUnderIt) {
  // A hotkey is one integer, with the virtual key combined with flags for its modifiers.
  const std::uint32_t ctrlZ = kHotKeyCtrl | 'Z';
  const std::uint32_t ctrlUmlaut = kHotKeyCtrl | kHotKeyShift | 0xBA;
  UseLayout({"de"});
  {
    // The inner block ends the module's life before the layout list is checked, because it returns
    // its layout when it is destroyed.
    HotKeyModule module(Keyboard(), codePage);
    // With true the names come from the active layout, with false they are the English ones.
    // Parsing with true must give back the integer that the text was made from.
    EXPECT_EQ(module.HotKeyText(ctrlZ, true), "STRG+Z");
    EXPECT_EQ(module.HotKeyText(ctrlZ, false), "Ctrl+Z");
    EXPECT_EQ(module.HotKeyText(ctrlUmlaut, true), "STRG+UMSCHALT+\xDC");
    EXPECT_EQ(module.ParseHotKeyText("STRG+Z", true), ctrlZ);
    EXPECT_EQ(module.ParseHotKeyText("STRG+UMSCHALT+\xDC", true), ctrlUmlaut);
    // Checked while the module still exists: producing English names must not change the program's
    // active layout.
    EXPECT_EQ(Keyboard().GetKeyboardLayout(), GermanLayout().handle);
  }
  // The module gave back the US layout it loaded for the English names.
  EXPECT_EQ(Keyboard().GetKeyboardLayoutList(), std::vector{GermanLayout().handle});
}

}  // namespace
}  // namespace textmantle::test
