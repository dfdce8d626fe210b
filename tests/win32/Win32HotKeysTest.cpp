// System-wide hotkeys and global atoms, with another program that holds a hotkey.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32ChildProcess.h"
#include "tests/win32/Win32TestSupport.h"

namespace textmantle {
namespace {

using test::RecordingWindow;

// Ctrl+Shift+F9: taken by nothing else on the desktop.
constexpr unsigned kModifiers = kModControl | kModShift;
constexpr unsigned kKey = VK_F9;

class Win32HotKeysTest : public ::testing::Test {
 protected:
  // Declared first because the service and the window come from it, and destroyed last.
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  HotKeyService& hotKeys_ = platform_->HotKeys();
  RecordingWindow window_{platform_->Windows()};
};

TEST_F(Win32HotKeysTest, CombinationHeldByAnotherProgramIsRefused) {
  {
    test::ChildProcess holder({test::HotKeyHolderProgram(), L"Ctrl+Shift+F9"});
    // The holder prints this line only after it has registered the hotkey, so the refusal below
    // does not depend on timing.
    ASSERT_EQ(holder.ReadLine(), "holding Ctrl+Shift+F9");
    EXPECT_FALSE(hotKeys_.RegisterHotKey(window_.Handle(), 1, kModifiers, kKey));
    // The closed pipe ends the holder's message loop, and it gives the hotkey back before it
    // exits. Waiting for the exit makes sure the combination is free for the registration below.
    holder.CloseInput();
    ASSERT_EQ(holder.Wait(), 0);
  }
  ASSERT_TRUE(hotKeys_.RegisterHotKey(window_.Handle(), 1, kModifiers, kKey));
  // Taken by this program now, for any id.
  EXPECT_FALSE(hotKeys_.RegisterHotKey(window_.Handle(), 2, kModifiers, kKey));
  test::ChildProcess holder({test::HotKeyHolderProgram(), L"Ctrl+Shift+F9"});
  EXPECT_EQ(holder.ReadLine(), "refused Ctrl+Shift+F9");
  EXPECT_TRUE(hotKeys_.UnregisterHotKey(window_.Handle(), 1));
  // The first call already released the id, so a second one finds nothing to release.
  EXPECT_FALSE(hotKeys_.UnregisterHotKey(window_.Handle(), 1));
}

TEST_F(Win32HotKeysTest, PressReachesTheWindowWithItsIdModifiersAndKey) {
  ASSERT_TRUE(hotKeys_.RegisterHotKey(window_.Handle(), 0xC123, kModifiers, kKey));
  KeyboardService& keyboard = platform_->Keyboard();
  const std::array<std::uint8_t, 3> keys = {kVkControl, kVkShift, kKey};
  for (const std::uint8_t key : keys) keyboard.SendKeyEvent(key, 1, 0);
  // Released in reverse order, F9 first, so that no key stays down on the desktop for later tests.
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    keyboard.SendKeyEvent(*key, 1, kKeyEventKeyUp);
  }
  ASSERT_TRUE(
      test::PumpUntil(platform_->Loop(), [&] { return window_.Count(MessageId::kHotKey) == 1; }));
  // The low word of lParam holds the modifiers and the high word the key: F9 is 0x78, which adds
  // 0x780000.
  const Message& press = window_.Received().back();
  EXPECT_EQ(press.wParam, 0xC123u);
  // The flag that the layer adds to the registration is not reported.
  EXPECT_EQ(press.lParam, static_cast<std::intptr_t>(kModifiers | kKey << 16));
  hotKeys_.UnregisterHotKey(window_.Handle(), 0xC123);
}

// Asks the system directly, past the layer. Finding an atom adds no reference, so the checks do
// not change the counts under test.
bool AtomExists(const wchar_t* name) {
  return GlobalFindAtomW(name) != 0;
}

TEST_F(Win32HotKeysTest, AtomsLiveAsLongAsTheirReferences) {
  const Atom atom = hotKeys_.GlobalAddAtom("HotKeyManagerHotKey16433");
  ASSERT_GE(atom, 0xC000);
  // Names match without regard to case, so this adds a second reference to the same atom. The
  // first delete leaves one, and the second removes the name.
  EXPECT_EQ(hotKeys_.GlobalAddAtom("hotkeymanagerhotkey16433"), atom);
  EXPECT_EQ(hotKeys_.GlobalDeleteAtom(atom), 0);
  EXPECT_TRUE(AtomExists(L"HotKeyManagerHotKey16433"));
  EXPECT_EQ(hotKeys_.GlobalDeleteAtom(atom), 0);
  EXPECT_FALSE(AtomExists(L"HotKeyManagerHotKey16433"));

  // Names are 8-bit text of the program.
  const Atom named = hotKeys_.GlobalAddAtom("Schl\xFCssel");
  EXPECT_TRUE(AtomExists(L"Schl\u00FCssel"));
  // Global atoms outlive the program that added them, so the test drops its reference.
  hotKeys_.GlobalDeleteAtom(named);
}

}  // namespace
}  // namespace textmantle
