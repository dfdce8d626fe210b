/*
 * Builds a fixed US English keymap, keeps its text form, and tracks the modifiers that sent keys
 * produce. Callers speak in evdev codes, and the offset to xkbcommon's keycodes is added and
 * removed here.
 */
#include "platform/wayland/VirtualKeymap.h"

#include <stdexcept>

namespace textmantle {
namespace {

// xkbcommon numbers keys as the evdev codes plus 8, after X11.
constexpr std::uint32_t kEvdevOffset = 8;

}  // namespace

// The flag makes xkbcommon ignore the XKB_DEFAULT variables of the user's environment, which could
// otherwise alter the keymap.
VirtualKeymap::VirtualKeymap() : context_(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
  if (!context_) throw std::runtime_error("xkbcommon has no context");
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap_) throw std::runtime_error("xkbcommon cannot build the US English keymap");
  state_.reset(xkb_state_new(keymap_.get()));
  // xkbcommon allocates this string for the caller, so it is copied and then freed.
  char* text = xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
  text_ = text;
  free(text);
}

// Searches the first level of the first layout and returns the lowest matching key. For the keysym
// of "a", keycode 38 matches and gives 30; "A" needs Shift and gives nullopt.
std::optional<std::uint32_t> VirtualKeymap::EvdevCodeOf(xkb_keysym_t keysym) const {
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap_.get());
  for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap_.get()); keycode <= last; ++keycode) {
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap_.get(), keycode, 0, 0, &symbols);
    if (count == 1 && symbols[0] == keysym && keycode >= kEvdevOffset) {
      return keycode - kEvdevOffset;
    }
  }
  return std::nullopt;
}

// Each press needs its release reported too, or a held modifier stays in the state and in every
// later result.
VirtualKeymap::Modifiers VirtualKeymap::Update(std::uint32_t evdevCode, bool down) {
  xkb_state_update_key(state_.get(), evdevCode + kEvdevOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
  return Modifiers{
      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
      xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
      xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE),
  };
}

std::uint32_t VirtualKeymap::ModifierMask(const char* name) const {
  const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), name);
  // Index 2 gives mask 4; a name the keymap lacks gives 0.
  return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

}  // namespace textmantle
