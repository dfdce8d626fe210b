// Keyboard layouts, key names and key events of the simulated desktop.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/layouts/KeyTables.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Recorder;

// Checks the simulated keyboard: key names, the mapping between virtual keys and scan codes,
// loading of layouts, and key events sent by the program. KeyLParam packs a key as GetKeyNameText
// reads it, with the scan code from bit 16 and the extended flag in bit 24, so 0x47 extended
// becomes 0x01470000. Names and mappings follow the desktop's active layout, which the tests
// choose through SimOptions, SetActiveLayout or the service itself. Sent events are recorded at
// once but reach the foreground window when the messages are pumped.
std::uint32_t KeyLParam(std::uint8_t scanCode, bool extended) {
  return (std::uint32_t{scanCode} << 16) | (extended ? 1u << 24 : 0u);
}

TEST(SimKeyboardTest, KeyNamesComeFromTheActiveLayoutInTheLegacyCodePage) {
  SimOptions options;
  // The first layout in the list starts out active, so the names below are German until
  // SetActiveLayout is called.
  options.loadedLayouts = {"00000407", "00000409"};
  SimDesktop desktop(options);
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  EXPECT_EQ(keyboard.GetKeyboardLayout(), GermanLayout().handle);
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x1D, false)), "STRG");
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x47, true)), "POS1");
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x1A, false)), "\xDC");  // Ü in Windows-1252
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x15, false)), "Z");

  desktop.SetActiveLayout("00000409");
  EXPECT_EQ(keyboard.GetKeyboardLayout(), UsEnglishLayout().handle);
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x1D, false)), "Ctrl");
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x47, true)), "Home");
  // Home and keypad 7 share scan code 0x47, and the extended flag alone tells them apart.
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x47, false)), "Num 7");
  // The same physical key was "Z" under the German layout above.
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x15, false)), "Y");
  // A key without a name gives an empty string.
  EXPECT_EQ(keyboard.GetKeyNameText(KeyLParam(0x7F, true)), "");
}

TEST(SimKeyboardTest, NamesOutsideTheLegacyCodePageAreUtf8) {
  SimOptions options;
  options.loadedLayouts = {"00000407"};
  // Windows-1251 is Cyrillic and has no Ü, so the name cannot be the single byte 0xDC and comes
  // back as the UTF-8 pair C3 9C.
  options.legacyCodePage = 1251;
  SimDesktop desktop(options);
  EXPECT_EQ(desktop.Program().Services().Keyboard().GetKeyNameText(KeyLParam(0x1A, false)),
            "\xC3\x9C");
}

TEST(SimKeyboardTest, MapVirtualKeyFollowsTheActiveOrTheGivenLayout) {
  SimDesktop desktop;
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  // The default desktop has the US layout active, where Z has scan code 0x2C; on the German one
  // below it is 0x15.
  EXPECT_EQ(keyboard.MapVirtualKey('Z', KeyMapping::kVirtualKeyToScanCode), 0x2Cu);
  EXPECT_EQ(keyboard.MapVirtualKey(kVkControl, KeyMapping::kVirtualKeyToScanCode), 0x1Du);
  EXPECT_EQ(keyboard.MapVirtualKey(0x2C, KeyMapping::kScanCodeToVirtualKey), unsigned{'Z'});
  EXPECT_EQ(keyboard.MapVirtualKey(0xFF, KeyMapping::kVirtualKeyToScanCode), 0u);
  // German is not loaded, yet its handle maps.
  EXPECT_EQ(keyboard.MapVirtualKeyEx('Z', KeyMapping::kVirtualKeyToScanCode, GermanLayout().handle),
            0x15u);
  // An unknown handle maps to 0 and does not fall back to the active layout.
  EXPECT_EQ(keyboard.MapVirtualKeyEx('Z', KeyMapping::kVirtualKeyToScanCode, 0x12345678), 0u);
}

TEST(SimKeyboardTest, LayoutsLoadActivateAndUnload) {
  SimDesktop desktop;
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  const KeyboardLayout us = UsEnglishLayout().handle;
  const KeyboardLayout german = GermanLayout().handle;
  EXPECT_EQ(keyboard.GetKeyboardLayoutList(), std::vector<KeyboardLayout>{us});
  EXPECT_EQ(keyboard.ActivateKeyboardLayout(german), 0u);  // not loaded
  EXPECT_EQ(keyboard.LoadKeyboardLayout("00000407"), german);
  // Loading again gives the same handle and adds no second entry to the list. Loads are not
  // counted either: a single unload further down removes the layout.
  EXPECT_EQ(keyboard.LoadKeyboardLayout("00000407"), german);
  EXPECT_EQ(keyboard.LoadKeyboardLayout("0000040C"), 0u);
  EXPECT_EQ(desktop.LoadedLayouts(), (std::vector<KeyboardLayout>{us, german}));
  EXPECT_EQ(keyboard.GetKeyboardLayout(), us);  // loading does not activate

  // Activation answers the layout that was active before, or 0 on failure as above.
  EXPECT_EQ(keyboard.ActivateKeyboardLayout(german), us);
  EXPECT_EQ(keyboard.GetKeyboardLayout(), german);
  EXPECT_TRUE(keyboard.UnloadKeyboardLayout(german));
  EXPECT_FALSE(keyboard.UnloadKeyboardLayout(german));
  // The active layout was the one unloaded, so the remaining loaded layout takes over.
  EXPECT_EQ(keyboard.GetKeyboardLayout(), us);
  EXPECT_EQ(keyboard.GetKeyboardLayoutList(), std::vector<KeyboardLayout>{us});
}

TEST(SimKeyboardTest, VkKeyScanOfLettersDigitsAndSpace) {
  SimDesktop desktop;
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  EXPECT_EQ(keyboard.VkKeyScan('c'), 'C');
  // The low byte is the virtual key and the high byte the shift state, where 1 means Shift: 0x0100
  // | 0x43 = 0x0143.
  EXPECT_EQ(keyboard.VkKeyScan('C'), 0x0100 | 'C');
  EXPECT_EQ(keyboard.VkKeyScan('7'), '7');
  EXPECT_EQ(keyboard.VkKeyScan(' '), 0x20);
  // -1 says that no key produces the character.
  EXPECT_EQ(keyboard.VkKeyScan('\x01'), -1);
}

TEST(SimKeyboardTest, SentKeysAreRecordedAndReachTheForegroundWindowWhenPumped) {
  SimDesktop desktop;
  Recorder editor(desktop);
  std::vector<bool> controlDown;
  // Runs during delivery, so it samples the state of Control as it is for that very message.
  editor.onMessage = [&](WindowHandle, const Message&) {
    controlDown.push_back(desktop.IsKeyDown(kVkControl));
    return 0;
  };
  desktop.CreateTopLevelWindow(desktop.CreateProcess("editor"), "Editor", editor.Procedure());
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  keyboard.SendKeyEvent(kVkControl, 0x1D, 0);
  keyboard.SendKeyEvent('C', 0x2E, 0);
  keyboard.SendKeyEvent('C', 0x2E, kKeyEventKeyUp);
  keyboard.SendKeyEvent(kVkControl, 0x1D, kKeyEventKeyUp);
  EXPECT_EQ(desktop.SentKeyEvents(),
            (std::vector<SimKeyEvent>{{1, kVkControl, 0x1D, 0},
                                      {1, 'C', 0x2E, 0},
                                      {1, 'C', 0x2E, kKeyEventKeyUp},
                                      {1, kVkControl, 0x1D, kKeyEventKeyUp}}));
  // Recording and delivery are separate: four events are on record while the editor has seen none.
  EXPECT_TRUE(editor.received.empty());
  desktop.RunPending();
  ASSERT_EQ(editor.received.size(), 4u);
  EXPECT_EQ(editor.received[1].message.id, MessageId::kKeyDown);
  EXPECT_EQ(editor.received[1].message.wParam, unsigned{'C'});
  // The scan code sits from bit 16 and the low word holds a repeat count of 1, giving 0x2E0001.
  EXPECT_EQ(editor.received[1].message.lParam, (0x2E << 16) | 1);
  // Key state changes with delivery, before the procedure runs: Control is already up when its own
  // key-up arrives. If the state changed on sending, all four samples would be false.
  EXPECT_EQ(controlDown, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(desktop.IsKeyDown(kVkControl));
  desktop.ClearSentKeyEvents();
  EXPECT_TRUE(desktop.SentKeyEvents().empty());
}

}  // namespace
}  // namespace textmantle::sim
