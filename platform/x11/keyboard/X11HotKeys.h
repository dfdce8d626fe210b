#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <vector>

#include "platform/HotKeyService.h"
#include "platform/WindowService.h"
#include "platform/layouts/NameTables.h"
#include "platform/x11/keyboard/X11Keymap.h"

namespace textmantle {

// System-wide hotkeys as passive key grabs on the root window, and the program's own table
// of global atoms (X11 never deletes its atoms).
class X11HotKeys final : public HotKeyService {
 public:
  X11HotKeys(xcb_connection_t* connection, xcb_window_t root, const X11Keymap& keymap,
             WindowService& windows);
  // Releases every grab.
  ~X11HotKeys() override;
  X11HotKeys(const X11HotKeys&) = delete;
  X11HotKeys& operator=(const X11HotKeys&) = delete;

  bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                      unsigned virtualKey) override;
  bool UnregisterHotKey(WindowHandle window, int id) override;
  Atom GlobalAddAtom(std::string_view name) override;
  Atom GlobalDeleteAtom(Atom atom) override;

  // A key press or release of the connection. A press of a registered hotkey is posted to its
  // window; true when the event belongs to a grab, so that nobody else handles it.
  bool HandleKeyEvent(const xcb_key_press_event_t& event);
  // Moves the grabs to the keys that the current keymap and active group give the hotkeys.
  void FollowKeymap();

 private:
  // The keys one registration holds grabbed, each with every lock variant of its modifiers.
  struct Grab {
    std::vector<xcb_keycode_t> keycodes;
    std::uint16_t numLockMask = 0;
    bool operator==(const Grab&) const = default;
  };
  struct Registration {
    WindowHandle window;
    int id;
    unsigned modifiers;  // kModAlt, kModControl, kModShift, kModWin
    std::uint8_t virtualKey;
    xkb_keysym_t keysym;
    std::uint16_t modifierMask;  // the X modifiers of the combination
    Grab grab;
    bool held = false;
    xcb_timestamp_t lastRelease = 0;
  };

  Grab WantedGrab(xkb_keysym_t keysym) const;
  bool TryGrab(std::uint16_t modifierMask, const Grab& grab);
  void Ungrab(std::uint16_t modifierMask, const Grab& grab);
  void Post(const Registration& registration);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  const X11Keymap& keymap_;
  WindowService& windows_;
  AtomTable atoms_;
  std::vector<Registration> registrations_;
};

}  // namespace textmantle
