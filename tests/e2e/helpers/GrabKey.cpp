// e2e-grab-key KEY: another client that holds Ctrl+KEY (KEY one Latin character) as a global
// hotkey on the root window until it is killed. Prints "grabbed" once the server has granted
// the grab; exits 1 when it is refused.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// The first keycode whose keysyms include keysym; 0 when none has it.
xcb_keycode_t KeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  const ReplyPointer<xcb_get_keyboard_mapping_reply_t> mapping(
      xcb_get_keyboard_mapping_reply(connection,
                                     xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                              static_cast<std::uint8_t>(count)),
                                     nullptr),
      &std::free);
  if (!mapping) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
  const int perKeycode = mapping->keysyms_per_keycode;
  for (int key = 0; key < count; ++key) {
    for (int i = 0; i < perKeycode; ++i) {
      if (keysyms[key * perKeycode + i] == keysym) {
        return static_cast<xcb_keycode_t>(setup->min_keycode + key);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[1]).size() != 1) {
    std::fputs("usage: e2e-grab-key KEY\n", stderr);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fputs("e2e-grab-key: no display\n", stderr);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_keycode_t keycode = KeycodeOf(connection, static_cast<unsigned char>(argv[1][0]));
  if (keycode == 0) {
    std::fprintf(stderr, "e2e-grab-key: no key types '%s'\n", argv[1]);
    return 1;
  }
  const ReplyPointer<xcb_generic_error_t> error(
      xcb_request_check(connection,
                        xcb_grab_key_checked(connection, 1, root, XCB_MOD_MASK_CONTROL, keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)),
      &std::free);
  if (error) {
    std::fputs("e2e-grab-key: the grab was refused\n", stderr);
    return 1;
  }
  std::puts("grabbed");
  std::fflush(stdout);
  for (;;) pause();
}
