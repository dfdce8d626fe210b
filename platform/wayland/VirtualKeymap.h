#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace textmantle {

// The keymap of the program's virtual keyboard: its own, so that the keys it sends mean the
// same whatever layout the user types with, and the state those keys put it in.
class VirtualKeymap {
 public:
  struct Modifiers {
    std::uint32_t depressed = 0;
    std::uint32_t latched = 0;
    std::uint32_t locked = 0;
    std::uint32_t group = 0;
    bool operator==(const Modifiers&) const = default;
  };

  // The US English layout of the evdev rules; throws std::runtime_error when xkbcommon
  // cannot build it (no keyboard data installed).
  VirtualKeymap();

  // The keymap in the text format that wl_keyboard's XKB_V1 format names.
  const std::string& Text() const { return text_; }
  // The evdev code of the key that types keysym without a modifier; nullopt when none does.
  std::optional<std::uint32_t> EvdevCodeOf(xkb_keysym_t keysym) const;
  // Follows a key going down or up; the modifiers as they are after it.
  Modifiers Update(std::uint32_t evdevCode, bool down);
  // The mask of the modifier of this name (XKB_MOD_NAME_CTRL, ...).
  std::uint32_t ModifierMask(const char* name) const;

 private:
  struct XkbFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
  };

  std::unique_ptr<xkb_context, XkbFree> context_;
  std::unique_ptr<xkb_keymap, XkbFree> keymap_;
  std::unique_ptr<xkb_state, XkbFree> state_;
  std::string text_;
};

}  // namespace textmantle
