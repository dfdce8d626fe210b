// The program's hidden windows, and the top-level windows of real applications with and
// without a window manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/X11Platform.h"
#include "tests/x11/ChildProcess.h"
#include "tests/x11/X11TestSupport.h"

namespace textmantle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A procedure that keeps the ids of the messages it gets and answers wParam * 2.
struct Recorder {
  std::vector<std::uintptr_t> received;
  std::vector<MessageId> ids;
  // The procedure holds a pointer to this recorder, which must stay in place and outlive the
  // window's use of it. It records kDestroy like any other message.
  WindowProcedure Procedure() {
    return [this](WindowHandle, const Message& message) {
      ids.push_back(message.id);
      received.push_back(message.wParam);
      return static_cast<std::intptr_t>(message.wParam * 2);
    };
  }
};

// The value travels in wParam, which lets a test tell its messages apart and check their order.
constexpr Message Note(std::uintptr_t value) {
  return Message{MessageId::kHotKey, value, 0};
}

class HiddenWindowsTest : public ::testing::Test {
 protected:
  std::unique_ptr<Platform> platform_ = CreateX11Platform();
  WindowService& windows_ = platform_->Windows();
};

TEST_F(HiddenWindowsTest, SendCallsTheProcedureAndAnswersItsResult) {
  Recorder recorder;
  const WindowHandle window = windows_.CreateHiddenWindow(recorder.Procedure());
  // X resource ids leave their top three bits clear.
  EXPECT_NE(window & 0xE0000000, 0u);
  EXPECT_TRUE(windows_.IsWindow(window));
  // The recorder doubles wParam, so 21 comes back as 42.
  EXPECT_EQ(windows_.SendMessage(window, Note(21)), 42);
  EXPECT_THAT(recorder.received, ElementsAre(21));
  EXPECT_EQ(windows_.WindowProcess(window), static_cast<ProcessId>(getpid()));
  // The window's own procedure would have answered 42 here.
  EXPECT_EQ(windows_.DefWindowProc(window, Note(21)), 0);

  const WindowHandle unknown = window + 1000;
  EXPECT_FALSE(windows_.IsWindow(unknown));
  // An unknown window gives 0, which a procedure may also answer; PostMessage reports the failure
  // as false.
  EXPECT_EQ(windows_.SendMessage(unknown, Note(1)), 0);
  EXPECT_FALSE(windows_.PostMessage(unknown, Note(1)));
  windows_.DestroyWindow(window);
}

TEST_F(HiddenWindowsTest, PostedMessagesWaitForTheEventLoopAndKeepTheirOrder) {
  Recorder recorder;
  const WindowHandle window = windows_.CreateHiddenWindow(recorder.Procedure());
  for (std::uintptr_t value : {1, 2, 3}) ASSERT_TRUE(windows_.PostMessage(window, Note(value)));
  // Posting must return without calling the procedure; delivery happens when the loop runs.
  EXPECT_THAT(recorder.received, IsEmpty());
  platform_->Loop().ProcessPendingMessages();
  EXPECT_THAT(recorder.received, ElementsAre(1, 2, 3));
  windows_.DestroyWindow(window);
}

TEST_F(HiddenWindowsTest, DestroyTellsTheCurrentProcedureAndDropsWhatWaits) {
  Recorder original;
  Recorder replacement;
  const WindowHandle window = windows_.CreateHiddenWindow(original.Procedure());
  ASSERT_TRUE(windows_.PostMessage(window, Note(7)));
  // From here on the original procedure must get nothing, not even the message posted while it was
  // in place.
  windows_.SetWindowProcedure(window, replacement.Procedure());
  windows_.DestroyWindow(window);
  EXPECT_THAT(replacement.ids, ElementsAre(MessageId::kDestroy));
  EXPECT_FALSE(windows_.IsWindow(window));

  // Runs the loop after the window is gone: message 7 must have been dropped, not delivered late
  // to either procedure.
  platform_->Loop().ProcessPendingMessages();
  EXPECT_THAT(original.ids, IsEmpty());
  EXPECT_THAT(replacement.ids, ElementsAre(MessageId::kDestroy));
  EXPECT_FALSE(windows_.PostMessage(window, Note(8)));
}

TEST_F(HiddenWindowsTest, ReplacedProceduresChainAndOutliveTheirOwnReplacement) {
  Recorder original;
  const WindowHandle window = windows_.CreateHiddenWindow(original.Procedure());
  // Subclassing: the new procedure passes messages on to the one it replaced.
  WindowProcedure previous;
  // previous receives the old procedure from the very call that installs the new one, so the
  // lambda captures it by reference. It must stay in scope for as long as that lambda can be
  // called.
  previous =
      windows_.SetWindowProcedure(window, [&previous](WindowHandle handle, const Message& message) {
        return previous(handle, message) + 1;
      });
  // The original answers 5 * 2 = 10 and the new procedure adds 1.
  EXPECT_EQ(windows_.SendMessage(window, Note(5)), 11);
  EXPECT_THAT(original.received, ElementsAre(5));

  // A procedure that replaces itself still runs on its own state afterwards.
  auto state = std::make_shared<std::string>("state of the replaced procedure");
  windows_.SetWindowProcedure(window, [this, state](WindowHandle handle, const Message&) {
    // Taken before the replacement, this second owner keeps the string alive even if the running
    // lambda's captures are let go.
    const std::shared_ptr<std::string> mine = state;
    windows_.SetWindowProcedure(handle,
                                [](WindowHandle, const Message&) { return std::intptr_t{0}; });
    return static_cast<std::intptr_t>(mine->size());
  });
  // Leaves the procedure's captured copy as the sole owner, so nothing in the test body keeps the
  // string alive.
  state.reset();
  // The string has 31 characters. The next message already reaches the replacement, which answers
  // 0.
  EXPECT_EQ(windows_.SendMessage(window, Note(0)), 31);
  EXPECT_EQ(windows_.SendMessage(window, Note(0)), 0);
  windows_.DestroyWindow(window);
}

TEST_F(HiddenWindowsTest, RealWindowsAreWindowsThatGetNoMessages) {
  QWidget widget;
  widget.show();
  const auto real = static_cast<WindowHandle>(widget.winId());
  // IsWindow also covers windows of the X server, but messages reach hidden windows alone: sending
  // gives 0 and posting false.
  EXPECT_TRUE(windows_.IsWindow(real));
  EXPECT_EQ(windows_.SendMessage(real, Note(1)), 0);
  EXPECT_FALSE(windows_.PostMessage(real, Note(1)));
  // The top three bits are clear, so this looks like an X resource id rather than a hidden
  // window's handle, and no window has it.
  EXPECT_FALSE(windows_.IsWindow(0x1FFFFFF0));
  EXPECT_FALSE(windows_.IsWindow(kNoWindow));
}

TEST_F(HiddenWindowsTest, WorkAreaIsTheScreenWhereNoPanelTakesRoom) {
  const Rect area = windows_.WorkArea();
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  // The expected size is that of the session's screen, so a session started with another size
  // fails here.
  EXPECT_EQ(area.Width(), 1280);
  EXPECT_EQ(area.Height(), 800);
}

// Runs with openbox (EWMH) and without any window manager (the input focus and the root's
// children), each in a session of its kind.
class ForegroundTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The suite holds both variants, and each session runs the one that matches it and skips the
    // other.
    if (GetParam() != test::WindowManagerRuns()) {
      GTEST_SKIP() << "runs in a session " << (GetParam() ? "with" : "without")
                   << " a window manager";
    }
    // Created after the check, since GTEST_SKIP returns from SetUp: a skipped test never gets a
    // platform.
    platform_ = CreateX11Platform();
  }

  // Waits for a new top-level window of the process to appear and, where the window manager
  // gives new windows the focus, to take it: activations must not race its arrival.
  WindowHandle NewWindowOf(ProcessId process) {
    WindowService& windows = platform_->Windows();
    // Stays kNoWindow when the wait runs out, which callers have to check. If the process has
    // several windows, the last in the list is taken.
    WindowHandle found = kNoWindow;
    test::PumpUntil([&] {
      for (const WindowHandle window : windows.TopLevelWindows()) {
        if (windows.WindowProcess(window) == process) found = window;
      }
      return found != kNoWindow;
    });
    // Without a window manager nothing hands a new window the focus, so there is nothing to wait
    // for. If the focus never comes, the window is still returned once the time is up.
    if (GetParam()) test::PumpUntil([&] { return windows.GetForegroundWindow() == found; });
    return found;
  }

  std::unique_ptr<Platform> platform_;
};

TEST_P(ForegroundTest, ActivatedWindowsComeToTheFront) {
  WindowService& windows = platform_->Windows();
  QWidget own;
  own.setWindowTitle(QStringLiteral("own window"));
  own.resize(240, 120);
  own.show();
  const WindowHandle ownWindow = NewWindowOf(static_cast<ProcessId>(getpid()));
  ASSERT_EQ(ownWindow, static_cast<WindowHandle>(own.winId()));
  // A second process, because the foreground must also move between applications. It runs this
  // same program in its window role.
  test::ChildProcess other({test::TestProgram(), test::kShowWindowRole, "other window"});
  const WindowHandle otherWindow = NewWindowOf(static_cast<ProcessId>(other.Pid()));
  ASSERT_NE(otherWindow, kNoWindow);

  // The other window arrived last, so starting with the own one forces a real change; the third
  // step goes back to a window that was in front before.
  for (const WindowHandle window : {ownWindow, otherWindow, ownWindow}) {
    EXPECT_TRUE(windows.SetForegroundWindow(window));
    // Checked without waiting, so SetForegroundWindow must not return before the change is
    // visible.
    EXPECT_EQ(windows.GetForegroundWindow(), window);
    EXPECT_EQ(windows.TopLevelWindows().front(), window);
  }

  // A hidden window exists for this program alone and cannot come to the front, even though
  // IsWindow accepts it.
  const WindowHandle hidden = windows.CreateHiddenWindow({});
  EXPECT_FALSE(windows.SetForegroundWindow(hidden));
  EXPECT_FALSE(windows.SetForegroundWindow(0x1FFFFFF0));
  // Refused requests must leave the foreground where the loop put it.
  EXPECT_EQ(windows.GetForegroundWindow(), ownWindow);
  windows.DestroyWindow(hidden);
}

// Bool gives false and true; the names replace the plain indexes 0 and 1 in the test list.
INSTANTIATE_TEST_SUITE_P(X11, ForegroundTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row) {
                           return row.param ? "WithWindowManager" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace textmantle
