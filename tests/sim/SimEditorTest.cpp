// The simulated editor: the clipboard keys it answers while its window is in front.

#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "platform/sim/SimDesktop.h"

namespace textmantle::sim {
namespace {

using testing::Utf16Le;

// The program presses Ctrl+key, as it does to copy and paste.
void SendCtrl(SimDesktop& desktop, std::uint8_t key) {
  // Ctrl goes down first and up last, so the key arrives while Ctrl is held; otherwise the editor
  // would not take it as a clipboard command. Processing the pending messages at the end lets the
  // editor act before the caller checks the result.
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  keyboard.SendKeyEvent(kVkControl, 0x1D, 0);
  keyboard.SendKeyEvent(key, 0, 0);
  keyboard.SendKeyEvent(key, 0, kKeyEventKeyUp);
  keyboard.SendKeyEvent(kVkControl, 0x1D, kKeyEventKeyUp);
  desktop.Program().Services().Loop().ProcessPendingMessages();
}

// Unicode text on the clipboard ends with a zero UTF-16 unit, which is two bytes: u"2" becomes 4
// bytes.
std::vector<std::uint8_t> ZeroTerminated(std::u16string_view text) {
  auto block = Utf16Le(text);
  block.push_back(0);
  block.push_back(0);
  return block;
}

TEST(SimEditorTest, CtrlCCopiesTheSelectionAsUnicodeTextAndRichText) {
  SimDesktop desktop;
  SimEditor editor(desktop, "Notepad", u"Hello wörld");
  EXPECT_EQ(desktop.WindowTitle(editor.Window()), "Notepad");
  EXPECT_EQ(desktop.Program().Services().Windows().GetForegroundWindow(), editor.Window());
  // The arguments are start and length: "Hello " fills positions 0 to 5, so 6 and 5 select the
  // last word.
  editor.Select(6, 5);
  EXPECT_EQ(editor.SelectedText(), u"wörld");
  editor.SetRichText("{\\rtf1 w\\'f6rld}");
  const std::uint32_t sequence = desktop.ClipboardSequence();

  SendCtrl(desktop, 'C');
  EXPECT_EQ(editor.Copies(), 1);
  // The copy stores two formats but raises the number by one, since both are set in one opening.
  EXPECT_EQ(desktop.ClipboardSequence(), sequence + 1);
  // Registering a known name returns its existing number, so this finds the format that the editor
  // used.
  const ClipboardFormat rtf =
      desktop.Program().Services().Clipboard().RegisterClipboardFormat("Rich Text Format");
  EXPECT_EQ(desktop.ClipboardFormats(),
            (std::vector<ClipboardFormat>{kFormatUnicodeText, rtf, kFormatText}));
  EXPECT_EQ(desktop.ClipboardBlock(kFormatUnicodeText), ZeroTerminated(u"wörld"));
  const std::string rtfText = "{\\rtf1 w\\'f6rld}";
  std::vector<std::uint8_t> rtfBlock(rtfText.begin(), rtfText.end());
  rtfBlock.push_back(0);
  EXPECT_EQ(desktop.ClipboardBlock(rtf), rtfBlock);
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST(SimEditorTest, CtrlVReplacesTheSelectionWithTheClipboardText) {
  SimDesktop desktop;
  SimEditor editor(desktop, "Notepad", u"one two three");
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.EmptyClipboard());
  auto block = ZeroTerminated(u"2");
  block.insert(block.end(), {'j', 0, 'u', 0, 'n', 0, 'k', 0});  // after the zero: ignored
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatUnicodeText, block));
  ASSERT_TRUE(clipboard.CloseClipboard());

  // Selects "two", which the paste replaces.
  editor.Select(4, 3);
  SendCtrl(desktop, 'V');
  EXPECT_EQ(editor.Text(), u"one 2 three");
  // The caret lands behind the pasted text: start 4 plus 1 character.
  EXPECT_EQ(editor.Caret(), 5u);
  EXPECT_EQ(editor.SelectedText(), u"");
  EXPECT_EQ(editor.Pastes(), 1);

  SendCtrl(desktop, kVkHome);
  EXPECT_EQ(editor.Caret(), 0u);
}

TEST(SimEditorTest, KeysReachOnlyTheEditorInFrontAndAHeldClipboardStopsIt) {
  SimDesktop desktop;
  SimEditor back(desktop, "Back", u"back");
  // Created last, so this editor is in front and gets the keys.
  SimEditor front(desktop, "Front", u"front");
  back.SelectAll();
  front.SelectAll();
  ClipboardService& clipboard = desktop.Program().Services().Clipboard();
  // The program itself holds the clipboard here, so the editor receives Ctrl+C but has to give up
  // without a copy.
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  SendCtrl(desktop, 'C');
  EXPECT_EQ(front.Copies(), 0);  // could not open the clipboard
  ASSERT_TRUE(clipboard.CloseClipboard());

  SendCtrl(desktop, 'C');
  EXPECT_EQ(front.Copies(), 1);
  EXPECT_EQ(back.Copies(), 0);
  EXPECT_EQ(desktop.ClipboardBlock(kFormatUnicodeText), ZeroTerminated(u"front"));

  // The clipboard still holds "front" from the copy above, so the paste shows which editor got the
  // keys.
  desktop.Activate(back.Window());
  SendCtrl(desktop, 'V');
  EXPECT_EQ(back.Text(), u"front");
  EXPECT_EQ(front.Pastes(), 0);
}

TEST(SimEditorTest, WithoutCtrlTheClipboardKeysDoNothing) {
  SimDesktop desktop;
  SimEditor editor(desktop, "Notepad", u"text");
  editor.SelectAll();
  desktop.UserPressKeys({'C'});
  desktop.RunPending();
  EXPECT_EQ(editor.Copies(), 0);
  // The same key with Ctrl held does copy, so the zero above is due to the modifier and not to
  // keys failing to arrive.
  desktop.UserPressKeys({kVkControl, 'C'});
  desktop.RunPending();
  EXPECT_EQ(editor.Copies(), 1);
}

// The program's round trip: the user presses its hotkey in the editor; it copies the selection
// with Ctrl+C, waits for the clipboard to change while pumping, and pastes its own text back.
TEST(SimEditorTest, TheProgramsRoundTripThroughTheEditor) {
  SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  SimEditor editor(desktop, "Notepad", u"say hello");
  editor.Select(4, 5);
  std::u16string copied;
  bool changed = false;
  WindowHandle window = kNoWindow;
  window = program.Windows().CreateHiddenWindow([&](WindowHandle, const Message& message) {
    if (message.id == MessageId::kDrawClipboard) changed = true;
    if (message.id != MessageId::kHotKey) return std::intptr_t{0};
    // Joining the viewer chain has already set the flag, so it must be cleared before the copy, or
    // the loop below would end at once and read old content.
    changed = false;
    SendCtrl(desktop, 'C');  // queued; delivered by the pumping below
    const std::uint32_t deadline = program.Loop().GetTickCount() + 500;
    // Pumping messages here lets the clipboard notification reach this same window procedure in a
    // nested call, which sets the flag. The deadline ends the loop after 500 ms if no copy comes.
    while (!changed && program.Loop().GetTickCount() < deadline) {
      program.Loop().WaitForMessages(deadline - program.Loop().GetTickCount());
      program.Loop().ProcessPendingMessages();
    }
    ClipboardService& clipboard = program.Clipboard();
    if (!clipboard.OpenClipboard(window)) return std::intptr_t{0};
    const auto block = clipboard.GetClipboardData(kFormatUnicodeText);
    // Joins two bytes, low one first, into each UTF-16 unit and stops at a zero unit. The test of
    // i + 1 keeps a block of odd length from being read past its end, and the test of block covers
    // a clipboard without text.
    for (std::size_t i = 0; block && i + 1 < block->size() && ((*block)[i] | (*block)[i + 1]);
         i += 2) {
      copied.push_back(static_cast<char16_t>((*block)[i] | ((*block)[i + 1] << 8)));
    }
    clipboard.EmptyClipboard();
    clipboard.SetClipboardData(kFormatUnicodeText, ZeroTerminated(u"HELLO"));
    // Has to stand between emptying, which clears the mark, and closing, after which marking has
    // no effect.
    clipboard.MarkContentSecret();
    // Must come before Ctrl+V, because the editor opens the clipboard itself to paste.
    clipboard.CloseClipboard();
    SendCtrl(desktop, 'V');
    return std::intptr_t{0};
  });
  program.Clipboard().SetClipboardViewer(window);
  ASSERT_TRUE(program.HotKeys().RegisterHotKey(window, 1, kModControl | kModAlt, 'E'));

  desktop.UserPressKeys({kVkControl, kVkAlt, 'E'});
  desktop.RunPending();
  EXPECT_EQ(copied, u"hello");
  EXPECT_EQ(editor.Text(), u"say HELLO");
  EXPECT_EQ(editor.Copies(), 1);
  EXPECT_EQ(editor.Pastes(), 1);
  EXPECT_TRUE(desktop.ClipboardMarkedSecret());
  // Two calls of SendCtrl with four events each; the keys pressed by the user are not counted.
  EXPECT_EQ(desktop.SentKeyEvents().size(), 8u);
  EXPECT_EQ(desktop.Now(), 1000000u);  // the copy arrived without waiting
}

}  // namespace
}  // namespace textmantle::sim
