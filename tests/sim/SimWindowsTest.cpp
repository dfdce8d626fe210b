// Windows, messages and the foreground window of the simulated desktop.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Recorder;

// Checks window handles, message delivery, subclassing, ownership and the front-to-back order of
// top-level windows. Messages take one of two paths: SendMessage calls the window's current
// procedure at once and returns its answer, while PostMessage queues the message until
// ProcessPendingMessages or RunPending delivers it. Hidden windows come from a process's
// WindowService and top-level ones from the desktop, and a window can be hooked or destroyed by
// its own process alone. Recorders show which messages arrived and in what order.
TEST(SimWindowsTest, HandlesAreUniqueNonZeroAndNeverReused) {
  SimDesktop desktop;
  WindowService& windows = desktop.Program().Services().Windows();
  const WindowHandle first = windows.CreateHiddenWindow({});
  windows.DestroyWindow(first);
  const WindowHandle second = windows.CreateHiddenWindow({});
  EXPECT_NE(first, kNoWindow);
  EXPECT_NE(second, kNoWindow);
  EXPECT_NE(first, second);
  EXPECT_FALSE(windows.IsWindow(first));
  EXPECT_TRUE(windows.IsWindow(second));
  EXPECT_EQ(windows.WindowProcess(second), desktop.Program().Id());
  EXPECT_EQ(windows.WindowProcess(first), 0u);
}

TEST(SimWindowsTest, SendCallsAtOncePostWaitsForThePump) {
  SimDesktop desktop;
  WindowService& windows = desktop.Program().Services().Windows();
  Recorder recorder(desktop);
  recorder.onMessage = [](WindowHandle, const Message& message) {
    return static_cast<std::intptr_t>(message.wParam * 2);
  };
  const WindowHandle window = windows.CreateHiddenWindow(recorder.Procedure());

  // The answer is the procedure's own result, 21 * 2 = 42, so the call has run to its end before
  // returning.
  EXPECT_EQ(windows.SendMessage(window, {MessageId::kTimer, 21, 0}), 42);
  EXPECT_EQ(recorder.received.size(), 1u);

  EXPECT_TRUE(windows.PostMessage(window, {MessageId::kTimer, 1, 0}));
  EXPECT_TRUE(windows.PostMessage(window, {MessageId::kTimer, 2, 0}));
  EXPECT_EQ(recorder.received.size(), 1u);
  desktop.Program().Services().Loop().ProcessPendingMessages();
  ASSERT_EQ(recorder.received.size(), 3u);
  // Posted messages arrive in the order they were posted.
  EXPECT_EQ(recorder.received[1].message.wParam, 1u);
  EXPECT_EQ(recorder.received[2].message.wParam, 2u);
  EXPECT_EQ(windows.DefWindowProc(window, {MessageId::kTimer}), 0);
}

TEST(SimWindowsTest, ADeadWindowAnswersNothingAndQueuedMessagesToItAreDropped) {
  SimDesktop desktop;
  WindowService& windows = desktop.Program().Services().Windows();
  Recorder recorder(desktop);
  recorder.onMessage = [](WindowHandle, const Message&) { return 7; };
  const WindowHandle window = windows.CreateHiddenWindow(recorder.Procedure());
  EXPECT_TRUE(windows.PostMessage(window, {MessageId::kTimer, 1, 0}));
  windows.DestroyWindow(window);
  // DestroyWindow delivers kDestroy before it returns, ahead of the kTimer posted earlier, which
  // is still in the queue.
  EXPECT_EQ(recorder.Ids(), std::vector<MessageId>{MessageId::kDestroy});
  // Pumping now must discard the queued kTimer; the final count of 1 proves that it never arrived.
  desktop.RunPending();
  // The procedure would answer 7, so 0 shows that it was not called.
  EXPECT_EQ(windows.SendMessage(window, {MessageId::kTimer}), 0);
  EXPECT_FALSE(windows.PostMessage(window, {MessageId::kTimer}));
  EXPECT_EQ(recorder.received.size(), 1u);
}

TEST(SimWindowsTest, SubclassingReturnsThePreviousProcedureToCallOn) {
  SimDesktop desktop;
  WindowService& windows = desktop.Program().Services().Windows();
  std::vector<std::string> calls;
  const WindowHandle window = windows.CreateHiddenWindow([&](WindowHandle, const Message&) {
    calls.push_back("original");
    return 1;
  });
  // Declared first because the hook captures it by reference and the value is known when
  // SetWindowProcedure returns. A message handled before that assignment would find it empty.
  WindowProcedure previous;
  previous = windows.SetWindowProcedure(window, [&](WindowHandle handle, const Message& message) {
    calls.push_back("hook");
    return previous(handle, message) + 10;
  });
  ASSERT_TRUE(previous);
  // The original's 1 plus the hook's 10.
  EXPECT_EQ(windows.SendMessage(window, {MessageId::kTimer}), 11);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "original"}));

  // kDestroy goes to the procedure installed at the time.
  calls.clear();
  windows.DestroyWindow(window);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "original"}));
}

TEST(SimWindowsTest, OnlyTheOwnProcessHooksOrDestroysAWindow) {
  SimDesktop desktop;
  SimProcess& other = desktop.CreateProcess("other");
  Recorder recorder(desktop);
  const WindowHandle window = other.Services().Windows().CreateHiddenWindow(recorder.Procedure());
  WindowService& windows = desktop.Program().Services().Windows();
  // Refusal is an empty procedure, which tests as false.
  EXPECT_FALSE(windows.SetWindowProcedure(window, [](WindowHandle, const Message&) { return 0; }));
  // This call returns nothing, so the check that follows is how the refusal shows.
  windows.DestroyWindow(window);
  EXPECT_TRUE(windows.IsWindow(window));
  // Any process may send to it.
  windows.SendMessage(window, {MessageId::kTimer});
  EXPECT_EQ(recorder.received.size(), 1u);
}

TEST(SimWindowsTest, NewTopLevelWindowsComeToTheFrontHiddenOnesAreNotTopLevel) {
  SimDesktop desktop;
  WindowService& windows = desktop.Program().Services().Windows();
  SimProcess& editor = desktop.CreateProcess("editor");
  EXPECT_EQ(windows.GetForegroundWindow(), kNoWindow);
  const WindowHandle hidden = windows.CreateHiddenWindow({});
  const WindowHandle first = desktop.CreateTopLevelWindow(editor, "First", {});
  const WindowHandle second = desktop.CreateTopLevelWindow(editor, "Second", {});
  EXPECT_EQ(windows.GetForegroundWindow(), second);
  // The list runs from front to back, and its first entry is the foreground window.
  EXPECT_EQ(windows.TopLevelWindows(), (std::vector<WindowHandle>{second, first}));
  EXPECT_EQ(desktop.WindowTitle(first), "First");
  EXPECT_EQ(windows.WindowProcess(first), editor.Id());

  desktop.Activate(first);
  EXPECT_EQ(windows.TopLevelWindows(), (std::vector<WindowHandle>{first, second}));
  // Activate changes the order without being recorded; RaisedWindows lists successful
  // SetForegroundWindow calls.
  EXPECT_TRUE(desktop.RaisedWindows().empty());

  EXPECT_TRUE(windows.SetForegroundWindow(second));
  EXPECT_EQ(windows.GetForegroundWindow(), second);
  // A hidden window cannot come to the front, and the refused attempt adds nothing to
  // RaisedWindows below.
  EXPECT_FALSE(windows.SetForegroundWindow(hidden));
  EXPECT_EQ(desktop.RaisedWindows(), std::vector<WindowHandle>{second});
  EXPECT_EQ(windows.WorkArea().Width(), 1920);
}

TEST(SimWindowsTest, KillingAProcessRemovesItsWindowsWithoutTellingThem) {
  SimDesktop desktop;
  SimProcess& editor = desktop.CreateProcess("editor");
  Recorder recorder(desktop);
  // Belongs to the program and lies behind the editor's window, so it survives the kill and
  // becomes the foreground window.
  const WindowHandle back = desktop.CreateTopLevelWindow(desktop.Program(), "Back", {});
  const WindowHandle front = desktop.CreateTopLevelWindow(editor, "Front", recorder.Procedure());
  const WindowHandle hidden = editor.Services().Windows().CreateHiddenWindow(recorder.Procedure());
  desktop.KillProcess(editor.Id());
  WindowService& windows = desktop.Program().Services().Windows();
  EXPECT_FALSE(windows.IsWindow(front));
  EXPECT_FALSE(windows.IsWindow(hidden));
  // Unlike DestroyWindow, a kill sends no kDestroy, so cleanup that relies on that message does
  // not run.
  EXPECT_TRUE(recorder.received.empty());
  EXPECT_EQ(windows.GetForegroundWindow(), back);
  EXPECT_FALSE(windows.SetForegroundWindow(front));
  // A dead process makes no more windows.
  EXPECT_EQ(editor.Services().Windows().CreateHiddenWindow({}), kNoWindow);
}

TEST(SimWindowsTest, AProcedureMayDestroyItsOwnWindowAndPumpWhileHandling) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Recorder later(desktop);
  const WindowHandle target = program.Windows().CreateHiddenWindow(later.Procedure());
  // The procedure captures this by reference, since the handle is not known until
  // CreateHiddenWindow returns.
  WindowHandle self = kNoWindow;
  self = program.Windows().CreateHiddenWindow([&](WindowHandle, const Message& message) {
    // Destroying the window sends kDestroy through this same procedure. Without the test of the
    // id, that would post, pump and destroy again.
    if (message.id == MessageId::kTimer) {
      program.Windows().PostMessage(target, {MessageId::kTimer, 5, 0});
      program.Loop().ProcessPendingMessages();  // nested pump
      // Destroys the window whose procedure is still running, inside the outer pump, which must
      // carry on afterwards.
      program.Windows().DestroyWindow(self);
    }
    return 0;
  });
  program.Windows().PostMessage(self, {MessageId::kTimer});
  desktop.RunPending();
  EXPECT_FALSE(program.Windows().IsWindow(self));
  // The nested pump delivered the message, and the outer pump must not deliver it a second time.
  EXPECT_EQ(later.Count(MessageId::kTimer), 1);
}

}  // namespace
}  // namespace textmantle::sim
