// The text of hotkeys on the simulated desktop, under the US English and the German layout.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hotkeys/HotKeyText.h"
#include "platform/sim/SimDesktop.h"
#include "text/CodePage.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// The low half is the language identifier (0x0409 US English, 0x0407 German) and the high half the
// physical layout. The string names "00000409" and "00000407" used below select these same two
// layouts.
constexpr KeyboardLayout kUs = 0x04090409;
constexpr KeyboardLayout kGerman = 0x04070407;

// The 8-bit form (Windows-1252) of a UTF-8 literal.
std::string EightBit(std::string_view utf8) {
  // Localized texts come back in the 8-bit code page, so a UTF-8 expectation has to go through
  // UTF-16 first. "Ü" is the two bytes C3 9C in the literal and the single byte DC after this.
  return ToEightBit(Utf8ToUtf16(utf8), CodePage(1252));
}

sim::SimOptions Layouts(std::vector<std::string> names) {
  // Options not named here keep their defaults, so a test varies nothing but the loaded layouts.
  return {.loadedLayouts = std::move(names)};
}

// Parsing the text gives the value back.
constexpr std::uint32_t kSame = 0xFFFFFFFF;

// One key value with its expected text in each language. The low byte of the value is the virtual
// key and bits 13 to 16 are the modifiers. The two parsed fields are filled in where the text does
// not lead back to the value. For example 0xBF is written "/" under US English, but so is the pad
// key 0x6F, so parsing "/" gives 0x6F.
struct KeyCase {
  const char* name;
  std::uint32_t value;
  std::string_view us;      // English anywhere; localized under US English
  std::string_view german;  // localized under German, as UTF-8
  std::uint32_t usParsed = kSame;
  std::uint32_t germanParsed = kSame;
};

// Keys are named by their scan code without the extended-key flag, except the navigation
// block; a key whose name another key of lower virtual key shares parses to that key.
const KeyCase kKeyCases[] = {
    {"none", 0, "", "", 0, 0},
    {"letter", 'A', "A", "A"},
    {"Y", 'Y', "Y", "Y"},
    {"Z", 'Z', "Z", "Z"},
    {"digit 0", '0', "0", "0"},
    {"digit 9", '9', "9", "9"},
    {"F1", 0x70, "F1", "F1"},
    {"F12", 0x7B, "F12", "F12"},
    {"F13, nameless", 0x7C, "", "", 0, 0},
    {"F24, nameless", 0x87, "", "", 0, 0},
    {"pad 0", 0x60, "Num 0", "0 (ZEHNERTASTATUR)"},
    {"pad 5", 0x65, "Num 5", "5 (ZEHNERTASTATUR)"},
    {"pad 9", 0x69, "Num 9", "9 (ZEHNERTASTATUR)"},
    {"pad *", 0x6A, "Num *", "* (ZEHNERTASTATUR)"},
    {"pad + (German text cut at its +)", 0x6B, "Num +", "+ (ZEHNERTASTATUR)", kSame, 0},
    {"pad -", 0x6D, "Num -", "- (ZEHNERTASTATUR)"},
    {"pad decimal", 0x6E, "Num Del", "KOMMA (ZEHNERTASTATUR)"},
    {"pad / (as the main block's key)", 0x6F, "/", "-"},
    {"Page Up", 0x21, "Page Up", "BILD-NACH-OBEN"},
    {"Page Down", 0x22, "Page Down", "BILD-NACH-UNTEN"},
    {"End", 0x23, "End", "ENDE"},
    {"Home", 0x24, "Home", "POS1"},
    {"Left", 0x25, "Left", "NACH-LINKS"},
    {"Up", 0x26, "Up", "NACH-OBEN"},
    {"Right", 0x27, "Right", "NACH-RECHTS"},
    {"Down", 0x28, "Down", "NACH-UNTEN"},
    {"Insert", 0x2D, "Insert", "EINFG"},
    {"Delete", 0x2E, "Delete", "ENTF"},
    {"Backspace", 0x08, "Backspace", "RÜCKTASTE"},
    {"Tab", 0x09, "Tab", "TABULATOR"},
    {"Enter", 0x0D, "Enter", "EINGABE"},
    {"Esc", 0x1B, "Esc", "ESC"},
    {"Space", 0x20, "Space", "LEER"},
    {"Caps Lock", 0x14, "Caps Lock", "FESTSTELL"},
    {"Pause", 0x13, "Pause", "PAUSE"},
    {"Scroll Lock", 0x91, "Scroll Lock", "ROLLEN-FESTSTELL"},
    {"Print Screen", 0x2C, "Sys Req", "S-ABF"},
    {"Num Lock (as Pause)", 0x90, "Pause", "PAUSE", 0x13, 0x13},
    {"Shift key", 0x10, "Shift", "UMSCHALT", 0, 0},
    {"Ctrl key", 0x11, "Ctrl", "STRG", 0, 0},
    {"Alt key", 0x12, "Alt", "ALT", 0, 0},
    {"left Shift", 0xA0, "Shift", "UMSCHALT", 0, 0},
    {"right Shift", 0xA1, "Right Shift", "UMSCHALT RECHTS"},
    {"right Ctrl (as Ctrl)", 0xA3, "Ctrl", "STRG", 0, 0},
    {"right Alt (as Alt)", 0xA5, "Alt", "ALT", 0, 0},
    {"left Windows, nameless", 0x5B, "", "", 0, 0},
    {"Apps, nameless", 0x5D, "", "", 0, 0},
    {"OEM 1", 0xBA, ";", "Ü"},
    {"OEM plus (German + cuts)", 0xBB, "=", "+", kSame, 0},
    {"OEM comma", 0xBC, ",", ","},
    {"OEM minus", 0xBD, "-", "-", kSame, 0x6F},
    {"OEM period", 0xBE, ".", "."},
    {"OEM 2", 0xBF, "/", "#", 0x6F, kSame},
    {"OEM 3", 0xC0, "`", "Ö"},
    {"OEM 4", 0xDB, "[", "ß"},
    {"OEM 5", 0xDC, "\\", "ZIRKUMFLEX"},
    {"OEM 6", 0xDD, "]", "AKUT"},
    {"OEM 7", 0xDE, "'", "Ä"},
    {"OEM 102", 0xE2, "\\", "<", 0xDC, kSame},
    {"Volume Mute", 0xAD, "Volume Mute", "Volume Mute"},
    {"Browser Back", 0xA6, "Browser Back", "Browser Back"},
    {"Ctrl+1", 0x4031, "Ctrl+1", "STRG+1"},
    {"Shift+A", 0x2041, "Shift+A", "UMSCHALT+A"},
    {"Alt+A", 0x8041, "Alt+A", "ALT+A"},
    {"Win+A", 0x10041, "Win+A", "WIN+A"},
    {"prefix order", 0xE041, "Ctrl+Shift+Alt+A", "STRG+UMSCHALT+ALT+A"},
    {"bits 8-12 not shown", 0x0141, "A", "A", 0x41, 0x41},
    {"bits 17-31 not shown", 0x80004031, "Ctrl+1", "STRG+1", 0x4031, 0x4031},
    {"Ctrl+Home", 0x4024, "Ctrl+Home", "STRG+POS1"},
    {"Ctrl+pad +", 0x406B, "Ctrl+Num +", "STRG++ (ZEHNERTASTATUR)", kSame, 0},
    {"Ctrl+OEM plus", 0x40BB, "Ctrl+=", "STRG++", kSame, 0},
    {"Ctrl+quote", 0x40DE, "Ctrl+'", "STRG+Ä"},
    {"Ctrl+media", 0x40AD, "Ctrl+Volume Mute", "STRG+Volume Mute"},
    {"Ctrl+Shift key", 0x4010, "Ctrl+Shift", "STRG+UMSCHALT", 0, 0},
    {"Ctrl+Shift+nameless", 0x607C, "Ctrl+Shift+", "STRG+UMSCHALT+", 0, 0},
};

// Resolves the marker to the case's own value. OEM minus (0xBD) shows why an override is needed:
// under German it reads "-", and so does pad /, because that key is named by scan code 0x35
// without its extended flag. The lower virtual key, 0x6F, wins.
std::uint32_t Expected(std::uint32_t parsed, std::uint32_t value) {
  return parsed == kSame ? value : parsed;
}

// With US English active, the localized flavour has nothing different to say, so both flavours
// share one expected text and one expected parse result.
TEST(HotKeyTextTest, UsEnglishLayoutNamesKeysTheSameInBothFlavours) {
  sim::SimDesktop desktop;
  const HotKeyModule module(desktop.Program().Services());
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(module.HotKeyText(c.value, false), c.us);
    EXPECT_EQ(module.HotKeyText(c.value, true), c.us);
    EXPECT_EQ(module.ParseHotKeyText(c.us, false), Expected(c.usParsed, c.value));
    EXPECT_EQ(module.ParseHotKeyText(c.us, true), Expected(c.usParsed, c.value));
  }
}

// Runs the same table with German as the sole layout of the user. The localized half uses the
// German column, and the English half must still match the US column although that layout is not
// the active one.
TEST(HotKeyTextTest, GermanLayoutNamesKeysInGermanWhenLocalized) {
  sim::SimDesktop desktop(Layouts({"00000407"}));
  const HotKeyModule module(desktop.Program().Services());
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(module.HotKeyText(c.value, true), EightBit(c.german));
    // The parser gets the same Windows-1252 bytes that HotKeyText produced, so this is a true
    // round trip for names with umlauts such as "RÜCKTASTE".
    EXPECT_EQ(module.ParseHotKeyText(EightBit(c.german), true), Expected(c.germanParsed, c.value));
    // The English checks are repeated here because English names must not depend on the active
    // layout: 0x24 stays "Home" even though its localized name is now "POS1".
    EXPECT_EQ(module.HotKeyText(c.value, false), c.us);
    EXPECT_EQ(module.ParseHotKeyText(c.us, false), Expected(c.usParsed, c.value));
  }
}

// Builds the expected text independently of the module for all 16 modifier sets, with two keys,
// two flavours and two layouts, then parses the produced text back.
TEST(HotKeyTextTest, EveryModifierCombination) {
  struct Layout {
    std::string name;
    HotKeyModule::ModifierNames localized;
  };
  const Layout layouts[] = {{"00000409", {"Shift", "Ctrl", "Alt", "Win"}},
                            {"00000407", {"UMSCHALT", "STRG", "ALT", "WIN"}}};
  // "A" is named alike in both layouts, while key 0x24 changes from "Home" to "POS1", so the pair
  // covers a shared name and a translated one. Neither name belongs to a second key, which lets
  // the parse below demand the exact value.
  const std::pair<std::uint8_t, std::string_view> keys[] = {{'A', "A"}, {0x24, "Home"}};
  for (const Layout& layout : layouts) {
    sim::SimDesktop desktop(Layouts({layout.name}));
    const HotKeyModule module(desktop.Program().Services());
    EXPECT_EQ(module.LocalizedModifierNames().shift, layout.localized.shift);
    EXPECT_EQ(module.LocalizedModifierNames().ctrl, layout.localized.ctrl);
    EXPECT_EQ(module.LocalizedModifierNames().alt, layout.localized.alt);
    EXPECT_EQ(module.LocalizedModifierNames().win, layout.localized.win);
    for (bool localized : {false, true}) {
      // The English names are the same under either layout; the localized ones are those of the
      // layout being tested.
      const HotKeyModule::ModifierNames& names =
          localized ? layout.localized : HotKeyModule::EnglishModifierNames();
      for (std::uint32_t modifiers = 0; modifiers < 16; ++modifiers) {
        for (const auto& [key, englishName] : keys) {
          // The shift binds tighter than the "or", so the counter lands in bits 13 to 16: Shift
          // 0x2000, Ctrl 0x4000, Alt 0x8000, Win 0x10000. With a counter of 3 and key 'A' the
          // value is 0x6041, written "Ctrl+Shift+A".
          const std::uint32_t value = key | modifiers << 13;
          SCOPED_TRACE(layout.name + (localized ? " localized " : " English ") +
                       std::to_string(value));
          std::string expected;
          // Ctrl is written before Shift although its bit is the higher one. The order of these
          // four lines is the order of the prefixes in the text, so it must not be rearranged to
          // follow the bits.
          if ((value & kHotKeyCtrl) != 0) expected += names.ctrl + "+";
          if ((value & kHotKeyShift) != 0) expected += names.shift + "+";
          if ((value & kHotKeyAlt) != 0) expected += names.alt + "+";
          if ((value & kHotKeyWin) != 0) expected += names.win + "+";
          // German key names apply to the localized flavour alone; the English flavour under the
          // German layout still expects "Home".
          const bool german = localized && layout.name == "00000407";
          expected += german && key == 0x24 ? "POS1" : englishName;
          const std::string text = module.HotKeyText(value, localized);
          EXPECT_EQ(text, expected);
          EXPECT_EQ(module.ParseHotKeyText(text, localized), value);
        }
      }
    }
  }
}

// The layout tables hold no names for media keys, so their texts come from kMediaKeyNames and stay
// the same in both flavours and under both layouts.
TEST(HotKeyTextTest, MediaKeysAreNamedFromTheMediaTable) {
  for (const std::string layout : {"00000409", "00000407"}) {
    sim::SimDesktop desktop(Layouts({layout}));
    const HotKeyModule module(desktop.Program().Services());
    // Both ends are included, and the table is indexed by the distance from the first key: 0xAD
    // lies 7 after 0xA6 and is "Volume Mute".
    for (unsigned key = kFirstMediaKey; key <= kLastMediaKey; ++key) {
      SCOPED_TRACE(layout + " " + std::to_string(key));
      const std::string_view name = kMediaKeyNames[key - kFirstMediaKey];
      for (bool localized : {false, true}) {
        EXPECT_EQ(module.HotKeyText(key, localized), name);
        EXPECT_EQ(module.ParseHotKeyText(name, localized), key);
      }
    }
  }
}

// Covers spacing, letter case, repeats and broken texts, with results that must agree in both
// flavours under US English.
TEST(HotKeyTextTest, ParsesTexts) {
  struct Case {
    std::string_view text;
    std::uint32_t value;
  };
  // Empty tokens and repeated modifiers do no harm ("Ctrl++1" and "Ctrl+Ctrl+1" both give 0x4031),
  // but an unknown token voids the whole text ("Foo+A" gives 0), and so does a missing key. The
  // case of the last token can matter: "Shift+ctrl" gives 0x2011, which is Shift with key 0x11,
  // while "Shift+Ctrl" gives 0.
  const Case cases[] = {
      {"CTRL+1", 0x4031},
      {"ctrl + 1", 0x4031},
      {" Ctrl+1 ", 0x4031},
      {"Ctrl+Ctrl+1", 0x4031},
      {"\r\nCtrl+\t1\n", 0x4031},
      {"Ctrl++1", 0x4031},
      {"1", 0x31},
      {"a", 0x41},
      {"Foo+A", 0},
      {"Ctrl+Foo+A", 0},
      {"", 0},
      {"+", 0},
      {"  ", 0},
      {"Ctrl", 0},
      {"Ctrl+", 0},
      {"Ctrl+Shift", 0},
      {"Shift+ctrl", 0x2011},
      {"Shift+Ctrl", 0},
      {"Ctrl+Num +", 0x406B},
      {"Num", 0x6B},
      {"num", 0},
      {"Volume Mute", 0xAD},
      {"volume mute", 0xAD},
      {"Ctrl+Volume Mute", 0x40AD},
      {"Win+A", 0x10041},
      {"win+a", 0x10041},
      {"Alt+Shift+Ctrl+Win+A", 0x1E041},
      {"Ctrl+page up", 0x4021},
      {"Ctrl+F1", 0x4070},
      {"Ctrl+f1", 0x4070},
      {"Ctrl+;", 0x40BA},
      {"Ctrl+'", 0x40DE},
      {"Ctrl+'+'", 0},  // a quoted "+" does not cut: the key token is "'+'"
      {"Ctrl+\"A+B\"", 0},
      {"Ctrl+Foo", 0},
  };
  sim::SimDesktop desktop;
  const HotKeyModule module(desktop.Program().Services());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(module.ParseHotKeyText(c.text, false), c.value);
    EXPECT_EQ(module.ParseHotKeyText(c.text, true), c.value);
  }
}

// Both languages of modifier names are accepted, whatever the flavour; key names are those of
// the flavour.
TEST(HotKeyTextTest, ParsesGermanTexts) {
  // Two results per text, because the key name is looked up in the flavour's own language:
  // "Strg+POS1" parses as localized text alone, and "Strg+Home" as English text alone.
  struct Case {
    std::string_view text;  // UTF-8, given as Windows-1252
    std::uint32_t english;
    std::uint32_t localized;
  };
  // Modifier bits add up whatever the order or case: "umschalt+alt+win+a" is 0x2000 + 0x8000 +
  // 0x10000 + 0x41 = 0x1A041. Case is folded beyond ASCII too, since "Strg+ü" must find the key
  // named "Ü".
  const Case cases[] = {
      {"STRG+1", 0x4031, 0x4031},
      {"Strg+1", 0x4031, 0x4031},
      {"Ctrl+1", 0x4031, 0x4031},
      {"umschalt+alt+win+a", 0x1A041, 0x1A041},
      {"WIN+A", 0x10041, 0x10041},
      {"STRG", 0, 0},
      {"Shift+STRG", 0, 0},
      {"Shift+strg", 0, 0x2011},
      {"Strg+POS1", 0, 0x4024},
      {"Strg+Home", 0x4024, 0},
      {"Strg+ü", 0, 0x40BA},
      {"Strg+ä", 0, 0x40DE},
      {"Strg+Ä", 0, 0x40DE},
      {"umschalt+rücktaste", 0, 0x2008},
      {"UMSCHALT+RÜCKTASTE", 0, 0x2008},
      {"Strg+zirkumflex", 0, 0x40DC},
      {"Strg+ß", 0, 0x40DB},
      {"Strg+'", 0x40DE, 0},
      {"Ctrl+Num +", 0x406B, 0},
  };
  sim::SimDesktop desktop(Layouts({"00000407"}));
  const HotKeyModule module(desktop.Program().Services());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // "ü" arrives here as the single byte FC; the last check of the loop passes the two bytes C3
    // BC and expects the same key.
    EXPECT_EQ(module.ParseHotKeyText(EightBit(c.text), false), c.english);
    EXPECT_EQ(module.ParseHotKeyText(EightBit(c.text), true), c.localized);
    // The UTF-8 form reads the same.
    EXPECT_EQ(module.ParseHotKeyText(c.text, true), c.localized);
  }
}

// Shows which names are fixed when the module is built and which follow the active layout
// afterwards.
TEST(HotKeyTextTest, ModifierNamesStayThoseOfTheLayoutAtModuleStart) {
  sim::SimDesktop desktop;
  const HotKeyModule module(desktop.Program().Services());
  // The switch must come after the module is built. Done earlier, the module would start with the
  // German modifier names and the mixed texts below would not appear.
  desktop.SetActiveLayout("00000407");
  // The modifier is still the name taken at the start, while the key name is read from the layout
  // now active, so the text mixes both languages and must still parse back.
  EXPECT_EQ(module.HotKeyText(0x4024, true), "Ctrl+POS1");
  EXPECT_EQ(module.HotKeyText(0x4024, false), "Ctrl+Home");
  EXPECT_EQ(module.ParseHotKeyText("Ctrl+POS1", true), 0x4024u);
  // Written under another layout: its modifier names are not known.
  EXPECT_EQ(module.ParseHotKeyText("STRG+1", true), 0u);
  // The English flavour refuses it as well: "STRG" is neither an English name nor one of those
  // taken at the start.
  EXPECT_EQ(module.ParseHotKeyText("STRG+1", false), 0u);
}

TEST(HotKeyTextTest, EnglishNamesLeaveTheActiveLayoutAsItWas) {
  sim::SimDesktop desktop(Layouts({"00000407"}));
  // This is the keyboard service of the same program the module is given, so a layout change made
  // through the module would show here.
  KeyboardService& keyboard = desktop.Program().Services().Keyboard();
  const HotKeyModule module(desktop.Program().Services());
  // The layout is read again after writing and after parsing, so a call that left US English
  // active would be caught at that very step.
  EXPECT_EQ(keyboard.GetKeyboardLayout(), kGerman);
  EXPECT_EQ(module.HotKeyText(0x4024, false), "Ctrl+Home");
  EXPECT_EQ(keyboard.GetKeyboardLayout(), kGerman);
  EXPECT_EQ(module.ParseHotKeyText("Ctrl+Home", false), 0x4024u);
  EXPECT_EQ(keyboard.GetKeyboardLayout(), kGerman);
}

// Follows the list of loaded layouts before, during and after the life of a module. The lists are
// compared with their order, so a layout added anywhere but at the end would fail.
TEST(HotKeyTextTest, ModuleStartLoadsUsEnglishOnlyWhenTheUserHasNotLoadedIt) {
  struct Case {
    std::vector<std::string> userLayouts;
    std::vector<KeyboardLayout> before;
    bool loadedHere;
    std::vector<KeyboardLayout> during;
  };
  const Case cases[] = {
      {{"00000409"}, {kUs}, false, {kUs}},
      {{"00000407"}, {kGerman}, true, {kGerman, kUs}},
      {{"00000407", "00000409"}, {kGerman, kUs}, false, {kGerman, kUs}},
      {{"00000409", "00000407"}, {kUs, kGerman}, false, {kUs, kGerman}},
  };
  for (const Case& c : cases) {
    // The first layout alone would not tell the two German-first cases apart, so the trace also
    // gives the number of layouts.
    SCOPED_TRACE(c.userLayouts.front() + " first of " + std::to_string(c.userLayouts.size()));
    sim::SimDesktop desktop(Layouts(c.userLayouts));
    KeyboardService& keyboard = desktop.Program().Services().Keyboard();
    const KeyboardLayout active = keyboard.GetKeyboardLayout();
    // Stops here if the desktop did not start as described, since the later comparisons would then
    // mean nothing.
    ASSERT_EQ(desktop.LoadedLayouts(), c.before);
    {
      // The inner block ends the module's life before the last checks. For a user with German
      // alone, the list goes from German to German and US English, and back to German when the
      // module is destroyed.
      const HotKeyModule module(desktop.Program().Services());
      EXPECT_EQ(module.ReferenceLayout(), kUs);
      EXPECT_EQ(module.LoadedReferenceLayout(), c.loadedHere);
      EXPECT_EQ(desktop.LoadedLayouts(), c.during);
      EXPECT_EQ(keyboard.GetKeyboardLayout(), active);
    }
    // A layout the user had loaded must survive the module: with both layouts loaded at the start,
    // both are still there.
    EXPECT_EQ(desktop.LoadedLayouts(), c.before);
    EXPECT_EQ(keyboard.GetKeyboardLayout(), active);
  }
}

}  // namespace
}  // namespace textmantle
