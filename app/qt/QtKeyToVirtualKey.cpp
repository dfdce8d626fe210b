#include "app/qt/QtKeyToVirtualKey.h"

#include <algorithm>
#include <array>

namespace textmantle {
namespace {

// A run of consecutive Qt keys whose virtual keys are consecutive too.
struct KeyRun {
  int first;
  int last;
  std::uint8_t virtualKey;
};

struct KeyPair {
  int key;
  std::uint8_t virtualKey;
};

constexpr std::array kRuns = {
    KeyRun{Qt::Key_A, Qt::Key_Z, 0x41},
    KeyRun{Qt::Key_0, Qt::Key_9, 0x30},
    KeyRun{Qt::Key_F1, Qt::Key_F24, 0x70},
};

// Checked first for keys of the numeric pad. Enter and the navigation keys of a pad without
// Num Lock share their codes with the main keys, so they are left to the main table.
constexpr std::array kKeypadRuns = {
    KeyRun{Qt::Key_0, Qt::Key_9, 0x60},
};
// A pad's decimal key gives a comma on layouts with a decimal comma.
constexpr std::array kKeypadKeys = {
    KeyPair{Qt::Key_Asterisk, 0x6A}, KeyPair{Qt::Key_Plus, 0x6B},  KeyPair{Qt::Key_Minus, 0x6D},
    KeyPair{Qt::Key_Period, 0x6E},   KeyPair{Qt::Key_Comma, 0x6E}, KeyPair{Qt::Key_Slash, 0x6F},
};

constexpr std::array kKeys = {
    // Editing and control keys.
    KeyPair{Qt::Key_Backspace, 0x08},
    KeyPair{Qt::Key_Tab, 0x09},
    KeyPair{Qt::Key_Backtab, 0x09},
    KeyPair{Qt::Key_Clear, 0x0C},
    KeyPair{Qt::Key_Return, 0x0D},
    KeyPair{Qt::Key_Enter, 0x0D},
    KeyPair{Qt::Key_Pause, 0x13},
    KeyPair{Qt::Key_Escape, 0x1B},
    KeyPair{Qt::Key_Space, 0x20},
    KeyPair{Qt::Key_PageUp, 0x21},
    KeyPair{Qt::Key_PageDown, 0x22},
    KeyPair{Qt::Key_End, 0x23},
    KeyPair{Qt::Key_Home, 0x24},
    KeyPair{Qt::Key_Left, 0x25},
    KeyPair{Qt::Key_Up, 0x26},
    KeyPair{Qt::Key_Right, 0x27},
    KeyPair{Qt::Key_Down, 0x28},
    KeyPair{Qt::Key_Print, 0x2C},
    KeyPair{Qt::Key_SysReq, 0x2C},  // Print with Alt held
    KeyPair{Qt::Key_Insert, 0x2D},
    KeyPair{Qt::Key_Delete, 0x2E},
    KeyPair{Qt::Key_Menu, 0x5D},
    // Shifted digits of the US layout.
    KeyPair{Qt::Key_ParenRight, 0x30},
    KeyPair{Qt::Key_Exclam, 0x31},
    KeyPair{Qt::Key_At, 0x32},
    KeyPair{Qt::Key_NumberSign, 0x33},
    KeyPair{Qt::Key_Dollar, 0x34},
    KeyPair{Qt::Key_Percent, 0x35},
    KeyPair{Qt::Key_AsciiCircum, 0x36},
    KeyPair{Qt::Key_Ampersand, 0x37},
    KeyPair{Qt::Key_Asterisk, 0x38},
    KeyPair{Qt::Key_ParenLeft, 0x39},
    // Browser, media and launch keys.
    KeyPair{Qt::Key_Back, 0xA6},
    KeyPair{Qt::Key_Forward, 0xA7},
    KeyPair{Qt::Key_Refresh, 0xA8},
    KeyPair{Qt::Key_Stop, 0xA9},
    KeyPair{Qt::Key_Search, 0xAA},
    KeyPair{Qt::Key_Favorites, 0xAB},
    KeyPair{Qt::Key_HomePage, 0xAC},
    KeyPair{Qt::Key_VolumeMute, 0xAD},
    KeyPair{Qt::Key_VolumeDown, 0xAE},
    KeyPair{Qt::Key_VolumeUp, 0xAF},
    KeyPair{Qt::Key_MediaNext, 0xB0},
    KeyPair{Qt::Key_MediaPrevious, 0xB1},
    KeyPair{Qt::Key_MediaStop, 0xB2},
    KeyPair{Qt::Key_MediaPlay, 0xB3},
    KeyPair{Qt::Key_MediaTogglePlayPause, 0xB3},
    KeyPair{Qt::Key_LaunchMail, 0xB4},
    KeyPair{Qt::Key_LaunchMedia, 0xB5},
    KeyPair{Qt::Key_Launch0, 0xB6},
    KeyPair{Qt::Key_Launch1, 0xB7},
    // Punctuation by its US layout key, unshifted and shifted.
    KeyPair{Qt::Key_Semicolon, 0xBA},
    KeyPair{Qt::Key_Colon, 0xBA},
    KeyPair{Qt::Key_Equal, 0xBB},
    KeyPair{Qt::Key_Plus, 0xBB},
    KeyPair{Qt::Key_Comma, 0xBC},
    KeyPair{Qt::Key_Less, 0xBC},
    KeyPair{Qt::Key_Minus, 0xBD},
    KeyPair{Qt::Key_Underscore, 0xBD},
    KeyPair{Qt::Key_Period, 0xBE},
    KeyPair{Qt::Key_Greater, 0xBE},
    KeyPair{Qt::Key_Slash, 0xBF},
    KeyPair{Qt::Key_Question, 0xBF},
    KeyPair{Qt::Key_QuoteLeft, 0xC0},
    KeyPair{Qt::Key_AsciiTilde, 0xC0},
    KeyPair{Qt::Key_BracketLeft, 0xDB},
    KeyPair{Qt::Key_BraceLeft, 0xDB},
    KeyPair{Qt::Key_Backslash, 0xDC},
    KeyPair{Qt::Key_Bar, 0xDC},
    KeyPair{Qt::Key_BracketRight, 0xDD},
    KeyPair{Qt::Key_BraceRight, 0xDD},
    KeyPair{Qt::Key_Apostrophe, 0xDE},
    KeyPair{Qt::Key_QuoteDbl, 0xDE},
};

template <std::size_t Runs, std::size_t Pairs>
std::uint8_t LookUp(int key, const std::array<KeyRun, Runs>& runs,
                    const std::array<KeyPair, Pairs>& pairs) {
  for (const KeyRun& run : runs) {
    if (key >= run.first && key <= run.last) {
      return static_cast<std::uint8_t>(run.virtualKey + (key - run.first));
    }
  }
  const auto pair =
      std::find_if(pairs.begin(), pairs.end(), [key](const KeyPair& p) { return p.key == key; });
  return pair == pairs.end() ? 0 : pair->virtualKey;
}

}  // namespace

std::uint8_t QtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (const std::uint8_t padKey = LookUp(key, kKeypadRuns, kKeypadKeys); padKey != 0) {
      return padKey;
    }
  }
  return LookUp(key, kRuns, kKeys);
}

}  // namespace textmantle
