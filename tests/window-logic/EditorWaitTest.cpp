// Slots 2 and 3 start the editor, wait for its window, bring it to the front and paste there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crypto/Envelope.h"
#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Plays through the ways an editor's window can appear after slot 2 or 3 was pressed, and checks
// which window gets the paste and when. A launcher set on the simulated desktop decides what
// starting the editor does: open a window now or later, activate a running one, or end without
// any. Press returns only after the wait, so launchers and later events have to be set up before
// it. The tests then read the desktop's clock, the raised windows, the sent keys and each editor's
// paste count.
constexpr std::u16string_view kSelected = u"Hello world";

// How the started editor's window shows up.
enum class Arrival {
  kOwnWindowAtOnce,
  kOwnWindowBehindTheSource,
  kNewWindowLater,
  kRunningInstanceActivated,
  kHandedToTheActiveWindowAtOnce,  // the started process ends: a new tab in the window in front
  kHandedToTheActiveWindowLater,
  kLauncherEndsBeforeItsWindow,  // ended, but the window in front is another program's
  kNoWindow,
  kWindowsUnseen,  // the program cannot see other windows (Wayland without foreign toplevels)
};

// One row of the parameterised test. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores and has to be unique.
struct ArrivalCase {
  const char* name;
  Arrival arrival;
  std::uint32_t pasteAfter;  // desktop time from the press to the paste
};

class EditorArrivalTest : public ActionTest, public ::testing::WithParamInterface<ArrivalCase> {
 protected:
  // A started process that ends after the time (at once for 0) without a window of its own.
  StartResult StartLauncherEndingAfter(std::uint32_t milliseconds) {
    const ProcessId launcher = desktop.CreateProcess("launcher").Id();
    if (milliseconds == 0) {
      desktop.KillProcess(launcher);
    } else {
      // The id is captured by value, because this function has returned by the time the callback
      // runs.
      After(milliseconds, [this, launcher] { desktop.KillProcess(launcher); });
    }
    // The start counts as a success even if the process has already ended; the logic has to find
    // that out from the id.
    return StartResult{kStarted, launcher};
  }
};

TEST_P(EditorArrivalTest, PastesIntoTheEditorsWindowOnceItIsThereAndDelayHasPassed) {
  // An instance of the editor that was open before, behind everything.
  sim::SimEditor running(desktop, "running editor");
  sim::SimEditor source(desktop, "source", std::u16string(kSelected));
  source.SelectAll();
  // Stays null where the paste belongs in an editor that is launched during the press and so does
  // not exist yet.
  const sim::SimEditor* target = nullptr;
  switch (GetParam().arrival) {
    case Arrival::kOwnWindowAtOnce:
      LaunchEditors();
      break;
    case Arrival::kOwnWindowBehindTheSource:
      desktop.SetLauncher([&](std::string_view) {
        const StartResult started = LaunchEditor();
        // Puts the source back in front, so a paste sent without raising the editor first would
        // land in the source.
        desktop.Activate(source.Window());
        return started;
      });
      break;
    case Arrival::kNewWindowLater:
      desktop.SetLauncher([this](std::string_view) {
        After(2000, [this] { LaunchEditor(); });
        // Reports success with process id 0, so unlike the launcher cases there is no ended
        // process to notice and the wait goes on until a window comes.
        return StartResult{kStarted, 0};
      });
      break;
    case Arrival::kRunningInstanceActivated:
      // The document went to the instance already running, which comes to the front.
      desktop.SetLauncher([&](std::string_view) {
        After(1000, [&] { desktop.Activate(running.Window()); });
        return StartResult{kStarted, 0};
      });
      target = &running;
      break;
    case Arrival::kHandedToTheActiveWindowAtOnce:
      // The editor started is notepad.exe. The window in front is taken for the editor's by its
      // class name, and the other spelling in the next case shows that upper and lower case do not
      // matter.
      desktop.SetWindowClassName(source.Window(), "Notepad");
      desktop.SetLauncher([this](std::string_view) { return StartLauncherEndingAfter(0); });
      target = &source;
      break;
    case Arrival::kHandedToTheActiveWindowLater:
      desktop.SetWindowClassName(source.Window(), "notepad");
      desktop.SetLauncher([this](std::string_view) { return StartLauncherEndingAfter(2000); });
      target = &source;
      break;
    case Arrival::kLauncherEndsBeforeItsWindow:
      // This class name does not fit the editor, so the end of the launcher must not send the
      // paste to the source. The logic keeps waiting for the window that opens at 3000.
      desktop.SetWindowClassName(source.Window(), "OpusApp");
      desktop.SetLauncher([this](std::string_view) {
        After(3000, [this] { LaunchEditor(); });
        return StartLauncherEndingAfter(0);
      });
      break;
    case Arrival::kNoWindow:
      desktop.SetLauncher([](std::string_view) { return StartResult{kStarted, 0}; });
      // When the wait runs out, the paste goes to whatever window is in front, here the source,
      // and nothing is raised.
      target = &source;
      break;
    case Arrival::kWindowsUnseen:
      // With the windows hidden from it, the logic can neither find nor raise the editor. It waits
      // for the Delay and pastes into the window in front, which is the new editor.
      desktop.HideWindowsFromPrograms();
      LaunchEditors();
      break;
  }
  const std::uint32_t pressedAt = desktop.Now();

  Press(3);

  if (target == nullptr) {
    ASSERT_EQ(launched.size(), 1u);
    target = launched[0].get();
  }
  EXPECT_EQ(desktop.Now() - pressedAt, GetParam().pasteAfter);
  EXPECT_EQ(target->Pastes(), 1);
  // Slot 3 pastes the selection unchanged, so where the source is the target this text would match
  // without any paste; the paste count is what proves it.
  EXPECT_EQ(target->Text(), kSelected);
  int pastes = running.Pastes() + source.Pastes();
  for (const auto& editor : launched) pastes += editor->Pastes();
  EXPECT_EQ(pastes, 1) << "no other window gets a paste";
  if (GetParam().arrival == Arrival::kNoWindow || GetParam().arrival == Arrival::kWindowsUnseen) {
    EXPECT_THAT(desktop.RaisedWindows(), IsEmpty());
  } else {
    EXPECT_THAT(desktop.RaisedWindows(), ElementsAre(target->Window()));
  }
  EXPECT_EQ(desktop.SentKeyEvents(), Joined({CopyKeys(), PasteKeys()}));
}

// The paste comes at the later of the window's arrival and the Delay of 500: a window there at
// once gives 500, one arriving at 2000 gives 2000, not 2500. A launcher that ends at 2000 gets
// another 500 for a window to follow, hence 2500. Without any sign of a window the wait ends at
// 10000.
INSTANTIATE_TEST_SUITE_P(
    Arrivals, EditorArrivalTest,
    ::testing::Values(
        ArrivalCase{"OwnWindowAtOnce", Arrival::kOwnWindowAtOnce, 500},
        ArrivalCase{"OwnWindowBehindTheSource", Arrival::kOwnWindowBehindTheSource, 500},
        ArrivalCase{"NewWindowAfterTwoSeconds", Arrival::kNewWindowLater, 2000},
        ArrivalCase{"RunningInstanceActivated", Arrival::kRunningInstanceActivated, 1000},
        ArrivalCase{"StartedProcessEndsAtOnceTheActiveWindowAfterDelay",
                    Arrival::kHandedToTheActiveWindowAtOnce, 500},
        ArrivalCase{"StartedProcessEndsLaterTheActiveWindowAfterAGrace",
                    Arrival::kHandedToTheActiveWindowLater, 2500},
        ArrivalCase{"LauncherEndsBeforeItsWindowWhichIsWaitedFor",
                    Arrival::kLauncherEndsBeforeItsWindow, 3000},
        ArrivalCase{"NoWindowWithinTenSeconds", Arrival::kNoWindow, 10000},
        ArrivalCase{"WindowsUnseenWaitsTheDelay", Arrival::kWindowsUnseen, 500}),
    [](const auto& row) { return std::string(row.param.name); });

// No launcher is set here, so the start fails. The press then returns without any wait, and the
// user can still paste the result by hand.
TEST_F(ActionTest, AnEditorThatCannotBeStartedGetsNoPasteTheResultStaysOnTheClipboard) {
  for (const int slot : {2, 3}) {
    SCOPED_TRACE(slot);
    sim::SimEditor source(desktop, "source", std::u16string(kSelected));
    source.SelectAll();
    // Both passes share one desktop and one view, so what the first pass recorded has to go before
    // the second.
    desktop.ClearSentKeyEvents();
    view.statuses.clear();
    const std::uint32_t pressedAt = desktop.Now();

    Press(slot);

    EXPECT_EQ(desktop.Now(), pressedAt);
    EXPECT_EQ(desktop.StartedTargets().back(), "notepad.exe");
    EXPECT_EQ(source.Text(), kSelected);
    EXPECT_EQ(source.Pastes(), 0);
    EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
    // Slot 2 leaves the envelope, slot 3 the plain selection. The comparison works because this
    // envelope comes out the same for the same text, key and line length.
    EXPECT_EQ(ClipboardText(),
              slot == 2 ? Pasted(EncryptToEnvelope("Hello world", kKey, kLineLength)) : kSelected);
    EXPECT_THAT(view.statuses,
                ElementsAre(u"The editor 'notepad.exe' could not be started; the result is on "
                            u"the clipboard."));
    EXPECT_THAT(view.errors, IsEmpty());
    EXPECT_FALSE(logic->Armed());
  }
  EXPECT_THAT(desktop.RaisedWindows(), IsEmpty());
}

TEST_F(ActionTest, AClipboardChangeWhileSlotThreeWaitsStartsNoSecondAction) {
  LaunchEditors();
  sim::SimEditor source(desktop, "source", std::u16string(kSelected));
  source.SelectAll();
  // Falls into the wait, which lasts until 500, and replaces the result that slot 3 put on the
  // clipboard at the press. It is scheduled first because Press does not return before the paste.
  After(100, [this] { OtherPuts({{kFormatUnicodeText, {'!', 0, 0, 0}}}); });

  Press(3);

  // The one editor pastes what the clipboard holds then.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_THAT(desktop.RaisedWindows(), ElementsAre(launched[0]->Window()));
  EXPECT_EQ(launched[0]->Text(), u"!");
  // One copy and one paste: a second action set off by the clipboard change would have sent more
  // keys.
  EXPECT_EQ(desktop.SentKeyEvents(), Joined({CopyKeys(), PasteKeys()}));
  EXPECT_FALSE(logic->Armed());
}

}  // namespace
}  // namespace textmantle::testing
