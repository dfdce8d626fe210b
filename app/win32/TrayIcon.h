#pragma once

#include <windows.h>

namespace textmantle {

// The program's icon in the notification area, from construction to destruction, with the
// tooltip "Textmantle". A double click toggles the window; a right click asks the window for
// the program's menu (WM_CONTEXTMENU). While the icon is there, minimizing the window hides it, so
// that only the icon remains; when the system has no notification area the window stays on the task
// bar and is never unreachable.
class TrayIcon {
 public:
  // The message the icon sends to the window.
  static constexpr UINT kCallbackMessage = WM_APP + 1;

  TrayIcon(HWND window, HICON icon);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  bool Shown() const { return shown_; }
  // Takes the window's messages that concern the icon; true when the message is done with.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Restores and shows a hidden or minimized window; minimizes a shown one.
  void Toggle();

 private:
  void Add();

  HWND window_;
  HICON icon_;
  bool shown_ = false;
  // Sent to every top-level window when the task bar is made anew (Explorer restarted).
  UINT taskbarCreated_;
};

}  // namespace textmantle
