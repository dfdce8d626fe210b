// Hotkeys as passive grabs of the root window: presses, refusals, release and layout changes.

#include "tests/x11input/X11InputFixture.h"

namespace textmantle::test {
namespace {

constexpr int kId = 0xC001;

// Packs the modifiers into the low 16 bits and the virtual key into the bits above, so F5 (0x74)
// with modifiers m gives 0x740000 | m.
std::intptr_t HotKeyLParam(unsigned modifiers, unsigned virtualKey) {
  return static_cast<std::intptr_t>(modifiers | (virtualKey << 16));
}

// The number ReceivesHotKeys takes is the total in windows.posted since it was last cleared, not
// the number of new messages. A test that loops over cases therefore clears the record at the top
// of each row.
class X11HotKeysTest : public X11InputTest {
 protected:
  // Waits for count hotkey messages and answers whether exactly that many came.
  bool ReceivesHotKeys(std::size_t count) {
    // The wait ends as soon as enough messages are there, or at RunUntil's default limit. Settle
    // then lets a surplus message arrive, which the exact comparison below would otherwise miss.
    RunUntil([&] { return windows.posted.size() >= count; });
    Settle();
    return windows.posted.size() == count;
  }
  void ExpectHotKey(std::size_t index, WindowHandle window, int id, std::intptr_t lParam) {
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test goes
    // on with its next line.
    ASSERT_LT(index, windows.posted.size());
    const auto& [postedTo, message] = windows.posted[index];
    EXPECT_EQ(postedTo, window);
    EXPECT_EQ(message.id, MessageId::kHotKey);
    EXPECT_EQ(message.wParam, static_cast<std::uintptr_t>(id));
    EXPECT_EQ(message.lParam, lParam);
  }
};

// The modifiers and virtualKey are what gets registered and what must come back in lParam. The
// keys string is what gets pressed, so both must describe the same combination in every row.
struct PressCase {
  const char* name;
  unsigned modifiers;
  unsigned virtualKey;
  const char* keys;  // as xdotool names them
  std::uint8_t locks;
};

TEST_F(X11HotKeysTest, PressOfRegisteredCombinationIsPostedWhateverTheLocks) {
  const PressCase cases[] = {
      {"Ctrl+1", kModControl, '1', "ctrl+1", 0},
      {"Ctrl+1 with NumLock", kModControl, '1', "ctrl+1", kNumLockModifier},
      {"Ctrl+1 with CapsLock", kModControl, '1', "ctrl+1", XCB_MOD_MASK_LOCK},
      {"Ctrl+1 with both locks", kModControl, '1', "ctrl+1", kNumLockModifier | XCB_MOD_MASK_LOCK},
      {"Ctrl+Shift+Alt+F5", kModControl | kModShift | kModAlt, 0x74, "ctrl+shift+alt+F5", 0},
      {"Win+A with CapsLock", kModWin, 'A', "super+a", XCB_MOD_MASK_LOCK},
      {"Ctrl+Home", kModControl, 0x24, "ctrl+Home", kNumLockModifier},
  };
  for (const PressCase& row : cases) {
    SCOPED_TRACE(row.name);
    windows.posted.clear();
    // The locks go on before the registration and stay on during the press, so the server reports
    // them in the key event's modifier state. The expected lParam is built from row.modifiers
    // alone and must not contain them.
    other.LockModifiers(row.locks);
    ASSERT_TRUE(
        HotKeys().RegisterHotKey(RecordingWindows::kWindow, kId, row.modifiers, row.virtualKey));
    ASSERT_TRUE(RunTool("xdotool", {"key", row.keys}));
    EXPECT_TRUE(ReceivesHotKeys(1));
    ExpectHotKey(0, RecordingWindows::kWindow, kId, HotKeyLParam(row.modifiers, row.virtualKey));
    // The next row registers the same id for the same window, and often the same combination,
    // which would be refused if this one were still registered.
    EXPECT_TRUE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, kId));
    other.LockModifiers(0);
  }
}

// The same id is used for two windows on purpose: the message must go to the window that
// registered the combination pressed.
TEST_F(X11HotKeysTest, OnlyTheRegisteredModifiersFireAndAHeldKeyFiresOnce) {
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kId, kModControl, '1'));
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kOtherWindow, kId, kModControl, '2'));
  // The first stroke has Shift too many and the second lacks Ctrl. A message for either would
  // raise the total above two and shift the indexes checked at the end.
  ASSERT_TRUE(RunTool("xdotool", {"key", "ctrl+shift+1", "1"}));
  // Held past the auto-repeat delay.
  ASSERT_TRUE(RunTool("xdotool", {"keydown", "ctrl+1"}));
  // Qt's events are handled during the hold, so repeated presses reach the program while the key
  // is still down.
  RunFor(1s);
  ASSERT_TRUE(RunTool("xdotool", {"keyup", "ctrl+1"}));
  ASSERT_TRUE(RunTool("xdotool", {"key", "ctrl+2"}));
  // One message for the whole hold of Ctrl+1 and one for Ctrl+2, in the order of the presses.
  EXPECT_TRUE(ReceivesHotKeys(2));
  ExpectHotKey(0, RecordingWindows::kWindow, kId, HotKeyLParam(kModControl, '1'));
  ExpectHotKey(1, RecordingWindows::kOtherWindow, kId, HotKeyLParam(kModControl, '2'));
}

// A passive grab matches the modifier state exactly, so one hotkey needs a grab for each state of
// the locks: none, CapsLock, NumLock and both. Another client holding just one of these must make
// the whole registration fail.
TEST_F(X11HotKeysTest, CombinationHeldByAnotherClientIsRefusedWithoutLeftoverGrabs) {
  // The last lock variant: the program's grabs of the others succeed and must be undone.
  const std::uint16_t lastVariant = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK | kNumLockModifier;
  ASSERT_TRUE(other.GrabKey(kKeycodeOf2, lastVariant));

  EXPECT_FALSE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kId, kModControl, '2'));

  // The server refuses a grab that another client holds, so these succeed only if the program has
  // released its own.
  EXPECT_TRUE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL));
  EXPECT_TRUE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK));
  // The other client's grabs have to go first, or the last registration would collide with them.
  // Its success with the same id also shows that the refused attempt left no record behind.
  other.UngrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL);
  other.UngrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_LOCK);
  other.UngrabKey(kKeycodeOf2, lastVariant);
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kId, kModControl, '2'));
}

TEST_F(X11HotKeysTest, RegistrationIsRefusedForATakenCombinationIdOrUnknownKeyOrWindow) {
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 1, kModControl, '3'));
  // A combination belongs to one registration across all windows, whereas an id is unique only
  // within its window: id 1 is refused for a second combination of kWindow but accepted for
  // kOtherWindow.
  EXPECT_FALSE(HotKeys().RegisterHotKey(RecordingWindows::kOtherWindow, 2, kModControl, '3'));
  EXPECT_FALSE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 1, kModControl, '4'));
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kOtherWindow, 1, kModControl, '4'));
  EXPECT_FALSE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 5, kModControl, 0xFF));
  // RecordingWindows::IsWindow knows only its two handles and answers false for this one.
  EXPECT_FALSE(HotKeys().RegisterHotKey(0x999, 6, kModControl, '5'));

  // Id 2 was only tried for the other window, and refused there, so there is nothing to remove.
  // Removing id 1 works once and frees its combination for a new id.
  EXPECT_FALSE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, 2));
  EXPECT_TRUE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, 1));
  EXPECT_FALSE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, 1));
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 2, kModControl, '3'));

  // "<" is also the shifted comma, but VK_OEM_102 is the key that types it unshifted.
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 9, kModControl, 0xE2));
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 10, kModControl, 0xBC));

  // The US layout's "/" is the shifted 7 of the German one: the same combination.
  UseLayout({"de"});
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 7, kModControl, '7'));
  EXPECT_FALSE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 8, kModControl, 0xBF));
  // With Alt instead of Ctrl the same key is a different combination, and id 8 is still free
  // because the refused attempt did not take it.
  EXPECT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 8, kModAlt, 0xBF));
}

// Both hotkeys sit on one key and differ only in the modifiers, so releasing the first must leave
// the grabs of the second in place.
TEST_F(X11HotKeysTest, UnregisteringAndTheEndOfTheProgramGiveTheCombinationBack) {
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 1, kModControl, '2'));
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, 2, kModShift, '2'));
  EXPECT_FALSE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL));

  EXPECT_TRUE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, 1));
  EXPECT_TRUE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_CONTROL));
  EXPECT_FALSE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK));

  // The connection is Qt's and stays open after this, so the server does not drop the grabs by
  // itself; the destruction of X11Input has to release them. HotKeys() must not be called from
  // here on, as input is now null.
  input.reset();
  EXPECT_TRUE(other.GrabKey(kKeycodeOf2, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK));
}

struct LayoutCase {
  const char* name;
  QStringList setxkbmap;
  // Locked after the keymap is loaded: with "us,de", 0 selects the US layout and 1 the German one.
  std::uint8_t group;
};

TEST_F(X11HotKeysTest, GrabsMoveWithTheKeysWhenTheLayoutChanges) {
  const LayoutCase cases[] = {
      {"German keymap", {"de"}, 0},
      {"German group of us,de", {"-layout", "us,de"}, 1},
  };
  constexpr int kZ = 1;
  constexpr int kY = 2;
  for (const LayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    windows.posted.clear();
    // Both are registered while the US layout is active, from SetUp in the first row and from the
    // end of the previous row after that. The layout change then has to move existing grabs.
    ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kZ, kModControl, 'Z'));
    ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kY, kModControl, 'Y'));
    UseLayout(row.setxkbmap, row.group);

    // Z and Y trade places.
    other.PressKeys({kKeycodeControl, kKeycodeOfUsZ});
    other.PressKeys({kKeycodeControl, kKeycodeOfUsY});
    EXPECT_TRUE(ReceivesHotKeys(2));
    // PressKeys sends keycodes, which are positions and not letters. Keycode 52, Z on the US
    // layout, is Y on the German one and must post kY; keycode 29 must post kZ.
    ExpectHotKey(0, RecordingWindows::kWindow, kY, HotKeyLParam(kModControl, 'Y'));
    ExpectHotKey(1, RecordingWindows::kWindow, kZ, HotKeyLParam(kModControl, 'Z'));

    // And back.
    UseLayout({"-layout", "us"});
    other.PressKeys({kKeycodeControl, kKeycodeOfUsZ});
    // The record is not cleared within a row, so the third message is the one for this press, at
    // index 2.
    EXPECT_TRUE(ReceivesHotKeys(3));
    ExpectHotKey(2, RecordingWindows::kWindow, kZ, HotKeyLParam(kModControl, 'Z'));
    // Frees both ids and combinations for the next row, which registers them again.
    EXPECT_TRUE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, kZ));
    EXPECT_TRUE(HotKeys().UnregisterHotKey(RecordingWindows::kWindow, kY));
  }
}

}  // namespace
}  // namespace textmantle::test
