// The hotkey manager on the simulated desktop: registrations, their atoms, and presses.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "hotkeys/HotKeyManager.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a HotKeyManager against a simulated desktop and checks both sides of each change: what
// the manager lists as its entries, and what the desktop holds as registrations and atom
// references. The adding, replacing and removing tests show that a refused or undone registration
// leaves no atom reference of the manager behind. The press tests go from simulated keys or a
// hand-made hotkey message, through the manager's window, to its handler. Each test builds its own
// manager on the fixture's desktop, so nothing carries over between tests.
constexpr std::uint32_t kCtrl1 = 0x4031;
// The low byte is the virtual key and 0x4000 stands for Ctrl, so 0x4032 is Ctrl with 0x32, the key
// '2'.
constexpr std::uint32_t kCtrl2 = 0x4032;
constexpr std::uint32_t kCtrl3 = 0x4033;

// The value goes into the name in decimal: 0x4031 gives "HotKeyManagerHotKey16433".
std::string AtomName(std::uint32_t value) {
  return "HotKeyManagerHotKey" + std::to_string(value);
}

// One call of the manager's handler. The defaulted equality is what lets ElementsAre compare whole
// presses.
struct Press {
  std::uint32_t hotKey;
  std::uint16_t index;
  bool operator==(const Press&) const = default;
};

// A registration as the system holds it: window, id, modifiers, virtual key.
using Registration = std::tuple<WindowHandle, int, unsigned, unsigned>;

// The fixture owns the desktop, and the managers are locals of the test bodies. They are therefore
// destroyed first, while the desktop they release their keys to still exists.
class HotKeyManagerTest : public ::testing::Test {
 protected:
  Platform& Program() { return desktop.Program().Services(); }

  // The atom a name has now; its references are left as they were.
  Atom AtomOf(std::uint32_t value) {
    // Adding takes one reference and the delete below gives it back. A name without an atom gets
    // one for that moment, so a result here does not prove that the atom existed; the tests ask
    // AtomReferences for that.
    const Atom atom = Program().HotKeys().GlobalAddAtom(AtomName(value));
    Program().HotKeys().GlobalDeleteAtom(atom);
    return atom;
  }

  // Another application takes a combination for a window of its own.
  WindowHandle OtherProgramRegisters(unsigned modifiers, unsigned virtualKey) {
    Platform& other = desktop.CreateProcess("other").Services();
    // The window procedure keeps a reference to the other process's services, so these must
    // outlive this call; they belong to the desktop, not to this function.
    const WindowHandle window = other.Windows().CreateHiddenWindow(
        [&other](WindowHandle w, const Message& m) { return other.Windows().DefWindowProc(w, m); });
    EXPECT_TRUE(other.HotKeys().RegisterHotKey(window, 1, modifiers, virtualKey));
    return window;
  }

  // Keeps the desktop's order, and the tests compare with ElementsAre, so they check the order of
  // the registrations too.
  std::vector<Registration> Registrations() const {
    std::vector<Registration> registrations;
    for (const auto& r : desktop.HotKeyRegistrations()) {
      registrations.emplace_back(r.window, r.id, r.modifiers, r.virtualKey);
    }
    return registrations;
  }

  // The handler writes into the fixture's list, in the order of the calls. A test that does not
  // call this leaves the manager without a handler.
  void Record(HotKeyManager& manager) {
    manager.OnHotKeyPressed = [this](std::uint32_t hotKey, std::uint16_t index) {
      presses.push_back({hotKey, index});
    };
  }

  // The message the system sends for a press of modifiers + virtualKey under id.
  static Message HotKeyMessage(std::uint16_t id, unsigned modifiers, unsigned virtualKey) {
    // The modifiers sit in the low word and the virtual key in the word above: '1' is 0x31, so
    // Ctrl+1 gives 0x310000 | kModControl.
    return {MessageId::kHotKey, id, static_cast<std::intptr_t>(modifiers | virtualKey << 16)};
  }

  sim::SimDesktop desktop;
  std::vector<Press> presses;
};

TEST_F(HotKeyManagerTest, AddKeyRegistersUnderTheAtomOfTheValue) {
  HotKeyManager manager(Program());
  EXPECT_TRUE(Program().Windows().IsWindow(manager.Window()));
  const std::uint16_t id = manager.AddKey(kCtrl1);
  EXPECT_NE(id, 0);
  // The id is the atom itself, which ties the registration to the name. 16433 is 0x4031 written in
  // decimal, as in the atom's name.
  EXPECT_EQ(id, AtomOf(16433));
  EXPECT_EQ(desktop.AtomReferences("HotKeyManagerHotKey16433"), 1);
  EXPECT_THAT(manager.Entries(), ElementsAre(HotKeyRegistration{kCtrl1, id}));
  EXPECT_THAT(Registrations(), ElementsAre(Registration{manager.Window(), id, kModControl, '1'}));
}

TEST_F(HotKeyManagerTest, AddKeyRegistersEveryModifier) {
  HotKeyManager manager(Program());
  // 0x1E041 is 0x10000 (Win) + 0x8000 (Alt) + 0x4000 (Ctrl) + 0x2000 (Shift) + 0x41, the key 'A'.
  const std::uint16_t id = manager.AddKey(0x1E041);
  EXPECT_THAT(Registrations(),
              ElementsAre(Registration{manager.Window(), id,
                                       kModAlt | kModControl | kModShift | kModWin, 'A'}));
}

TEST_F(HotKeyManagerTest, CombinationTakenByAnotherProgramIsRefused) {
  const WindowHandle other = OtherProgramRegisters(kModControl, '1');
  // Counted after the other program has registered, so that a difference later can only come from
  // the manager's refused attempt.
  const int atomsBefore = desktop.AtomCount();
  HotKeyManager manager(Program());
  EXPECT_EQ(manager.AddKey(kCtrl1), 0);
  EXPECT_THAT(manager.Entries(), IsEmpty());
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 0);
  EXPECT_EQ(desktop.AtomCount(), atomsBefore);
  EXPECT_THAT(Registrations(), ElementsAre(Registration{other, 1, kModControl, '1'}));
}

TEST_F(HotKeyManagerTest, ValueAlreadyRegisteredIsRefusedAndKeptOnce) {
  HotKeyManager manager(Program());
  const std::uint16_t id = manager.AddKey(kCtrl1);
  // The second attempt must neither add a reference nor release the one that the first
  // registration still needs, hence the count of exactly 1 below.
  EXPECT_EQ(manager.AddKey(kCtrl1), 0);
  EXPECT_THAT(manager.Entries(), ElementsAre(HotKeyRegistration{kCtrl1, id}));
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 1);
  EXPECT_EQ(Registrations().size(), 1u);
}

// Bits 8-12 are not registered: 0x4131 takes the combination of Ctrl+1.
TEST_F(HotKeyManagerTest, ValueWithBitsOfNoMeaningTakesTheCombination) {
  HotKeyManager manager(Program());
  // 0x4131 has an atom name of its own, ending in 16689, but the system sees only Ctrl and '1'.
  // The following AddKey of 0x4031 is thus refused because of the combination, not the name, and
  // must give its atom back.
  const std::uint16_t id = manager.AddKey(0x4131);
  EXPECT_NE(id, 0);
  EXPECT_EQ(manager.AddKey(kCtrl1), 0);
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 0);
  EXPECT_THAT(Registrations(), ElementsAre(Registration{manager.Window(), id, kModControl, '1'}));
}

// Someone else's reference to the same atom stays; only the manager's goes.
TEST_F(HotKeyManagerTest, AtomReferencesGoBackToWhereTheyWere) {
  Platform& other = desktop.CreateProcess("other").Services();
  // Atoms are shared by all processes of the desktop: the manager's later add of the same name
  // yields this same atom and raises its count from 1 to 2.
  const Atom held = other.HotKeys().GlobalAddAtom(AtomName(kCtrl1));
  HotKeyManager manager(Program());
  const std::uint16_t id = manager.AddKey(kCtrl1);
  EXPECT_EQ(id, held);
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 2);
  EXPECT_TRUE(manager.RemoveKey(id));
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 1);
}

TEST_F(HotKeyManagerTest, ReplaceKeyMovesTheRegistration) {
  HotKeyManager manager(Program());
  const std::uint16_t first = manager.AddKey(kCtrl1);
  const std::uint16_t second = manager.AddKey(kCtrl2);
  const std::uint16_t replaced = manager.ReplaceKey(first, kCtrl3);
  EXPECT_NE(replaced, 0);
  EXPECT_EQ(replaced, AtomOf(kCtrl3));
  // The replacement goes to the end of the entries rather than into the place of the old one, and
  // its id changes, because it is the atom of the new value. Callers must keep the returned id.
  EXPECT_THAT(manager.Entries(), ElementsAre(HotKeyRegistration{kCtrl2, second},
                                             HotKeyRegistration{kCtrl3, replaced}));
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 0);
  EXPECT_THAT(Registrations(),
              ElementsAre(Registration{manager.Window(), second, kModControl, '2'},
                          Registration{manager.Window(), replaced, kModControl, '3'}));
}

TEST_F(HotKeyManagerTest, ReplaceKeyOfAnUnknownIdChangesNothing) {
  HotKeyManager manager(Program());
  const std::uint16_t id = manager.AddKey(kCtrl1);
  const int atoms = desktop.AtomCount();
  // 0 is what AddKey returns for a refusal, so it can reach ReplaceKey as an id; id + 1 is an
  // ordinary number that no entry has. In both cases the new value must not be registered either.
  for (std::uint16_t unknown : {std::uint16_t{0}, static_cast<std::uint16_t>(id + 1)}) {
    SCOPED_TRACE(unknown);
    EXPECT_EQ(manager.ReplaceKey(unknown, kCtrl2), 0);
    EXPECT_THAT(manager.Entries(), ElementsAre(HotKeyRegistration{kCtrl1, id}));
    EXPECT_EQ(Registrations().size(), 1u);
    EXPECT_EQ(desktop.AtomCount(), atoms);
  }
}

// The old registration is gone even when the new value is refused.
TEST_F(HotKeyManagerTest, ReplaceKeyWithARefusedValueLosesTheOldOne) {
  const WindowHandle other = OtherProgramRegisters(kModControl, '2');
  HotKeyManager manager(Program());
  const std::uint16_t id = manager.AddKey(kCtrl1);
  EXPECT_EQ(manager.ReplaceKey(id, kCtrl2), 0);
  EXPECT_THAT(manager.Entries(), IsEmpty());
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 0);
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl2)), 0);
  EXPECT_THAT(Registrations(), ElementsAre(Registration{other, 1, kModControl, '2'}));
}

TEST_F(HotKeyManagerTest, RemoveKeyReleasesRegistrationAndAtom) {
  HotKeyManager manager(Program());
  const std::uint16_t first = manager.AddKey(kCtrl1);
  const std::uint16_t second = manager.AddKey(kCtrl2);
  EXPECT_TRUE(manager.RemoveKey(first));
  EXPECT_THAT(manager.Entries(), ElementsAre(HotKeyRegistration{kCtrl2, second}));
  EXPECT_EQ(desktop.AtomReferences(AtomName(kCtrl1)), 0);
  EXPECT_THAT(Registrations(),
              ElementsAre(Registration{manager.Window(), second, kModControl, '2'}));
  // An id is good for one removal. A second one returns false, as does 0, and the remaining entry
  // is not touched.
  EXPECT_FALSE(manager.RemoveKey(first));
  EXPECT_FALSE(manager.RemoveKey(0));
  EXPECT_EQ(manager.Entries().size(), 1u);
}

TEST_F(HotKeyManagerTest, RemoveAllKeysLeavesNothingBehind) {
  const int atoms = desktop.AtomCount();
  HotKeyManager manager(Program());
  // Clearing an empty manager is allowed, both before the first key and again after everything has
  // been removed.
  manager.RemoveAllKeys();
  for (std::uint32_t value : {kCtrl1, kCtrl2, kCtrl3, 0x10041u}) manager.AddKey(value);
  EXPECT_EQ(manager.Entries().size(), 4u);
  manager.RemoveAllKeys();
  EXPECT_THAT(manager.Entries(), IsEmpty());
  EXPECT_THAT(Registrations(), IsEmpty());
  EXPECT_EQ(desktop.AtomCount(), atoms);
  manager.RemoveAllKeys();
  EXPECT_THAT(manager.Entries(), IsEmpty());
}

TEST_F(HotKeyManagerTest, DestructionReleasesEverythingAndTheWindow) {
  const int atoms = desktop.AtomCount();
  // Kept outside the inner scope, because the handle is needed for the check after the manager is
  // gone.
  WindowHandle window = kNoWindow;
  {
    HotKeyManager manager(Program());
    window = manager.Window();
    manager.AddKey(kCtrl1);
    manager.AddKey(kCtrl2);
  }
  EXPECT_FALSE(Program().Windows().IsWindow(window));
  EXPECT_THAT(Registrations(), IsEmpty());
  EXPECT_EQ(desktop.AtomCount(), atoms);
}

TEST_F(HotKeyManagerTest, UserPressRaisesOnHotKeyPressed) {
  HotKeyManager manager(Program());
  Record(manager);
  const std::uint16_t one = manager.AddKey(kCtrl1);
  const std::uint16_t win = manager.AddKey(0x10041);
  EXPECT_EQ(one, AtomOf(16433));
  // The press travels as a message to the manager's window, so the pending messages must run
  // before the handler's record is read. The manager rebuilds 0x4031 from Ctrl and '1' and passes
  // it on with the id.
  desktop.UserPressKeys({kVkControl, '1'});
  desktop.RunPending();
  EXPECT_THAT(presses, ElementsAre(Press{kCtrl1, one}));
  // 0x5B is the virtual key of the left Windows key, which matches the 0x10000 in 0x10041.
  desktop.UserPressKeys({0x5B, 'A'});
  desktop.RunPending();
  EXPECT_THAT(presses, ElementsAre(Press{kCtrl1, one}, Press{0x10041, win}));
}

TEST_F(HotKeyManagerTest, PressOfAnotherCombinationRaisesNothing) {
  HotKeyManager manager(Program());
  Record(manager);
  manager.AddKey(kCtrl1);
  // Three near misses of Ctrl+1: the right modifier with another key, another modifier with the
  // right key, and the key alone.
  desktop.UserPressKeys({kVkControl, '2'});
  desktop.UserPressKeys({kVkShift, '1'});
  desktop.UserPressKeys({'1'});
  desktop.RunPending();
  EXPECT_THAT(presses, IsEmpty());
}

TEST_F(HotKeyManagerTest, PressOfAnotherProgramsHotKeyRaisesNothing) {
  OtherProgramRegisters(kModControl, '2');
  HotKeyManager manager(Program());
  Record(manager);
  manager.AddKey(kCtrl1);
  desktop.UserPressKeys({kVkControl, '2'});
  desktop.RunPending();
  EXPECT_THAT(presses, IsEmpty());
}

// The rebuilt value must match an entry in all 32 bits: bits 8-12 of 0x4131 are not carried
// by the registration, so its press matches nothing.
TEST_F(HotKeyManagerTest, PressMatchingNoEntryExactlyRaisesNothing) {
  HotKeyManager manager(Program());
  Record(manager);
  // An assertion, because a refused key would also raise nothing and the test would then pass
  // without showing anything. The press rebuilds 0x4031, which differs from the entry 0x4131.
  ASSERT_NE(manager.AddKey(0x4131), 0);
  desktop.UserPressKeys({kVkControl, '1'});
  desktop.RunPending();
  EXPECT_THAT(presses, IsEmpty());
}

TEST_F(HotKeyManagerTest, HotKeyMessageOfAnUnregisteredValueRaisesNothing) {
  HotKeyManager manager(Program());
  Record(manager);
  const std::uint16_t id = manager.AddKey(kCtrl1);
  WindowService& windows = Program().Windows();
  // Both messages carry the id of a real entry, yet raise nothing: the lookup goes by the
  // combination in the message. They rebuild to 0x4032 and 0x6031, and only 0x4031 is registered.
  windows.SendMessage(manager.Window(), HotKeyMessage(id, kModControl, '2'));
  windows.SendMessage(manager.Window(), HotKeyMessage(id, kModControl | kModShift, '1'));
  EXPECT_THAT(presses, IsEmpty());
  // The index is what the message says, whether or not it is the entry's id.
  windows.SendMessage(manager.Window(), HotKeyMessage(0x1234, kModControl, '1'));
  EXPECT_THAT(presses, ElementsAre(Press{kCtrl1, 0x1234}));
}

TEST_F(HotKeyManagerTest, PressWithoutHandlerIsHandledQuietly) {
  HotKeyManager manager(Program());
  // OnHotKeyPressed stays unset here, so a matching press must pass without a call and leave the
  // entry in place.
  manager.AddKey(kCtrl1);
  desktop.UserPressKeys({kVkControl, '1'});
  desktop.RunPending();
  EXPECT_EQ(manager.Entries().size(), 1u);
}

// Every message ends in the system's default handling, whose answer the sender gets.
TEST_F(HotKeyManagerTest, MessagesGoToTheDefaultHandling) {
  HotKeyManager manager(Program());
  Record(manager);
  manager.AddKey(kCtrl1);
  WindowService& windows = Program().Windows();
  for (const Message& message :
       {HotKeyMessage(1, kModControl, '1'), Message{MessageId::kTimer, 7, 0},
        Message{MessageId::kKeyDown, 'A', 0}}) {
    EXPECT_EQ(windows.SendMessage(manager.Window(), message),
              windows.DefWindowProc(manager.Window(), message));
  }
  // Only the hotkey message sent to the window raises a press. The direct call of the default
  // handling with the same message does not pass through the manager.
  EXPECT_EQ(presses.size(), 1u);
}

// A handler may change the registrations while it runs.
TEST_F(HotKeyManagerTest, HandlerMayRemoveTheKeyThatFired) {
  HotKeyManager manager(Program());
  manager.OnHotKeyPressed = [&](std::uint32_t hotKey, std::uint16_t index) {
    presses.push_back({hotKey, index});
    // The index of a real press is the entry's id, so the handler can remove by it. The manager
    // must not rely on the entry once the handler has run.
    manager.RemoveKey(index);
  };
  const std::uint16_t id = manager.AddKey(kCtrl1);
  desktop.UserPressKeys({kVkControl, '1'});
  desktop.RunPending();
  // The combination is no longer registered, so this second press must not reach the handler.
  desktop.UserPressKeys({kVkControl, '1'});
  desktop.RunPending();
  EXPECT_THAT(presses, ElementsAre(Press{kCtrl1, id}));
  EXPECT_THAT(manager.Entries(), IsEmpty());
}

}  // namespace
}  // namespace textmantle
