#pragma once

// The top-level windows of every application, as the window manager tells of them (EWMH),
// with the ICCCM answers for a window manager without EWMH, or none at all.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace textmantle {

class X11Desktop {
 public:
  X11Desktop(xcb_connection_t* connection, xcb_window_t root);

  // The client window the user works in; XCB_WINDOW_NONE when none.
  xcb_window_t ActiveWindow();
  // Asks for window to be activated and waits briefly until it is; false when it is not.
  bool Activate(xcb_window_t window);
  // The client windows, front to back.
  std::vector<xcb_window_t> ClientWindows();
  // The process that shows window; 0 when it does not tell.
  std::uint32_t WindowProcess(xcb_window_t window);
  // The class part of the window's WM_CLASS; empty when it has none.
  std::string WindowClass(xcb_window_t window);
  bool WindowExists(xcb_window_t window);

 private:
  // Whether a running EWMH window manager announces the hint.
  bool Supports(xcb_atom_t hint);
  xcb_window_t FocusedClient();
  // The client window inside a child of the root: the one with WM_STATE, or the child itself.
  xcb_window_t ClientWindowOf(xcb_window_t topLevel);
  std::optional<xcb_window_t> FindWindowWithState(xcb_window_t window);
  // The child of the root that holds window.
  std::optional<xcb_window_t> TopLevelOf(xcb_window_t window);
  void RequestActivation(xcb_window_t window);
  bool RaiseAndFocus(xcb_window_t window);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_atom_t supportingWmCheck_;
  xcb_atom_t supported_;
  xcb_atom_t activeWindow_;
  xcb_atom_t clientListStacking_;
  xcb_atom_t clientList_;
  xcb_atom_t wmPid_;
  xcb_atom_t wmState_;
};

}  // namespace textmantle
