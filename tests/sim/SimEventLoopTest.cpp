// The fake clock and timers of the simulated desktop.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Recorder;

// Moves the simulated desktop's clock by hand and checks when timer messages reach a window
// procedure. A test opens hidden windows whose procedure belongs to a Recorder and sets timers
// through the program's event loop. Time then moves in one of two ways: Advance delivers due
// timers on the way, while WaitForMessages just moves the clock and leaves delivery to
// ProcessPendingMessages. The Recorder stamps a message with the clock at its arrival, so the
// tests can compare exact times without sleeping.
TEST(SimEventLoopTest, TheClockStartsAtAFixedValueAndMovesOnlyWhenTold) {
  SimDesktop desktop;
  EventLoop& loop = desktop.Program().Services().Loop();
  EXPECT_EQ(desktop.Now(), 1000000u);
  EXPECT_EQ(loop.GetTickCount(), 1000000u);
  desktop.RunPending();
  EXPECT_EQ(loop.GetTickCount(), 1000000u);
  desktop.Advance(250);
  EXPECT_EQ(loop.GetTickCount(), 1000250u);
}

TEST(SimEventLoopTest, AdvanceFiresPeriodicTimersAtTheirDueTimes) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder recorder(desktop);
  const WindowHandle window = program.Windows().CreateHiddenWindow(recorder.Procedure());
  const std::uint32_t start = desktop.Now();
  ASSERT_TRUE(program.Loop().SetTimer(window, 7, 100));
  desktop.Advance(250);
  // With an interval of 100, an advance of 250 passes the due times 100 and 200 but not 300.
  // ASSERT stops the test here, since the indexing below needs both entries.
  ASSERT_EQ(recorder.received.size(), 2u);
  EXPECT_EQ(recorder.received[0].message.id, MessageId::kTimer);
  EXPECT_EQ(recorder.received[0].message.wParam, 7u);
  // The stamp is the due time, not start + 250: the clock stands at the due time while the message
  // is delivered.
  EXPECT_EQ(recorder.received[0].time, start + 100);
  EXPECT_EQ(recorder.received[1].time, start + 200);

  // Setting it again starts the interval anew; killing it stops it.
  ASSERT_TRUE(program.Loop().SetTimer(window, 7, 100));  // now start + 250, due at start + 350
  // On the old schedule the timer would fire at start + 300, inside this step. 99 ends one tick
  // before the new due time.
  desktop.Advance(99);
  EXPECT_EQ(recorder.received.size(), 2u);
  desktop.Advance(1);
  ASSERT_EQ(recorder.received.size(), 3u);
  EXPECT_EQ(recorder.received[2].time, start + 350);
  EXPECT_TRUE(program.Loop().KillTimer(window, 7));
  EXPECT_FALSE(program.Loop().KillTimer(window, 7));
  desktop.Advance(1000);
  EXPECT_EQ(recorder.received.size(), 3u);
}

TEST(SimEventLoopTest, TimersOfSeveralWindowsFireInTimeOrder) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder recorder(desktop);
  const WindowHandle a = program.Windows().CreateHiddenWindow(recorder.Procedure());
  const WindowHandle b = program.Windows().CreateHiddenWindow(recorder.Procedure());
  program.Loop().SetTimer(a, 1, 30);
  program.Loop().SetTimer(b, 2, 20);
  desktop.Advance(60);
  std::vector<std::pair<WindowHandle, std::uint32_t>> order;
  // Taking off the clock's fixed starting value turns the stamps into offsets such as 20 and 30.
  for (const auto& item : recorder.received) order.emplace_back(item.window, item.time - 1000000);
  // At 60 both timers are due, and the one of a, which was set first, is delivered first.
  EXPECT_EQ(order, (std::vector<std::pair<WindowHandle, std::uint32_t>>{
                       {b, 20}, {a, 30}, {b, 40}, {a, 60}, {b, 60}}));
}

TEST(SimEventLoopTest, WaitForMessagesMovesTheClockToTheNextTimerWithoutDelivering) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder recorder(desktop);
  const WindowHandle window = program.Windows().CreateHiddenWindow(recorder.Procedure());
  const std::uint32_t start = desktop.Now();

  // Nothing waiting and no timer: the whole timeout passes.
  program.Loop().WaitForMessages(500);
  EXPECT_EQ(desktop.Now(), start + 500);

  program.Loop().SetTimer(window, 1, 100);
  // The timer falls due after 100, so the wait ends there and not after 1000: 500 + 100 = 600.
  program.Loop().WaitForMessages(1000);
  EXPECT_EQ(desktop.Now(), start + 600);
  EXPECT_TRUE(recorder.received.empty());
  // Something is waiting: no time passes.
  program.Loop().WaitForMessages(1000);
  EXPECT_EQ(desktop.Now(), start + 600);
  program.Loop().ProcessPendingMessages();
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].message.id, MessageId::kTimer);

  // A timeout shorter than the timer.
  program.Loop().WaitForMessages(30);
  EXPECT_EQ(desktop.Now(), start + 630);
  program.Loop().ProcessPendingMessages();
  EXPECT_EQ(recorder.received.size(), 1u);
}

TEST(SimEventLoopTest, TimersNeedALiveWindowOfTheCallerAndDieWithIt) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  SimProcess& other = desktop.CreateProcess("other");
  Recorder recorder(desktop);
  const WindowHandle foreign = other.Services().Windows().CreateHiddenWindow({});
  // The handle is alive but belongs to another process, which is enough for a refusal.
  EXPECT_FALSE(program.Loop().SetTimer(foreign, 1, 100));
  const WindowHandle window = program.Windows().CreateHiddenWindow(recorder.Procedure());
  ASSERT_TRUE(program.Loop().SetTimer(window, 1, 100));
  program.Windows().DestroyWindow(window);
  EXPECT_FALSE(program.Loop().SetTimer(window, 1, 100));
  desktop.Advance(500);
  // Counts kTimer alone because the Recorder also receives kDestroy when its window is destroyed.
  EXPECT_EQ(recorder.Count(MessageId::kTimer), 0);
}

TEST(SimEventLoopTest, ShortIntervalsCountAsTenAndAKilledTimerLeavesNothingWaiting) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder recorder(desktop);
  const WindowHandle window = program.Windows().CreateHiddenWindow(recorder.Procedure());
  const std::uint32_t start = desktop.Now();
  program.Loop().SetTimer(window, 1, 1);
  program.Loop().WaitForMessages(1000);
  EXPECT_EQ(desktop.Now(), start + 10);
  // The timer has already fallen due and its message is waiting, so the kill must also withdraw
  // that message.
  program.Loop().KillTimer(window, 1);
  program.Loop().ProcessPendingMessages();
  EXPECT_TRUE(recorder.received.empty());
}

}  // namespace
}  // namespace textmantle::sim
