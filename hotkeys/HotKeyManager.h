#pragma once

// System-wide hotkeys registered for a hidden window of their own, and the event their
// presses raise.

#include <cstdint>
#include <functional>
#include <vector>

#include "hotkeys/HotKeyText.h"
#include "platform/HotKeyService.h"
#include "platform/Platform.h"
#include "platform/SystemTypes.h"
#include "platform/WindowService.h"

namespace textmantle {

// One registration: the value given to AddKey and the id it is registered under.
struct HotKeyRegistration {
  std::uint32_t value;
  std::uint16_t id;
  bool operator==(const HotKeyRegistration&) const = default;
};

// A press of a registered hotkey: its value, and the id of the registration that fired.
using HotKeyPressedHandler = std::function<void(std::uint32_t value, std::uint16_t registrationId)>;

// Registers hotkeys, keeps the list of its registrations and raises OnHotKeyPressed when one
// of them is pressed, whichever application has the focus. A registration's id is the global
// atom of "HotKeyManagerHotKey" followed by the value in decimal; 0 stands for a refused
// registration. Failures are reported by results only. Lives on the GUI thread.
class HotKeyManager final {
 public:
  explicit HotKeyManager(Platform& platform);
  HotKeyManager(WindowService& windows, HotKeyService& hotKeys);
  // Releases every registration and destroys the window.
  ~HotKeyManager();
  HotKeyManager(const HotKeyManager&) = delete;
  HotKeyManager& operator=(const HotKeyManager&) = delete;

  // The id of the new registration; 0 when the system refuses it (the combination is taken,
  // by this manager or another program).
  std::uint16_t AddKey(std::uint32_t value);
  // Removes the registration of id and adds value; 0 when id is not in the list (nothing
  // changes then) or value is refused (the old registration is gone all the same).
  std::uint16_t ReplaceKey(std::uint16_t id, std::uint32_t value);
  // True when id is in the list and the system released its registration; the entry leaves
  // the list either way.
  bool RemoveKey(std::uint16_t id);
  void RemoveAllKeys();

  // Raised on the GUI thread, inside the window's message handling.
  HotKeyPressedHandler OnHotKeyPressed;

  WindowHandle Window() const { return window_; }
  const std::vector<HotKeyRegistration>& Entries() const { return entries_; }

 private:
  // The hidden window's message handler: raises OnHotKeyPressed for a press of a registered
  // value, then hands every message to the system's default handling, whose result it answers.
  std::intptr_t HandleWindowMessage(const Message& message);
  bool Release(const HotKeyRegistration& entry);

  WindowService& windows_;
  HotKeyService& hotKeys_;
  WindowHandle window_ = kNoWindow;
  std::vector<HotKeyRegistration> entries_;
};

}  // namespace textmantle
