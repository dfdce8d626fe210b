// Global atoms and system-wide hotkeys.

#include <algorithm>

#include "platform/sim/SimDesktopState.h"

namespace textmantle::sim {

namespace {
// Bits outside the mask are stored with a registration but do not count when combinations are
// compared.
constexpr unsigned kModifierMask = kModAlt | kModControl | kModShift | kModWin;
}  // namespace

// Fails if another registration, of any process, has the same combination, or if the window
// already uses the id. An existing hotkey is never replaced; it has to be unregistered first.
bool SimDesktopState::RegisterHotKey(ProcessId caller, WindowHandle window, int id,
                                     unsigned modifiers, unsigned virtualKey) {
  if (!WindowOf(caller, window)) return false;
  for (const auto& hotKey : hotKeys_) {
    if ((hotKey.modifiers & kModifierMask) == (modifiers & kModifierMask) &&
        hotKey.virtualKey == virtualKey) {
      return false;
    }
    if (hotKey.window == window && hotKey.id == id) return false;
  }
  hotKeys_.push_back(SimHotKeyRegistration{window, id, modifiers, virtualKey});
  return true;
}

bool SimDesktopState::UnregisterHotKey(ProcessId caller, WindowHandle window, int id) {
  if (!WindowOf(caller, window)) return false;
  return std::erase_if(hotKeys_, [&](const SimHotKeyRegistration& hotKey) {
           return hotKey.window == window && hotKey.id == id;
         }) > 0;
}

// The modifiers must match exactly, so a hotkey on Ctrl+K does not fire while Shift is held too.
// The argument is compared unmasked and must hold mask bits only, as the result of HeldModifiers
// does. The registration is returned as a copy.
std::optional<SimHotKeyRegistration> SimDesktopState::MatchHotKey(unsigned modifiers,
                                                                  unsigned virtualKey) const {
  for (const auto& hotKey : hotKeys_) {
    if ((hotKey.modifiers & kModifierMask) == modifiers && hotKey.virtualKey == virtualKey) {
      return hotKey;
    }
  }
  return std::nullopt;
}

// Atoms belong to the whole desktop, so no caller is checked here or in GlobalDeleteAtom.
Atom SimDesktopState::GlobalAddAtom(std::string_view name) {
  return atoms_.Add(name);
}

Atom SimDesktopState::GlobalDeleteAtom(Atom atom) {
  return atoms_.Delete(atom);
}

int SimDesktopState::AtomReferences(std::string_view name) const {
  return atoms_.References(name);
}

}  // namespace textmantle::sim
