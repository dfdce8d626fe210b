#pragma once

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <QEventLoop>
#include <QObject>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/linux/LayoutKeyboard.h"
#include "platform/x11/keyboard/X11Keymap.h"

namespace textmantle {

// Key events synthesized with XTest for the application that has the keyboard.
class X11Keystrokes final : public KeystrokeSender {
 public:
  X11Keystrokes(xcb_connection_t* connection, X11Keymap& keymap);
  // Releases the keys still down and gives back borrowed keycodes.
  ~X11Keystrokes() override;
  X11Keystrokes(const X11Keystrokes&) = delete;
  X11Keystrokes& operator=(const X11Keystrokes&) = delete;

  // Presses or releases the key of the virtual key; unknown keys are ignored.
  void Send(std::uint8_t virtualKey, bool release) override;
  // A key went up or the modifiers changed: a wait for the keys to be released looks again.
  void KeyStateChanged();

 private:
  void WaitUntilKeysReleased();
  bool AnyKeyDown() const;
  xcb_keycode_t KeycodeToPress(xkb_keysym_t keysym);
  void GiveBack(xcb_keycode_t keycode);
  void Fake(std::uint8_t type, xcb_keycode_t keycode);

  xcb_connection_t* connection_;
  X11Keymap& keymap_;
  bool haveXTest_;
  std::map<std::uint8_t, xcb_keycode_t> down_;  // keys sent down, by virtual key
  std::vector<xcb_keycode_t> borrowed_;         // unused keycodes given a keysym for a moment
  QObject timerContext_;                        // ends the pending give-backs with this object
  QEventLoop* releaseWait_ = nullptr;           // while waiting for the keys to be released
};

}  // namespace textmantle
