/*
 * Registers hotkey values with the system for one hidden window and turns that window's hotkey
 * messages back into values for the handler. A global atom named after the value serves as the
 * registration id, and the entry list pairs the two for removal, replacement and the check of
 * presses. The window must exist from construction until the last release, since both registering
 * and releasing pass its handle.
 */
#include "hotkeys/HotKeyManager.h"

#include <algorithm>
#include <string>

namespace textmantle {

namespace {

std::string AtomName(std::uint32_t value) {
  return "HotKeyManagerHotKey" + std::to_string(value);
}

}  // namespace

HotKeyManager::HotKeyManager(Platform& platform)
    : HotKeyManager(platform.Windows(), platform.HotKeys()) {}

HotKeyManager::HotKeyManager(WindowService& windows, HotKeyService& hotKeys)
    : windows_(windows), hotKeys_(hotKeys) {
  window_ = windows_.CreateHiddenWindow(
      [this](WindowHandle, const Message& message) { return HandleWindowMessage(message); });
}

HotKeyManager::~HotKeyManager() {
  // Runs while the window still exists, because each release names it.
  RemoveAllKeys();
  windows_.DestroyWindow(window_);
}

std::uint16_t HotKeyManager::AddKey(std::uint32_t value) {
  const HotKeyParts parts = SplitHotKey(value);
  const Atom id = hotKeys_.GlobalAddAtom(AtomName(value));
  if (!hotKeys_.RegisterHotKey(window_, id, parts.modifiers, parts.key)) {
    // Gives back the atom added above, as no entry will do so later.
    hotKeys_.GlobalDeleteAtom(id);
    return 0;
  }
  entries_.push_back({value, id});
  return id;
}

std::uint16_t HotKeyManager::ReplaceKey(std::uint16_t id, std::uint32_t value) {
  if (std::ranges::find(entries_, id, &HotKeyRegistration::id) == entries_.end()) return 0;
  // The old registration goes first, so the same value can be registered again.
  RemoveKey(id);
  return AddKey(value);
}

bool HotKeyManager::RemoveKey(std::uint16_t id) {
  const auto entry = std::ranges::find(entries_, id, &HotKeyRegistration::id);
  if (entry == entries_.end()) return false;
  const bool released = Release(*entry);
  // Erased only after the release, which reads the entry by reference.
  entries_.erase(entry);
  return released;
}

void HotKeyManager::RemoveAllKeys() {
  while (!entries_.empty()) {
    Release(entries_.back());
    entries_.pop_back();
  }
}

bool HotKeyManager::Release(const HotKeyRegistration& entry) {
  const bool released = hotKeys_.UnregisterHotKey(window_, entry.id);
  hotKeys_.GlobalDeleteAtom(entry.id);
  return released;
}

std::intptr_t HotKeyManager::HandleWindowMessage(const Message& message) {
  if (message.id == MessageId::kHotKey && OnHotKeyPressed) {
    // lParam: the system modifier flags in the low word, the virtual key in the high word.
    const auto lParam = static_cast<std::uint32_t>(message.lParam);
    // An lParam of 0x00410002 gives modifiers 0x0002 and key 0x0041.
    const std::uint32_t value = MakeHotKey(static_cast<std::uint16_t>(lParam & 0xFFFF),
                                           static_cast<std::uint16_t>(lParam >> 16));
    // A press whose value has left the list raises nothing.
    if (std::ranges::find(entries_, value, &HotKeyRegistration::value) != entries_.end()) {
      OnHotKeyPressed(value, static_cast<std::uint16_t>(message.wParam & 0xFFFF));
    }
  }
  return windows_.DefWindowProc(window_, message);
}

}  // namespace textmantle
