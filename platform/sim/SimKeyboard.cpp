// Keyboard layouts and key names from the tables of platform/layouts/KeyTables.h, synthesized and
// typed key events, the key state and the delivery of input.

#include <algorithm>
#include <stdexcept>

#include "platform/layouts/KeyTables.h"
#include "platform/sim/SimDesktopState.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle::sim {

namespace {

constexpr unsigned kKeyEventExtendedKey = 1;  // KEYEVENTF_EXTENDEDKEY

// Virtual keys of the modifiers, generic and left/right.
constexpr std::uint8_t kVkLeftWin = 0x5B;
constexpr std::uint8_t kVkRightWin = 0x5C;
constexpr std::uint8_t kVkLeftShift = 0xA0;
constexpr std::uint8_t kVkRightShift = 0xA1;
constexpr std::uint8_t kVkLeftControl = 0xA2;
constexpr std::uint8_t kVkRightControl = 0xA3;
constexpr std::uint8_t kVkLeftAlt = 0xA4;
constexpr std::uint8_t kVkRightAlt = 0xA5;

// The lParam of a key message: repeat count 1, scan code, extended flag, previous state and
// transition.
std::intptr_t KeyMessageLParam(const SimKeyEvent& event, bool wasDown, bool up) {
  // The first press of scan code 0x1E gives 0x001E0001; its release, with bits 30 and 31 set,
  // gives 0xC01E0001.
  std::uint32_t lParam = 1u | (std::uint32_t{event.scanCode} << 16);
  if ((event.flags & kKeyEventExtendedKey) != 0) lParam |= 1u << 24;
  if (wasDown) lParam |= 1u << 30;
  if (up) lParam |= 1u << 31;
  // The source is unsigned, so in a 64-bit build the upper half stays zero even when bit 31 is
  // set.
  return static_cast<std::intptr_t>(lParam);
}

}  // namespace

// --- Layouts

const KeyboardLayoutTable* SimDesktopState::LayoutTable(KeyboardLayout layout) const {
  // Zero stands for no layout, which is what activeLayout_ holds after the last layout is
  // unloaded.
  if (layout == 0) return nullptr;
  for (const KeyboardLayoutTable* table : loadedLayouts_) {
    if (table->handle == layout) return table;
  }
  // Windows maps through any valid layout handle, loaded or not.
  for (const KeyboardLayoutTable* table : {&UsEnglishLayout(), &GermanLayout()}) {
    if (table->handle == layout) return table;
  }
  return nullptr;
}

// Returns the handle without activating the layout, or 0 for a name without a table. Loading twice
// keeps a single entry, so one unload removes it.
KeyboardLayout SimDesktopState::LoadKeyboardLayout(std::string_view name) {
  const KeyboardLayoutTable* table = FindLayoutTable(name);
  if (table == nullptr) return 0;
  if (std::find(loadedLayouts_.begin(), loadedLayouts_.end(), table) == loadedLayouts_.end()) {
    loadedLayouts_.push_back(table);
  }
  return table->handle;
}

bool SimDesktopState::UnloadKeyboardLayout(KeyboardLayout layout) {
  auto found = std::find_if(loadedLayouts_.begin(), loadedLayouts_.end(),
                            [layout](const auto* table) { return table->handle == layout; });
  if (found == loadedLayouts_.end()) return false;
  loadedLayouts_.erase(found);
  // The active layout must be a loaded one, so the layout loaded earliest among the rest takes
  // over, or none if the list is empty.
  if (activeLayout_ == layout) {
    activeLayout_ = loadedLayouts_.empty() ? 0 : loadedLayouts_.front()->handle;
  }
  return true;
}

// The handles come in the order of loading.
std::vector<KeyboardLayout> SimDesktopState::LoadedLayouts() const {
  std::vector<KeyboardLayout> handles;
  for (const KeyboardLayoutTable* table : loadedLayouts_) handles.push_back(table->handle);
  return handles;
}

// Accepts loaded layouts only and returns the one active before. The result is also 0 when no
// layout was active before the call.
KeyboardLayout SimDesktopState::ActivateKeyboardLayout(KeyboardLayout layout) {
  const bool loaded = std::any_of(loadedLayouts_.begin(), loadedLayouts_.end(),
                                  [layout](const auto* table) { return table->handle == layout; });
  if (!loaded) return 0;
  const KeyboardLayout previous = activeLayout_;
  activeLayout_ = layout;
  return previous;
}

// Loads the layout if necessary before activating it. An unknown name throws here, where
// LoadKeyboardLayout answers 0.
void SimDesktopState::SetActiveLayout(std::string_view name) {
  const KeyboardLayout layout = LoadKeyboardLayout(name);
  if (layout == 0) {
    throw std::invalid_argument("SetActiveLayout: no keyboard layout table named " +
                                std::string(name));
  }
  activeLayout_ = layout;
}

// --- Mapping and names

unsigned SimDesktopState::MapVirtualKeyEx(unsigned code, KeyMapping mapping,
                                          KeyboardLayout layout) const {
  const KeyboardLayoutTable* table = LayoutTable(layout);
  // Without this check the cast below would cut the code to its low byte, and 0x141 would be
  // looked up as 0x41.
  if (table == nullptr || code > 0xFF) return 0;
  const auto byte = static_cast<std::uint8_t>(code);
  if (mapping == KeyMapping::kVirtualKeyToScanCode) {
    const KeyRow* row = FindKeyByVirtualKey(*table, byte);
    return row == nullptr ? 0 : row->scanCode;
  }
  // A scan code alone cannot tell an extended key from the plain key that shares it, so the lookup
  // asks for the plain one.
  const KeyRow* row = FindKeyByScanCode(*table, byte, false);
  return row == nullptr ? 0 : row->virtualKey;
}

// Reads the key from the bits KeyMessageLParam fills: the scan code in bits 16 to 23, the extended
// flag in bit 24. For 0x01480000 that is the extended key with scan code 0x48. An unknown or
// nameless key gives an empty string.
std::string SimDesktopState::GetKeyNameText(std::uint32_t lParam) const {
  const KeyboardLayoutTable* table = LayoutTable(activeLayout_);
  if (table == nullptr) return {};
  const auto scanCode = static_cast<std::uint8_t>((lParam >> 16) & 0xFF);
  const bool extended = ((lParam >> 24) & 1) != 0;
  const KeyRow* row = FindKeyByScanCode(*table, scanCode, extended);
  if (row == nullptr || row->name.empty()) return {};
  // The tables hold UTF-8, while callers expect the name in the legacy code page.
  return ToEightBit(Utf8ToUtf16(row->name), codePage_);
}

// The low byte of the result is the virtual key, the high byte the shift state: 'a' gives 0x0041
// and 'A' gives 0x0141. The active layout plays no part; characters other than ASCII letters,
// digits and the space give -1.
std::int16_t SimDesktopState::VkKeyScan(char character) const {
  if (character >= 'a' && character <= 'z') return static_cast<std::int16_t>(character - 'a' + 'A');
  if (character >= 'A' && character <= 'Z') return static_cast<std::int16_t>(0x0100 | character);
  if ((character >= '0' && character <= '9') || character == ' ') return character;
  return -1;
}

// --- Input

void SimDesktopState::SendKeyEvent(ProcessId caller, std::uint8_t virtualKey, std::uint8_t scanCode,
                                   unsigned flags) {
  const SimKeyEvent event{caller, virtualKey, scanCode, flags};
  sentKeyEvents_.push_back(event);
  QueueInput(event);
}

// Queues the presses in the given order and the releases in reverse. Control and C become Control
// down, C down, C up, Control up, so the modifier is still held when C arrives. The events carry 0
// where SendKeyEvent puts the calling process.
void SimDesktopState::UserPressKeys(const std::vector<std::uint8_t>& virtualKeys) {
  // The scan codes come from the layout active now, not from the one active at delivery; a key
  // without a row gets 0.
  auto scanCode = [this](std::uint8_t virtualKey) {
    return static_cast<std::uint8_t>(
        MapVirtualKeyEx(virtualKey, KeyMapping::kVirtualKeyToScanCode, activeLayout_));
  };
  for (std::uint8_t virtualKey : virtualKeys) {
    QueueInput(SimKeyEvent{0, virtualKey, scanCode(virtualKey), 0});
  }
  for (auto key = virtualKeys.rbegin(); key != virtualKeys.rend(); ++key) {
    QueueInput(SimKeyEvent{0, *key, scanCode(*key), kKeyEventKeyUp});
  }
}

bool SimDesktopState::IsKeyDown(std::uint8_t virtualKey) const {
  // A generic modifier is down when either side is; the generic key counts as the left one.
  switch (virtualKey) {
    case kVkShift:
      return keyDown_[kVkShift] || keyDown_[kVkLeftShift] || keyDown_[kVkRightShift];
    case kVkControl:
      return keyDown_[kVkControl] || keyDown_[kVkLeftControl] || keyDown_[kVkRightControl];
    case kVkAlt:
      return keyDown_[kVkAlt] || keyDown_[kVkLeftAlt] || keyDown_[kVkRightAlt];
    case kVkLeftShift:
      return keyDown_[kVkLeftShift] || keyDown_[kVkShift];
    case kVkLeftControl:
      return keyDown_[kVkLeftControl] || keyDown_[kVkControl];
    case kVkLeftAlt:
      return keyDown_[kVkLeftAlt] || keyDown_[kVkAlt];
    default:
      // Right-hand modifiers end up here and report their own state alone.
      return keyDown_[virtualKey];
  }
}

// Builds the modifier bits from the raw key state. The key in except is left out, so a modifier
// that repeats while held does not count as its own modifier.
unsigned SimDesktopState::HeldModifiers(std::uint8_t except) const {
  auto held = [&](std::initializer_list<std::uint8_t> keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](std::uint8_t key) { return key != except && keyDown_[key]; });
  };
  unsigned modifiers = 0;
  if (held({kVkAlt, kVkLeftAlt, kVkRightAlt})) modifiers |= kModAlt;
  if (held({kVkControl, kVkLeftControl, kVkRightControl})) modifiers |= kModControl;
  if (held({kVkShift, kVkLeftShift, kVkRightShift})) modifiers |= kModShift;
  if (held({kVkLeftWin, kVkRightWin})) modifiers |= kModWin;
  return modifiers;
}

// Turns one queued event into key state and a message. The state changes before the message goes
// out, so a handler that calls IsKeyDown sees the key as it is after the event.
void SimDesktopState::DeliverInput(const SimKeyEvent& event) {
  const std::uint8_t virtualKey = event.virtualKey;
  // Read before the state changes; this is what tells a first press from a repeat in lParam.
  const bool wasDown = keyDown_[virtualKey];
  if ((event.flags & kKeyEventKeyUp) != 0) {
    keyDown_[virtualKey] = false;
    // A release goes to the foreground window even when its press was taken by a hotkey.
    SendMessage(ForegroundWindow(),
                Message{MessageId::kKeyUp, virtualKey, KeyMessageLParam(event, wasDown, true)});
    return;
  }
  const unsigned modifiers = HeldModifiers(virtualKey);
  keyDown_[virtualKey] = true;
  // A hotkey press never reaches the foreground window, yet the key counts as down until its
  // release. The message is posted, so it waits behind whatever is already queued.
  if (const auto hotKey = MatchHotKey(modifiers, virtualKey)) {
    PostMessage(hotKey->window,
                Message{MessageId::kHotKey, static_cast<std::uintptr_t>(hotKey->id),
                        static_cast<std::intptr_t>(modifiers | (unsigned{virtualKey} << 16))});
    return;
  }
  SendMessage(ForegroundWindow(),
              Message{MessageId::kKeyDown, virtualKey, KeyMessageLParam(event, wasDown, false)});
}

}  // namespace textmantle::sim
