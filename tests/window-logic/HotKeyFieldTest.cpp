// A change in a hotkey field moves the slot's registration to the new combination.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Start runs on a settings file that holds its section but no values, so each test begins with the
// four default registrations, Ctrl+1 to Ctrl+4.
class HotKeyFieldTest : public FormTest {
 protected:
  HotKeyFieldTest() {
    WriteSettings("[Mantle]\n");
    Start();
  }

  bool Registered(unsigned virtualKey) const {
    const auto registrations = desktop.HotKeyRegistrations();
    // The modifiers have to match exactly: Ctrl+Shift+5 does not count as '5' here.
    return std::any_of(registrations.begin(), registrations.end(), [&](const auto& r) {
      return r.modifiers == kModControl && r.virtualKey == virtualKey;
    });
  }

  // Another application takes Ctrl with the key for a window of its own.
  void OtherRegisters(unsigned virtualKey) {
    WindowService& windows = other.Services().Windows();
    const WindowHandle window = windows.CreateHiddenWindow(
        [&windows](WindowHandle w, const Message& m) { return windows.DefWindowProc(w, m); });
    ASSERT_TRUE(other.Services().HotKeys().RegisterHotKey(window, 1, kModControl, virtualKey));
  }
};

TEST_F(HotKeyFieldTest, AChangeReRegistersTheSlotUnderItsNewCombination) {
  // 0x4035 is Ctrl, 0x40 in the high byte, with the key code 0x35, the digit '5'. The field is set
  // first because HotKeyChanged gets only the slot.
  view.hotKeys[0] = 0x4035;  // Ctrl+5
  logic->HotKeyChanged(Slot::InPlace);

  EXPECT_TRUE(Registered('5'));
  EXPECT_FALSE(Registered('1'));
  // Still four: the slot's old registration is gone, and the other three slots keep theirs.
  EXPECT_EQ(desktop.HotKeyRegistrations().size(), 4u);
  EXPECT_THAT(view.warnings, IsEmpty());
  desktop.UserPressKeys({kVkControl, '5'});
  desktop.RunPending();
  EXPECT_EQ(logic->LastRegistration(), logic->Registration(Slot::InPlace));
}

TEST_F(HotKeyFieldTest, ATakenCombinationIsWarnedAboutAndTheFieldsNextChangeRegistersAgain) {
  OtherRegisters('6');
  view.hotKeys[1] = 0x4036;
  logic->HotKeyChanged(Slot::IntoEditor);

  EXPECT_THAT(view.warnings, ElementsAre(u"Ctrl+6 couldn't be assigned to a hotkey."));
  // 0 stands for no registration. The old Ctrl+2 is given up even though the new combination is
  // refused, so the slot has no hotkey until its field changes again.
  EXPECT_EQ(logic->Registration(Slot::IntoEditor), 0);
  EXPECT_FALSE(Registered('2'));

  view.hotKeys[1] = 0x4037;
  logic->HotKeyChanged(Slot::IntoEditor);

  EXPECT_EQ(view.warnings.size(), 1u);
  EXPECT_NE(logic->Registration(Slot::IntoEditor), 0);
  EXPECT_TRUE(Registered('7'));
}

}  // namespace
}  // namespace textmantle::testing
