// A press while an action is still running starts no second action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crypto/Envelope.h"
#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr std::u16string_view kBusy = u"Busy: the previous action has not finished.";

// When the second press comes.
enum class Moment { kBeforeTheCopy, kDuringTheEditorWait };

struct RepeatCase {
  const char* name;
  int slot;
  Moment moment;
};

class RepeatedPressTest : public ActionTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedPressTest, IsIgnoredAndSaysSo) {
  const auto [name, slot, moment] = GetParam();
  LaunchEditors();
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  const std::vector<std::uint8_t> keys = {kVkControl, static_cast<std::uint8_t>('0' + slot)};

  if (moment == Moment::kBeforeTheCopy) {
    // Pressed twice before the program handles the first: the second waits behind it.
    desktop.UserPressKeys(keys);
    desktop.UserPressKeys(keys);
    desktop.RunPending();
  } else {
    // Scheduled before the first press, so that the second comes 100 ms of desktop time later,
    // while the first action is still waiting for its editor.
    After(100, [&] { desktop.UserPressKeys(keys); });
    Press(slot);
  }
  desktop.Advance(5000);

  // Slot 3 hands on the text as it was copied, the others its envelope. The envelope is computed a
  // second time here, so the comparison relies on equal text, key and line length giving an equal
  // result.
  const std::u16string expected =
      slot == 3 ? u"Hello world" : Pasted(EncryptToEnvelope("Hello world", kKey, kLineLength));
  EXPECT_EQ(source.Copies(), 1);
  // Slot 4 ends at the clipboard and sends no paste. A second action would show here as further
  // keys.
  EXPECT_EQ(desktop.SentKeyEvents(), slot == 4 ? CopyKeys() : Joined({CopyKeys(), PasteKeys()}));
  if (slot == 2 || slot == 3) {
    ASSERT_THAT(launched, SizeIs(1));
    EXPECT_EQ(launched[0]->Text(), expected);
  } else {
    EXPECT_THAT(desktop.StartedTargets(), IsEmpty());
    EXPECT_EQ(ClipboardText(), slot == 4 ? expected : u"") << "slot 1 cleared after its action";
    if (slot == 1) {
      EXPECT_EQ(source.Text(), expected);
    }
  }
  EXPECT_THAT(view.statuses, ElementsAre(kBusy));
  EXPECT_THAT(view.errors, IsEmpty());

  // Once the action is over, a press starts the next one.
  source.SelectAll();
  // After slots 2 and 3 the started editor is in front, and the copy keys would go there instead
  // of to the source.
  desktop.Activate(source.Window());
  Press(slot);
  EXPECT_EQ(source.Copies(), 2);
  // Still the one message from before: this press was not refused.
  EXPECT_THAT(view.statuses, ElementsAre(kBusy));
}

// Only slots 2 and 3 wait for an editor, so only they have rows for a press during that wait.
INSTANTIATE_TEST_SUITE_P(
    EverySlot, RepeatedPressTest,
    ::testing::Values(RepeatCase{"Slot1BeforeTheCopy", 1, Moment::kBeforeTheCopy},
                      RepeatCase{"Slot2BeforeTheCopy", 2, Moment::kBeforeTheCopy},
                      RepeatCase{"Slot3BeforeTheCopy", 3, Moment::kBeforeTheCopy},
                      RepeatCase{"Slot4BeforeTheCopy", 4, Moment::kBeforeTheCopy},
                      RepeatCase{"Slot2DuringTheEditorWait", 2, Moment::kDuringTheEditorWait},
                      RepeatCase{"Slot3DuringTheEditorWait", 3, Moment::kDuringTheEditorWait}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace textmantle::testing
