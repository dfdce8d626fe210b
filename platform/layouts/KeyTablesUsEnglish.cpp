// The US English layout, "00000409".

#include "platform/layouts/KeyTables.h"

namespace textmantle {

namespace {

// One row per virtual key the layout maps, in virtual-key order: Windows set-1 scan codes,
// and the names that GetKeyNameText gives, which follow the layout's key name tables (by scan
// code and extended flag), or else the upper-case character the key types.
//
// - The scan code is the one that MapVirtualKey answers. Print Screen (VK_SNAPSHOT) maps to
//   0x54, its Sys Req form, since the layout's main scan table lists it before the extended one.
// - Num Lock is the extended 0x45; the plain 0x45 is Pause. The navigation block is extended
//   and shares its scan codes 0x47-0x53 with the plain keys of the numeric pad.
// - The key name table lists F13-F24 under scan codes 0x7C-0x87, which no key of the layout
//   sends: the real scan codes of F13-F24 (0x64-0x6E, 0x76) have no name.
// - The media keys have no name either.
constexpr KeyRow kKeys[] = {
    {0x08, false, 0x0E, "Backspace"},
    {0x09, false, 0x0F, "Tab"},
    {0x0D, false, 0x1C, "Enter"},
    {0x10, false, 0x2A, "Shift"},
    {0x11, false, 0x1D, "Ctrl"},
    {0x12, false, 0x38, "Alt"},
    {0x13, false, 0x45, "Pause"},
    {0x14, false, 0x3A, "Caps Lock"},
    {0x1B, false, 0x01, "Esc"},
    {0x20, false, 0x39, "Space"},
    {0x21, true, 0x49, "Page Up"},
    {0x22, true, 0x51, "Page Down"},
    {0x23, true, 0x4F, "End"},
    {0x24, true, 0x47, "Home"},
    {0x25, true, 0x4B, "Left"},
    {0x26, true, 0x48, "Up"},
    {0x27, true, 0x4D, "Right"},
    {0x28, true, 0x50, "Down"},
    {0x2C, false, 0x54, "Sys Req"},
    {0x2D, true, 0x52, "Insert"},
    {0x2E, true, 0x53, "Delete"},
    {0x30, false, 0x0B, "0"},
    {0x31, false, 0x02, "1"},
    {0x32, false, 0x03, "2"},
    {0x33, false, 0x04, "3"},
    {0x34, false, 0x05, "4"},
    {0x35, false, 0x06, "5"},
    {0x36, false, 0x07, "6"},
    {0x37, false, 0x08, "7"},
    {0x38, false, 0x09, "8"},
    {0x39, false, 0x0A, "9"},
    {0x41, false, 0x1E, "A"},
    {0x42, false, 0x30, "B"},
    {0x43, false, 0x2E, "C"},
    {0x44, false, 0x20, "D"},
    {0x45, false, 0x12, "E"},
    {0x46, false, 0x21, "F"},
    {0x47, false, 0x22, "G"},
    {0x48, false, 0x23, "H"},
    {0x49, false, 0x17, "I"},
    {0x4A, false, 0x24, "J"},
    {0x4B, false, 0x25, "K"},
    {0x4C, false, 0x26, "L"},
    {0x4D, false, 0x32, "M"},
    {0x4E, false, 0x31, "N"},
    {0x4F, false, 0x18, "O"},
    {0x50, false, 0x19, "P"},
    {0x51, false, 0x10, "Q"},
    {0x52, false, 0x13, "R"},
    {0x53, false, 0x1F, "S"},
    {0x54, false, 0x14, "T"},
    {0x55, false, 0x16, "U"},
    {0x56, false, 0x2F, "V"},
    {0x57, false, 0x11, "W"},
    {0x58, false, 0x2D, "X"},
    {0x59, false, 0x15, "Y"},
    {0x5A, false, 0x2C, "Z"},
    {0x5B, true, 0x5B, "Left Windows"},
    {0x5C, true, 0x5C, "Right Windows"},
    {0x5D, true, 0x5D, "Application"},
    {0x60, false, 0x52, "Num 0"},
    {0x61, false, 0x4F, "Num 1"},
    {0x62, false, 0x50, "Num 2"},
    {0x63, false, 0x51, "Num 3"},
    {0x64, false, 0x4B, "Num 4"},
    {0x65, false, 0x4C, "Num 5"},
    {0x66, false, 0x4D, "Num 6"},
    {0x67, false, 0x47, "Num 7"},
    {0x68, false, 0x48, "Num 8"},
    {0x69, false, 0x49, "Num 9"},
    {0x6A, false, 0x37, "Num *"},
    {0x6B, false, 0x4E, "Num +"},
    {0x6D, false, 0x4A, "Num -"},
    {0x6E, false, 0x53, "Num Del"},
    {0x6F, true, 0x35, "Num /"},
    {0x70, false, 0x3B, "F1"},
    {0x71, false, 0x3C, "F2"},
    {0x72, false, 0x3D, "F3"},
    {0x73, false, 0x3E, "F4"},
    {0x74, false, 0x3F, "F5"},
    {0x75, false, 0x40, "F6"},
    {0x76, false, 0x41, "F7"},
    {0x77, false, 0x42, "F8"},
    {0x78, false, 0x43, "F9"},
    {0x79, false, 0x44, "F10"},
    {0x7A, false, 0x57, "F11"},
    {0x7B, false, 0x58, "F12"},
    {0x7C, false, 0x64, ""},  // F13
    {0x7D, false, 0x65, ""},  // F14
    {0x7E, false, 0x66, ""},  // F15
    {0x7F, false, 0x67, ""},  // F16
    {0x80, false, 0x68, ""},  // F17
    {0x81, false, 0x69, ""},  // F18
    {0x82, false, 0x6A, ""},  // F19
    {0x83, false, 0x6B, ""},  // F20
    {0x84, false, 0x6C, ""},  // F21
    {0x85, false, 0x6D, ""},  // F22
    {0x86, false, 0x6E, ""},  // F23
    {0x87, false, 0x76, ""},  // F24
    {0x90, true, 0x45, "Num Lock"},
    {0x91, false, 0x46, "Scroll Lock"},
    {0xA0, false, 0x2A, "Shift"},
    {0xA1, false, 0x36, "Right Shift"},
    {0xA2, false, 0x1D, "Ctrl"},
    {0xA3, true, 0x1D, "Right Ctrl"},
    {0xA4, false, 0x38, "Alt"},
    {0xA5, true, 0x38, "Right Alt"},
    {0xA6, true, 0x6A, ""},  // Browser Back
    {0xA7, true, 0x69, ""},  // Browser Forward
    {0xA8, true, 0x67, ""},  // Browser Refresh
    {0xA9, true, 0x68, ""},  // Browser Stop
    {0xAA, true, 0x65, ""},  // Browser Search
    {0xAB, true, 0x66, ""},  // Browser Favorites
    {0xAC, true, 0x32, ""},  // Browser Home
    {0xAD, true, 0x20, ""},  // Volume Mute
    {0xAE, true, 0x2E, ""},  // Volume Down
    {0xAF, true, 0x30, ""},  // Volume Up
    {0xB0, true, 0x19, ""},  // Next Track
    {0xB1, true, 0x10, ""},  // Previous Track
    {0xB2, true, 0x24, ""},  // Stop Media
    {0xB3, true, 0x22, ""},  // Play/Pause Media
    {0xB4, true, 0x6C, ""},  // Mail
    {0xB5, true, 0x6D, ""},  // Media Select
    {0xB6, true, 0x6B, ""},  // Application 1
    {0xB7, true, 0x21, ""},  // Application 2
    {0xBA, false, 0x27, ";"},
    {0xBB, false, 0x0D, "="},
    {0xBC, false, 0x33, ","},
    {0xBD, false, 0x0C, "-"},
    {0xBE, false, 0x34, "."},
    {0xBF, false, 0x35, "/"},
    {0xC0, false, 0x29, "`"},
    {0xDB, false, 0x1A, "["},
    {0xDC, false, 0x2B, "\\"},
    {0xDD, false, 0x1B, "]"},
    {0xDE, false, 0x28, "'"},
    {0xE2, false, 0x56, "\\"},  // the key beside the left Shift of 102-key keyboards
};

constexpr KeyboardLayoutTable kUsEnglish{"00000409", 0x04090409, kKeys};

}  // namespace

const KeyboardLayoutTable& UsEnglishLayout() {
  return kUsEnglish;
}

}  // namespace textmantle
