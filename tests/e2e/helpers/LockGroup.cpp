// e2e-lock-group N: makes keyboard group N (0 for the first layout) the locked one, as a
// layout switch by the user does, and checks that the server took it.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/x11/keyboard/XcbXkb.h"

// Sends an XKB request to lock the given keyboard group, then reads the keyboard state back,
// because the request itself brings no reply. A missing display, a missing extension or a group
// that did not take ends in a message on stderr and exit code 1.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: e2e-lock-group N\n", stderr);
    return 2;
  }
  const int group = std::atoi(argv[1]);
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::fputs("e2e-lock-group: no display\n", stderr);
    return 1;
  }
  const std::unique_ptr<xcb_xkb_use_extension_reply_t, decltype(&std::free)> extension(
      xcb_xkb_use_extension_reply(
          connection,
          xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr),
      &std::free);
  if (!extension || !extension->supported) {
    std::fputs("e2e-lock-group: no XKB\n", stderr);
    return 1;
  }
  xcb_xkb_latch_lock_state(connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                           static_cast<std::uint8_t>(group), 0, 0, 0);
  const std::unique_ptr<xcb_xkb_get_state_reply_t, decltype(&std::free)> state(
      xcb_xkb_get_state_reply(connection, xcb_xkb_get_state(connection, XCB_XKB_ID_USE_CORE_KBD),
                              nullptr),
      &std::free);
  // The state reply comes after the server has handled the lock request sent before it. That
  // request carries the group cut to eight bits, while this compares the whole number: 256 is sent
  // as 0 and reported as not locked.
  const bool locked = state && state->lockedGroup == group;
  xcb_disconnect(connection);
  if (!locked) std::fprintf(stderr, "e2e-lock-group: group %d is not locked\n", group);
  return locked ? 0 : 1;
}
