/*
 * Mirrors the X server's keymap, active group and modifiers in xkbcommon objects and answers which
 * keycodes type a keysym. The constructor sets up XKB, selects the events and then reads the first
 * keymap. Afterwards HandleEvent must see the connection's events: map changes cause a full new
 * read, state changes update the mirrored state in place, and a root property change rereads the
 * layout names. Changed then calls the registered handler, once the new data is in place.
 */
#include "platform/x11/keyboard/X11Keymap.h"

#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/x11/XcbQueries.h"
#include "platform/x11/XcbReply.h"
#include "platform/x11/keyboard/XcbXkb.h"

namespace textmantle {

namespace {

constexpr std::uint16_t kSelectedEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                          XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                          XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
constexpr std::uint16_t kAllMapParts =
    XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
    XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
    XCB_XKB_MAP_PART_KEY_BEHAVIORS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
    XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;

// The root property in which setxkbmap and the server record the rules, model, layouts,
// variants and options that the keymap was made from, as NUL-separated strings.
constexpr std::string_view kRulesNamesProperty = "_XKB_RULES_NAMES";
// Counted from 0: "evdev", "pc105", "us,de" puts the layouts at index 2.
constexpr std::size_t kRulesLayoutField = 2;

// Keeps empty parts, because the position of a field has a meaning: "us,,de" gives "us", "" and
// "de". The loop runs one step past the last character to add the final part, so an empty text
// gives one empty string.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at == text.size() || text[at] == separator) {
      parts.emplace_back(text.substr(start, at - start));
      start = at + 1;
    }
  }
  return parts;
}

// The lowest shift level at which the key types keysym in the layout.
std::optional<xkb_level_index_t> LevelOf(xkb_keymap* keymap, xkb_keycode_t keycode,
                                         xkb_layout_index_t layout, xkb_keysym_t keysym) {
  const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, keycode, layout);
  for (xkb_level_index_t level = 0; level < levels; ++level) {
    const xkb_keysym_t* symbols = nullptr;
    const int count = xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &symbols);
    // One level may produce several keysyms, and a match with one of them is enough. A level
    // without symbols has a count of 0 and matches nothing.
    if (std::find(symbols, symbols + count, keysym) != symbols + count) return level;
  }
  return std::nullopt;
}

}  // namespace

X11Keymap::X11Keymap(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection),
      root_(root),
      context_(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES)) {
  // The keymap comes from the server, so the context needs no include paths. The setup call also
  // delivers the one event number that all XKB events share, by which HandleEvent recognises them.
  if (!context_ || !xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
                                                XKB_X11_MIN_MINOR_XKB_VERSION,
                                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                                nullptr, &xkbFirstEvent_, nullptr)) {
    throw std::runtime_error("The X server offers no keyboard extension (XKB).");
  }
  rulesNamesAtom_ = xcb::InternAtom(connection_, kRulesNamesProperty);
  // Selected before the keymap is read: a change in between is then either part of what is read or
  // arrives as an event.
  SelectEvents();
  if (!ReadKeymap()) throw std::runtime_error("The keymap of the X keyboard cannot be read.");
  ReadRulesLayouts();
}

X11Keymap::~X11Keymap() = default;

void X11Keymap::SelectEvents() {
  // Selecting adds to what the connection's other users (Qt) selected: nothing is cleared.
  xcb_xkb_select_events(connection_, XCB_XKB_ID_USE_CORE_KBD, kSelectedEvents, 0, kSelectedEvents,
                        kAllMapParts, kAllMapParts, nullptr);
  // setxkbmap records the layout names after it changed the keymap, so they are followed
  // through the root's property changes.
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
      connection_, xcb_get_window_attributes(connection_, root_), nullptr));
  // your_event_mask is this client's own selection on the root. Setting the mask replaces it as a
  // whole, so the bits already selected are carried over; otherwise Qt would lose its root events.
  if (attributes && (attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE) == 0) {
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  }
  // These requests have no reply to wait for, so nothing else here would push them out.
  xcb_flush(connection_);
}

// Builds the new keymap and state in locals and replaces the members when both exist. On failure
// it returns false and the previous pair stays in use.
bool X11Keymap::ReadKeymap() {
  const std::int32_t deviceId = xkb_x11_get_core_keyboard_device_id(connection_);
  if (deviceId < 0) return false;
  std::unique_ptr<xkb_keymap, XkbFree> keymap(xkb_x11_keymap_new_from_device(
      context_.get(), connection_, deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return false;
  std::unique_ptr<xkb_state, XkbFree> state(
      xkb_x11_state_new_from_device(keymap.get(), connection_, deviceId));
  if (!state) return false;
  deviceId_ = deviceId;
  keymap_ = std::move(keymap);
  state_ = std::move(state);
  // Must follow the two moves: the mask is found through KeycodesOf, which reads keymap_ and
  // state_.
  numLockMask_ = ReadNumLockMask();
  return true;
}

void X11Keymap::ReadRulesLayouts() {
  // Cleared first, so a failed read leaves no names rather than outdated ones.
  rulesLayouts_.clear();
  if (rulesNamesAtom_ == XCB_ATOM_NONE) return;
  // The length counts 32-bit units: 1024 of them are up to 4096 bytes.
  const XcbReply<xcb_get_property_reply_t> property(xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, root_, rulesNamesAtom_, XCB_ATOM_STRING, 0, 1024), nullptr));
  if (!property || property->format != 8) return;
  const std::string_view value(static_cast<const char*>(xcb_get_property_value(property.get())),
                               xcb_get_property_value_length(property.get()));
  const std::vector<std::string> fields = Split(value, '\0');
  if (fields.size() > kRulesLayoutField) rulesLayouts_ = Split(fields[kRulesLayoutField], ',');
}

// Finds the modifier bit that Num Lock is bound to, which the keyboard mapping decides. Returns 0
// when no modifier has the key or the server does not answer.
std::uint16_t X11Keymap::ReadNumLockMask() const {
  const XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
  if (!mapping) return 0;
  const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  const std::vector<xcb_keycode_t> numLockKeys = KeycodesOf(XKB_KEY_Num_Lock);
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      // The reply is a table of eight rows, one per modifier, with perModifier slots each; unused
      // slots hold 0. With 4 slots per row, a Num Lock keycode at index 16 lies in row 4 and gives
      // the mask 1 << 4, which is Mod2.
      const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
      if (keycode != 0 && std::ranges::find(numLockKeys, keycode) != numLockKeys.end()) {
        return static_cast<std::uint16_t>(1u << modifier);
      }
    }
  }
  return 0;
}

void X11Keymap::HandleEvent(const xcb_generic_event_t& event) {
  const std::uint8_t type = event.response_type & 0x7F;
  if (type == xkbFirstEvent_) {
    HandleXkbEvent(event);
  } else if (type == XCB_PROPERTY_NOTIFY) {
    const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
    // The handler is told even if keymap and group stayed the same, since the names that
    // ActiveLayoutName and LayoutNames return may differ now.
    if (notify.window == root_ && notify.atom == rulesNamesAtom_) {
      ReadRulesLayouts();
      Changed();
    }
  }
}

bool X11Keymap::IsStateNotify(const xcb_generic_event_t& event) const {
  return (event.response_type & 0x7F) == xkbFirstEvent_ && event.pad0 == XCB_XKB_STATE_NOTIFY;
}

void X11Keymap::HandleXkbEvent(const xcb_generic_event_t& event) {
  // Every XKB event carries its own type in the second byte.
  switch (event.pad0) {
    case XCB_XKB_NEW_KEYBOARD_NOTIFY:
    case XCB_XKB_MAP_NOTIFY:
      // After a failed read the old keymap still applies, so nobody is notified.
      if (ReadKeymap()) Changed();
      break;
    case XCB_XKB_STATE_NOTIFY: {
      const auto& notify = reinterpret_cast<const xcb_xkb_state_notify_event_t&>(event);
      // State events can concern other keyboards; the mirrored state belongs to the core keyboard.
      if (notify.deviceID != deviceId_) break;
      // Taken before the update, because pressing Shift or another modifier also sends this event.
      // Only a different effective group counts as a change; otherwise each modifier press would
      // have the handler run.
      const xkb_layout_index_t before =
          xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE);
      xkb_state_update_mask(state_.get(), notify.baseMods, notify.latchedMods, notify.lockedMods,
                            static_cast<xkb_layout_index_t>(notify.baseGroup),
                            static_cast<xkb_layout_index_t>(notify.latchedGroup),
                            notify.lockedGroup);
      if (xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE) != before) {
        Changed();
      }
      break;
    }
    default:
      break;
  }
}

void X11Keymap::Changed() {
  if (onChange_) onChange_();
}

// Collects the keys that type keysym, preferring the active group over the others and, within that
// choice, the lowest shift level. Example: with groups "us,de" and German active, lowercase z
// matches keycode 29 in the active group and 52 in the US one; the result is 29 alone. Empty when
// no key types the keysym.
std::vector<xcb_keycode_t> X11Keymap::KeycodesOf(xkb_keysym_t keysym) const {
  struct Match {
    xkb_level_index_t level;
    xcb_keycode_t keycode;
  };
  std::vector<Match> active;
  std::vector<Match> other;
  // xkbcommon allows larger keycodes, but a core X keycode has 8 bits and the cast below would cut
  // it.
  const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_.get()), 255);
  for (xkb_keycode_t keycode = xkb_keymap_min_keycode(keymap_.get()); keycode <= last; ++keycode) {
    // The layout the key follows now; a key with fewer groups than the active one wraps.
    const xkb_layout_index_t activeLayout = xkb_state_key_get_layout(state_.get(), keycode);
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_.get(), keycode);
    for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
      if (const auto level = LevelOf(keymap_.get(), keycode, layout, keysym)) {
        (layout == activeLayout ? active : other)
            .push_back({*level, static_cast<xcb_keycode_t>(keycode)});
      }
    }
  }
  // Other groups count only when the active one lacks the keysym altogether, for instance a Latin
  // letter while a Cyrillic group is active.
  const std::vector<Match>& best = active.empty() ? other : active;
  if (best.empty()) return {};
  // "<" is the plain keysym of the 102nd key and the shifted one of the comma key, which
  // stands for another virtual key.
  const xkb_level_index_t lowest = std::ranges::min(best, {}, &Match::level).level;
  std::vector<xcb_keycode_t> keycodes;
  for (const Match& match : best) {
    // A key can appear more than once in other, one time for each inactive group that types the
    // keysym, but is returned once.
    if (match.level == lowest && std::ranges::find(keycodes, match.keycode) == keycodes.end()) {
      keycodes.push_back(match.keycode);
    }
  }
  return keycodes;
}

// Searches downwards from the highest keycode for a key without any group. X keycodes begin at 8
// or higher, so the unsigned counter falls below first and ends the loop without wrapping round.
std::optional<xcb_keycode_t> X11Keymap::UnusedKeycode() const {
  const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_.get());
  const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_.get()), 255);
  for (xkb_keycode_t keycode = last; keycode >= first; --keycode) {
    if (xkb_keymap_num_layouts_for_key(keymap_.get(), keycode) == 0) {
      return static_cast<xcb_keycode_t>(keycode);
    }
  }
  return std::nullopt;
}

// Gives the key these keysyms for every client of the server, not just this program. The count is
// sent in 8 bits, so at most 255 fit. The change handler may run before this returns.
void X11Keymap::RemapKeycode(xcb_keycode_t keycode, std::span<const xcb_keysym_t> keysyms) {
  const xcb_keysym_t none = XCB_NO_SYMBOL;
  // An empty list stands for clearing the key and is sent as a single NoSymbol. none must live
  // until the request is made, since the span only points to it.
  const std::span<const xcb_keysym_t> list = keysyms.empty() ? std::span(&none, 1) : keysyms;
  xcb_change_keyboard_mapping(connection_, 1, keycode, static_cast<std::uint8_t>(list.size()),
                              list.data());
  // The server handles the requests of one connection in order: the keymap read next
  // includes the change.
  if (ReadKeymap()) Changed();
}

// The effective group is the index into the recorded names: group 1 of "us,de" is "de". Empty when
// the property was unreadable or lists fewer layouts than the keymap has groups.
std::string X11Keymap::ActiveLayoutName() const {
  const xkb_layout_index_t active =
      xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE);
  return active < rulesLayouts_.size() ? rulesLayouts_[active] : std::string();
}

std::vector<std::string> X11Keymap::LayoutNames() const {
  std::vector<std::string> names = rulesLayouts_;
  // Gives one entry per group of the keymap: surplus names are cut off, and groups without a
  // recorded name get an empty one.
  names.resize(xkb_keymap_num_layouts(keymap_.get()));
  return names;
}

}  // namespace textmantle
