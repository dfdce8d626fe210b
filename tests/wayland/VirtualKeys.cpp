// wayland-virtual-keys COMBINATION...: presses key combinations ("ctrl+a", "shift+Home",
// "Return") on a virtual keyboard with the full US English keymap of xkbcommon, as a real
// keyboard has. wtype's keymap holds only the keys it types, and GTK takes no Ctrl shortcut
// from it; the tests select and copy with this instead. Independent of the program's own
// keyboard code.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "virtual-keyboard-unstable-v1-client.h"

namespace {

// XKB keycodes are evdev codes plus 8. The Wayland protocol takes evdev codes and xkbcommon takes
// XKB ones, so the offset is added or removed wherever the two meet.
constexpr std::uint32_t kEvdevOffset = 8;
constexpr std::uint32_t kLeftShift = 42;
constexpr std::uint32_t kLeftCtrl = 29;
constexpr std::uint32_t kLeftAlt = 56;

// Filled by Global during the first round trip; a null member afterwards means the compositor
// doesn't offer that interface.
struct Globals {
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* manager = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t /*version*/) {
  auto& globals = *static_cast<Globals*>(data);
  // The first seat announced is kept; later ones are passed over.
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals.seat == nullptr) {
    globals.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
    globals.manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
  }
}

// Must exist although it does nothing, since the listener needs a function for each event.
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

// The evdev code of the key that gives keysym on the first level, 0 when none does.
std::uint32_t CodeOf(xkb_keymap* keymap, const std::string& name) {
  if (name == "ctrl") return kLeftCtrl;
  if (name == "shift") return kLeftShift;
  if (name == "alt") return kLeftAlt;
  const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
  for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap); key <= xkb_keymap_max_keycode(keymap);
       ++key) {
    const xkb_keysym_t* symbols = nullptr;
    // Asks for layout 0, level 0 and exactly one symbol, so "a" is found, while "A" is not and has
    // to be written "shift+a". The check against the offset keeps the subtraction below from
    // wrapping.
    if (xkb_keymap_key_get_syms_by_level(keymap, key, 0, 0, &symbols) == 1 &&
        symbols[0] == wanted && key >= kEvdevOffset) {
      return key - kEvdevOffset;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fputs("wayland-virtual-keys: no compositor\n", stderr);
    return 1;
  }
  Globals globals;
  static constexpr wl_registry_listener kListener = {&Global, &GlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &kListener, &globals);
  // The registry's events arrive during this round trip; before it both globals are null.
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.manager == nullptr) {
    std::fputs("wayland-virtual-keys: no seat or no virtual keyboard\n", stderr);
    return 1;
  }

  // Keeps XKB environment variables from altering the keymap, so the keys are the same on each
  // machine.
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  xkb_state* state = xkb_state_new(keymap);
  char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
  // The terminating NUL is part of the size sent with the keymap.
  const std::size_t size = std::strlen(text) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (write(fd, text, size) != static_cast<ssize_t>(size)) return 1;

  zwp_virtual_keyboard_v1* keyboard =
      zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(globals.manager, globals.seat);
  // The keymap has to reach the compositor before the first key, as the protocol makes a key
  // without one an error.
  zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                 static_cast<std::uint32_t>(size));
  wl_display_roundtrip(display);

  std::uint32_t time = 0;
  // Sends one key change and the modifiers that follow from it. The compositor doesn't work out
  // modifiers for a virtual keyboard, so the local state is updated first and then serialized. The
  // time only has to move forward, here by 10 for each event. The round trip and the 20 ms pause
  // let the client take in one event before the next.
  const auto key = [&](std::uint32_t code, bool down) {
    zwp_virtual_keyboard_v1_key(keyboard, time += 10, code, down ? 1 : 0);
    xkb_state_update_key(state, code + kEvdevOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
    wl_display_roundtrip(display);
    usleep(20000);
  };
  for (int i = 1; i < argc; ++i) {
    std::vector<std::uint32_t> codes;
    std::string rest = argv[i];
    // Splits at each plus sign: "ctrl+shift+Home" gives 29, 42 and then Home's code. Searching
    // from index 1 means a name is never empty through a leading plus.
    for (std::size_t plus; (plus = rest.find('+', 1)) != std::string::npos;) {
      codes.push_back(CodeOf(keymap, rest.substr(0, plus)));
      rest.erase(0, plus + 1);
    }
    codes.push_back(CodeOf(keymap, rest));
    // The whole combination is checked before its first press, so an unknown name leaves no key
    // held down. Combinations before it have already been sent.
    for (const std::uint32_t code : codes) {
      if (code == 0) {
        std::fprintf(stderr, "wayland-virtual-keys: no key in '%s'\n", argv[i]);
        return 2;
      }
    }
    for (const std::uint32_t code : codes) key(code, true);
    // Released in reverse order, so that modifiers pressed first are still held when the main key
    // goes up.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) key(*it, false);
  }
  zwp_virtual_keyboard_v1_destroy(keyboard);
  // Makes sure the compositor has handled the requests before the connection closes.
  wl_display_roundtrip(display);
  close(fd);
  std::free(text);
  xkb_state_unref(state);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  wl_display_disconnect(display);
  return 0;
}
