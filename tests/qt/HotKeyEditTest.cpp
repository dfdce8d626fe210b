/*
 * Tests the field that takes a hot key by pressing it. Key events go straight to the widget, and
 * the tests compare its 16-bit value, its displayed text and the number of Changed signals. The
 * fixture installs a formatter that writes the value in hexadecimal, so the text shows exactly
 * which value the field is displaying.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/qt/HotKeyEdit.h"

namespace textmantle {
namespace {

// Base 16 without padding: 0x4031 gives "key 4031".
QString Named(std::uint32_t value) {
  return QStringLiteral("key %1").arg(value, 0, 16);
}

class HotKeyEditTest : public testing::Test {
 protected:
  HotKeyEditTest() {
    edit.SetFormatter([](std::uint32_t value) { return Named(value).toStdU16String(); });
  }

  // Exactly one key event; QTest would press and release the modifier keys around it too.
  void Send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(&edit, &event);
  }

  HotKeyEdit edit;
  // Declared after the field because members are built in order and the spy connects to it.
  QSignalSpy changed{&edit, &HotKeyEdit::Changed};
};

struct Combination {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // The low byte is the key's code; 0x2000 stands for Shift, 0x4000 for Ctrl and 0x8000 for Alt.
  // Shift+Alt+F5 is 0x2000 + 0x8000 + 0x74 = 0xA074.
  std::uint32_t value;
};

TEST_F(HotKeyEditTest, TakesEachCombinationAsPressedWithCtrlAddedToABareKey) {
  const Combination combinations[] = {
      {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, 0x4031},
      {"bare A gets Ctrl", Qt::Key_A, Qt::NoModifier, 0x4041},
      {"Shift+Alt+F5", Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier, 0xA074},
      {"Shift+A keeps Shift alone", Qt::Key_A, Qt::ShiftModifier, 0x2041},
      {"Ctrl+Shift+Alt+Home", Qt::Key_Home,
       Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 0xE024},
      {"bare Backspace gets Ctrl", Qt::Key_Backspace, Qt::NoModifier, 0x4008},
      {"pad 5 gets Ctrl", Qt::Key_5, Qt::KeypadModifier, 0x4065},
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 0x4009},
  };
  for (const Combination& c : combinations) {
    // The spy keeps counting across rows, so it is emptied to expect exactly one signal each time.
    changed.clear();
    QTest::keyClick(&edit, c.key, c.modifiers);
    EXPECT_EQ(edit.Value(), c.value) << c.name;
    EXPECT_EQ(edit.text(), Named(c.value)) << c.name;
    EXPECT_EQ(changed.count(), 1) << c.name;
  }
}

TEST_F(HotKeyEditTest, ModifiersAloneShowAsPendingAndChangeNothing) {
  edit.SetValue(0x4031);
  // A modifier's own press event does not list it yet, while its release event still does. The
  // field must add the key on a press and take it off on a release: Shift pressed under Ctrl gives
  // 0x4000 + 0x2000 = 0x6000, and its release goes back to 0x4000.
  Send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(edit.text(), Named(0x4000));
  Send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), Named(0x6000));
  Send(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(edit.text(), Named(0x4000));
  Send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  // With no modifier left down, the field shows the combination it held before.
  EXPECT_EQ(edit.text(), Named(0x4031));
  EXPECT_EQ(edit.Value(), 0x4031u);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(HotKeyEditTest, IgnoresKeysWithoutVirtualKeyAndAutoRepeat) {
  edit.SetValue(0x4031);
  QTest::keyClick(&edit, Qt::Key_CapsLock);
  // The last argument marks the event as an auto-repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QString(), true);
  QApplication::sendEvent(&edit, &repeat);  // a held key repeats a combination already taken
  EXPECT_EQ(edit.Value(), 0x4031u);
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(HotKeyEditTest, SetValueKeepsTheLow16BitsWithoutSignalling) {
  // 0x14032 loses the bit above the low 16 and leaves 0x4032.
  edit.SetValue(0x14032);  // the Win flag has no place in the field
  EXPECT_EQ(edit.Value(), 0x4032u);
  EXPECT_EQ(edit.text(), Named(0x4032));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(HotKeyEditTest, TypingCannotEditTheText) {
  edit.SetValue(0x4031);
  QTest::keyClicks(&edit, "xyz");
  EXPECT_EQ(edit.text(), Named(0x405A));  // each letter taken as a combination, Z last
}

}  // namespace
}  // namespace textmantle
