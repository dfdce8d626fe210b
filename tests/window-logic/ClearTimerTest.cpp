// Emptying the clipboard Delay + 1500 ms after an action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Checks when the window logic empties the clipboard after a slot was pressed, on a simulated
// desktop whose time the tests move with Advance. Several tests bracket the deadline: they stop
// one millisecond short of it, find the clipboard still filled, take the last millisecond and find
// it empty. The countdown belongs to the logic, and ClearPending tells whether one is still open.
// After slots 2 and 3 the time alone is not enough, so EditorFocusClearTest also moves the focus
// between the started editor and another window.
constexpr std::int32_t kClearAfterDelay = 1500;

// The parameter is the Delay setting. It has to be in the settings file before Start is called.
class ClearDelayTest : public FormTest, public ::testing::WithParamInterface<std::int32_t> {
 protected:
  ClearDelayTest() {
    WriteSettings("[Mantle]\nDelay=" + std::to_string(GetParam()) + "\n");
    Start();
  }
};

TEST_P(ClearDelayTest, ClearsDelayPlus1500AfterTheActionAndNotBefore) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  // The sum is made while still signed: -1000 gives 500, 0 gives 1500 and 500 gives 2000. A Delay
  // below -1500 would wrap to a huge unsigned interval here.
  const auto interval = static_cast<std::uint32_t>(GetParam() + kClearAfterDelay);

  desktop.Advance(interval - 1);
  EXPECT_THAT(desktop.ClipboardFormats(), Not(IsEmpty()));
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
  EXPECT_FALSE(logic->ClearPending());
}

INSTANTIATE_TEST_SUITE_P(Delays, ClearDelayTest, ::testing::Values(500, 0, -1000),
                         [](const auto& row) {
                           // GoogleTest allows no minus sign in a test name, so -1000 becomes
                           // "Minus1000".
                           return row.param < 0 ? "Minus" + std::to_string(-row.param)
                                                : std::to_string(row.param);
                         });

// The first press makes the clear due at 2000 (Delay 500 + 1500). The second comes at 1000; if it
// restarted the countdown, the clipboard would stay filled until 3000.
TEST_F(ActionTest, ASecondActionDoesNotPutTheClearOff) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  desktop.Advance(1000);
  source.SelectAll();
  Press(1);
  // Slot 1 turned the text into an envelope and now back again, which proves that the second press
  // really acted.
  ASSERT_EQ(source.Text(), u"Hello world");

  desktop.Advance(999);
  EXPECT_EQ(ClipboardText(), u"Hello world");
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
}

// Slot 4 alone never leads to a clear, yet its press still counts as the start. With slot 4 at 0
// and slot 1 at 1000, the clear comes at 2000, not at 3000.
TEST_F(ActionTest, SlotFourLeavesItsResultButAnotherSlotPressedMeanwhileHasItCleared) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(4);
  const std::u16string envelope = ClipboardText();
  desktop.Advance(60000);
  EXPECT_EQ(ClipboardText(), envelope);

  Press(4);
  desktop.Advance(1000);
  source.SelectAll();
  Press(1);
  desktop.Advance(999);
  EXPECT_THAT(desktop.ClipboardFormats(), Not(IsEmpty()));
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
}

TEST_F(ActionTest, WithoutDelClipTheClipboardIsNeverCleared) {
  view.delClip = false;
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  const std::u16string envelope = ClipboardText();
  desktop.Advance(60000);
  EXPECT_EQ(ClipboardText(), envelope);
  EXPECT_FALSE(logic->ClearPending());
}

// After a paste into an editor: the editor's window must have kept the focus for Delay.
class EditorFocusClearTest : public ActionTest {
 protected:
  // Has to equal the Delay the fixture runs with, since the deadline of 500 + 1500 = 2000 is built
  // on it.
  static constexpr std::uint32_t kDelay = 500;
  static constexpr std::uint32_t kClearAfter = kDelay + kClearAfterDelay;
  // How often the program looks at the focus while it waits.
  static constexpr std::uint32_t kLookInterval = 100;

  // Presses the slot on a selection; returns the result it put.
  std::u16string PressOnSelection(int slot) {
    // The source lives only during this call, so its window does not stay behind when the test
    // goes on.
    sim::SimEditor source(desktop, "source", u"Hello world");
    source.SelectAll();
    Press(slot);
    return ClipboardText();
  }
};

TEST_F(EditorFocusClearTest, AnEditorThatKeepsTheFocusIsClearedOnTime) {
  LaunchEditors();
  for (const int slot : {2, 3}) {
    SCOPED_TRACE(slot);
    PressOnSelection(slot);
    desktop.Advance(kClearAfter - 1);
    EXPECT_THAT(desktop.ClipboardFormats(), Not(IsEmpty()));
    desktop.Advance(1);
    EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
  }
}

TEST_F(EditorFocusClearTest, TheClearWaitsUntilTheEditorHasKeptTheFocusForDelay) {
  LaunchEditors();
  for (const int slot : {2, 3}) {
    SCOPED_TRACE(slot);
    const std::u16string result = PressOnSelection(slot);
    // Each pass starts another editor, so the last one launched belongs to this press.
    const WindowHandle editor = launched.back()->Window();
    // A window of the editor's takes the focus at once: the paste may have gone there.
    const WindowHandle dialog = OpenDeafWindow();
    // The clear was due at 2000; at 12000 it still waits, because the focus is not in the editor.
    desktop.Advance(kClearAfter + 10000);
    EXPECT_EQ(ClipboardText(), result);
    // Back in the editor, but not for long enough.
    desktop.Activate(editor);
    // 250 ms in the editor, then 500 ms in the dialog: neither counts towards the next stay, which
    // has to last the full Delay by itself.
    desktop.Advance(kDelay / 2);
    desktop.Activate(dialog);
    desktop.Advance(kDelay);
    EXPECT_EQ(ClipboardText(), result);

    desktop.Activate(editor);
    desktop.Advance(kDelay - 1);
    EXPECT_EQ(ClipboardText(), result);
    // The focus is looked at in steps of 100 ms, so the clear may come up to one step after the
    // Delay is full: 499 + 101 = 600 covers the latest case.
    desktop.Advance(kLookInterval + 1);
    EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
    EXPECT_FALSE(logic->ClearPending());
  }
}

TEST_F(EditorFocusClearTest, AClosedEditorHasTheClipboardClearedAtOnce) {
  LaunchEditors();
  PressOnSelection(2);
  OpenDeafWindow();
  desktop.Advance(kClearAfter);
  EXPECT_THAT(desktop.ClipboardFormats(), Not(IsEmpty()));
  // Destroying the simulated editors closes their windows. A closed editor can never regain the
  // focus, so the next look clears instead of waiting on.
  launched.clear();
  desktop.Advance(kLookInterval);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
}

TEST_F(EditorFocusClearTest, AnActionWhileTheClearWaitsForTheEditorGetsItsOwnCountdown) {
  LaunchEditors();
  PressOnSelection(2);
  OpenDeafWindow();
  // At 3000 the first clear is overdue and waiting. The slot 1 press replaces it with a countdown
  // of its own, which ends at 5000.
  desktop.Advance(kClearAfter + 1000);
  // Slot 1 pastes asynchronously on X11: a clear right after it would empty the clipboard
  // under the paste.
  const std::u16string result = PressOnSelection(1);
  desktop.Advance(kClearAfter - 1);
  EXPECT_EQ(ClipboardText(), result);
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
}

TEST_F(ActionTest, AClearThatFindsTheClipboardHeldIsReportedOnce) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  OtherHoldsClipboard();
  // Runs far past the deadline at 2000. A clear that was tried again while the clipboard is held
  // would add further errors to the list.
  desktop.Advance(60000);
  OtherReleasesClipboard();
  EXPECT_THAT(view.errors, ElementsAre(u"Cannot open clipboard"));
  EXPECT_FALSE(logic->ClearPending());
}

}  // namespace
}  // namespace textmantle::testing
