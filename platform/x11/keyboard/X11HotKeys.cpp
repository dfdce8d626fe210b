#include "platform/x11/keyboard/X11HotKeys.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/x11/XcbQueries.h"
#include "platform/linux/VirtualKeySymbols.h"

namespace textmantle {

namespace {

constexpr unsigned kModifierFlags = kModAlt | kModControl | kModShift | kModWin;

std::uint16_t ModifierMask(unsigned modifiers) {
  std::uint16_t mask = 0;
  if ((modifiers & kModShift) != 0) mask |= XCB_MOD_MASK_SHIFT;
  if ((modifiers & kModControl) != 0) mask |= XCB_MOD_MASK_CONTROL;
  if ((modifiers & kModAlt) != 0) mask |= XCB_MOD_MASK_1;
  if ((modifiers & kModWin) != 0) mask |= XCB_MOD_MASK_4;
  return mask;
}

// A grab matches the modifier state exactly, so each combination is grabbed once for every
// state of the lock modifiers, which the user should not have to care about.
std::vector<std::uint16_t> LockVariants(std::uint16_t numLockMask) {
  std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
  if (numLockMask != 0) {
    variants.push_back(numLockMask);
    variants.push_back(numLockMask | XCB_MOD_MASK_LOCK);
  }
  return variants;
}

// Returns once the server has handled every request sent before: a combination given back
// is free for other clients when the call that gave it back returns.
void Sync(xcb_connection_t* connection) {
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

X11HotKeys::X11HotKeys(xcb_connection_t* connection, xcb_window_t root, const X11Keymap& keymap,
                       WindowService& windows)
    : connection_(connection), root_(root), keymap_(keymap), windows_(windows) {}

X11HotKeys::~X11HotKeys() {
  for (const Registration& registration : registrations_) {
    Ungrab(registration.modifierMask, registration.grab);
  }
  Sync(connection_);
}

bool X11HotKeys::RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                                unsigned virtualKey) {
  modifiers &= kModifierFlags;
  const xkb_keysym_t keysym = VirtualKeySymbol(virtualKey);
  if (keysym == XKB_KEY_NoSymbol || !windows_.IsWindow(window)) return false;
  const std::uint16_t mask = ModifierMask(modifiers);
  Grab grab = WantedGrab(keysym);
  // A key that this keyboard cannot type could never be pressed.
  if (grab.keycodes.empty()) return false;
  // Two virtual keys may also come down to one key of the layout (7 and / on a German one).
  const bool taken = std::ranges::any_of(registrations_, [&](const Registration& other) {
    const bool sameKey =
        std::ranges::find_first_of(other.grab.keycodes, grab.keycodes) != other.grab.keycodes.end();
    return (other.window == window && other.id == id) ||
           (other.modifiers == modifiers && (other.virtualKey == virtualKey || sameKey));
  });
  if (taken || !TryGrab(mask, grab)) return false;
  registrations_.push_back(Registration{
      window, id, modifiers, static_cast<std::uint8_t>(virtualKey), keysym, mask, std::move(grab)});
  return true;
}

bool X11HotKeys::UnregisterHotKey(WindowHandle window, int id) {
  const auto found = std::ranges::find_if(registrations_, [&](const Registration& registration) {
    return registration.window == window && registration.id == id;
  });
  if (found == registrations_.end()) return false;
  Ungrab(found->modifierMask, found->grab);
  Sync(connection_);
  registrations_.erase(found);
  return true;
}

Atom X11HotKeys::GlobalAddAtom(std::string_view name) {
  return atoms_.Add(name);
}

Atom X11HotKeys::GlobalDeleteAtom(Atom atom) {
  return atoms_.Delete(atom);
}

X11HotKeys::Grab X11HotKeys::WantedGrab(xkb_keysym_t keysym) const {
  return Grab{keymap_.KeycodesOf(keysym), keymap_.NumLockMask()};
}

bool X11HotKeys::TryGrab(std::uint16_t modifierMask, const Grab& grab) {
  struct Request {
    xcb_keycode_t keycode;
    std::uint16_t modifiers;
    xcb_void_cookie_t cookie;
  };
  std::vector<Request> requests;
  for (const xcb_keycode_t keycode : grab.keycodes) {
    for (const std::uint16_t variant : LockVariants(grab.numLockMask)) {
      const auto modifiers = static_cast<std::uint16_t>(modifierMask | variant);
      // Not owner events: the press goes to the root even when one of our windows has focus.
      requests.push_back({keycode, modifiers,
                          xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)});
    }
  }
  bool refused = false;
  std::vector<const Request*> granted;
  for (const Request& request : requests) {
    // BadAccess: another client holds the combination.
    if (xcb::Succeeded(connection_, request.cookie)) {
      granted.push_back(&request);
    } else {
      refused = true;
    }
  }
  if (refused) {
    for (const Request* request : granted) {
      xcb_ungrab_key(connection_, request->keycode, root_, request->modifiers);
    }
    Sync(connection_);
  }
  return !refused;
}

void X11HotKeys::Ungrab(std::uint16_t modifierMask, const Grab& grab) {
  for (const xcb_keycode_t keycode : grab.keycodes) {
    for (const std::uint16_t variant : LockVariants(grab.numLockMask)) {
      xcb_ungrab_key(connection_, keycode, root_,
                     static_cast<std::uint16_t>(modifierMask | variant));
    }
  }
}

void X11HotKeys::FollowKeymap() {
  std::vector<std::pair<Registration*, Grab>> moves;
  for (Registration& registration : registrations_) {
    Grab wanted = WantedGrab(registration.keysym);
    if (wanted != registration.grab) moves.emplace_back(&registration, std::move(wanted));
  }
  // Every old grab goes first: keys that trade places (Y and Z) would otherwise lose the
  // new grab of one to the release of the other's old one.
  for (const auto& [registration, wanted] : moves) {
    Ungrab(registration->modifierMask, registration->grab);
  }
  for (auto& [registration, wanted] : moves) {
    // A combination that another client took meanwhile stays without keys until the next
    // change of the keymap tries again.
    const bool grabbed = TryGrab(registration->modifierMask, wanted);
    registration->grab = grabbed ? std::move(wanted) : Grab{};
  }
  xcb_flush(connection_);
}

bool X11HotKeys::HandleKeyEvent(const xcb_key_press_event_t& event) {
  if (event.event != root_) return false;
  const bool press = (event.response_type & 0x7F) == XCB_KEY_PRESS;
  const auto grabs = [&event](const Registration& registration) {
    return std::ranges::find(registration.grab.keycodes, event.detail) !=
           registration.grab.keycodes.end();
  };
  if (!press) {
    bool ours = false;
    for (Registration& registration : registrations_) {
      if (!grabs(registration)) continue;
      ours = true;
      if (registration.held) {
        registration.held = false;
        registration.lastRelease = event.time;
      }
    }
    return ours;
  }
  const std::uint16_t locks = XCB_MOD_MASK_LOCK | keymap_.NumLockMask();
  const std::uint16_t modifiers = event.state & 0xFF & ~locks;
  for (Registration& registration : registrations_) {
    if (!grabs(registration) || registration.modifierMask != modifiers) continue;
    // Auto-repeat sends more presses while the key is held, or a release and a press with
    // one time stamp; the hotkey fires once per press.
    const bool repeat = registration.held || event.time == registration.lastRelease;
    registration.held = true;
    if (!repeat) Post(registration);
    return true;
  }
  return false;
}

void X11HotKeys::Post(const Registration& registration) {
  const auto lParam = static_cast<std::intptr_t>(registration.modifiers |
                                                 (unsigned{registration.virtualKey} << 16));
  windows_.PostMessage(
      registration.window,
      Message{MessageId::kHotKey, static_cast<std::uintptr_t>(registration.id), lParam});
}

}  // namespace textmantle
