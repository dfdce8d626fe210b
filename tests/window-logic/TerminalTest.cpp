// Terminals, known by the class of their window: Ctrl+C would interrupt the program running in
// them, so they get Ctrl+Shift+C and Ctrl+Shift+V, or, without such keys, no keys at all.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "crypto/Envelope.h"
#include "tests/window-logic/WindowLogicFixture.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::u16string_view kSelected = u"Hello world";
constexpr std::u16string_view kPasteNote =
    u"The terminal has no paste key: the result is on the clipboard.";

class TerminalTest : public ActionTest {
 protected:
  // Ctrl+Shift and the letter, as the program sends them: no Home after the paste.
  KeyEvents Shifted(std::uint8_t letter) {
    const ProcessId sender = desktop.Program().Id();
    // The keys go up in the reverse order of going down. The tests compare the whole list, so
    // order, flags and scan codes all count.
    return {{sender, kVkControl, 1, 0},
            {sender, kVkShift, 1, 0},
            {sender, letter, 1, 0},
            {sender, letter, 1, kKeyEventKeyUp},
            {sender, kVkShift, 1, kKeyEventKeyUp},
            {sender, kVkControl, 1, kKeyEventKeyUp}};
  }
  std::u16string Envelope() const {
    return Pasted(EncryptToEnvelope("Hello world", kKey, kLineLength));
  }
  // A terminal with kSelected selected, in front.
  sim::SimEditor& OpenTerminal(std::string className) {
    terminal.emplace(desktop, "terminal", std::u16string(kSelected));
    terminal->UseTerminalKeys();
    terminal->SelectAll();
    desktop.SetWindowClassName(terminal->Window(), std::move(className));
    return *terminal;
  }
  // Holds the window for the whole test. As a member of the derived class it is destroyed before
  // the desktop, which belongs to the base.
  std::optional<sim::SimEditor> terminal;
};

struct ShiftedCase {
  const char* name;
  std::string settings;
  std::string className;
};

class ShiftedKeysTest : public TerminalTest, public ::testing::WithParamInterface<ShiftedCase> {};

TEST_P(ShiftedKeysTest, CopyAndPasteWithShiftAndNeverInterrupt) {
  // The base class has already started a window on its own settings, so these take effect only
  // with a second Start. Stop writes nothing, which leaves the file written here as it is.
  WriteSettings(GetParam().settings);
  Stop();
  Start();
  sim::SimEditor& term = OpenTerminal(GetParam().className);

  Press(1);

  // One copy and one paste, with nothing else sent, such as a plain Ctrl+C or the Ctrl+Home that
  // follows a usual paste.
  EXPECT_EQ(desktop.SentKeyEvents(), Joined({Shifted('C'), Shifted('V')}));
  EXPECT_EQ(term.Interrupts(), 0);
  EXPECT_EQ(term.Text(), Envelope());
}

// The last row adds its class in the settings: the list takes spaces around the names, and MyTerm
// matches the class myterm, so case does not count.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ShiftedKeysTest,
    ::testing::Values(ShiftedCase{"GnomeTerminal", "[Mantle]\n", "Gnome-terminal"},
                      ShiftedCase{"Qterminal", "[Mantle]\n", "qterminal"},
                      ShiftedCase{"Lxterminal", "[Mantle]\n", "Lxterminal"},
                      ShiftedCase{"AddedInTheSettings", "[Mantle]\nTerminals = MyTerm, Other\n",
                                  "myterm"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TerminalTest, AnEditorStartedFromATerminalGetsTheUsualPaste) {
  LaunchEditors();
  OpenTerminal("Xfce4-terminal");

  Press(2);

  ASSERT_EQ(launched.size(), 1u);
  // Each half gets the keys of the window in front at that time: with Shift for the copy in the
  // terminal, without it for the paste into the editor.
  EXPECT_EQ(desktop.SentKeyEvents(), Joined({Shifted('C'), PasteKeys()}));
  EXPECT_EQ(launched[0]->Text(), Envelope());
}

struct SelectionCase {
  const char* name;
  int slot;
  std::string settings;
  std::string className;
};

class SelectionTerminalTest : public TerminalTest,
                              public ::testing::WithParamInterface<SelectionCase> {};

// xterm has no copy or paste key: selecting copies to the selection that X11 keeps apart.
TEST_P(SelectionTerminalTest, ReadsTheSelectionAndLeavesTheResultOnTheClipboard) {
  const auto& [name, slot, settings, className] = GetParam();
  WriteSettings(settings);
  Stop();
  Start();
  LaunchEditors();
  sim::SimEditor& term = OpenTerminal(className);
  // The marked text of the window itself is not enough: the program reads this selection, and when
  // it finds none it does nothing.
  desktop.SetSelectedText(std::u16string(kSelected));

  Press(slot);
  desktop.Advance(10000);

  // No copy and no interrupt: the text can only have come from the selection.
  EXPECT_EQ(term.Copies(), 0);
  EXPECT_EQ(term.Interrupts(), 0);
  EXPECT_EQ(term.Text(), kSelected);
  if (slot == 1 || slot == 4) {
    EXPECT_THAT(desktop.SentKeyEvents(), IsEmpty());
    // The clear timer leaves it too: pasting it is left to the user.
    EXPECT_EQ(ClipboardText(), Envelope());
  } else {
    // The editor pastes as usual: the result, or the selection as it was.
    EXPECT_EQ(desktop.SentKeyEvents(), PasteKeys());
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0]->Text(), slot == 2 ? Envelope() : kSelected);
  }
  if (slot == 1) {
    // Only slot 1 has a paste to leave out; slot 4 never sends one, and slots 2 and 3 paste into
    // the editor.
    EXPECT_THAT(view.statuses, ElementsAre(kPasteNote));
  } else {
    EXPECT_THAT(view.statuses, IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, SelectionTerminalTest,
    ::testing::Values(SelectionCase{"XtermInPlace", 1, "[Mantle]\n", "XTerm"},
                      SelectionCase{"UrxvtInPlace", 1, "[Mantle]\n", "URxvt"},
                      SelectionCase{"XtermToEditor", 2, "[Mantle]\n", "XTerm"},
                      SelectionCase{"XtermCopyToEditor", 3, "[Mantle]\n", "XTerm"},
                      SelectionCase{"XtermClipboardOnly", 4, "[Mantle]\n", "XTerm"},
                      SelectionCase{"AddedInTheSettings", 1,
                                    "[Mantle]\nSelectionTerminals=st-256color\n", "st-256color"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(TerminalTest, NothingSelectedInXtermDoesNothingAndSaysSo) {
  OpenTerminal("XTerm");
  // The letter k in UTF-16 with the low byte first, then the closing zero. Finding it unchanged
  // afterwards shows that the press did not replace the clipboard's content.
  OtherPuts({{kFormatUnicodeText, Bytes{'k', 0, 0, 0}}});
  desktop.SetSelectedText(std::nullopt);

  Press(1);

  EXPECT_THAT(desktop.SentKeyEvents(), IsEmpty());
  EXPECT_EQ(ClipboardText(), u"k");
  EXPECT_THAT(view.statuses,
              ElementsAre(u"Nothing is selected in the terminal: the hotkey did nothing."));
  // An action left running here would have the next press refused as busy.
  EXPECT_FALSE(logic->ActionRunning());
}

}  // namespace
}  // namespace textmantle::testing
