/*
 * Asks the X server questions and blocks until the answers are there. Apart from Succeeded, which
 * checks a request that has no reply, the queries hand their cookie to TakeReply, directly or
 * through ReadProperty32, and get back an owned reply, or null after an error. Null then becomes
 * an empty result such as nullopt, false, an empty list or a none constant. Results are copied out
 * of the reply because its memory is freed when the function returns. Nothing is kept between
 * calls.
 */
#include "platform/x11/XcbQueries.h"

#include <cstdlib>

#include "platform/x11/XcbReply.h"

namespace textmantle::xcb {
namespace {

// Takes the reply of a request, discarding its error.
template <typename T, typename Cookie, typename Function>
XcbReply<T> TakeReply(xcb_connection_t* connection, Cookie cookie, Function replyFunction) {
  // XCB sets this when the request fails, and the reply is then null. The error is malloc memory
  // owned by the caller; free accepts null, so success needs no branch.
  xcb_generic_error_t* error = nullptr;
  XcbReply<T> reply(replyFunction(connection, cookie, &error));
  std::free(error);
  return reply;
}

// A property never needs more than this many 32-bit items here (client lists included).
constexpr std::uint32_t kMaximumItems = 1 << 20;

}  // namespace

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
  // The 0 switches only_if_exists off, so an unknown name gets a new atom. The protocol carries
  // the length in 16 bits, which limits name to 65535 bytes.
  const auto cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  const auto reply = TakeReply<xcb_intern_atom_reply_t>(connection, cookie, xcb_intern_atom_reply);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::vector<std::string>> AtomNames(xcb_connection_t* connection,
                                                  const std::vector<xcb_atom_t>& atoms,
                                                  std::chrono::steady_clock::time_point deadline) {
  std::vector<xcb_get_atom_name_cookie_t> cookies;
  cookies.reserve(atoms.size());
  // All requests go out before the first reply is awaited, so many atoms cost about one round trip
  // instead of one each.
  for (const xcb_atom_t atom : atoms) cookies.push_back(xcb_get_atom_name(connection, atom));
  std::vector<std::string> names;
  names.reserve(atoms.size());
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    // The clock is read before each wait, not during it: a reply already being waited for is not
    // cut short.
    if (std::chrono::steady_clock::now() >= deadline) {
      // Starts at the current i, whose reply has not been taken either. Without the discard, XCB
      // would keep the late replies queued for a caller that never fetches them.
      for (; i < cookies.size(); ++i) xcb_discard_reply(connection, cookies[i].sequence);
      return std::nullopt;
    }
    const auto reply =
        TakeReply<xcb_get_atom_name_reply_t>(connection, cookies[i], xcb_get_atom_name_reply);
    // A failed request still adds an entry, so names[i] stays the name of atoms[i]. The length is
    // passed because the name in the reply has no terminating NUL.
    names.push_back(
        reply ? std::string(xcb_get_atom_name_name(reply.get()),
                            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())))
              : std::string());
  }
  return names;
}

std::optional<std::vector<std::uint32_t>> ReadProperty32(xcb_connection_t* connection,
                                                         xcb_window_t window, xcb_atom_t property,
                                                         xcb_atom_t type) {
  const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, kMaximumItems);
  const auto reply =
      TakeReply<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  // For an absent property the server replies with type None and format 0; for one of another type
  // it replies with the actual type and no data. Both end here, as does a vanished window, whose
  // reply is null.
  if (!reply || reply->type != type || reply->format != 32) return std::nullopt;
  const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length comes in bytes: 12 bytes are 3 items.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<std::uint32_t>(items, items + count);
}

std::optional<std::uint32_t> ReadSingle32(xcb_connection_t* connection, xcb_window_t window,
                                          xcb_atom_t property, xcb_atom_t type) {
  const auto items = ReadProperty32(connection, window, property, type);
  // A property can exist with no items, and front() on an empty vector is undefined.
  if (!items || items->empty()) return std::nullopt;
  return items->front();
}

std::optional<std::string> ReadProperty8(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type) {
  // The limit counts 32-bit units for 8-bit properties too, so up to 4 MiB of text are read.
  const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, kMaximumItems);
  const auto reply =
      TakeReply<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  if (!reply || reply->type != type || reply->format != 8) return std::nullopt;
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  // Asking for zero units of any type brings back the property's type without its data.
  const auto cookie =
      xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
  const auto reply =
      TakeReply<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  return reply && reply->type != XCB_ATOM_NONE;
}

std::optional<xcb_window_t> SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  const auto reply = TakeReply<xcb_get_selection_owner_reply_t>(
      connection, xcb_get_selection_owner(connection, selection), xcb_get_selection_owner_reply);
  // A null reply is kept apart from an owner of XCB_WINDOW_NONE, which is a valid answer.
  if (!reply) return std::nullopt;
  return reply->owner;
}

xcb_window_t InputFocus(xcb_connection_t* connection) {
  const auto reply = TakeReply<xcb_get_input_focus_reply_t>(
      connection, xcb_get_input_focus(connection), xcb_get_input_focus_reply);
  // PointerRoot is a special value and not a window id, so it must not reach callers as one. A
  // focus of None already equals XCB_WINDOW_NONE and passes through below.
  if (!reply || reply->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return XCB_WINDOW_NONE;
  return reply->focus;
}

bool WindowExists(xcb_connection_t* connection, xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return false;
  const auto cookie = xcb_get_window_attributes(connection, window);
  // The attributes themselves are not used: the request fails for an id that names no window, and
  // that leaves the reply null.
  return TakeReply<xcb_get_window_attributes_reply_t>(connection, cookie,
                                                      xcb_get_window_attributes_reply) != nullptr;
}

std::optional<xcb_window_t> ParentOf(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = TakeReply<xcb_query_tree_reply_t>(
      connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
  if (!reply) return std::nullopt;
  // The root window has no parent, so for it this is XCB_WINDOW_NONE rather than nullopt.
  return reply->parent;
}

std::vector<xcb_window_t> ChildrenOf(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = TakeReply<xcb_query_tree_reply_t>(
      connection, xcb_query_tree(connection, window), xcb_query_tree_reply);
  // A vanished window gives the same empty list as one without children; ParentOf tells the two
  // apart.
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return std::vector<xcb_window_t>(children,
                                   children + xcb_query_tree_children_length(reply.get()));
}

bool IsViewableManaged(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply = TakeReply<xcb_get_window_attributes_reply_t>(
      connection, xcb_get_window_attributes(connection, window), xcb_get_window_attributes_reply);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE && reply->override_redirect == 0;
}

bool Succeeded(xcb_connection_t* connection, xcb_void_cookie_t cookie) {
  // The cookie must come from a _checked request; the error of an unchecked one goes to the event
  // queue instead. The call waits for the server if the outcome is not known yet.
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  const bool succeeded = error == nullptr;
  std::free(error);
  return succeeded;
}

}  // namespace textmantle::xcb
