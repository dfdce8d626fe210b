#pragma once

// Hotkey values, their text as the user sees it and the settings store it ("Ctrl+1"), and
// their system modifier flags.
//
// A hotkey value is 32 bits: the virtual key in bits 0-7 and the modifier bits below; bits
// 8-12 and 17-31 are ignored wherever a value is split or named. Its low 16 bits are the
// shortcut value of a hotkey field; 0 is no hotkey.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/KeyboardService.h"
#include "platform/Platform.h"
#include "platform/SystemTypes.h"
#include "text/CodePage.h"

namespace textmantle {

inline constexpr std::uint32_t kHotKeyShift = 0x2000;
inline constexpr std::uint32_t kHotKeyCtrl = 0x4000;
inline constexpr std::uint32_t kHotKeyAlt = 0x8000;
inline constexpr std::uint32_t kHotKeyWin = 0x10000;

struct HotKeyParts {
  std::uint16_t modifiers;  // system modifier flags: kModAlt, kModControl, kModShift, kModWin
  std::uint16_t key;        // the virtual key, bits 0-7 of the value
  bool operator==(const HotKeyParts&) const = default;
};

// The keys named with the extended-key flag: Page Up, Page Down, End, Home, the arrows,
// Insert and Delete. No other key is.
bool IsNamedExtended(std::uint8_t key);

// The system modifier flags and virtual key to register a value with.
HotKeyParts SplitHotKey(std::uint32_t value);
// The inverse: the value of a key (all 16 bits kept) with system modifier flags; flags other
// than the four are ignored.
std::uint32_t MakeHotKey(std::uint16_t modifiers, std::uint16_t key);

// The names of the media keys 166 (0xA6) to 183 (0xB7), in key order, for when the layout
// gives such a key no name of more than one character.
inline constexpr std::uint8_t kFirstMediaKey = 0xA6;
inline constexpr std::uint8_t kLastMediaKey = 0xB7;
inline constexpr std::array<std::string_view, kLastMediaKey - kFirstMediaKey + 1> kMediaKeyNames = {
    "Browser Back",        "Browser Forward",    "Browser Refresh",    "Browser Stop",
    "Browser Search",      "Browser Favorites",  "Browser Start/Home", "Volume Mute",
    "Volume Down",         "Volume Up",          "Next Track",         "Previous Track",
    "Stop Media",          "Play/Pause Media",   "Start Mail",         "Select Media",
    "Start Application 1", "Start Application 2"};

// The conversion between hotkey values and their text, and the state it keeps for the life of
// the program: construction is the module start, destruction the module end. Created once,
// before the main window; the main window owns it.
//
// Texts are 8-bit, in the system code page. Key names come from the keyboard layout, in one of
// two flavours: localized (modifier names of the layout active at module start, key names of
// the layout active at the call), or English ("Ctrl", "Shift", "Alt", "Win" and the key names
// of the US English layout). Nothing here reports errors.
class HotKeyModule {
 public:
  struct ModifierNames {
    std::string shift;
    std::string ctrl;
    std::string alt;
    std::string win;
  };

  // Names the modifiers after the active layout, and loads the US English layout unless the
  // user has loaded it. Compares texts in the platform's legacy code page of the moment.
  explicit HotKeyModule(Platform& platform);
  // The same with a fixed code page, which must outlive the module.
  HotKeyModule(KeyboardService& keyboard, const CodePage& codePage);
  // Unloads the US English layout if the module start loaded it.
  ~HotKeyModule();
  HotKeyModule(const HotKeyModule&) = delete;
  HotKeyModule& operator=(const HotKeyModule&) = delete;

  // The modifier prefix ("Ctrl+Shift+Alt+Win+", in that order) followed by the key name.
  std::string HotKeyText(std::uint32_t value, bool localized) const;
  // The value a text names; 0 when it names none. Modifiers are accepted in English and in
  // the localized names, whatever localized says.
  std::uint32_t ParseHotKeyText(std::string_view text, bool localized) const;

  const ModifierNames& LocalizedModifierNames() const { return localized_; }
  static const ModifierNames& EnglishModifierNames();
  // The US English layout's handle, and whether the module start loaded it.
  KeyboardLayout ReferenceLayout() const { return referenceLayout_; }
  bool LoadedReferenceLayout() const { return loadedHere_; }

 private:
  HotKeyModule(KeyboardService& keyboard, std::function<const CodePage&()> codePage);

  std::string KeyName(std::uint8_t key, bool extended, bool localized) const;
  std::string ModifierPrefix(std::uint32_t value, bool localized) const;
  std::uint16_t ModifierFlag(std::string_view token) const;
  bool IsModifierName(std::string_view token) const;
  std::uint16_t LookUpKey(std::string_view token, bool localized) const;
  std::u16string CaseFolded(std::string_view text) const;

  KeyboardService& keyboard_;
  std::function<const CodePage&()> codePage_;
  ModifierNames localized_ = EnglishModifierNames();
  KeyboardLayout referenceLayout_ = 0;
  bool loadedHere_ = false;
};

}  // namespace textmantle
