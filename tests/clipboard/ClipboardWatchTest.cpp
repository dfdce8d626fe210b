/*
 * Tests ClipboardWatch as a link in the clipboard viewer chain, where a window knows just the one
 * after it and has to pass messages on itself. A new viewer goes in at the head, so the order of
 * declarations in a test builds the chain from its tail forward. OtherViewer stands for windows of
 * other processes, NotifiedWindow for a window of the program with a notifier hooked on it, and
 * Change makes another application fill the clipboard. Counters are zeroed or noted once the chain
 * stands, so that messages sent while it was built do not count.
 */
#include <gtest/gtest.h>

#include <optional>

#include "SimClipboardFixture.h"
#include "clipboard/ClipboardWatch.h"

namespace textmantle::testing {
namespace {

namespace st = sim::testing;

// Differs from the 0 that OtherViewer returns, so an answer that did not come from the owner's
// procedure shows up.
constexpr std::intptr_t kOwnerResult = 42;

// A clipboard viewer of another application that keeps the chain's rules.
class OtherViewer {
 public:
  // The window must exist before it can join, and the viewer that was head until then becomes
  // next. A message that comes in before SetClipboardViewer returns finds next still empty and
  // goes no further. The window's procedure holds this, so the object must stay where it is.
  explicit OtherViewer(sim::SimProcess& process) : process_(process) {
    window = process.Services().Windows().CreateHiddenWindow(
        [this](WindowHandle, const Message& message) { return Handle(message); });
    next = process.Services().Clipboard().SetClipboardViewer(window);
  }
  // Unlinks the window but does not destroy it, so a count that rises afterwards would mean
  // somebody still sends to it.
  void Leave() { process_.Services().Clipboard().ChangeClipboardChain(window, next); }

  WindowHandle window = kNoWindow;
  WindowHandle next = kNoWindow;
  int changes = 0;

 private:
  // A change is counted and handed on. For a leaving viewer wParam is the window that goes and
  // lParam the one behind it: with head, middle, tail and middle leaving, head finds wParam equal
  // to its next and takes tail. Anyone else passes the message down until it reaches the viewer in
  // front of the gap.
  std::intptr_t Handle(const Message& message) {
    WindowService& windows = process_.Services().Windows();
    if (message.id == MessageId::kDrawClipboard) {
      ++changes;
      if (next != kNoWindow) windows.SendMessage(next, message);
    } else if (message.id == MessageId::kChangeCbChain) {
      if (message.wParam == next) {
        next = static_cast<WindowHandle>(message.lParam);
      } else if (next != kNoWindow) {
        windows.SendMessage(next, message);
      }
    }
    return 0;
  }

  sim::SimProcess& process_;
};

// A window of the program whose own procedure records what reaches it, and a notifier on it.
struct NotifiedWindow {
  // The recorder becomes the window's procedure first and the notifier hooks that window
  // afterwards, so the recorder is what the hook has to call on to. The event handler holds this,
  // which rules out moving the struct.
  NotifiedWindow(sim::SimDesktop& desktop, Platform& program) : recorder(desktop) {
    recorder.onMessage = [](WindowHandle, const Message&) { return kOwnerResult; };
    window = program.Windows().CreateHiddenWindow(recorder.Procedure());
    note.emplace(program, window);
    note->OnClipboardChange = [this](ClipboardWatch& sender) {
      EXPECT_EQ(&sender, &*note);
      ++events;
    };
  }

  st::Recorder recorder;
  WindowHandle window = kNoWindow;
  // Optional, so a test can end the notifier with reset() while the window and its recorder live
  // on.
  std::optional<ClipboardWatch> note;
  int events = 0;
};

class ClipNoteTest : public SimClipboardFixture {
 protected:
  // Emptying, filling and closing the clipboard in one go counts as a single change.
  void Change() { OtherPuts({{kFormatText, st::Bytes("changed")}}); }
  int OwnerChanges(const NotifiedWindow& owner) const {
    return owner.recorder.Count(MessageId::kDrawClipboard);
  }
};

TEST_F(ClipNoteTest, TheOwnersProcedureStillHandlesEveryMessageAndGivesTheResult) {
  NotifiedWindow owner(desktop, program);
  owner.note->Active = true;
  WindowService& windows = program.Windows();
  // The two chain messages matter most: the notifier acts on them itself, yet the owner must still
  // see them once, unaltered, and its result must be the one returned.
  for (const MessageId id :
       {MessageId::kTimer, MessageId::kDrawClipboard, MessageId::kChangeCbChain}) {
    owner.recorder.received.clear();
    EXPECT_EQ(windows.SendMessage(owner.window, Message{id, 7, 0}), kOwnerResult);
    ASSERT_EQ(owner.recorder.received.size(), 1u);
    EXPECT_EQ(owner.recorder.received[0].message.id, id);
    EXPECT_EQ(owner.recorder.received[0].message.wParam, 7u);
  }
}

TEST_F(ClipNoteTest, RaisesTheEventOnlyWhileActiveAndAlwaysPassesTheChangeOn) {
  OtherViewer tail(desktop.CreateProcess("tail"));
  NotifiedWindow owner(desktop, program);
  EXPECT_EQ(owner.note->NextViewer(), tail.window);
  EXPECT_EQ(desktop.ClipboardViewerHead(), owner.window);
  tail.changes = 0;
  // Noted as a baseline, because the recorder counts from the window's creation on.
  const int ownerChanges = OwnerChanges(owner);

  Change();
  EXPECT_EQ(owner.events, 0);
  EXPECT_EQ(tail.changes, 1);
  EXPECT_EQ(OwnerChanges(owner), ownerChanges + 1);

  owner.note->Active = true;
  Change();
  EXPECT_EQ(owner.events, 1);
  EXPECT_EQ(tail.changes, 2);

  // An active notifier without a handler must neither fail nor break the chain.
  owner.note->OnClipboardChange = nullptr;
  Change();
  EXPECT_EQ(tail.changes, 3);
  EXPECT_EQ(OwnerChanges(owner), ownerChanges + 3);
}

TEST_F(ClipNoteTest, EveryViewerOfAChainOfThreeIsToldOfEachChange) {
  OtherViewer tail(desktop.CreateProcess("tail"));
  NotifiedWindow middle(desktop, program);
  OtherViewer head(desktop.CreateProcess("head"));
  middle.note->Active = true;
  tail.changes = head.changes = 0;

  Change();
  Change();
  EXPECT_EQ(head.changes, 2);
  EXPECT_EQ(middle.events, 2);
  EXPECT_EQ(tail.changes, 2);
}

TEST_F(ClipNoteTest, AViewerLeavingBehindTheNotifierIsLinkedAround) {
  OtherViewer tail(desktop.CreateProcess("tail"));
  OtherViewer middle(desktop.CreateProcess("middle"));
  NotifiedWindow head(desktop, program);
  head.note->Active = true;
  tail.changes = middle.changes = 0;

  // The unhooked middle window still exists, so its count staying at 0 shows that the notifier's
  // link really moved past it.
  middle.Leave();  // the notifier's next viewer: it takes the one after
  EXPECT_EQ(head.note->NextViewer(), tail.window);
  Change();
  EXPECT_EQ(head.events, 1);
  EXPECT_EQ(middle.changes, 0);
  EXPECT_EQ(tail.changes, 1);

  tail.Leave();  // the last one: nothing follows the notifier any more
  EXPECT_EQ(head.note->NextViewer(), kNoWindow);
  Change();
  EXPECT_EQ(head.events, 2);
  EXPECT_EQ(tail.changes, 1);
}

TEST_F(ClipNoteTest, ALeavingViewerFurtherDownIsAnnouncedDownTheChain) {
  OtherViewer tail(desktop.CreateProcess("tail"));
  OtherViewer middle(desktop.CreateProcess("middle"));
  NotifiedWindow head(desktop, program);
  tail.changes = middle.changes = 0;

  // The notifier's own next is middle, so the message is not meant for it. Unless it passes the
  // message on, middle never learns that nothing follows it and keeps sending to tail.
  tail.Leave();
  EXPECT_EQ(head.note->NextViewer(), middle.window);
  EXPECT_EQ(middle.next, kNoWindow);
  Change();
  EXPECT_EQ(middle.changes, 1);
  EXPECT_EQ(tail.changes, 0);
}

TEST_F(ClipNoteTest, AViewerThatDiesAfterTheNotifierStopsNothingBeforeIt) {
  sim::SimProcess& doomed = desktop.CreateProcess("doomed");
  OtherViewer tail(doomed);
  NotifiedWindow middle(desktop, program);
  OtherViewer head(desktop.CreateProcess("head"));
  middle.note->Active = true;
  head.changes = 0;

  // A killed process does not leave the chain properly, so nothing tells the notifier that its
  // next window is gone. Sending to it must not keep the event from being raised.
  desktop.KillProcess(doomed.Id());
  Change();
  EXPECT_EQ(head.changes, 1);
  EXPECT_EQ(middle.events, 1);
}

// The second notifier joined last and is the head, with the first behind it. Its going must hand
// the head to the first.
TEST_F(ClipNoteTest, TwoNotifiersOfTheProgramAreBothToldAndOneCanLeave) {
  NotifiedWindow first(desktop, program);
  NotifiedWindow second(desktop, program);
  first.note->Active = second.note->Active = true;

  Change();
  EXPECT_EQ(first.events, 1);
  EXPECT_EQ(second.events, 1);

  // A notifier that goes while its window stays leaves the chain and unhooks.
  const int secondChanges = OwnerChanges(second);
  second.note.reset();
  EXPECT_EQ(desktop.ClipboardViewerHead(), first.window);
  Change();
  EXPECT_EQ(first.events, 2);
  EXPECT_EQ(OwnerChanges(second), secondChanges);
  // With the hook removed the window is back on its own procedure and still answers.
  EXPECT_EQ(program.Windows().SendMessage(second.window, Message{MessageId::kTimer}), kOwnerResult);
}

TEST_F(ClipNoteTest, DestroyingTheOwnerUnhooksAndLeavesTheChain) {
  OtherViewer tail(desktop.CreateProcess("tail"));
  NotifiedWindow middle(desktop, program);
  OtherViewer head(desktop.CreateProcess("head"));
  middle.note->Active = true;
  tail.changes = head.changes = 0;

  // Here the window goes first and the notifier outlives it. The recorder must still get kDestroy
  // once, and head must be linked to tail before the window is gone.
  program.Windows().DestroyWindow(middle.window);
  EXPECT_EQ(middle.recorder.Count(MessageId::kDestroy), 1);
  EXPECT_EQ(head.next, tail.window);
  Change();
  EXPECT_EQ(head.changes, 1);
  EXPECT_EQ(tail.changes, 1);
  EXPECT_EQ(middle.events, 0);

  middle.note.reset();  // finds nothing left to undo
  EXPECT_EQ(desktop.ClipboardViewerHead(), head.window);
  Change();
  EXPECT_EQ(tail.changes, 2);
}

TEST_F(ClipNoteTest, WithoutAnOwnerNothingIsHookedOrJoined) {
  // There is no other viewer in this test, so a head of kNoWindow proves that nothing joined.
  ClipboardWatch note(program, kNoWindow);
  int events = 0;
  note.Active = true;
  note.OnClipboardChange = [&](ClipboardWatch&) { ++events; };
  Change();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(note.NextViewer(), kNoWindow);
  EXPECT_EQ(desktop.ClipboardViewerHead(), kNoWindow);
}

}  // namespace
}  // namespace textmantle::testing
