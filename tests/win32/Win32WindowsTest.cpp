// Windows, their messages and timers, and the thread's message loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Platform.h"
#include "tests/win32/Win32TestSupport.h"

namespace textmantle {
namespace {

using test::RecordingWindow;
using ::testing::Contains;
using ::testing::Not;

// The tests check the window service and the event loop against real Win32 windows: delivery of
// messages, replacement of procedures, exceptions, timers, waiting and the list of top-level
// windows. Hidden windows made by the service receive the messages, and a posted message or a
// timer gets to them only when the test pumps the loop. VisibleWindow is created directly with the
// system's API, so that the service meets windows it did not make.
constexpr auto kHotKey = MessageId::kHotKey;

// A visible top-level window, such as another application shows.
class VisibleWindow {
 public:
  VisibleWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"Textmantle test window",
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 240, 120, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr)) {}
  ~VisibleWindow() { DestroyWindow(window_); }
  VisibleWindow(const VisibleWindow&) = delete;
  VisibleWindow& operator=(const VisibleWindow&) = delete;
  WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(window_); }

 private:
  HWND window_;
};

class Win32WindowsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Platform> platform_ = CreateWin32Platform();
  WindowService& windows_ = platform_->Windows();
  EventLoop& loop_ = platform_->Loop();
};

TEST_F(Win32WindowsTest, SentMessagesArriveAtOncePostedOnesThroughTheQueue) {
  RecordingWindow window(windows_);
  windows_.SendMessage(window.Handle(), Message{kHotKey, 7, 0x00310002});
  ASSERT_EQ(window.Count(kHotKey), 1);
  // The message numbers are the system's own.
  EXPECT_EQ(window.Received().back().id, static_cast<MessageId>(WM_HOTKEY));
  EXPECT_EQ(window.Received().back().wParam, 7u);
  EXPECT_EQ(window.Received().back().lParam, 0x00310002);

  EXPECT_TRUE(windows_.PostMessage(window.Handle(), Message{kHotKey, 8, 0}));
  // The posted message is still in the queue; nothing has pumped since.
  EXPECT_EQ(window.Count(kHotKey), 1);
  loop_.ProcessPendingMessages();
  EXPECT_EQ(window.Count(kHotKey), 2);
}

TEST_F(Win32WindowsTest, ProcedureAnswersAndCanBeReplaced) {
  const WindowHandle window = windows_.CreateHiddenWindow(
      [](WindowHandle, const Message& message) { return std::intptr_t(message.wParam * 2); });
  EXPECT_EQ(windows_.SendMessage(window, Message{kHotKey, 21}), 42);

  WindowProcedure previous;
  // SetWindowProcedure returns the old procedure only after the new one has been built, so the
  // lambda captures the variable by reference and finds it filled when a message comes. The answer
  // is then 21 * 2 + 1 = 43.
  previous =
      windows_.SetWindowProcedure(window, [&previous](WindowHandle handle, const Message& message) {
        return previous(handle, message) + 1;
      });
  EXPECT_EQ(windows_.SendMessage(window, Message{kHotKey, 21}), 43);

  std::vector<MessageId> last;
  // This one does not call the procedures before it. It records the ids, to show that messages of
  // the destruction still reach the procedure in place.
  windows_.SetWindowProcedure(window, [&](WindowHandle handle, const Message& message) {
    last.push_back(message.id);
    return windows_.DefWindowProc(handle, message);
  });
  windows_.DestroyWindow(window);
  EXPECT_THAT(last, Contains(MessageId::kDestroy));
  EXPECT_FALSE(windows_.IsWindow(window));
  // A window that is gone answers a sent message with 0 and refuses a posted one; neither throws.
  EXPECT_EQ(windows_.SendMessage(window, Message{kHotKey, 21}), 0);
  EXPECT_FALSE(windows_.PostMessage(window, Message{kHotKey}));
}

TEST_F(Win32WindowsTest, ExceptionOfAProcedureReachesWhoeverDeliveredTheMessage) {
  int handled = 0;
  const WindowHandle window =
      windows_.CreateHiddenWindow([&](WindowHandle handle, const Message& message) {
        if (message.id == kHotKey && message.wParam == 1) throw std::runtime_error("refused");
        if (message.id == kHotKey) ++handled;
        return windows_.DefWindowProc(handle, message);
      });
  EXPECT_THROW(windows_.SendMessage(window, Message{kHotKey, 1}), std::runtime_error);

  windows_.PostMessage(window, Message{kHotKey, 1});
  windows_.PostMessage(window, Message{kHotKey, 2});
  // The first posted message throws and ends the pass, so the second is not handled yet and the
  // count stays 0.
  EXPECT_THROW(loop_.ProcessPendingMessages(), std::runtime_error);
  EXPECT_EQ(handled, 0);
  // What was queued behind it stays for the next pass.
  loop_.ProcessPendingMessages();
  EXPECT_EQ(handled, 1);
  windows_.DestroyWindow(window);
}

TEST_F(Win32WindowsTest, TimersReachTheProcedureUntilKilled) {
  RecordingWindow window(windows_);
  ASSERT_TRUE(loop_.SetTimer(window.Handle(), 7, 20));
  // Two messages are awaited, not one, to show that the timer repeats.
  ASSERT_TRUE(test::PumpUntil(loop_, [&] { return window.Count(MessageId::kTimer) >= 2; }));
  EXPECT_EQ(window.Received().back().wParam, 7u);
  EXPECT_TRUE(loop_.KillTimer(window.Handle(), 7));
  const int fired = window.Count(MessageId::kTimer);
  // Ten times the interval of 20 ms: a timer still alive would show itself in this span.
  test::PumpFor(loop_, std::chrono::milliseconds(200));
  EXPECT_EQ(window.Count(MessageId::kTimer), fired);
  // The timer is already gone, so killing it again reports false.
  EXPECT_FALSE(loop_.KillTimer(window.Handle(), 7));
}

TEST_F(Win32WindowsTest, WaitForMessagesEndsWithAMessageWaitingOrArriving) {
  RecordingWindow window(windows_);
  // One that is waiting already, though the queue has been looked at since.
  windows_.PostMessage(window.Handle(), Message{kHotKey});
  MSG peeked;
  // Looking without removing leaves the message in the queue but marks it as seen. A wait that
  // wakes only for new input would now sleep through its whole 60 seconds.
  PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE);
  const std::uint32_t start = loop_.GetTickCount();
  loop_.WaitForMessages(60000);
  loop_.ProcessPendingMessages();
  EXPECT_EQ(window.Count(kHotKey), 1);

  const HWND target = HwndOf(window.Handle());
  // The thread gets a copy of the plain handle and uses only PostMessageW, so the platform's
  // objects stay with the test's thread. The delay gives the wait below time to begin before the
  // message arrives.
  std::thread poster([target] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PostMessageW(target, WM_HOTKEY, 0, 0);
  });
  loop_.WaitForMessages(60000);
  // No assertion that returns early stands between the start of the thread and this line:
  // destroying a thread that was not joined would end the program.
  poster.join();
  loop_.ProcessPendingMessages();
  EXPECT_EQ(window.Count(kHotKey), 2);
  // Far below the waits' limit: they ended with the messages, not with their time.
  EXPECT_LT(loop_.GetTickCount() - start, 30000u);
}

TEST_F(Win32WindowsTest, TopLevelWindowsAreTheVisibleOnesOfEveryProcess) {
  RecordingWindow hidden(windows_);
  VisibleWindow first;
  VisibleWindow second;
  const std::vector<WindowHandle> windows = windows_.TopLevelWindows();
  EXPECT_THAT(windows, Contains(first.Handle()));
  EXPECT_THAT(windows, Not(Contains(hidden.Handle())));
  EXPECT_EQ(windows_.WindowProcess(first.Handle()), GetCurrentProcessId());
  EXPECT_EQ(windows_.WindowProcess(kNoWindow), 0u);

  // The first window comes up twice, so that a window already covered by the other is raised
  // again. The list is expected to run from front to back, with the foreground window first.
  for (const WindowHandle window : {first.Handle(), second.Handle(), first.Handle()}) {
    EXPECT_TRUE(windows_.SetForegroundWindow(window));
    EXPECT_EQ(windows_.GetForegroundWindow(), window);
    EXPECT_EQ(windows_.TopLevelWindows().front(), window);
  }
  EXPECT_FALSE(windows_.SetForegroundWindow(kNoWindow));

  const Rect area = windows_.WorkArea();
  EXPECT_GT(area.Width(), 0);
  EXPECT_GT(area.Height(), 0);
}

}  // namespace
}  // namespace textmantle
