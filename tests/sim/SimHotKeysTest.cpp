// Global atoms and system-wide hotkeys of the simulated desktop.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Recorder;

// Checks two tables that the processes of a desktop share: global atoms, which count their
// references, and hotkey registrations, which belong to a window. The tests act through the
// HotKeyService of one or two processes and read the shared result from the desktop. The last test
// follows a key press from the user's input through the pump: the registered window gets kHotKey,
// and the foreground window gets the key events that the hotkey did not swallow.
constexpr unsigned kVkE = 'E';
// The tests expect this flag to be ignored when combinations are compared and to be missing from
// the modifiers in the kHotKey message.
constexpr unsigned kModNoRepeat = 0x4000;

TEST(SimHotKeysTest, AtomsCountTheirReferencesWithoutRegardToCase) {
  SimDesktop desktop;
  HotKeyService& mine = desktop.Program().Services().HotKeys();
  HotKeyService& theirs = desktop.CreateProcess("other").Services().HotKeys();
  const Atom atom = mine.GlobalAddAtom("Textmantle Encrypt");
  // String atoms start at 0xC000 on Windows; smaller values are integer atoms.
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(theirs.GlobalAddAtom("TEXTMANTLE encrypt"), atom);
  // One add from each process makes two references on one shared atom, and the lookup ignores case
  // too.
  EXPECT_EQ(desktop.AtomReferences("textmantle encrypt"), 2);
  const Atom other = mine.GlobalAddAtom("Textmantle Decrypt");
  EXPECT_NE(other, atom);
  EXPECT_EQ(desktop.AtomCount(), 2);
  EXPECT_EQ(mine.GlobalAddAtom(""), 0);

  // 0 means success here and does not tell whether the atom still exists, so the reference count
  // is checked after each delete.
  EXPECT_EQ(mine.GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(desktop.AtomReferences("Textmantle Encrypt"), 1);
  EXPECT_EQ(theirs.GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(desktop.AtomReferences("Textmantle Encrypt"), 0);
  EXPECT_EQ(desktop.AtomCount(), 1);
  EXPECT_EQ(mine.GlobalDeleteAtom(atom), atom);  // gone: the failure answers the atom
}

TEST(SimHotKeysTest, ACombinationIsRegisteredOnceAcrossProcesses) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  SimProcess& other = desktop.CreateProcess("other");
  const WindowHandle theirs = other.Services().Windows().CreateHiddenWindow({});
  const WindowHandle mine = program.Windows().CreateHiddenWindow({});

  ASSERT_TRUE(other.Services().HotKeys().RegisterHotKey(theirs, 1, kModControl | kModAlt, kVkE));
  // The same combination, even with MOD_NOREPEAT: refused.
  EXPECT_FALSE(program.HotKeys().RegisterHotKey(mine, 1, kModControl | kModAlt, kVkE));
  // The id is new and the window is the program's own, so the combination is the one reason left
  // to refuse.
  EXPECT_FALSE(
      program.HotKeys().RegisterHotKey(mine, 2, kModAlt | kModControl | kModNoRepeat, kVkE));
  // Another window's, or a dead one: refused.
  EXPECT_FALSE(program.HotKeys().RegisterHotKey(theirs, 3, kModControl, kVkE));
  // Id 1 is also in use on the other process's window. Ids need to be unique per window, not
  // across the desktop.
  ASSERT_TRUE(program.HotKeys().RegisterHotKey(mine, 1, kModControl | kModShift, kVkE));
  // The same id on the same window: refused.
  EXPECT_FALSE(program.HotKeys().RegisterHotKey(mine, 1, kModWin, kVkE));
  // One registration from each process; the refused calls above must have left nothing behind.
  ASSERT_EQ(desktop.HotKeyRegistrations().size(), 2u);

  EXPECT_FALSE(program.HotKeys().UnregisterHotKey(mine, 9));
  // That window does hold id 1, so the refusal comes from its belonging to another process.
  EXPECT_FALSE(program.HotKeys().UnregisterHotKey(theirs, 1));
  EXPECT_TRUE(program.HotKeys().UnregisterHotKey(mine, 1));
  EXPECT_FALSE(program.HotKeys().UnregisterHotKey(mine, 1));

  // The killed process's registration goes with it.
  desktop.KillProcess(other.Id());
  EXPECT_TRUE(desktop.HotKeyRegistrations().empty());
  // The combination refused at the start is free again now that its holder is gone.
  EXPECT_TRUE(program.HotKeys().RegisterHotKey(mine, 1, kModControl | kModAlt, kVkE));
  program.Windows().DestroyWindow(mine);
  EXPECT_TRUE(desktop.HotKeyRegistrations().empty());
  EXPECT_FALSE(program.HotKeys().RegisterHotKey(mine, 1, kModControl | kModAlt, kVkE));
}

TEST(SimHotKeysTest, APressedHotKeyIsPostedToItsWindowAndNotTyped) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder hotKeys(desktop);
  const WindowHandle window = program.Windows().CreateHiddenWindow(hotKeys.Procedure());
  ASSERT_TRUE(
      program.HotKeys().RegisterHotKey(window, 5, kModControl | kModAlt | kModNoRepeat, kVkE));
  Recorder typed(desktop);
  // As the newest top-level window the editor is in the foreground, so it is the one that receives
  // typed keys.
  desktop.CreateTopLevelWindow(desktop.CreateProcess("editor"), "Editor", typed.Procedure());

  // The keys go down in the given order and come up in reverse, as the expected list below shows.
  desktop.UserPressKeys({kVkControl, kVkAlt, kVkE});
  EXPECT_TRUE(hotKeys.received.empty());  // input waits for the pump
  desktop.RunPending();
  ASSERT_EQ(hotKeys.received.size(), 1u);
  const Message& hotKey = hotKeys.received[0].message;
  EXPECT_EQ(hotKey.id, MessageId::kHotKey);
  EXPECT_EQ(hotKey.wParam, 5u);
  // The modifiers are in the low word and the virtual key in the high word, so E (0x45) adds
  // 0x450000.
  EXPECT_EQ(hotKey.lParam, static_cast<std::intptr_t>((kModControl | kModAlt) | (kVkE << 16)));
  // The editor saw the modifiers go down and everything go up, but not E going down.
  std::vector<std::pair<MessageId, std::uintptr_t>> keys;
  for (const auto& item : typed.received) keys.emplace_back(item.message.id, item.message.wParam);
  EXPECT_EQ(keys,
            (std::vector<std::pair<MessageId, std::uintptr_t>>{{MessageId::kKeyDown, kVkControl},
                                                               {MessageId::kKeyDown, kVkAlt},
                                                               {MessageId::kKeyUp, kVkE},
                                                               {MessageId::kKeyUp, kVkAlt},
                                                               {MessageId::kKeyUp, kVkControl}}));
  EXPECT_TRUE(desktop.SentKeyEvents().empty());  // the user's keys are not the program's

  // Other modifiers: not the hotkey.
  desktop.UserPressKeys({kVkControl, kVkE});
  desktop.RunPending();
  EXPECT_EQ(hotKeys.received.size(), 1u);
}

}  // namespace
}  // namespace textmantle::sim
