// A press from a command bound in the desktop: its caller learns once, when the press has
// ended, whether it acted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;

class PressOutcomeTest : public ActionTest {
 protected:
  // Presses the slot by command; the outcomes told, with the keys sent by then.
  void PressByCommand(Slot slot) {
    // The return value does not tell whether the press acted: a refused press returns true as
    // well, and the outcome comes only through the callback.
    ASSERT_TRUE(logic->PressSlot(slot, [this](bool acted) {
      outcomes.push_back(acted);
      // Copied inside the callback: had it run before the paste, the paste keys would be missing
      // from this list.
      keysAtEnd = desktop.SentKeyEvents();
    }));
    desktop.RunPending();
  }

  std::vector<bool> outcomes;
  std::optional<KeyEvents> keysAtEnd;
};

TEST_F(PressOutcomeTest, APressThatActedIsToldAfterItsPaste) {
  for (const Slot slot : {Slot::InPlace, Slot::ClipboardOnly}) {
    SCOPED_TRACE(SlotNumber(slot));
    outcomes.clear();
    sim::SimEditor editor(desktop, "editor", u"Hello world");
    editor.SelectAll();
    // SentKeyEvents keeps growing over both rounds, so each round compares only what follows this
    // index: 0 in the first, 10 in the second, after 4 copy and 6 paste events.
    const std::size_t before = desktop.SentKeyEvents().size();
    PressByCommand(slot);
    EXPECT_THAT(outcomes, ElementsAre(true));
    const KeyEvents expected =
        slot == Slot::InPlace ? Joined({CopyKeys(), PasteKeys()}) : CopyKeys();
    EXPECT_EQ(KeyEvents(keysAtEnd->begin() + static_cast<std::ptrdiff_t>(before), keysAtEnd->end()),
              expected);
    desktop.Advance(10000);  // the clear timer
  }
}

TEST_F(PressOutcomeTest, APressThatCopiedNothingIsToldWhenItIsDropped) {
  OpenDeafWindow();
  PressByCommand(Slot::InPlace);
  // One millisecond short of the limit the press still counts as running; the next millisecond
  // drops it and tells false.
  desktop.Advance(MainWindowLogic::kDisarmAfter - 1);
  EXPECT_TRUE(outcomes.empty());
  desktop.Advance(1);
  EXPECT_THAT(outcomes, ElementsAre(false));
}

TEST_F(PressOutcomeTest, APressWhileAnotherRunsIsRefusedAtOnceAndTheFirstStillEnds) {
  OpenDeafWindow();
  PressByCommand(Slot::InPlace);
  std::vector<bool> second;
  // No RunPending comes between this press and the check, so the refusal is told inside the
  // PressSlot call itself.
  ASSERT_TRUE(
      logic->PressSlot(Slot::ClipboardOnly, [&second](bool acted) { second.push_back(acted); }));
  EXPECT_THAT(second, ElementsAre(false));
  EXPECT_TRUE(outcomes.empty());
  desktop.Advance(MainWindowLogic::kDisarmAfter);
  EXPECT_THAT(outcomes, ElementsAre(false));
}

TEST_F(PressOutcomeTest, ACopyWithoutTextDidNothing) {
  // With no text to select, the copy gives the action nothing to work on. It still gets exactly
  // one answer.
  sim::SimEditor editor(desktop, "editor", u"");
  editor.SelectAll();
  PressByCommand(Slot::InPlace);
  desktop.Advance(MainWindowLogic::kDisarmAfter);
  EXPECT_THAT(outcomes, ElementsAre(false));
}

}  // namespace
}  // namespace textmantle::testing
