// Where the window opens: near the lower right corner of the work area.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

struct Placement {
  const char* name;
  Rect workArea;
  std::pair<int, int> position;  // for a window of 483 x 301
};

class FormShowTest : public FormTest, public ::testing::WithParamInterface<Placement> {
 protected:
  FormShowTest() : FormTest(sim::SimOptions{.workArea = GetParam().workArea}) { Start(); }
};

TEST_P(FormShowTest, KeepsFiftyPixelsToTheCornerThatTheWorkAreasSizeGives) {
  view.windowWidth = 483;
  view.windowHeight = 301;
  logic->Shown();
  EXPECT_EQ(view.position, GetParam().position);
}

// The size is taken as coordinates, also when the work area does not start at the origin.
INSTANTIATE_TEST_SUITE_P(
    WorkAreas, FormShowTest,
    ::testing::Values(Placement{"AtTheOrigin", {0, 0, 1920, 1040}, {1387, 689}},
                      Placement{"OffTheOrigin", {64, 32, 1920, 1080}, {1323, 697}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace textmantle::testing
