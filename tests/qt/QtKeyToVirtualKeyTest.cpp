/*
 * Feeds a table of Qt key codes and modifiers through one function and compares each result with
 * the expected Windows virtual-key number. The modifiers matter as much as the key, since one Qt
 * key code can stand for a main key or a keypad key. Modifier keys pressed alone, Caps Lock and an
 * unknown key are expected to give 0.
 */
#include <gtest/gtest.h>

#include "app/qt/QtKeyToVirtualKey.h"

namespace textmantle {
namespace {

// One row of the table. The name is used just to label a failure, and a virtualKey of 0 means that
// the key has no usable translation.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  int virtualKey;
};

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
// Separates keypad keys from main ones: Qt::Key_0 gives 0x30 without this modifier and 0x60 with
// it.
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

TEST(QtKeyToVirtualKeyTest, MapsKeysToWindowsVirtualKeys) {
  // Qt reports the symbol that was typed, Windows the key that was pressed, so shifted symbols
  // must lead back to their key on a US layout. Qt::Key_Plus shows both rules: with Shift it is
  // the = key, 0xBB, and with the keypad modifier it is 0x6B.
  const KeyCase cases[] = {
      {"letter A", Qt::Key_A, kNone, 0x41},
      {"letter Z", Qt::Key_Z, kNone, 0x5A},
      {"digit 0", Qt::Key_0, kNone, 0x30},
      {"digit 9", Qt::Key_9, kNone, 0x39},
      {"F1", Qt::Key_F1, kNone, 0x70},
      {"F24", Qt::Key_F24, kNone, 0x87},
      {"Escape", Qt::Key_Escape, kNone, 0x1B},
      {"Tab", Qt::Key_Tab, kNone, 0x09},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
      {"Backspace", Qt::Key_Backspace, kNone, 0x08},
      {"Return", Qt::Key_Return, kNone, 0x0D},
      {"pad Enter", Qt::Key_Enter, kPad, 0x0D},
      {"Space", Qt::Key_Space, kNone, 0x20},
      {"Pause", Qt::Key_Pause, kNone, 0x13},
      {"Print", Qt::Key_Print, kNone, 0x2C},
      {"PageUp", Qt::Key_PageUp, kNone, 0x21},
      {"PageDown", Qt::Key_PageDown, kNone, 0x22},
      {"End", Qt::Key_End, kNone, 0x23},
      {"Home", Qt::Key_Home, kNone, 0x24},
      {"Left", Qt::Key_Left, kNone, 0x25},
      {"Down", Qt::Key_Down, kNone, 0x28},
      {"Insert", Qt::Key_Insert, kNone, 0x2D},
      {"Delete", Qt::Key_Delete, kNone, 0x2E},
      {"pad 0", Qt::Key_0, kPad, 0x60},
      {"pad 9", Qt::Key_9, kPad, 0x69},
      {"pad *", Qt::Key_Asterisk, kPad, 0x6A},
      {"pad +", Qt::Key_Plus, kPad, 0x6B},
      {"pad -", Qt::Key_Minus, kPad, 0x6D},
      {"pad decimal point", Qt::Key_Period, kPad, 0x6E},
      {"pad /", Qt::Key_Slash, kPad, 0x6F},
      {"pad Home without Num Lock", Qt::Key_Home, kPad, 0x24},
      {";", Qt::Key_Semicolon, kNone, 0xBA},
      {"=", Qt::Key_Equal, kNone, 0xBB},
      {"main +, the shifted =", Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
      {",", Qt::Key_Comma, kNone, 0xBC},
      {"main -", Qt::Key_Minus, kNone, 0xBD},
      {".", Qt::Key_Period, kNone, 0xBE},
      {"main /", Qt::Key_Slash, kNone, 0xBF},
      {"`", Qt::Key_QuoteLeft, kNone, 0xC0},
      {"[", Qt::Key_BracketLeft, kNone, 0xDB},
      {"\\", Qt::Key_Backslash, kNone, 0xDC},
      {"]", Qt::Key_BracketRight, kNone, 0xDD},
      {"'", Qt::Key_Apostrophe, kNone, 0xDE},
      {"! is the shifted 1", Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
      {"main * is the shifted 8", Qt::Key_Asterisk, Qt::ShiftModifier, 0x38},
      {"? is the shifted /", Qt::Key_Question, Qt::ShiftModifier, 0xBF},
      {"Browser Back", Qt::Key_Back, kNone, 0xA6},
      {"Browser Home", Qt::Key_HomePage, kNone, 0xAC},
      {"Volume Mute", Qt::Key_VolumeMute, kNone, 0xAD},
      {"Volume Up", Qt::Key_VolumeUp, kNone, 0xAF},
      {"Next Track", Qt::Key_MediaNext, kNone, 0xB0},
      {"Play", Qt::Key_MediaPlay, kNone, 0xB3},
      {"Play/Pause", Qt::Key_MediaTogglePlayPause, kNone, 0xB3},
      {"Start Mail", Qt::Key_LaunchMail, kNone, 0xB4},
      {"Start Application 2", Qt::Key_Launch1, kNone, 0xB7},
      {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, 0},
      {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, 0},
      {"Caps Lock", Qt::Key_CapsLock, kNone, 0},
      {"a key Qt cannot name", Qt::Key_unknown, kNone, 0},
  };
  for (const KeyCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(QtKeyToVirtualKey(c.key, c.modifiers), c.virtualKey) << c.name;
  }
}

}  // namespace
}  // namespace textmantle
