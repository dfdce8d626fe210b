#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>

#include "platform/HotKeyService.h"
#include "platform/KeyboardService.h"
#include "platform/WindowService.h"
#include "text/CodePage.h"

namespace textmantle {

// Keyboard and hotkeys of the X11 desktop; they share the current keymap.
class X11Input {
 public:
  // connection and root as Qt's X11 application gives them; hotkey presses are posted to
  // their windows through windows.PostMessage; codePage gives the legacy code page.
  // Needs a QCoreApplication, which must outlive this object.
  X11Input(xcb_connection_t* connection, xcb_window_t root, WindowService& windows,
           std::function<const CodePage&()> codePage);
  ~X11Input();
  X11Input(const X11Input&) = delete;
  X11Input& operator=(const X11Input&) = delete;

  KeyboardService& Keyboard();
  HotKeyService& HotKeys();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace textmantle
