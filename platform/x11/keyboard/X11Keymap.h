#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/LayoutKeyNames.h"

namespace textmantle {

// The core keyboard's current keymap and active group, as xkbcommon reads them from the
// server, kept current from the XKB and root property events of the connection.
class X11Keymap final : public KeyboardLayoutSource {
 public:
  // Throws std::runtime_error when the server has no usable keyboard extension.
  X11Keymap(xcb_connection_t* connection, xcb_window_t root);
  ~X11Keymap();
  X11Keymap(const X11Keymap&) = delete;
  X11Keymap& operator=(const X11Keymap&) = delete;

  // Follows the events that change the keymap, the active group or the layout names; the
  // connection's other events are ignored.
  void HandleEvent(const xcb_generic_event_t& event);
  // Called after any such change.
  void SetChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }
  // Whether the event tells that the keyboard's modifiers or group changed.
  bool IsStateNotify(const xcb_generic_event_t& event) const;

  // The keycodes that type keysym at the lowest shift level at which any key does: among
  // those of the active group, else among those of the other groups. Empty when no key
  // types it.
  std::vector<xcb_keycode_t> KeycodesOf(xkb_keysym_t keysym) const;
  // A keycode without symbols that may be borrowed, from the top of the range; nullopt when
  // every keycode has symbols.
  std::optional<xcb_keycode_t> UnusedKeycode() const;
  // Gives keycode these keysyms (none makes it unused again) and reads the keymap afresh, so
  // that lookups see the change at once.
  void RemapKeycode(xcb_keycode_t keycode, std::span<const xcb_keysym_t> keysyms);

  // The real modifier that NumLock locks (usually Mod2); 0 when the keymap has none.
  std::uint16_t NumLockMask() const { return numLockMask_; }
  // The short name of the active group's layout as the keymap's rules give it ("us", "de");
  // empty when the rules name none.
  std::string ActiveLayoutName() const override;
  // The same for every group of the keymap, in group order.
  std::vector<std::string> LayoutNames() const override;

 private:
  struct XkbFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
    void operator()(xkb_state* state) const { xkb_state_unref(state); }
  };

  bool ReadKeymap();
  void ReadRulesLayouts();
  std::uint16_t ReadNumLockMask() const;
  void HandleXkbEvent(const xcb_generic_event_t& event);
  void SelectEvents();
  void Changed();

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::uint8_t xkbFirstEvent_ = 0;
  std::int32_t deviceId_ = -1;
  xcb_atom_t rulesNamesAtom_ = XCB_ATOM_NONE;
  std::unique_ptr<xkb_context, XkbFree> context_;
  std::unique_ptr<xkb_keymap, XkbFree> keymap_;
  std::unique_ptr<xkb_state, XkbFree> state_;
  std::uint16_t numLockMask_ = 0;
  std::vector<std::string> rulesLayouts_;
  std::function<void()> onChange_;
};

}  // namespace textmantle
