// The clipboard of the simulated desktop: ownership, formats, synthesis and the viewer chain.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Bytes;
using testing::Recorder;
using testing::Utf16Le;

// Takes the block by value and returns it with zero bytes added. 8-bit text needs one as its
// terminator, UTF-16 text two: u"hi" becomes 4 + 2 = 6 bytes.
std::vector<std::uint8_t> Zero(std::vector<std::uint8_t> block, std::size_t zeros = 1) {
  block.insert(block.end(), zeros, 0);
  return block;
}

// Puts blocks on the clipboard as another application would.
void Put(SimProcess& process,
         const std::vector<std::pair<ClipboardFormat, std::vector<std::uint8_t>>>& blocks) {
  // The order of calls matters: the clipboard must be open to be emptied or filled, and closing it
  // is what publishes the change. Blocks are stored in the order given, which the enumeration
  // tests rely on. A failed ASSERT leaves only this helper, not the calling test.
  ClipboardService& clipboard = process.Services().Clipboard();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.EmptyClipboard());
  for (const auto& [format, block] : blocks) ASSERT_TRUE(clipboard.SetClipboardData(format, block));
  ASSERT_TRUE(clipboard.CloseClipboard());
}

// While one process holds the clipboard, opening, closing, emptying and setting all fail for
// another one.
TEST(SimClipboardTest, OneProcessAtATimeHoldsTheClipboard) {
  SimDesktop desktop;
  SimProcess& editor = desktop.CreateProcess("editor");
  ClipboardService& mine = desktop.Program().Services().Clipboard();
  ClipboardService& theirs = editor.Services().Clipboard();

  ASSERT_TRUE(theirs.OpenClipboard(kNoWindow));
  EXPECT_TRUE(theirs.OpenClipboard(kNoWindow));  // again by the holder: no count
  EXPECT_TRUE(desktop.ClipboardIsOpen());
  EXPECT_EQ(desktop.ClipboardHolder(), editor.Id());
  EXPECT_FALSE(mine.OpenClipboard(kNoWindow));
  EXPECT_FALSE(mine.CloseClipboard());
  EXPECT_FALSE(mine.EmptyClipboard());
  EXPECT_FALSE(mine.SetClipboardData(kFormatUnicodeText, Utf16Le(u"x")));
  EXPECT_TRUE(theirs.CloseClipboard());
  // Two opens by the holder were undone by the single close above, so this second close finds
  // nothing to release.
  EXPECT_FALSE(theirs.CloseClipboard());
  EXPECT_EQ(desktop.ClipboardHolder(), 0u);

  // A holder that dies releases it.
  ASSERT_TRUE(theirs.OpenClipboard(kNoWindow));
  // Killing the holder must free the clipboard at once, otherwise no other process could open it
  // again.
  desktop.KillProcess(editor.Id());
  EXPECT_FALSE(desktop.ClipboardIsOpen());
  EXPECT_TRUE(mine.OpenClipboard(kNoWindow));
  EXPECT_FALSE(theirs.OpenClipboard(kNoWindow));  // the dead open nothing
}

TEST(SimClipboardTest, ReadingAndEnumeratingNeedTheClipboardOpenCountingDoesNot) {
  SimDesktop desktop;
  SimProcess& editor = desktop.CreateProcess("editor");
  Put(editor, {{kFormatUnicodeText, Zero(Utf16Le(u"hi"), 2)}});
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  EXPECT_TRUE(clipboard.IsClipboardFormatAvailable(kFormatUnicodeText));
  // One stored format and one synthesized from it: the Unicode text also counts as 8-bit text.
  EXPECT_EQ(clipboard.CountClipboardFormats(), 2);
  // Without the clipboard open, reading gives nullopt and enumerating gives 0, even though the
  // data is there.
  EXPECT_EQ(clipboard.GetClipboardData(kFormatUnicodeText), std::nullopt);
  EXPECT_EQ(clipboard.EnumClipboardFormats(0), 0);
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  EXPECT_EQ(clipboard.GetClipboardData(kFormatUnicodeText), Zero(Utf16Le(u"hi"), 2));
  EXPECT_EQ(clipboard.EnumClipboardFormats(0), kFormatUnicodeText);
  EXPECT_TRUE(clipboard.CloseClipboard());
}

// Stored formats come first, in the order they were set, and the synthesized 8-bit text follows
// them. That puts it after the HTML block here, not next to the Unicode text it is made from.
TEST(SimClipboardTest, UnicodeTextAloneAlsoReadsAsEightBitTextEnumeratedLast) {
  SimDesktop desktop;
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  const ClipboardFormat html = clipboard.RegisterClipboardFormat("HTML Format");
  Put(desktop.CreateProcess("editor"),
      {{kFormatUnicodeText, Zero(Utf16Le(u"Grüße €"), 2)}, {html, Zero(Bytes("<b>x</b>"))}});

  EXPECT_EQ(desktop.ClipboardFormats(),
            (std::vector<ClipboardFormat>{kFormatUnicodeText, html, kFormatText}));
  EXPECT_TRUE(clipboard.IsClipboardFormatAvailable(kFormatText));
  EXPECT_EQ(clipboard.CountClipboardFormats(), 3);
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  std::vector<ClipboardFormat> enumerated;
  // Enumeration is a chain: 0 asks for the first format, each result is the argument for the next
  // call, and a result of 0 ends it.
  for (ClipboardFormat f = clipboard.EnumClipboardFormats(0); f != 0;
       f = clipboard.EnumClipboardFormats(f)) {
    enumerated.push_back(f);
  }
  EXPECT_EQ(enumerated, desktop.ClipboardFormats());
  // Windows-1252 bytes, up to the first zero unit, and one zero byte.
  EXPECT_EQ(clipboard.GetClipboardData(kFormatText),
            (std::vector<std::uint8_t>{'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x80, 0}));
  EXPECT_TRUE(clipboard.CloseClipboard());

  // Outside the legacy code page the 8-bit form is UTF-8.
  Put(desktop.Program(), {{kFormatUnicodeText, Zero(Utf16Le(u"Жx\0y"), 2)}});
  // Ж has no byte in Windows-1252, so the text is encoded as UTF-8 instead, where U+0416 takes the
  // two bytes 0xD0 0x96.
  EXPECT_EQ(desktop.ClipboardBlock(kFormatText), (std::vector<std::uint8_t>{0xD0, 0x96, 'x', 0}));
}

TEST(SimClipboardTest, EightBitTextAloneAlsoReadsAsUnicodeText) {
  SimOptions options;
  // In code page 1251 the byte 0xC6 is Ж. The default used by the previous test would read it as
  // another character, so this shows that the option takes part in the conversion.
  options.legacyCodePage = 1251;
  SimDesktop desktop(options);
  Put(desktop.Program(), {{kFormatText, {0xC6, 'a', 0, 'z', 0}}});
  EXPECT_EQ(desktop.ClipboardFormats(),
            (std::vector<ClipboardFormat>{kFormatText, kFormatUnicodeText}));
  // Conversion stops at the first zero byte, so the 'z' after it is dropped and a two-byte
  // terminator is added.
  EXPECT_EQ(desktop.ClipboardBlock(kFormatUnicodeText), Zero(Utf16Le(u"Жa"), 2));
  // Both stored: nothing is synthesized.
  Put(desktop.Program(), {{kFormatText, Zero(Bytes("a"))}, {kFormatUnicodeText, Utf16Le(u"b")}});
  // The two texts differ on purpose: if either were derived from the other, both would read the
  // same. The Unicode block was stored without a terminator and comes back without one.
  EXPECT_EQ(desktop.ClipboardBlock(kFormatText), Zero(Bytes("a")));
  EXPECT_EQ(desktop.ClipboardBlock(kFormatUnicodeText), Utf16Le(u"b"));
}

TEST(SimClipboardTest, SetReplacesAFormatInPlaceAndSlackPadsLaterBlocks) {
  SimDesktop desktop;
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.EmptyClipboard());
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatText, Zero(Bytes("one"))));
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatUnicodeText, Zero(Utf16Le(u"u"), 2)));
  // Slack is added to blocks set from here on, as an allocation larger than the data would.
  // Readers therefore have to stop at the terminator and not trust the block size.
  desktop.SetBlockSlack(5);
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatText, Zero(Bytes("two"))));
  // Format 0 must be refused because enumeration uses 0 as its start and end marker.
  EXPECT_FALSE(clipboard.SetClipboardData(0, Bytes("x")));
  // Three letters, one terminator and five bytes of slack make nine bytes, hence the 6 zeros.
  EXPECT_EQ(clipboard.GetClipboardData(kFormatText), Zero(Bytes("two"), 6));
  // The replaced text keeps its first place. Removing and appending it would have put the Unicode
  // text first.
  EXPECT_EQ(clipboard.EnumClipboardFormats(0), kFormatText);
  EXPECT_EQ(clipboard.EnumClipboardFormats(kFormatText), kFormatUnicodeText);
  EXPECT_EQ(clipboard.EnumClipboardFormats(kFormatUnicodeText), 0);
  EXPECT_TRUE(clipboard.CloseClipboard());
}

TEST(SimClipboardTest, HandleFormatsAreAvailableButGiveNoBlock) {
  SimDesktop desktop;
  // These formats stand for handles, not bytes, so they are set with empty blocks. They are
  // counted and enumerated like others, but reading them gives nullopt rather than an empty block.
  Put(desktop.CreateProcess("paint"),
      {{kFormatBitmap, {}}, {kFormatPalette, {}}, {kFormatEnhMetafile, {}}});
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  EXPECT_EQ(clipboard.CountClipboardFormats(), 3);
  EXPECT_TRUE(clipboard.IsClipboardFormatAvailable(kFormatBitmap));
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  EXPECT_EQ(clipboard.EnumClipboardFormats(kFormatBitmap), kFormatPalette);
  EXPECT_EQ(clipboard.GetClipboardData(kFormatBitmap), std::nullopt);
  EXPECT_EQ(clipboard.GetClipboardData(kFormatEnhMetafile), std::nullopt);
  // Text is synthesized only from text, so a clipboard of pictures does not offer any.
  EXPECT_FALSE(clipboard.IsClipboardFormatAvailable(kFormatText));
  EXPECT_TRUE(clipboard.CloseClipboard());
}

// Names are shared by the whole desktop: two processes that register the same name get the same
// number, which is how they agree on a format.
TEST(SimClipboardTest, FormatsRegisterByNameWithoutRegardToCase) {
  SimDesktop desktop;
  ClipboardService& mine = desktop.Program().Services().Clipboard();
  ClipboardService& theirs = desktop.CreateProcess("other").Services().Clipboard();
  const ClipboardFormat rtf = mine.RegisterClipboardFormat("Rich Text Format");
  EXPECT_GE(rtf, kFirstRegisteredFormat);
  EXPECT_EQ(theirs.RegisterClipboardFormat("RICH TEXT FORMAT"), rtf);
  const ClipboardFormat html = theirs.RegisterClipboardFormat("HTML Format");
  EXPECT_NE(html, rtf);
  EXPECT_GE(html, kFirstRegisteredFormat);
  // The spelling of the first registration is kept, although the other process registered it in
  // capitals.
  EXPECT_EQ(mine.GetClipboardFormatName(rtf), "Rich Text Format");
  // Predefined formats and numbers nobody registered both give an empty name, and an empty name
  // cannot be registered.
  EXPECT_EQ(mine.GetClipboardFormatName(kFormatUnicodeText), "");
  EXPECT_EQ(mine.GetClipboardFormatName(0xFFFF), "");
  EXPECT_EQ(mine.RegisterClipboardFormat(""), 0);
}

TEST(SimClipboardTest, AChangeCountsOnCloseAndTheSecretMarkLastsUntilTheNextEmpty) {
  SimDesktop desktop;
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  const std::uint32_t start = desktop.ClipboardSequence();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.CloseClipboard());
  // The sequence number counts changes, not openings, so a program can tell whether the content is
  // new by comparing two values.
  EXPECT_EQ(desktop.ClipboardSequence(), start);

  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.EmptyClipboard());
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatUnicodeText, Zero(Utf16Le(u"secret"), 2)));
  clipboard.MarkContentSecret();
  // The change is already made but not yet counted, because the clipboard is still open.
  EXPECT_EQ(desktop.ClipboardSequence(), start);
  ASSERT_TRUE(clipboard.CloseClipboard());
  // Emptying, setting and marking within one opening add up to a single step.
  EXPECT_EQ(desktop.ClipboardSequence(), start + 1);
  EXPECT_TRUE(desktop.ClipboardMarkedSecret());

  clipboard.MarkContentSecret();  // not open: no effect
  Put(desktop.CreateProcess("editor"), {{kFormatUnicodeText, Zero(Utf16Le(u"plain"), 2)}});
  // Put empties the clipboard first, and that clears the mark; the new content does not inherit
  // it.
  EXPECT_FALSE(desktop.ClipboardMarkedSecret());
  EXPECT_EQ(desktop.ClipboardSequence(), start + 2);
}

// --- The viewer chain

struct Viewer {
  // Makes a hidden window in the given process and records the messages it receives. It does not
  // join the chain; each test does that with SetClipboardViewer, in the order it needs.
  Viewer(SimDesktop& desktop, SimProcess& process) : recorder(desktop) {
    window = process.Services().Windows().CreateHiddenWindow(recorder.Procedure());
  }
  Recorder recorder;
  WindowHandle window;
};

TEST(SimClipboardTest, JoiningTheChainSendsTheFirstNotificationAtOnce) {
  SimDesktop desktop;
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  Viewer first(desktop, desktop.Program());
  Viewer second(desktop, desktop.Program());
  // The result is the previous head, which the new viewer has to remember as its next window.
  // kNoWindow means that the chain was empty.
  EXPECT_EQ(clipboard.SetClipboardViewer(first.window), kNoWindow);
  EXPECT_EQ(first.recorder.Ids(), std::vector<MessageId>{MessageId::kDrawClipboard});
  EXPECT_EQ(clipboard.SetClipboardViewer(second.window), first.window);
  EXPECT_EQ(second.recorder.Ids(), std::vector<MessageId>{MessageId::kDrawClipboard});
  EXPECT_EQ(first.recorder.received.size(), 1u);  // passing it on is the viewer's job
  EXPECT_EQ(desktop.ClipboardViewerHead(), second.window);
}

TEST(SimClipboardTest, EachChangeIsSentToTheHeadWhenTheClipboardCloses) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  Viewer viewer(desktop, desktop.Program());
  std::optional<std::vector<std::uint8_t>> seen;
  // Opening the clipboard in here works only if the closing process has already released it when
  // the notification goes out, so the order inside CloseClipboard is tested too.
  viewer.recorder.onMessage = [&](WindowHandle window, const Message& message) {
    // The viewer reads the new content while it is being told.
    if (message.id == MessageId::kDrawClipboard && program.Clipboard().OpenClipboard(window)) {
      seen = program.Clipboard().GetClipboardData(kFormatUnicodeText);
      program.Clipboard().CloseClipboard();
    }
    return 0;
  };
  // Joining sends a notification of its own, which is why the count is already 1 before the editor
  // changes anything.
  program.Clipboard().SetClipboardViewer(viewer.window);
  SimProcess& editor = desktop.CreateProcess("editor");
  ClipboardService& theirs = editor.Services().Clipboard();
  ASSERT_TRUE(theirs.OpenClipboard(kNoWindow));
  ASSERT_TRUE(theirs.EmptyClipboard());
  ASSERT_TRUE(theirs.SetClipboardData(kFormatUnicodeText, Zero(Utf16Le(u"new"), 2)));
  EXPECT_EQ(viewer.recorder.Count(MessageId::kDrawClipboard), 1);
  ASSERT_TRUE(theirs.CloseClipboard());
  EXPECT_EQ(viewer.recorder.Count(MessageId::kDrawClipboard), 2);
  // Proves that the handler could open the clipboard and saw the finished content, not the state
  // before the change.
  EXPECT_EQ(seen, Zero(Utf16Le(u"new"), 2));
  // Opening and closing without a change tells nobody.
  ASSERT_TRUE(theirs.OpenClipboard(kNoWindow));
  ASSERT_TRUE(theirs.CloseClipboard());
  EXPECT_EQ(viewer.recorder.Count(MessageId::kDrawClipboard), 2);
}

TEST(SimClipboardTest, AViewerLeavingFromTheMiddleIsAnnouncedToTheHead) {
  SimDesktop desktop;
  SimProcess& other = desktop.CreateProcess("clipboard tool");
  Viewer tool(desktop, other);
  Viewer program(desktop, desktop.Program());
  Viewer newest(desktop, other);
  other.Services().Clipboard().SetClipboardViewer(tool.window);
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  // The chain now runs from program to tool, so next is the tool's window. After the following
  // line it is newest, program, tool.
  const WindowHandle next = clipboard.SetClipboardViewer(program.window);
  other.Services().Clipboard().SetClipboardViewer(newest.window);

  EXPECT_TRUE(clipboard.ChangeClipboardChain(program.window, next));
  // ASSERT guards the index below. Message 0 is the notification for joining, message 1 the
  // announcement.
  ASSERT_EQ(newest.recorder.received.size(), 2u);
  const Message& change = newest.recorder.received[1].message;
  EXPECT_EQ(change.id, MessageId::kChangeCbChain);
  // wParam names the window that leaves and lParam the one after it, so the viewer pointing at the
  // first can link to the second.
  EXPECT_EQ(change.wParam, program.window);
  EXPECT_EQ(change.lParam, static_cast<std::intptr_t>(tool.window));
  EXPECT_EQ(desktop.ClipboardViewerHead(), newest.window);
}

// Nobody points at the head, so no viewer has a link to repair. Both recorders hold nothing but
// the notification for their own joining.
TEST(SimClipboardTest, TheHeadLeavingMakesItsNextTheHeadWithoutAMessage) {
  SimDesktop desktop;
  SimProcess& toolProcess = desktop.CreateProcess("clipboard tool");
  Viewer tool(desktop, toolProcess);
  Viewer program(desktop, desktop.Program());
  toolProcess.Services().Clipboard().SetClipboardViewer(tool.window);
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  const WindowHandle next = clipboard.SetClipboardViewer(program.window);
  EXPECT_EQ(next, tool.window);
  EXPECT_TRUE(clipboard.ChangeClipboardChain(program.window, next));
  EXPECT_EQ(desktop.ClipboardViewerHead(), tool.window);
  EXPECT_EQ(tool.recorder.Ids(), std::vector<MessageId>{MessageId::kDrawClipboard});
  EXPECT_EQ(program.recorder.Ids(), std::vector<MessageId>{MessageId::kDrawClipboard});
}

TEST(SimClipboardTest, AViewerThatDiesWithoutLeavingBreaksTheChain) {
  SimDesktop desktop;
  Viewer program(desktop, desktop.Program());
  SimProcess& tool = desktop.CreateProcess("clipboard tool");
  Viewer toolViewer(desktop, tool);
  desktop.Program().Services().Clipboard().SetClipboardViewer(program.window);
  EXPECT_EQ(tool.Services().Clipboard().SetClipboardViewer(toolViewer.window), program.window);
  desktop.KillProcess(tool.Id());
  // The desktop does not repair the chain when a viewer dies; only ChangeClipboardChain takes a
  // window out.
  EXPECT_EQ(desktop.ClipboardViewerHead(), toolViewer.window);  // still the head, but dead

  // Drops the notification for joining, so that an empty list below means that the editor's change
  // was not announced.
  program.recorder.received.clear();
  Put(desktop.CreateProcess("editor"), {{kFormatUnicodeText, Zero(Utf16Le(u"x"), 2)}});
  // Only the head is told about a change, and the dead head cannot pass it on, so the living
  // viewer behind it hears nothing.
  EXPECT_TRUE(program.recorder.received.empty());
  EXPECT_EQ(toolViewer.recorder.received.size(), 1u);  // its joining only
}

TEST(SimClipboardTest, AHolderThatDiesAfterAChangeClosesTheClipboardAndTheHeadIsTold) {
  SimDesktop desktop;
  Viewer program(desktop, desktop.Program());
  desktop.Program().Services().Clipboard().SetClipboardViewer(program.window);
  SimProcess& editor = desktop.CreateProcess("editor");
  ClipboardService& theirs = editor.Services().Clipboard();
  ASSERT_TRUE(theirs.OpenClipboard(kNoWindow));
  ASSERT_TRUE(theirs.EmptyClipboard());
  // Read after emptying but before the death: the change is pending and not yet counted.
  const std::uint32_t sequence = desktop.ClipboardSequence();
  desktop.KillProcess(editor.Id());
  EXPECT_FALSE(desktop.ClipboardIsOpen());
  EXPECT_EQ(desktop.ClipboardSequence(), sequence + 1);
  // One notification for joining and one for the close that the death brought about.
  EXPECT_EQ(program.recorder.Count(MessageId::kDrawClipboard), 2);
}

}  // namespace
}  // namespace textmantle::sim
