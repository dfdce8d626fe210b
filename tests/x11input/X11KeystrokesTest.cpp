// Keystrokes as the focused application receives them: the copy and paste keys of the
// program under several layouts, while the user still holds the hotkey, and on a keymap
// without Latin letters.

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTextCursor>
#include <algorithm>
#include <utility>
#include <vector>

#include "tests/x11input/X11InputFixture.h"

namespace textmantle::test {
namespace {

constexpr int kId = 0xC001;

// A focused text edit of this process, with the key presses it got.
class TypingTarget final : public QObject {
 public:
  TypingTarget() {
    edit.installEventFilter(this);
    edit.show();
    edit.activateWindow();
  }
  bool Focused() {
    return RunUntil([this] { return edit.hasFocus() && QApplication::activeWindow() == &edit; });
  }
  void SelectText(const QString& text) {
    edit.setPlainText(text);
    edit.selectAll();
    presses.clear();
  }
  // Sets the text with the caret at its end.
  void SetText(const QString& text) {
    edit.setPlainText(text);
    edit.moveCursor(QTextCursor::End);
  }
  QString Text() const { return edit.toPlainText(); }
  int Caret() const { return edit.textCursor().position(); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      presses.emplace_back(key->key(), key->modifiers());
    }
    return false;
  }

  QPlainTextEdit edit;
  std::vector<std::pair<int, Qt::KeyboardModifiers>> presses;
};

QClipboard& Clipboard() {
  return *QApplication::clipboard();
}

struct KeyEvent {
  std::uint8_t virtualKey;
  bool up;
};

void Send(KeyboardService& keyboard, std::initializer_list<KeyEvent> events) {
  for (const KeyEvent& event : events) {
    keyboard.SendKeyEvent(event.virtualKey, 1, event.up ? kKeyEventKeyUp : 0);
  }
}

// The program's key of a letter, from VkKeyScan as in its own layout.
std::uint8_t LetterKey(KeyboardService& keyboard, char letter) {
  return static_cast<std::uint8_t>(keyboard.VkKeyScan(letter) & 0xFF);
}

// Ctrl down, C down, C up, Ctrl up.
void SendCopyKeys(KeyboardService& keyboard) {
  const std::uint8_t c = LetterKey(keyboard, 'C');
  Send(keyboard, {{kVkControl, false}, {c, false}, {c, true}, {kVkControl, true}});
}

// Ctrl+V, then Ctrl+Home.
void SendPasteKeys(KeyboardService& keyboard) {
  const std::uint8_t v = LetterKey(keyboard, 'V');
  Send(keyboard, {{kVkControl, false},
                  {v, false},
                  {v, true},
                  {kVkHome, false},
                  {kVkHome, true},
                  {kVkControl, true}});
}

struct LayoutCase {
  const char* name;
  QStringList setxkbmap;
  std::uint8_t group;
};

using X11KeystrokesTest = X11InputTest;

TEST_F(X11KeystrokesTest, CopyAndPasteKeysReachTheApplicationUnderEveryLayout) {
  const LayoutCase cases[] = {
      {"US", {"-layout", "us"}, 0},           {"German", {"-layout", "de"}, 0},
      {"French", {"-layout", "fr"}, 0},       {"Russian group of us,ru", {"-layout", "us,ru"}, 1},
      {"Russian only", {"-layout", "ru"}, 0},
  };
  TypingTarget target;
  ASSERT_TRUE(target.Focused());
  for (const LayoutCase& row : cases) {
    SCOPED_TRACE(row.name);
    UseLayout(row.setxkbmap, row.group);
    target.SelectText("copy me");
    Clipboard().setText("before");

    SendCopyKeys(Keyboard());
    EXPECT_TRUE(RunUntil([] { return Clipboard().text() == "copy me"; }));

    Clipboard().setText("pasted");
    target.SetText("xy");
    SendPasteKeys(Keyboard());
    EXPECT_TRUE(RunUntil([&] { return target.Text() == "xypasted" && target.Caret() == 0; }));
  }
}

TEST_F(X11KeystrokesTest, LatinLetterMissingFromTheKeymapIsLentToAnUnusedKeyForTheMoment) {
  UseLayout({"-layout", "ru"});
  ASSERT_TRUE(other.KeycodesWithKeysym(XKB_KEY_c).empty());
  TypingTarget target;
  ASSERT_TRUE(target.Focused());
  target.SelectText("copy me");

  SendCopyKeys(Keyboard());
  // Still lent when the keys have gone out, so the application reads it with them.
  EXPECT_EQ(other.KeycodesWithKeysym(XKB_KEY_c).size(), 1u);
  EXPECT_TRUE(RunUntil([] { return Clipboard().text() == "copy me"; }));
  EXPECT_TRUE(RunUntil([&] { return other.KeycodesWithKeysym(XKB_KEY_c).empty(); }, 1s));
}

TEST_F(X11KeystrokesTest, CopyWaitsUntilTheUserHasReleasedTheHotKey) {
  ASSERT_TRUE(HotKeys().RegisterHotKey(RecordingWindows::kWindow, kId, kModControl | kModAlt, '1'));
  TypingTarget target;
  ASSERT_TRUE(target.Focused());
  target.SelectText("copy me");
  Clipboard().setText("before");

  ASSERT_TRUE(QProcess::startDetached(
      "xdotool", {"keydown", "ctrl+alt+1", "sleep", "0.3", "keyup", "ctrl+alt+1"}));
  ASSERT_TRUE(RunUntil([&] { return !windows.posted.empty(); }));
  SendCopyKeys(Keyboard());

  EXPECT_TRUE(RunUntil([] { return Clipboard().text() == "copy me"; }));
  // Neither Alt nor the 1 of the hotkey joined the shortcut.
  const std::pair<int, Qt::KeyboardModifiers> plainCtrlC{Qt::Key_C, Qt::ControlModifier};
  EXPECT_EQ(target.presses.back(), plainCtrlC);
  EXPECT_EQ(std::ranges::count(target.presses, Qt::Key_1, &decltype(plainCtrlC)::first), 0);
  EXPECT_EQ(windows.posted.size(), 1u);
}

TEST_F(X11KeystrokesTest, VkKeyScanGivesTheKeysOfLettersDigitsAndSpace) {
  const std::pair<char, std::int16_t> cases[] = {
      {'c', 'C'}, {'C', 0x0100 | 'C'}, {'v', 'V'}, {'0', '0'}, {' ', ' '}, {'+', -1}, {'\n', -1},
  };
  for (const auto& [character, expected] : cases) {
    EXPECT_EQ(Keyboard().VkKeyScan(character), expected) << character;
  }
}

}  // namespace
}  // namespace textmantle::test
