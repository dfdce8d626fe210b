/*
 * Converts hotkey values to text and back, using the names the keyboard layouts give their keys.
 * Construction names the modifiers after the active layout before loading the reference layout,
 * which supplies English key names later. Parsing cuts a text into tokens, reads the leading ones
 * as modifiers, and finds most keys by producing the name of one key after another and comparing.
 * Both directions therefore depend on the same naming code, and a change to a key's name also
 * changes which texts parse.
 */
#include "hotkeys/HotKeyText.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

#include "text/EightBitText.h"

namespace textmantle {

namespace {

constexpr std::string_view kReferenceLayoutName = "00000409";
// Room the system is given for the user's layouts and for a key name.
constexpr std::size_t kLayoutListRoom = 100;
// Counts the closing NUL, so a key name keeps at most 255 characters.
constexpr std::size_t kKeyNameRoom = 256;
constexpr std::uint32_t kExtendedKeyFlag = 1u << 24;

// System flag and value bit of each modifier.
struct ModifierBit {
  std::uint16_t flag;
  std::uint32_t bit;
};
// Shared by SplitHotKey and MakeHotKey, which keeps the two conversions in step.
constexpr ModifierBit kModifierBits[] = {
    {kModAlt, kHotKeyAlt},
    {kModControl, kHotKeyCtrl},
    {kModShift, kHotKeyShift},
    {kModWin, kHotKeyWin},
};

// Lower case for comparisons that ignore case: ASCII, and the letters of the Latin, Greek and
// Cyrillic code pages (Latin-1, Latin Extended-A, basic Greek and Cyrillic).
char16_t FoldCase(char16_t c) {
  // 0xD7 is the multiplication sign, which has no lower case; adding 0x20 would turn it into the
  // division sign, 0xF7.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  if (c >= 0x100 && c <= 0x17F) {
    // These have no partner next to them, so the even and odd rule below would fold them into
    // unrelated letters.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (c == 0x178) return 0xFF;
    // Pairs start on an even code point, except between the two breaks.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // For example, 0x100 is even and becomes 0x101, while 0x139 lies in an odd range and becomes
    // 0x13A.
    const bool upper = oddUpper ? (c % 2 == 1) : (c % 2 == 0);
    return upper ? c + 1 : c;
  }
  if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (c == 0x490) return 0x491;
  return c;
}

bool IsBlank(char c) {
  // The cast keeps bytes from 0x80 up from counting as blanks where char is signed.
  return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trimmed(std::string_view token) {
  while (!token.empty() && IsBlank(token.front())) token.remove_prefix(1);
  while (!token.empty() && IsBlank(token.back())) token.remove_suffix(1);
  return token;
}

// The text cut at each "+" outside quotes; blanks, carriage returns and line feeds before a
// token are skipped, empty tokens dropped, and each token trimmed.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n')) ++at;
    const std::size_t start = at;
    char quote = 0;
    // A quote is closed only by its own kind, and an unclosed one takes in the rest of the text.
    // The quotes stay part of the token.
    for (; at < text.size() && (quote != 0 || text[at] != '+'); ++at) {
      if (quote == 0 && (text[at] == '"' || text[at] == '\'')) {
        quote = text[at];
      } else if (text[at] == quote) {
        quote = 0;
      }
    }
    if (at > start) tokens.push_back(Trimmed(text.substr(start, at - start)));
    ++at;  // past the "+"
  }
  return tokens;
}

}  // namespace

bool IsNamedExtended(std::uint8_t key) {
  return (key >= 33 && key <= 40) || key == 45 || key == 46;
}

// For example, 0x4031 gives kModControl and key 0x31, the "1" key.
HotKeyParts SplitHotKey(std::uint32_t value) {
  std::uint16_t modifiers = 0;
  for (const auto& modifier : kModifierBits) {
    if ((value & modifier.bit) != 0) modifiers |= modifier.flag;
  }
  return {modifiers, static_cast<std::uint16_t>(value & 0xFF)};
}

// The key is not masked, so a key above 0xFF can set bits that SplitHotKey reads as modifiers.
std::uint32_t MakeHotKey(std::uint16_t modifiers, std::uint16_t key) {
  std::uint32_t value = key;
  for (const auto& modifier : kModifierBits) {
    if ((modifiers & modifier.flag) != 0) value |= modifier.bit;
  }
  return value;
}

// --- Module start and end

HotKeyModule::HotKeyModule(Platform& platform)
    : HotKeyModule(platform.Keyboard(),
                   [&platform]() -> const CodePage& { return platform.LegacyCodePage(); }) {}

HotKeyModule::HotKeyModule(KeyboardService& keyboard, const CodePage& codePage)
    : HotKeyModule(keyboard, [&codePage]() -> const CodePage& { return codePage; }) {}

HotKeyModule::HotKeyModule(KeyboardService& keyboard, std::function<const CodePage&()> codePage)
    : keyboard_(keyboard), codePage_(std::move(codePage)) {
  // These calls need codePage_ set, but not referenceLayout_, since localized names use the active
  // layout. The virtual keys carry no modifier bits, so the text is the bare key name.
  localized_.shift = HotKeyText(kVkShift, true);
  localized_.ctrl = HotKeyText(kVkControl, true);
  localized_.alt = HotKeyText(kVkAlt, true);
  // The layout names no Win key; a layout that spells Alt in capitals gets "WIN" to match.
  const bool capitals =
      std::ranges::all_of(localized_.alt, [](char c) { return c >= 'A' && c <= 'Z'; });
  localized_.win = capitals ? "WIN" : "Win";

  // The list must be taken before the load, which adds the reference layout to it; afterwards it
  // could not show whether the user already had that layout.
  std::vector<KeyboardLayout> userLayouts = keyboard_.GetKeyboardLayoutList();
  if (userLayouts.size() > kLayoutListRoom) userLayouts.resize(kLayoutListRoom);
  referenceLayout_ = keyboard_.LoadKeyboardLayout(kReferenceLayoutName);
  loadedHere_ = std::ranges::find(userLayouts, referenceLayout_) == userLayouts.end();
}

HotKeyModule::~HotKeyModule() {
  if (loadedHere_) keyboard_.UnloadKeyboardLayout(referenceLayout_);
}

const HotKeyModule::ModifierNames& HotKeyModule::EnglishModifierNames() {
  static const ModifierNames names{"Shift", "Ctrl", "Alt", "Win"};
  return names;
}

// --- Text of a value

std::string HotKeyModule::KeyName(std::uint8_t key, bool extended, bool localized) const {
  const unsigned scanCode =
      localized
          ? keyboard_.MapVirtualKey(key, KeyMapping::kVirtualKeyToScanCode)
          : keyboard_.MapVirtualKeyEx(key, KeyMapping::kVirtualKeyToScanCode, referenceLayout_);
  // The system expects the scan code from bit 16 up and the extended flag in bit 24, as in a key
  // message. Delete with scan code 0x53 gives 0x1530000; without the flag the name would be that
  // of the numeric keypad key sharing the code.
  std::uint32_t param = static_cast<std::uint32_t>(scanCode) << 16;
  if (extended) param |= kExtendedKeyFlag;

  std::string name;
  if (param != 0) {
    if (localized) {
      name = keyboard_.GetKeyNameText(param);
    } else {
      // GetKeyNameText takes no layout and uses the active one, so the reference layout is
      // activated just for the call. Leaving between the two activations would keep the user on
      // the wrong layout.
      const KeyboardLayout current = keyboard_.GetKeyboardLayout();
      const bool switched = current != referenceLayout_;
      if (switched) keyboard_.ActivateKeyboardLayout(referenceLayout_);
      name = keyboard_.GetKeyNameText(param);
      if (switched) keyboard_.ActivateKeyboardLayout(current);
    }
    // What a buffer of kKeyNameRoom characters would hold, up to its first NUL.
    name.resize(std::min({name.find('\0'), name.size(), kKeyNameRoom - 1}));
  }

  // The length is taken after decoding, so it counts characters rather than bytes. Key 173 without
  // a longer name takes entry 173 - 166 = 7, "Volume Mute", in either flavour.
  const bool shortName = FromEightBit(name, codePage_()).size() <= 1;
  if (shortName && key >= kFirstMediaKey && key <= kLastMediaKey) {
    name = kMediaKeyNames[key - kFirstMediaKey];
  }
  return name;
}

std::string HotKeyModule::ModifierPrefix(std::uint32_t value, bool localized) const {
  const ModifierNames& names = localized ? localized_ : EnglishModifierNames();
  std::string prefix;
  // This list fixes the order in the text, whatever the order of the bits: 0x6031 starts with
  // "Ctrl+Shift+". Parsing accepts any order.
  for (const auto& [bit, name] :
       {std::pair{kHotKeyCtrl, &names.ctrl}, std::pair{kHotKeyShift, &names.shift},
        std::pair{kHotKeyAlt, &names.alt}, std::pair{kHotKeyWin, &names.win}}) {
    if ((value & bit) != 0) prefix += *name + "+";
  }
  return prefix;
}

std::string HotKeyModule::HotKeyText(std::uint32_t value, bool localized) const {
  const auto key = static_cast<std::uint8_t>(value & 0xFF);
  return ModifierPrefix(value, localized) + KeyName(key, IsNamedExtended(key), localized);
}

// --- Value of a text

std::u16string HotKeyModule::CaseFolded(std::string_view text) const {
  std::u16string folded = FromEightBit(text, codePage_());
  std::ranges::transform(folded, folded.begin(), FoldCase);
  return folded;
}

// Returns 0 when no name matches, which ParseHotKeyText takes as a reason to reject the whole
// text.
std::uint16_t HotKeyModule::ModifierFlag(std::string_view token) const {
  const ModifierNames& english = EnglishModifierNames();
  const std::u16string folded = CaseFolded(token);
  for (const auto& [flag, englishName, localizedName] :
       {std::tuple{kModShift, &english.shift, &localized_.shift},
        std::tuple{kModControl, &english.ctrl, &localized_.ctrl},
        std::tuple{kModAlt, &english.alt, &localized_.alt},
        std::tuple{kModWin, &english.win, &localized_.win}}) {
    if (folded == CaseFolded(*englishName) || folded == CaseFolded(*localizedName)) {
      return static_cast<std::uint16_t>(flag);
    }
  }
  return 0;
}

// Keeps a lone "Ctrl" from being looked up as a key, where it would match the modifier key's own
// name.
bool HotKeyModule::IsModifierName(std::string_view token) const {
  const ModifierNames& english = EnglishModifierNames();
  for (const std::string* name :
       {&english.ctrl, &english.alt, &english.shift, &english.win, &localized_.ctrl,
        &localized_.alt, &localized_.shift, &localized_.win}) {
    if (token == *name) return true;
  }
  return false;
}

// Values up to 255 have no modifier bits, so HotKeyText yields just the key name. The lowest key
// wins when several share a name. A miss names all 248 keys, and each English name may switch the
// layout twice.
std::uint16_t HotKeyModule::LookUpKey(std::string_view token, bool localized) const {
  const std::u16string folded = CaseFolded(token);
  for (unsigned key = 8; key <= 255; ++key) {
    if (CaseFolded(HotKeyText(key, localized)) == folded) return static_cast<std::uint16_t>(key);
  }
  return 0;
}

std::uint32_t HotKeyModule::ParseHotKeyText(std::string_view text, bool localized) const {
  const std::vector<std::string_view> tokens = Tokens(text);
  if (tokens.empty()) return 0;

  // Every token but the last must name a modifier; a repeated one changes nothing.
  std::uint16_t modifiers = 0;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const std::uint16_t flag = ModifierFlag(tokens[i]);
    // One unknown token rejects everything: "Ctrl+Foo+A" clears the Ctrl already found, and the
    // test after the loop returns 0.
    if (flag == 0) {
      modifiers = 0;
      break;
    }
    modifiers |= flag;
  }
  // A single token such as "A" needs no modifier and goes on.
  if (modifiers == 0 && tokens.size() > 1) return 0;

  std::string_view keyToken = tokens.back();
  std::uint16_t key = 0;
  // Virtual keys of digits and letters equal their ASCII codes in upper case, so "a" becomes 0x41
  // without asking the layout. Other single characters depend on the layout and are looked up.
  if (keyToken.size() == 1) {
    char c = keyToken.front();
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool digitOrLetter = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    key = digitOrLetter ? static_cast<std::uint16_t>(c) : LookUpKey(std::string(1, c), localized);
  } else {
    // "Ctrl+Num +" arrives cut at its second "+".
    if (keyToken == "Num") keyToken = "Num +";
    // The modifier test of the last token counts case; the lookup does not.
    if (!IsModifierName(keyToken)) key = LookUpKey(keyToken, localized);
  }
  // Modifiers without a key make no hotkey. "Ctrl+Shift+1" ends here as 0x4000 | 0x2000 | 0x31 =
  // 0x6031.
  return key == 0 ? 0 : MakeHotKey(modifiers, key);
}

}  // namespace textmantle
