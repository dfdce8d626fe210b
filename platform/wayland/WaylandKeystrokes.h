#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "platform/linux/LayoutKeyboard.h"
#include "platform/linux/ShortcutKeys.h"
#include "platform/wayland/VirtualKeymap.h"
#include "platform/wayland/WaylandConnection.h"

struct zwp_virtual_keyboard_v1;

namespace textmantle {

// Key events through a virtual keyboard of the program's own (zwp_virtual_keyboard_v1), with
// the program's own keymap, for the application that has the focus.
class WaylandKeystrokes final : public KeystrokeSender {
 public:
  // Needs the connection's virtual-keyboard manager and seat. The first key of a sequence
  // waits for shortcutKeys to be up.
  WaylandKeystrokes(WaylandConnection& connection, ShortcutKeys& shortcutKeys);
  // Releases the keys still down.
  ~WaylandKeystrokes() override;
  WaylandKeystrokes(const WaylandKeystrokes&) = delete;
  WaylandKeystrokes& operator=(const WaylandKeystrokes&) = delete;

  void Send(std::uint8_t virtualKey, bool release) override;

 private:
  void Key(std::uint32_t evdevCode, bool down);
  static void Wait(std::chrono::milliseconds duration);

  WaylandConnection& connection_;
  ShortcutKeys& shortcutKeys_;
  VirtualKeymap keymap_;
  zwp_virtual_keyboard_v1* keyboard_;
  std::map<std::uint8_t, std::uint32_t> down_;  // keys sent down, by virtual key
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace textmantle
