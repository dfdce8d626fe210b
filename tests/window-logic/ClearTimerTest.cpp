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

constexpr std::int32_t kClearAfterDelay = 1500;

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
  const auto interval = static_cast<std::uint32_t>(GetParam() + kClearAfterDelay);

  desktop.Advance(interval - 1);
  EXPECT_THAT(desktop.ClipboardFormats(), Not(IsEmpty()));
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
  EXPECT_FALSE(logic->ClearPending());
}

INSTANTIATE_TEST_SUITE_P(Delays, ClearDelayTest, ::testing::Values(500, 0, -1000),
                         [](const auto& row) {
                           return row.param < 0 ? "Minus" + std::to_string(-row.param)
                                                : std::to_string(row.param);
                         });

TEST_F(ActionTest, ASecondActionDoesNotPutTheClearOff) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  desktop.Advance(1000);
  source.SelectAll();
  Press(1);
  ASSERT_EQ(source.Text(), u"Hello world");

  desktop.Advance(999);
  EXPECT_EQ(ClipboardText(), u"Hello world");
  desktop.Advance(1);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
}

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

TEST_F(ActionTest, AClearThatFindsTheClipboardHeldIsReportedOnce) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  Press(1);
  OtherHoldsClipboard();
  desktop.Advance(60000);
  OtherReleasesClipboard();
  EXPECT_THAT(view.errors, ElementsAre(u"Cannot open clipboard"));
  EXPECT_FALSE(logic->ClearPending());
}

}  // namespace
}  // namespace textmantle::testing
