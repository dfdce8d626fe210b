#pragma once

// Small synchronous queries of the X server. Every request checks its own error, so that a
// window that vanished meanwhile is an empty answer here rather than an error in Qt's log.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle::xcb {

// The atom of name, created when new; XCB_ATOM_NONE on failure.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

// The names of the atoms, asked all at once; an empty name for an atom the server does not know.
// nullopt when the answers have not all come by the deadline.
std::optional<std::vector<std::string>> AtomNames(xcb_connection_t* connection,
                                                  const std::vector<xcb_atom_t>& atoms,
                                                  std::chrono::steady_clock::time_point deadline);

// The 32-bit items of a window's property of that type; nullopt when the window has no such
// property (or is gone).
std::optional<std::vector<std::uint32_t>> ReadProperty32(xcb_connection_t* connection,
                                                         xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type);
// The first item of such a property; nullopt when it is absent or empty.
std::optional<std::uint32_t> ReadSingle32(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type);
// The bytes of a window's 8-bit property of that type; nullopt when it has no such property.
std::optional<std::string> ReadProperty8(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type);
bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property);

// The window that owns the selection; XCB_WINDOW_NONE when none does, nullopt when the server
// did not answer.
std::optional<xcb_window_t> SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection);

// The window that has the keyboard focus; XCB_WINDOW_NONE when none or the pointer's root.
xcb_window_t InputFocus(xcb_connection_t* connection);

bool WindowExists(xcb_connection_t* connection, xcb_window_t window);
// The window's parent; nullopt when the window is gone.
std::optional<xcb_window_t> ParentOf(xcb_connection_t* connection, xcb_window_t window);
// The window's children, bottom to top of the stacking order.
std::vector<xcb_window_t> ChildrenOf(xcb_connection_t* connection, xcb_window_t window);

// Whether the window is mapped with its ancestors and not exempt from the window manager.
bool IsViewableManaged(xcb_connection_t* connection, xcb_window_t window);

// Whether a checked request without reply succeeded; its error goes nowhere else.
bool Succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie);

}  // namespace textmantle::xcb
