#pragma once

#include <windows.h>

#include "app/win32/RunAtLogin.h"

namespace textmantle {

// The program's menu, shown by a right click on the tray icon or on the window outside its
// fields (its captions and picture included): "Start at login", ticked while Windows starts the
// program at login.
class ProgramMenu {
 public:
  explicit ProgramMenu(const RunAtLogin& runAtLogin) : runAtLogin_(runAtLogin) {}

  // Shows the menu at a place on the screen and does what the user chose. Throws what
  // RunAtLogin::SetEnabled throws.
  void Show(HWND owner, POINT place) const;

 private:
  const RunAtLogin& runAtLogin_;
};

}  // namespace textmantle
