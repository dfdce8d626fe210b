// A press that copies nothing, and a clipboard that another program holds during the action.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "crypto/Envelope.h"
#include "tests/window-logic/WindowLogicFixture.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The tests follow a hotkey press whose copy is late, missing, unusable or blocked, on a simulated
// desktop whose clock moves only as the test lets it. A press sends the copy keys and leaves the
// logic armed until a usable clipboard change arrives or kDisarmAfter runs out. Each test then
// checks the traces: status lines, error boxes, key events sent, windows raised, and whether the
// press is still armed. Key events are the main evidence, since CopyKeys alone means that nothing
// was pasted.
TEST_F(ActionTest, APressThatCopiesNothingIsDroppedAfterFiveSeconds) {
  OpenDeafWindow();
  Press(1);
  desktop.Advance(MainWindowLogic::kDisarmAfter - 1);
  EXPECT_TRUE(logic->Armed());
  EXPECT_THAT(view.statuses, IsEmpty());
  desktop.Advance(1);
  EXPECT_FALSE(logic->Armed());
  ASSERT_EQ(view.statuses.size(), 1u);
  EXPECT_THAT(Utf16ToUtf8(view.statuses[0]), HasSubstr("5 seconds"));

  // The user's own copy later is left alone.
  sim::SimEditor editor(desktop, "editor", u"unrelated");
  editor.SelectAll();
  desktop.UserPressKeys({kVkControl, 'C'});
  desktop.RunPending();
  EXPECT_EQ(ClipboardText(), u"unrelated");
  EXPECT_EQ(editor.Text(), u"unrelated");
  // Still just the keys of the press itself: the user's later copy caused no paste.
  EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
  EXPECT_FALSE(logic->ClearPending());
  EXPECT_THAT(view.errors, IsEmpty());
}

// The press belongs to the window that was in front at that moment. The text copied in the editor
// is taken as the awaited copy, but the raise and the paste go to the deaf window, and the editor
// gets no paste.
TEST_F(ActionTest, ACopyWithinFiveSecondsRunsTheActionForTheWindowOfThePress) {
  const WindowHandle deaf = OpenDeafWindow();
  Press(1);
  // One millisecond before the press would be dropped, the last moment at which a copy still
  // counts.
  desktop.Advance(MainWindowLogic::kDisarmAfter - 1);

  sim::SimEditor editor(desktop, "editor", u"Hello world");
  editor.SelectAll();
  desktop.UserPressKeys({kVkControl, 'C'});
  desktop.RunPending();

  EXPECT_EQ(ClipboardText(), Pasted(EncryptToEnvelope("Hello world", kKey, kLineLength)));
  EXPECT_THAT(desktop.RaisedWindows(), ElementsAre(deaf));
  EXPECT_EQ(desktop.SentKeyEvents(), Joined({CopyKeys(), PasteKeys()}));
  EXPECT_EQ(editor.Pastes(), 0);
  // Crosses the five-second mark, where a timer left over from the press would put up its status.
  desktop.Advance(1);
  EXPECT_THAT(view.statuses, IsEmpty()) << "the handled press is not dropped later";
}

TEST_F(ActionTest, AnEmptiedClipboardIsNotTheCopy) {
  OpenDeafWindow();
  Press(1);
  // GTK on Wayland gives up the clipboard it owns before it puts the new copy there.
  OtherPuts({});
  // The change left no content on the clipboard, so the press goes on waiting for the real copy.
  EXPECT_TRUE(logic->Armed());

  sim::SimEditor editor(desktop, "editor", u"Hello world");
  editor.SelectAll();
  desktop.UserPressKeys({kVkControl, 'C'});
  desktop.RunPending();

  EXPECT_EQ(ClipboardText(), Pasted(EncryptToEnvelope("Hello world", kKey, kLineLength)));
  EXPECT_THAT(view.statuses, IsEmpty());
}

TEST_F(ActionTest, AClipboardOwnerThatNeverAnswersIsAskedOnceAndGivenUpAfterTwoSeconds) {
  sim::SimEditor source(desktop, "hung", u"Hello world");
  source.SelectAll();
  desktop.SilenceClipboardOwner(source.Process().Id());
  bool handledMeanwhile = false;
  // Due halfway through the two seconds of waiting; it can run only if the read lets messages
  // through.
  After(1000, [&handledMeanwhile] { handledMeanwhile = true; });
  const std::uint32_t pressedAt = desktop.Now();

  Press(1);

  // Press returns after the wait is over, and on the simulated clock the time passed is exactly
  // the timeout.
  EXPECT_EQ(desktop.Now() - pressedAt, ClipboardAccess::kOwnerAnswerTimeout);
  EXPECT_TRUE(handledMeanwhile) << "messages are handled while the read waits";
  EXPECT_THAT(view.statuses, ElementsAre(u"The clipboard owner did not answer within 2 seconds."));
  EXPECT_THAT(view.errors, IsEmpty());
  // A single read in the list shows that the silent owner was not asked a second time.
  EXPECT_THAT(desktop.ClipboardReads(),
              ElementsAre(sim::SimClipboardRead{desktop.Program().Id(), kFormatUnicodeText}));
  EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
  EXPECT_EQ(source.Text(), u"Hello world");
  EXPECT_FALSE(logic->Armed()) << "the press is spent";
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ActionTest, ACopiedTextWithReplacementCharactersIsTransformedWithANote) {
  sim::SimEditor source(desktop, "source", u"caf\uFFFD");
  source.SelectAll();

  Press(4);

  // U+FFFD is EF BF BD in UTF-8 and has no place in Windows-1252, so the text is encrypted in its
  // UTF-8 form. The note does not stop the action.
  EXPECT_EQ(ClipboardText(), Pasted(EncryptToEnvelope("caf\xEF\xBF\xBD", kKey, kLineLength)));
  EXPECT_THAT(view.statuses,
              ElementsAre(u"The copied text contains \uFFFD, the mark of bytes that were not valid "
                          u"UTF-8."));
}

// Slot 1 would paste and slot 4 would only fill the clipboard; both have to stop after the copy.
// The first text is the envelope mark with nothing behind it, the others hold one and two
// replacement characters and get the same status.
TEST_F(ActionTest, AnEnvelopeThatHoldsNothingOrACopyOfOnlyReplacementCharactersIsNoAction) {
  struct Case {
    std::u16string copied;
    std::u16string status;
  };
  const Case cases[] = {
      {u"[v]", u"The envelope holds no text: nothing was done."},
      {u"\uFFFD", u"The copied text is only \uFFFD, not a text that was copied: nothing was done."},
      {u"\uFFFD\uFFFD",
       u"The copied text is only \uFFFD, not a text that was copied: nothing was done."},
  };
  for (const auto& [copied, status] : cases) {
    for (const int slot : {1, 4}) {
      SCOPED_TRACE(slot);
      sim::SimEditor source(desktop, "source", copied);
      source.SelectAll();
      desktop.ClearSentKeyEvents();
      view.statuses.clear();

      Press(slot);

      EXPECT_THAT(view.statuses, ElementsAre(status));
      EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
      EXPECT_EQ(source.Text(), copied);
      EXPECT_FALSE(desktop.ClipboardMarkedSecret()) << "nothing was put";
      desktop.Advance(5000);
    }
  }
}

TEST_F(FormTest, ATextAboveMaxTextMBIsRefusedWithAStatusAndNothingElseHappens) {
  WriteSettings("[Mantle]\nMaxTextMB=1\n");
  Start();
  // 1,048,577 characters, one more than 1 MB holds at a byte each.
  const std::u16string large((1 << 20) + 1, u'x');
  // In the second round the plain text is only "small", while the rich text has 1,048,584 bytes: 7
  // for the opening, 1,048,576 for the body and 1 for the brace. The refusal therefore has to come
  // from the rich text.
  for (const std::string& rtf : {std::string(), "{\\rtf1 " + std::string(1 << 20, 'x') + "}"}) {
    SCOPED_TRACE(rtf.empty() ? "plain text" : "rich text");
    sim::SimEditor source(desktop, "source", rtf.empty() ? large : u"small");
    source.SelectAll();
    source.SetRichText(rtf);
    desktop.ClearSentKeyEvents();
    view.statuses.clear();

    Press(1);

    EXPECT_THAT(view.statuses, ElementsAre(u"The copied text is larger than 1 MB (MaxTextMB in the "
                                           u"settings): nothing was done."));
    EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
    EXPECT_FALSE(desktop.ClipboardMarkedSecret()) << "nothing was put";
    EXPECT_FALSE(logic->Armed());
  }
}

// A clipboard manager that joins the viewer chain after the program and, from Grab on, opens
// the clipboard at each change before passing it on, and keeps it open.
class ClipboardGrabber {
 public:
  explicit ClipboardGrabber(Platform& services) : services_(services) {
    window_ = services_.Windows().CreateHiddenWindow(
        [state = state_, &services](WindowHandle self, const Message& message) {
          if (message.id == MessageId::kDrawClipboard) {
            // Opened before the message goes on, so the viewers behind this one find the clipboard
            // taken when they hear of the change.
            if (state->grab) services.Clipboard().OpenClipboard(self);
            if (state->next != kNoWindow) services.Windows().SendMessage(state->next, message);
          }
          return std::intptr_t{0};
        });
    // The returned handle is the viewer that was first until now; messages have to be passed on to
    // it, or the rest of the chain would hear nothing.
    state_->next = services_.Clipboard().SetClipboardViewer(window_);
  }
  void Grab() { state_->grab = true; }
  void Release() {
    // Cleared before the clipboard is closed, so that a later change, such as the program's own
    // clearing, is not grabbed again.
    state_->grab = false;
    services_.Clipboard().CloseClipboard();
  }

 private:
  // Shared with the window, which may hear of the chain after this is gone.
  struct State {
    bool grab = false;
    WindowHandle next = kNoWindow;
  };
  Platform& services_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  WindowHandle window_ = kNoWindow;
};

TEST_F(ActionTest, AClipboardHeldByAnotherProgramEndsTheActionWithAnErrorBox) {
  sim::SimEditor source(desktop, "source", u"Hello world");
  source.SelectAll();
  // Made after the program has joined the chain, so the grabber stands in front of it and is told
  // of each change first.
  ClipboardGrabber grabber(other.Services());
  grabber.Grab();

  Press(1);

  EXPECT_THAT(view.errors, ElementsAre(u"Cannot open clipboard"));
  EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
  EXPECT_THAT(desktop.RaisedWindows(), IsEmpty());
  EXPECT_EQ(source.Text(), u"Hello world");
  // The copied text is on the clipboard although the action failed, so its clearing is still due.
  EXPECT_TRUE(logic->ClearPending());
  // The error came before the notifier went off: the press stays armed, but not for ever.
  EXPECT_TRUE(logic->Armed());

  // The clearing two seconds later needs to open the clipboard itself, so it has to be free by
  // then.
  grabber.Release();
  desktop.Advance(2000);
  EXPECT_THAT(desktop.ClipboardFormats(), IsEmpty());
  // Together with the 2000 ms above this makes five seconds since the press, when it is dropped.
  desktop.Advance(3000);
  EXPECT_FALSE(logic->Armed());
}

}  // namespace
}  // namespace textmantle::testing
