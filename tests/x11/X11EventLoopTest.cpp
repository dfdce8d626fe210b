// Time, timers and waiting on Qt's event loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/x11/X11Platform.h"

namespace textmantle {
namespace {

using ::testing::Each;
using ::testing::Field;
using ::testing::SizeIs;

class X11EventLoopTest : public ::testing::Test {
 protected:
  // Runs the loop as the program does while it waits, for that many milliseconds.
  void RunFor(std::uint32_t milliseconds) {
    // Both readings are unsigned 32-bit, so the difference stays right when the counter wraps:
    // from 0xFFFFFFF0 to 0x10 is 32.
    const std::uint32_t start = loop_.GetTickCount();
    for (std::uint32_t elapsed = 0; elapsed < milliseconds;
         elapsed = loop_.GetTickCount() - start) {
      // A wait may end early when something arrives, so each round asks for the remainder: with
      // 200 wanted and 60 gone, 140. The loop condition keeps elapsed below milliseconds, so the
      // subtraction cannot wrap.
      loop_.WaitForMessages(milliseconds - elapsed);
      loop_.ProcessPendingMessages();
    }
  }

  // The procedure keeps a reference to the vector, which must therefore outlive the window.
  WindowHandle RecordingWindow(std::vector<Message>& messages) {
    return windows_.CreateHiddenWindow([&messages](WindowHandle, const Message& message) {
      messages.push_back(message);
      return std::intptr_t{0};
    });
  }

  // Must stay declared before the two references, which are initialised from it in declaration
  // order.
  std::unique_ptr<Platform> platform_ = CreateX11Platform();
  WindowService& windows_ = platform_->Windows();
  EventLoop& loop_ = platform_->Loop();
};

TEST_F(X11EventLoopTest, TickCountFollowsTheClock) {
  const std::uint32_t before = loop_.GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::uint32_t elapsed = loop_.GetTickCount() - before;
  EXPECT_GE(elapsed, 100u);
  EXPECT_LT(elapsed, 2000u);
}

TEST_F(X11EventLoopTest, TimerSendsItsIdUntilKilled) {
  std::vector<Message> messages;
  const WindowHandle window = RecordingWindow(messages);
  ASSERT_TRUE(loop_.SetTimer(window, 7, 20));
  // Room for about ten ticks of 20 ms; asking for three leaves slack on a busy machine.
  RunFor(200);
  EXPECT_GE(messages.size(), 3u);
  EXPECT_THAT(messages, Each(Field(&Message::id, MessageId::kTimer)));
  EXPECT_THAT(messages, Each(Field(&Message::wParam, 7u)));

  ASSERT_TRUE(loop_.KillTimer(window, 7));
  const std::size_t fired = messages.size();
  RunFor(100);
  EXPECT_EQ(messages.size(), fired);
  // The timer is already gone, so a second kill answers false. A window that does not exist is
  // refused a timer.
  EXPECT_FALSE(loop_.KillTimer(window, 7));
  EXPECT_FALSE(loop_.SetTimer(window + 1000, 1, 20));
  windows_.DestroyWindow(window);
}

TEST_F(X11EventLoopTest, SettingATimerAgainStartsItsIntervalAnew) {
  std::vector<Message> messages;
  const WindowHandle window = RecordingWindow(messages);
  // Ten rounds of 40 ms last about 400 ms, twice the interval. A timer that kept its first
  // schedule would have fired near 200 ms.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(loop_.SetTimer(window, 1, 200));
    RunFor(40);
  }
  EXPECT_THAT(messages, SizeIs(0));
  RunFor(400);
  EXPECT_THAT(messages, SizeIs(::testing::Ge(1u)));
  windows_.DestroyWindow(window);
}

TEST_F(X11EventLoopTest, HandlersMayEndTheirOwnTimerOrWindow) {
  int killerFired = 0;
  int destroyerFired = 0;
  // Declared ahead of the procedures, which capture them by reference and read the handles once
  // the timers fire, after both are assigned.
  WindowHandle killer = kNoWindow;
  WindowHandle destroyer = kNoWindow;
  killer = windows_.CreateHiddenWindow([&](WindowHandle, const Message& message) {
    if (message.id == MessageId::kTimer) {
      ++killerFired;
      loop_.KillTimer(killer, message.wParam);
    }
    return std::intptr_t{0};
  });
  destroyer = windows_.CreateHiddenWindow([&](WindowHandle, const Message& message) {
    if (message.id == MessageId::kTimer) {
      ++destroyerFired;
      // Runs inside the window's own procedure, so the callback must survive until it returns.
      // Destroying also sends kDestroy, which the check on the id keeps out of the count.
      windows_.DestroyWindow(destroyer);
    }
    return std::intptr_t{0};
  });
  ASSERT_TRUE(loop_.SetTimer(killer, 1, 10));
  ASSERT_TRUE(loop_.SetTimer(destroyer, 2, 10));
  // Long enough for about fifteen ticks of 10 ms, so a count of one shows that the timer really
  // ended.
  RunFor(150);
  EXPECT_EQ(killerFired, 1);
  EXPECT_EQ(destroyerFired, 1);
  EXPECT_FALSE(windows_.IsWindow(destroyer));
  windows_.DestroyWindow(killer);
}

std::chrono::microseconds ProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User and kernel time together, for all threads of the process.
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

TEST_F(X11EventLoopTest, WaitingLeavesTheProcessorFree) {
  const auto before = ProcessorTime();
  RunFor(500);
  // Spinning would take about the whole half second.
  EXPECT_LT(ProcessorTime() - before, std::chrono::milliseconds(200));
}

TEST_F(X11EventLoopTest, WaitEndsWhenAMessageArrives) {
  std::vector<Message> messages;
  const WindowHandle window = RecordingWindow(messages);
  // The timer fires from within Qt's event processing, so the message is posted while the wait
  // below is under way.
  QTimer::singleShot(50, [&] { windows_.PostMessage(window, Message{MessageId::kHotKey, 3, 0}); });
  const std::uint32_t start = loop_.GetTickCount();
  while (messages.empty() && loop_.GetTickCount() - start < 10000) {
    loop_.WaitForMessages(10000);
    loop_.ProcessPendingMessages();
  }
  ASSERT_THAT(messages, SizeIs(1));
  // A wait that slept through the message would last the full 10000 ms.
  EXPECT_LT(loop_.GetTickCount() - start, 5000u);
  windows_.DestroyWindow(window);
}

}  // namespace
}  // namespace textmantle
