// The German layout, "00000407".

#include "platform/layouts/KeyTables.h"

namespace textmantle {

namespace {

// The names are UTF-8.
static_assert(std::string_view("Ü").size() == 2,
              "compile with UTF-8 as the execution character set");

// One row per virtual key the layout maps, in virtual-key order: Windows set-1 scan codes,
// and the names that GetKeyNameText gives, which follow the layout's key name tables (by scan
// code and extended flag; upper case, as the layout spells them), the names of its dead keys
// (the accent keys), or else the upper-case character the key types.
//
// It differs from the US English layout in its names, in Y and Z, which trade places, and in
// the virtual keys of the punctuation keys. Print Screen, Num Lock, the navigation block,
// F13-F24 and the media keys are as there (see KeyTablesUsEnglish.cpp).
constexpr KeyRow kKeys[] = {
    {0x08, false, 0x0E, "RÜCKTASTE"},
    {0x09, false, 0x0F, "TABULATOR"},
    {0x0D, false, 0x1C, "EINGABE"},
    {0x10, false, 0x2A, "UMSCHALT"},
    {0x11, false, 0x1D, "STRG"},
    {0x12, false, 0x38, "ALT"},
    {0x13, false, 0x45, "PAUSE"},
    {0x14, false, 0x3A, "FESTSTELL"},
    {0x1B, false, 0x01, "ESC"},
    {0x20, false, 0x39, "LEER"},
    {0x21, true, 0x49, "BILD-NACH-OBEN"},
    {0x22, true, 0x51, "BILD-NACH-UNTEN"},
    {0x23, true, 0x4F, "ENDE"},
    {0x24, true, 0x47, "POS1"},
    {0x25, true, 0x4B, "NACH-LINKS"},
    {0x26, true, 0x48, "NACH-OBEN"},
    {0x27, true, 0x4D, "NACH-RECHTS"},
    {0x28, true, 0x50, "NACH-UNTEN"},
    {0x2C, false, 0x54, "S-ABF"},
    {0x2D, true, 0x52, "EINFG"},
    {0x2E, true, 0x53, "ENTF"},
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
    {0x59, false, 0x2C, "Y"},
    {0x5A, false, 0x15, "Z"},
    {0x5B, true, 0x5B, "LINKE WINDOWS"},
    {0x5C, true, 0x5C, "RECHTE WINDOWS"},
    {0x5D, true, 0x5D, "ANWENDUNG"},
    {0x60, false, 0x52, "0 (ZEHNERTASTATUR)"},
    {0x61, false, 0x4F, "1 (ZEHNERTASTATUR)"},
    {0x62, false, 0x50, "2 (ZEHNERTASTATUR)"},
    {0x63, false, 0x51, "3 (ZEHNERTASTATUR)"},
    {0x64, false, 0x4B, "4 (ZEHNERTASTATUR)"},
    {0x65, false, 0x4C, "5 (ZEHNERTASTATUR)"},
    {0x66, false, 0x4D, "6 (ZEHNERTASTATUR)"},
    {0x67, false, 0x47, "7 (ZEHNERTASTATUR)"},
    {0x68, false, 0x48, "8 (ZEHNERTASTATUR)"},
    {0x69, false, 0x49, "9 (ZEHNERTASTATUR)"},
    {0x6A, false, 0x37, "* (ZEHNERTASTATUR)"},
    {0x6B, false, 0x4E, "+ (ZEHNERTASTATUR)"},
    {0x6D, false, 0x4A, "- (ZEHNERTASTATUR)"},
    {0x6E, false, 0x53, "KOMMA (ZEHNERTASTATUR)"},
    {0x6F, true, 0x35, "/ (ZEHNERTASTATUR)"},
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
    {0x90, true, 0x45, "NUM-FESTSTELL"},
    {0x91, false, 0x46, "ROLLEN-FESTSTELL"},
    {0xA0, false, 0x2A, "UMSCHALT"},
    {0xA1, false, 0x36, "UMSCHALT RECHTS"},
    {0xA2, false, 0x1D, "STRG"},
    {0xA3, true, 0x1D, "STRG-RECHTS"},
    {0xA4, false, 0x38, "ALT"},
    {0xA5, true, 0x38, "ALT GR"},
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
    {0xBA, false, 0x1A, "Ü"},
    {0xBB, false, 0x1B, "+"},
    {0xBC, false, 0x33, ","},
    {0xBD, false, 0x35, "-"},
    {0xBE, false, 0x34, "."},
    {0xBF, false, 0x2B, "#"},
    {0xC0, false, 0x27, "Ö"},
    {0xDB, false, 0x0C, "ß"},
    {0xDC, false, 0x29, "ZIRKUMFLEX"},  // dead key ^
    {0xDD, false, 0x0D, "AKUT"},        // dead key ´
    {0xDE, false, 0x28, "Ä"},
    {0xE2, false, 0x56, "<"},
};

constexpr KeyboardLayoutTable kGerman{"00000407", 0x04070407, kKeys};

}  // namespace

const KeyboardLayoutTable& GermanLayout() {
  return kGerman;
}

}  // namespace textmantle
